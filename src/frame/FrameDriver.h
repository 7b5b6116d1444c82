#pragma once
// Runs once per frame on the main thread: drains the main-thread queue, advances game
// time, resumes routines whose wait is over, then runs the per-frame work.
// The main-thread queue does not wait for a frame: queuing work also wakes the main event
// loop (once for all that is queued until it turns), which takes the whole queue in one go
// and runs it in order; a frame drains whatever is still queued.
// In the app a 60 Hz precise timer drives it; tests drive it with step(ms), so no test
// ever waits on the wall clock.
#include "frame/Routine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <coroutine>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// Not a Q_OBJECT: it has no signals.
class FrameDriver : public QObject
{
public:
    // The current application's driver (frame/App owns it).
    static FrameDriver &instance();

    // Automatic frames from a precise timer (the app). Manual mode is the default.
    void startAuto(int intervalMs = 16);
    void stopAuto();
    // One frame whose delta is `ms` of (virtual) time.
    void step(double ms = 1000.0 / 60.0);
    // Frames of `frameMs` until `ms` have passed.
    void stepFor(double ms, double frameMs = 1000.0 / 60.0);

    double time() const { return m_time; }          // scaled seconds
    double realtime() const { return m_realtime; }  // unscaled seconds
    double deltaTime() const { return m_delta; }
    long long frameCount() const { return m_frame; }
    bool inFrame() const { return m_inFrame; }
    double timeScale() const { return m_timeScale; }
    void setTimeScale(double s) { m_timeScale = s; }

    bool isMainThread() const;
    // Any thread: queued, run in order on the main thread as soon as its event loop turns
    // (or at the start of the next frame, whichever comes first).
    void post(std::function<void()> action);
    // While one is alive on a thread, what that thread posts waits for one wake-up of the
    // main loop when the outermost one ends (the first post still wakes it at once). For a
    // worker that hands over a run of events that arrived together: the main thread then takes
    // them in one go instead of waking for each. Nests; order is kept either way.
    class PostBatch
    {
    public:
        PostBatch();
        ~PostBatch();
        PostBatch(const PostBatch &) = delete;
        PostBatch &operator=(const PostBatch &) = delete;
    };
    // Any thread: runs on the main thread and returns after it ran; inline on the main
    // thread. Returns false when the driver shut down before the action could run.
    bool send(std::function<void()> action);
    // Main thread: runs what is queued now. For a main thread that must wait on a worker
    // which may itself be inside send(), so neither waits on the other. Reentrant: a
    // nested call goes on with the next queued action, so actions start in queue order.
    void drainQueue();
    // Releases every blocked sender without running its action (process end).
    void shutdown();

    // Per-frame work, run in ascending order after the routines.
    int addFrameCallback(std::function<void()> cb, int order = 0);
    void removeFrameCallback(int id);

    void addWaiter(std::coroutine_handle<> h, std::shared_ptr<RoutineState> alive, std::function<bool()> ready);
    // A waiter that may also be resumed from elsewhere: once `*taken` is set it is dropped,
    // and resuming it here sets it.
    void addWaiter(std::coroutine_handle<> h, std::shared_ptr<RoutineState> alive, std::function<bool()> ready,
                   std::shared_ptr<bool> taken);
    // Takes cancelled routines and destroys them outside of any routine's own frame.
    void retire(std::vector<RoutineBase> routines);

protected:
    bool event(QEvent *e) override;

private:
    friend class App;
    FrameDriver();
    void onTimer();
    // Caller holds m_mutex: makes sure an event that drains the queue is on its way.
    bool needsWakeLocked();
    void wakeMainLoop();
    // `fromEventLoop`: after a sent action, stay a moment for the next one.
    void drain(bool fromEventLoop);
    void resumeWaiters();
    void destroyRetired();

    struct Waiter {
        std::coroutine_handle<> handle;
        std::shared_ptr<RoutineState> alive;
        std::function<bool()> ready;
        std::shared_ptr<bool> taken; // set once resumed, by whoever resumed it
    };
    struct Pending {
        std::function<void()> action;
        // 0 waiting, 1 ran, 2 dropped; only for send(). Written under m_mutex, read by a
        // spinning sender without it.
        std::shared_ptr<std::atomic<int>> state;
    };

    double m_time = 0;
    double m_realtime = 0;
    double m_delta = 0;
    double m_timeScale = 1.0;
    long long m_frame = 0;
    bool m_inFrame = false;

    std::vector<Waiter> m_waiters;
    std::vector<RoutineBase> m_retired;
    std::map<int, std::pair<int, std::function<void()>>> m_callbacks; // id -> (order, cb)

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::deque<Pending> m_queue;
    std::deque<Pending> m_taken; // main thread only: the batch being run
    bool m_shutdown = false;
    bool m_wakePending = false; // a drain event is posted and not delivered yet
    bool m_lingering = false;   // the event loop's drain is waiting for more work
    std::atomic<size_t> m_queued{0}; // m_queue.size(), for the lingering drain without the lock

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
};
