/*
 * Turns each wait into a predicate that the frame driver checks, stored with the suspended handle
 * and its liveness state. Conditions and signals can resume a routine earlier by posting to the
 * driver, and a shared flag lets only one of the two paths win. Owners hold the routines and hand
 * them to the driver when stopped.
 */
#include "frame/Routine.h"

#include "frame/FrameDriver.h"

#include <algorithm>
#include <atomic>

RoutineOwner::~RoutineOwner()
{
    // The owner may be deleted from inside one of its own routines.
    stopAll();
}

void RoutineOwner::keep(RoutineBase r)
{
    // Finished routines linger until the next start prunes them, which is why runningCount
    // filters. One that finished without waiting is never stored; its future still holds the
    // value.
    std::erase_if(m_routines, [](const RoutineBase &x) { return x.done(); });
    if (!r.done())
        m_routines.push_back(std::move(r));
}

void RoutineOwner::stopAll()
{
    // Destruction is deferred to the driver: the caller may be one of these routines.
    FrameDriver::instance().retire(std::move(m_routines));
    m_routines.clear();
}

int RoutineOwner::runningCount() const
{
    return int(std::count_if(m_routines.begin(), m_routines.end(), [](const RoutineBase &r) { return !r.done(); }));
}

namespace detail {
void scheduleResume(std::coroutine_handle<> h, std::shared_ptr<RoutineState> alive, std::function<bool()> ready)
{
    FrameDriver::instance().addWaiter(h, std::move(alive), std::move(ready));
}
namespace {
std::atomic<bool> g_signalsWake{true};
}
void setSignalsWake(bool on) { g_signalsWake.store(on); }
bool signalsWake() { return g_signalsWake.load(std::memory_order_relaxed); }

void scheduleWakeable(const WakeSlot &slot, std::function<bool()> ready)
{
    FrameDriver::instance().addWaiter(slot.handle, slot.alive, std::move(ready), slot.taken);
}
void wake(const WakeSlot &slot)
{
    FrameDriver::instance().post([h = slot.handle, alive = slot.alive, taken = slot.taken] {
        // Tested when the posted call runs, since a frame check or a cancel may have come first.
        // The flag is set before resuming, so the frame check can't resume the same wait again.
        if (*taken || !alive || !alive->live())
            return;
        *taken = true;
        h.resume();
    });
}
double gameTime() { return FrameDriver::instance().time(); }
double realTime() { return FrameDriver::instance().realtime(); }
long long frameCount() { return FrameDriver::instance().frameCount(); }
}

WaitAwaiter nextFrame()
{
    // Called on frame 10, this holds from frame 11; the false argument skips the immediate check.
    const long long now = detail::frameCount();
    return WaitAwaiter([now] { return detail::frameCount() > now; }, false);
}

WaitAwaiter waitSeconds(double seconds)
{
    const double end = detail::gameTime() + seconds;
    return WaitAwaiter([end] { return detail::reachedGameTime(end); }, false);
}

WaitAwaiter waitRealtime(double seconds)
{
    const double end = detail::realTime() + seconds;
    return WaitAwaiter([end] { return detail::reachedRealTime(end); }, false);
}

UntilAwaiter::UntilAwaiter(std::function<bool()> pred, double maxSeconds)
    : m_pred(std::move(pred)), m_end(detail::gameTime() + maxSeconds)
{
}

bool UntilAwaiter::await_ready()
{
    *m_held = m_pred();
    // A deadline of zero (or less) is a single look.
    return *m_held || detail::reachedGameTime(m_end);
}

UntilAwaiter waitUntil(std::function<bool()> pred, double maxSeconds)
{
    return UntilAwaiter(std::move(pred), maxSeconds);
}

void RoutineCondition::notifyAll() const
{
    std::vector<std::weak_ptr<detail::WakeSlot>> waiting;
    // Emptied before waking: a routine that waits again registers anew for the next notification.
    waiting.swap(*m_waiters);
    for (const auto &w : waiting)
        if (const auto slot = w.lock())
            detail::wake(*slot);
}

Routine<bool> waitUntil(std::function<bool()> pred, RoutineCondition wakeOn, double maxSeconds)
{
    // Fixed once, so wake-ups don't extend it: started at 10 with maxSeconds 5, a routine woken at
    // 12 still gives up at 15. The predicate is tested before the deadline, so success at 15 still
    // yields true.
    const double end = detail::gameTime() + maxSeconds;
    while (true) {
        if (pred())
            co_return true;
        if (detail::reachedGameTime(end))
            co_return false;
        co_await wakeOn.next(pred, end);
    }
}
