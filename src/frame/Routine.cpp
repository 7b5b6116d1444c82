#include "frame/Routine.h"

#include "frame/FrameDriver.h"

#include <algorithm>

RoutineOwner::~RoutineOwner()
{
    // The owner may be deleted from inside one of its own routines.
    stopAll();
}

RoutineRef RoutineOwner::start(Routine r)
{
    std::erase_if(m_routines, [](const Routine &x) { return x.done(); });
    RoutineRef ref(r.state());
    if (!r.done())
        m_routines.push_back(std::move(r));
    return ref;
}

void RoutineOwner::stopAll()
{
    // Destruction is deferred to the driver: the caller may be one of these routines.
    FrameDriver::instance().retire(std::move(m_routines));
    m_routines.clear();
}

int RoutineOwner::runningCount() const
{
    return int(std::count_if(m_routines.begin(), m_routines.end(), [](const Routine &r) { return !r.done(); }));
}

namespace detail {
void scheduleResume(std::coroutine_handle<> h, std::shared_ptr<RoutineState> alive, std::function<bool()> ready)
{
    FrameDriver::instance().addWaiter(h, std::move(alive), std::move(ready));
}
double gameTime() { return FrameDriver::instance().time(); }
double realTime() { return FrameDriver::instance().realtime(); }
long long frameCount() { return FrameDriver::instance().frameCount(); }
}

WaitAwaiter nextFrame()
{
    const long long now = detail::frameCount();
    return WaitAwaiter([now] { return detail::frameCount() > now; }, false);
}

WaitAwaiter waitSeconds(double seconds)
{
    const double end = detail::gameTime() + seconds;
    return WaitAwaiter([end] { return detail::gameTime() >= end; }, false);
}

WaitAwaiter waitRealtime(double seconds)
{
    const double end = detail::realTime() + seconds;
    return WaitAwaiter([end] { return detail::realTime() >= end; }, false);
}

WaitAwaiter waitUntil(std::function<bool()> pred)
{
    return WaitAwaiter(std::move(pred), true);
}
