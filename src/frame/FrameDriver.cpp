#include "frame/FrameDriver.h"

#include "frame/App.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

const QEvent::Type kDrainEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// How long a sender watches for its action to finish before it sleeps. The main thread runs
// it at once when it is idle, usually well within this; waking a sleeping thread costs more.
constexpr auto kSendSpin = std::chrono::microseconds(100);
// How long the main thread stays for the next action after running a sent one: a sender
// that hands over a stream of events (a socket) sends again within about a network round
// trip, and finds it awake instead of paying a wake-up for each.
constexpr auto kLinger = std::chrono::microseconds(250);

void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

bool canSpin()
{
    static const bool multicore = std::thread::hardware_concurrency() > 1;
    return multicore;
}

// This thread's open PostBatch scopes, and whether it posted without waking since the last wake.
thread_local int t_batchDepth = 0;
thread_local bool t_batchHeld = false;

} // namespace

FrameDriver &FrameDriver::instance()
{
    return App::current()->frameDriver();
}

FrameDriver::FrameDriver()
{
    if (QCoreApplication::instance())
        moveToThread(QCoreApplication::instance()->thread());
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FrameDriver::onTimer);
}

bool FrameDriver::isMainThread() const
{
    return QThread::currentThread() == thread();
}

void FrameDriver::startAuto(int intervalMs)
{
    m_clock.start();
    m_lastTick = 0;
    m_timer.start(intervalMs);
}

void FrameDriver::stopAuto()
{
    m_timer.stop();
}

void FrameDriver::onTimer()
{
    const qint64 now = m_clock.nsecsElapsed();
    double ms = double(now - m_lastTick) / 1e6;
    m_lastTick = now;
    // A long stall (debugger, suspended app) must not fast-forward every timer at once.
    step(std::min(ms, 100.0));
}

void FrameDriver::stepFor(double ms, double frameMs)
{
    double left = ms;
    while (left > 1e-9) {
        const double d = std::min(frameMs, left);
        step(d);
        left -= d;
    }
}

void FrameDriver::step(double ms)
{
    if (m_inFrame)
        return; // a frame never nests
    m_inFrame = true;
    ++m_frame;
    drainQueue();
    m_delta = ms / 1000.0 * m_timeScale;
    m_time += m_delta;
    m_realtime += ms / 1000.0;
    resumeWaiters();
    // Copy: callbacks may add or remove callbacks.
    std::vector<std::pair<int, int>> order;
    order.reserve(m_callbacks.size());
    for (const auto &[id, entry] : m_callbacks)
        order.emplace_back(entry.first, id);
    std::stable_sort(order.begin(), order.end());
    for (const auto &[ord, id] : order) {
        Q_UNUSED(ord);
        auto it = m_callbacks.find(id);
        if (it != m_callbacks.end()) {
            auto cb = it->second.second;
            cb();
        }
    }
    destroyRetired();
    m_inFrame = false;
}

void FrameDriver::resumeWaiters()
{
    // Waiters added while resuming belong to a later frame.
    std::vector<Waiter> current;
    current.swap(m_waiters);
    std::vector<Waiter> keep;
    for (auto &w : current) {
        if (!w.alive || !w.alive->live() || (w.taken && *w.taken))
            continue;
        if (w.ready()) {
            if (w.taken)
                *w.taken = true;
            w.handle.resume();
        } else {
            keep.push_back(std::move(w));
        }
    }
    keep.insert(keep.end(), std::make_move_iterator(m_waiters.begin()), std::make_move_iterator(m_waiters.end()));
    m_waiters.swap(keep);
}

void FrameDriver::addWaiter(std::coroutine_handle<> h, std::shared_ptr<RoutineState> alive, std::function<bool()> ready)
{
    m_waiters.push_back({h, std::move(alive), std::move(ready), nullptr});
}

void FrameDriver::addWaiter(std::coroutine_handle<> h, std::shared_ptr<RoutineState> alive, std::function<bool()> ready,
                            std::shared_ptr<bool> taken)
{
    m_waiters.push_back({h, std::move(alive), std::move(ready), std::move(taken)});
}

void FrameDriver::retire(std::vector<RoutineBase> routines)
{
    // Mark them at once so no waiter resumes them; destroy at the end of the frame.
    for (auto &r : routines) {
        r.cancel();
        m_retired.push_back(std::move(r));
    }
    if (!m_inFrame)
        QMetaObject::invokeMethod(this, [this] { if (!m_inFrame) destroyRetired(); }, Qt::QueuedConnection);
}

void FrameDriver::destroyRetired()
{
    std::vector<RoutineBase> dead;
    dead.swap(m_retired);
    dead.clear();
}

bool FrameDriver::event(QEvent *e)
{
    if (e->type() != kDrainEvent)
        return QObject::event(e);
    {
        std::lock_guard lock(m_mutex);
        m_wakePending = false;
    }
    drain(/*fromEventLoop=*/true);
    return true;
}

