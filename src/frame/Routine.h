#pragma once
// Routines that wait across frames: C++20 coroutines resumed by the FrameDriver.
//
// A Routine starts at once and runs until its first wait. Awaiting another Routine
// resumes the caller when that one finishes. Destroying a Routine destroys its frame,
// so a routine stopped by its owner never resumes on a dead `this`.
#ifndef Q_MOC_RUN // moc 6.4 cannot parse the C++20 standard headers
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>
#endif

struct RoutineState {
    bool alive = true;
    bool done = false;
};

class Routine
{
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        std::coroutine_handle<> continuation;

        ~promise_type() { state->alive = false; }
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept
            {
                auto &p = h.promise();
                p.state->done = true;
                if (p.continuation)
                    return p.continuation;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        [[noreturn]] void unhandled_exception() noexcept { std::terminate(); }
    };

    Routine() = default;
    Routine(Routine &&o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Routine &operator=(Routine &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_handle = o.m_handle;
            o.m_handle = {};
        }
        return *this;
    }
    Routine(const Routine &) = delete;
    Routine &operator=(const Routine &) = delete;
    ~Routine() { reset(); }

    bool done() const { return !m_handle || m_handle.promise().state->done; }
    std::shared_ptr<const RoutineState> state() const
    {
        return m_handle ? m_handle.promise().state : nullptr;
    }
    // Never resumed again; the frame itself is destroyed with this object.
    void cancel()
    {
        if (m_handle)
            m_handle.promise().state->alive = false;
    }

    // Awaiting a routine from another routine.
    bool await_ready() const noexcept { return done(); }
    void await_suspend(std::coroutine_handle<> parent) noexcept { m_handle.promise().continuation = parent; }
    void await_resume() const noexcept {}

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    void reset()
    {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
        }
    }
    std::coroutine_handle<promise_type> m_handle;
};

// A weak view of a started routine, for "is it still running" questions.
class RoutineRef
{
public:
    RoutineRef() = default;
    explicit RoutineRef(std::shared_ptr<const RoutineState> s) : m_state(std::move(s)) {}
    bool running() const { return m_state && m_state->alive && !m_state->done; }

private:
    std::shared_ptr<const RoutineState> m_state;
};

// Holds the routines a screen, dialog or controller started. Stopping it cancels them all.
class RoutineOwner
{
public:
    RoutineOwner() = default;
    RoutineOwner(const RoutineOwner &) = delete;
    RoutineOwner &operator=(const RoutineOwner &) = delete;
    ~RoutineOwner();

    RoutineRef start(Routine r);
    // Cancels every routine. One that is running right now (it stopped its own owner)
    // goes on until its next wait and is never resumed after it.
    void stopAll();
    int runningCount() const;

private:
    std::vector<Routine> m_routines;
};

namespace detail {
// Registers a suspended coroutine to be resumed on the first frame where `ready` holds.
void scheduleResume(std::coroutine_handle<> h, std::shared_ptr<RoutineState> alive, std::function<bool()> ready);
double gameTime();
double realTime();
long long frameCount();
}

// Awaitable that resumes when its predicate holds, checked once per frame.
class WaitAwaiter
{
public:
    explicit WaitAwaiter(std::function<bool()> ready, bool checkNow = true)
        : m_ready(std::move(ready)), m_checkNow(checkNow) {}
    bool await_ready() const { return m_checkNow && m_ready(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h)
    {
        detail::scheduleResume(h, h.promise().state, std::move(m_ready));
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> m_ready;
    bool m_checkNow;
};

// Resumes on the next frame.
WaitAwaiter nextFrame();
// Resumes once `seconds` of scaled game time have passed.
WaitAwaiter waitSeconds(double seconds);
// Resumes once `seconds` of unscaled time have passed.
WaitAwaiter waitRealtime(double seconds);
// Resumes on the first frame where `pred` holds (at once if it already does).
WaitAwaiter waitUntil(std::function<bool()> pred);