bool FrameDriver::needsWakeLocked()
{
    // One undelivered event is enough: whoever handles it drains until the queue is empty.
    // A drain that lingers for more work takes it without one.
    if (m_wakePending || m_lingering)
        return false;
    m_wakePending = true;
    return true;
}

void FrameDriver::wakeMainLoop()
{
    // High priority: queued work goes before input and paint events already waiting.
    if (QCoreApplication::instance())
        QCoreApplication::postEvent(this, new QEvent(kDrainEvent), Qt::HighEventPriority);
}

void FrameDriver::post(std::function<void()> action)
{
    bool wake = false;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back({std::move(action), nullptr});
        m_queued.store(m_queue.size(), std::memory_order_release);
        if (t_batchDepth > 0 && t_batchHeld)
            return; // the batch's end wakes the main loop
        wake = needsWakeLocked();
        // Inside a batch, the rest waits for its end: by then the main thread may have run
        // this one and be idle again.
        t_batchHeld = t_batchDepth > 0;
    }
    if (wake)
        wakeMainLoop();
}

FrameDriver::PostBatch::PostBatch()
{
    ++t_batchDepth;
}

FrameDriver::PostBatch::~PostBatch()
{
    if (--t_batchDepth > 0 || !t_batchHeld)
        return;
    t_batchHeld = false;
    FrameDriver &d = instance();
    bool wake = false;
    {
        std::lock_guard lock(d.m_mutex);
        wake = !d.m_queue.empty() && d.needsWakeLocked();
    }
    if (wake)
        d.wakeMainLoop();
}

bool FrameDriver::send(std::function<void()> action)
{
    if (isMainThread()) {
        action();
        return true;
    }
    auto state = std::make_shared<std::atomic<int>>(0);
    std::unique_lock lock(m_mutex);
    if (m_shutdown)
        return false;
    m_queue.push_back({std::move(action), state});
    m_queued.store(m_queue.size(), std::memory_order_release);
    const bool wake = needsWakeLocked();
    lock.unlock();
    if (wake)
        wakeMainLoop();
    if (canSpin()) {
        const auto until = std::chrono::steady_clock::now() + kSendSpin;
        while (state->load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < 32; ++i)
                cpuRelax();
        }
    }
    lock.lock();
    m_cv.wait(lock, [&] { return state->load() != 0; });
    return *state == 1;
}

void FrameDriver::drainQueue()
{
    drain(/*fromEventLoop=*/false);
}

void FrameDriver::drain(bool fromEventLoop)
{
    bool linger = false; // a sent action ran since the last linger
    for (;;) {
        // Everything queued is taken under one lock; a burst of posted events then costs one
        // lock and one wake-up, not one each. The taken batch is run one at a time from its
        // front, so a nested drain (an action that turns an event loop) goes on in order
        // instead of running a later batch first.
        if (m_taken.empty()) {
            std::unique_lock lock(m_mutex);
            if (m_queue.empty() && linger && canSpin()) {
                linger = false;
                m_lingering = true;
                lock.unlock();
                const auto until = std::chrono::steady_clock::now() + kLinger;
                while (m_queued.load(std::memory_order_acquire) == 0 && std::chrono::steady_clock::now() < until) {
                    for (int i = 0; i < 32; ++i)
                        cpuRelax();
                }
                lock.lock();
                m_lingering = false;
            }
            if (m_queue.empty())
                return;
            m_taken.swap(m_queue);
            m_queued.store(0, std::memory_order_release);
        }
        Pending p = std::move(m_taken.front());
        m_taken.pop_front();
        p.action();
        if (p.state) {
            {
                std::lock_guard lock(m_mutex);
                p.state->store(1, std::memory_order_release);
            }
            // Its sender goes on now, not after the rest of the queue.
            m_cv.notify_all();
        }
        // Only after a sent action, and only from the event loop (never inside a frame).
        linger = linger || (p.state && fromEventLoop);
    }
}

void FrameDriver::shutdown()
{
    std::lock_guard lock(m_mutex);
    m_shutdown = true;
    for (auto &p : m_queue)
        if (p.state)
            p.state->store(2);
    m_queue.clear();
    // The taken batch belongs to the main thread.
    if (isMainThread()) {
        for (auto &p : m_taken)
            if (p.state)
                p.state->store(2);
        m_taken.clear();
    }
    m_queued.store(0);
    m_cv.notify_all();
}

int FrameDriver::addFrameCallback(std::function<void()> cb, int order)
{
    // Unique across drivers: an object that outlived its App never removes another's callback.
    static std::atomic<int> nextId{1};
    const int id = nextId.fetch_add(1);
    m_callbacks[id] = {order, std::move(cb)};
    return id;
}

void FrameDriver::removeFrameCallback(int id)
{
    m_callbacks.erase(id);
}

