#pragma once
// Routines that wait across frames: C++20 coroutines resumed by the FrameDriver.
//
// A Routine<T> starts at once and runs until its first wait; `co_await` on it from another
// routine resumes the caller when it finishes and yields its value. Destroying a Routine
// destroys its frame (and whatever guards it holds), so a routine stopped by its owner never
// resumes on a dead `this`. A routine awaited by another one is cancelled with it.
//
// GCC 12 destroys a lambda (or brace-built) temporary twice when it is made inside a
// `co_await` expression and has captures with destructors (QPointer, shared_ptr, QString):
// name such a lambda first, `const auto ready = [p] {...}; co_await waitUntil(ready);`.
#include <QObject>
#include <QPointer>

#include <coroutine>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

struct RoutineState {
    bool alive = true;
    bool done = false;
    // The routine awaiting this one: cancelling it cancels this one too.
    std::shared_ptr<RoutineState> parent;

    bool live() const
    {
        for (const RoutineState *s = this; s; s = s->parent.get())
            if (!s->alive)
                return false;
        return true;
    }
};

// Where a finished routine leaves its value; outlives the frame for those holding a ref.
template <class T>
struct RoutineValueState : RoutineState {
    std::optional<T> value;
};
template <>
struct RoutineValueState<void> : RoutineState {
};

struct RoutinePromiseBase {
    std::shared_ptr<RoutineState> state;
    std::coroutine_handle<> continuation;

    ~RoutinePromiseBase()
    {
        if (state)
            state->alive = false;
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept
        {
            RoutinePromiseBase &p = h.promise();
            p.state->done = true;
            // A cancelled awaiter is never resumed, not even by a child that finished.
            if (p.continuation && p.state->live())
                return p.continuation;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    [[noreturn]] void unhandled_exception() noexcept { std::terminate(); }
};

template <class T>
struct RoutineReturn {
    std::shared_ptr<RoutineValueState<T>> typed;
    template <class U = T>
    void return_value(U &&v)
    {
        typed->value.emplace(std::forward<U>(v));
    }
};
template <>
struct RoutineReturn<void> {
    std::shared_ptr<RoutineValueState<void>> typed;
    void return_void() noexcept {}
};

// The untyped part of a routine: what owners and the driver keep and destroy.
class RoutineBase
{
public:
    RoutineBase() = default;
    RoutineBase(RoutineBase &&o) noexcept : m_handle(o.m_handle), m_promise(o.m_promise)
    {
        o.m_handle = {};
        o.m_promise = nullptr;
    }
    RoutineBase &operator=(RoutineBase &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_handle = o.m_handle;
            m_promise = o.m_promise;
            o.m_handle = {};
            o.m_promise = nullptr;
        }
        return *this;
    }
    RoutineBase(const RoutineBase &) = delete;
    RoutineBase &operator=(const RoutineBase &) = delete;
    ~RoutineBase() { reset(); }

    bool done() const { return !m_handle || m_promise->state->done; }
    std::shared_ptr<RoutineState> state() const { return m_handle ? m_promise->state : nullptr; }

protected:
    RoutineBase(std::coroutine_handle<> h, RoutinePromiseBase *p) : m_handle(h), m_promise(p) {}
    std::coroutine_handle<> m_handle;
    RoutinePromiseBase *m_promise = nullptr;

private:
    friend class FrameDriver;
    friend class RoutineOwner;
    // Never resumed again; the frame itself is destroyed with this object.
    void cancel()
    {
        if (m_handle)
            m_promise->state->alive = false;
    }
    void reset()
    {
        if (m_handle) {
            m_handle.destroy();
            m_handle = {};
            m_promise = nullptr;
        }
    }
};

template <class T = void>
class [[nodiscard]] Routine : public RoutineBase
{
public:
    using value_type = T;

    struct promise_type : RoutinePromiseBase, RoutineReturn<T> {
        promise_type()
        {
            this->typed = std::make_shared<RoutineValueState<T>>();
            this->state = this->typed;
        }
        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this), this);
        }
    };

    Routine() = default;

    std::shared_ptr<RoutineValueState<T>> typedState() const
    {
        return m_handle ? std::static_pointer_cast<RoutineValueState<T>>(m_promise->state) : nullptr;
    }

    // Awaiting a routine from another routine yields its value.
    bool await_ready() const noexcept { return done(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> parent) noexcept
    {
        m_promise->continuation = parent;
        m_promise->state->parent = parent.promise().state;
    }
    T await_resume()
    {
        if constexpr (!std::is_void_v<T>)
            return std::move(*static_cast<RoutineValueState<T> *>(m_promise->state.get())->value);
    }

private:
    Routine(std::coroutine_handle<promise_type> h, promise_type *p) : RoutineBase(h, p) {}
};

// A weak view of a started routine, for "is it still running" questions.
class RoutineRef
{
public:
    RoutineRef() = default;
    explicit RoutineRef(std::shared_ptr<const RoutineState> s) : m_state(std::move(s)) {}
    bool running() const { return m_state && m_state->live() && !m_state->done; }
    bool finished() const { return m_state && m_state->done; }
    // Stopped by its owner before it finished.
    bool cancelled() const { return m_state && !m_state->done && !m_state->live(); }

protected:
    std::shared_ptr<const RoutineState> m_state;
};

namespace detail {
// Registers a suspended coroutine to be resumed on the first frame where `ready` holds.
// `alive` is the suspended routine's own state: once cancelled, it is dropped unresumed.
void scheduleResume(std::coroutine_handle<> h, std::shared_ptr<RoutineState> alive, std::function<bool()> ready);

// A suspended routine that something other than a frame may resume: whichever comes first
// (its frame check or wake()) resumes it, and only that one.
struct WakeSlot {
    std::coroutine_handle<> handle;
    std::shared_ptr<RoutineState> alive;
    std::shared_ptr<bool> taken = std::make_shared<bool>(false);
};
// Like scheduleResume, for a slot that wake() may resume earlier.
void scheduleWakeable(const WakeSlot &slot, std::function<bool()> ready);
// Any thread: resumes the slot's routine on the main thread as soon as its event loop turns
// (or at the start of the next frame), unless it was resumed or cancelled already.
void wake(const WakeSlot &slot);
// Whether signal waits wake their routine (default) or leave it to the next frame's look, as
// waits did before; only the benchmark turns it off, to compare the two.
void setSignalsWake(bool on);
bool signalsWake();
double gameTime();
double realTime();
long long frameCount();
// Whether game time has reached `end`; a deadline stepped to exactly counts as reached,
// whatever rounding the summed frame deltas carry.
inline bool reachedGameTime(double end) { return gameTime() >= end - 1e-9; }
inline bool reachedRealTime(double end) { return realTime() >= end - 1e-9; }
inline constexpr double kForever = std::numeric_limits<double>::infinity();
}

// A started routine whose value can be awaited by others (RoutineOwner::start gives one).
// `co_await` yields the value, or an empty optional once the routine was cancelled (checked
// per frame, so an awaiter never hangs on a routine its owner stopped). Routine<void> gives
// `bool`: true when it finished, false when it was cancelled.
template <class T = void>
class RoutineFuture : public RoutineRef
{
public:
    RoutineFuture() = default;
    explicit RoutineFuture(std::shared_ptr<RoutineValueState<T>> s) : RoutineRef(s), m_typed(std::move(s)) {}

    bool await_ready() const noexcept { return settled(m_typed); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const
    {
        detail::scheduleResume(h, h.promise().state, [s = m_typed] { return settled(s); });
    }
    auto await_resume() const
    {
        if constexpr (std::is_void_v<T>)
            return m_typed && m_typed->done;
        else
            return m_typed && m_typed->done ? m_typed->value : std::optional<T>();
    }

private:
    static bool settled(const std::shared_ptr<RoutineValueState<T>> &s) { return !s || s->done || !s->live(); }
    std::shared_ptr<RoutineValueState<T>> m_typed;
};

// Holds the routines a screen, dialog or controller started. Stopping it cancels them all.
class RoutineOwner
{
public:
    RoutineOwner() = default;
    RoutineOwner(const RoutineOwner &) = delete;
    RoutineOwner &operator=(const RoutineOwner &) = delete;
    ~RoutineOwner();

    template <class T>
    RoutineFuture<T> start(Routine<T> r)
    {
        RoutineFuture<T> future(r.typedState());
        keep(std::move(r));
        return future;
    }
    // Cancels every routine. One that is running right now (it stopped its own owner)
    // goes on until its next wait and is never resumed after it.
    void stopAll();
    int runningCount() const;

private:
    void keep(RoutineBase r);
    std::vector<RoutineBase> m_routines;
};

// Awaitable that resumes when its predicate holds, checked once per frame.
class WaitAwaiter
{
public:
    explicit WaitAwaiter(std::function<bool()> ready, bool checkNow = true)
        : m_ready(std::move(ready)), m_checkNow(checkNow) {}
    bool await_ready() const { return m_checkNow && m_ready(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        detail::scheduleResume(h, h.promise().state, std::move(m_ready));
    }
    void await_resume() const noexcept {}

private:
    std::function<bool()> m_ready;
    bool m_checkNow;
};

// Awaitable for a predicate with a deadline; yields whether the predicate came true.
class UntilAwaiter
{
public:
    UntilAwaiter(std::function<bool()> pred, double maxSeconds);
    bool await_ready();
    template <class P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        detail::scheduleResume(h, h.promise().state, [pred = std::move(m_pred), held = m_held, end = m_end] {
            if (pred()) {
                *held = true;
                return true;
            }
            return detail::reachedGameTime(end);
        });
    }
    bool await_resume() const noexcept { return *m_held; }

private:
    std::function<bool()> m_pred;
    std::shared_ptr<bool> m_held = std::make_shared<bool>(false);
    double m_end;
};

// Resumes on the next frame.
WaitAwaiter nextFrame();
// Resumes once `seconds` of scaled game time have passed.
WaitAwaiter waitSeconds(double seconds);
// Resumes once `seconds` of unscaled time have passed.
WaitAwaiter waitRealtime(double seconds);
// Resumes on the first frame where `pred` holds (at once if it already does), or gives up
// once `maxSeconds` of game time have passed. Yields whether `pred` held.
UntilAwaiter waitUntil(std::function<bool()> pred, double maxSeconds = detail::kForever);

// Wakes the routines waiting on it when told, on the main thread: for a condition that a
// callback changes (an answer stored, a slot given back), so a waiter looks again at once
// instead of on the next frame. A copy shares the same waiters.
class RoutineCondition
{
public:
    // Main thread: every routine waiting now looks again (on the main thread's next turn).
    void notifyAll() const;

    // Resumes on the next notifyAll(), or on a frame where `pred` holds or the game time
    // `end` is reached.
    class Awaiter
    {
    public:
        Awaiter(std::shared_ptr<std::vector<std::weak_ptr<detail::WakeSlot>>> waiters, std::function<bool()> pred, double end)
            : m_waiters(std::move(waiters)), m_pred(std::move(pred)), m_end(end) {}
        bool await_ready() const noexcept { return false; }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h)
        {
            auto slot = std::make_shared<detail::WakeSlot>();
            slot->handle = h;
            slot->alive = h.promise().state;
            std::erase_if(*m_waiters, [](const std::weak_ptr<detail::WakeSlot> &w) { return w.expired(); });
            m_waiters->push_back(slot);
            detail::scheduleWakeable(*slot, [slot, pred = std::move(m_pred), end = m_end] {
                return (pred && pred()) || detail::reachedGameTime(end);
            });
        }
        void await_resume() const noexcept {}

    private:
        std::shared_ptr<std::vector<std::weak_ptr<detail::WakeSlot>>> m_waiters;
        std::function<bool()> m_pred;
        double m_end;
    };
    Awaiter next(std::function<bool()> pred, double end) const { return Awaiter(m_waiters, std::move(pred), end); }

private:
    std::shared_ptr<std::vector<std::weak_ptr<detail::WakeSlot>>> m_waiters =
        std::make_shared<std::vector<std::weak_ptr<detail::WakeSlot>>>();
};

// Like waitUntil, and also looks again whenever `wakeOn` is notified. Yields whether `pred`
// held.
Routine<bool> waitUntil(std::function<bool()> pred, RoutineCondition wakeOn, double maxSeconds = detail::kForever);

// Awaitable for one emission of a Qt signal, or giving up after `maxSeconds` of game time
// or when the sender is destroyed. The emission itself resumes the routine (on the main
// thread's next turn), so an answer does not wait for a frame. Yields whether it fired (signals without arguments), the
// argument (one), or all of them as a tuple (more), in an optional. The connection is
// dropped with the awaiter, so a cancelled routine leaves nothing connected.
template <class... Args>
class SignalAwaiter
{
public:
    using Values = std::tuple<std::decay_t<Args>...>;

    template <class Sender, class Base>
    SignalAwaiter(const Sender *sender, void (Base::*signal)(Args...), double maxSeconds)
        : m_sender(sender), m_end(detail::gameTime() + maxSeconds)
    {
        if (sender) {
            // The context keeps a sender on another thread from writing here off the main thread.
            m_context = std::make_unique<QObject>();
            m_connection = QObject::connect(sender, signal, m_context.get(), [got = m_got, slot = m_slot](Args... args) {
                if (*got)
                    return;
                got->emplace(args...);
                // Resumed from the signal, not by the next frame's look.
                if (slot->handle && detail::signalsWake())
                    detail::wake(*slot);
            });
        }
    }
    SignalAwaiter(const SignalAwaiter &) = delete;
    SignalAwaiter &operator=(const SignalAwaiter &) = delete;
    ~SignalAwaiter() { QObject::disconnect(m_connection); }

    bool await_ready() const { return !m_sender || m_got->has_value(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h)
    {
        m_slot->handle = h;
        m_slot->alive = h.promise().state;
        // Frames only look for the time-out and a destroyed sender.
        detail::scheduleWakeable(*m_slot, [got = m_got, sender = m_sender, end = m_end] {
            return got->has_value() || !sender || detail::reachedGameTime(end);
        });
    }
    auto await_resume()
    {
        QObject::disconnect(m_connection);
        if constexpr (sizeof...(Args) == 0)
            return m_got->has_value();
        else if constexpr (sizeof...(Args) == 1)
            return m_got->has_value() ? std::optional<std::tuple_element_t<0, Values>>(std::get<0>(std::move(**m_got)))
                                      : std::nullopt;
        else
            return *m_got;
    }

private:
    QPointer<const QObject> m_sender;
    double m_end;
    std::shared_ptr<std::optional<Values>> m_got = std::make_shared<std::optional<Values>>();
    std::shared_ptr<detail::WakeSlot> m_slot = std::make_shared<detail::WakeSlot>();
    std::unique_ptr<QObject> m_context;
    QMetaObject::Connection m_connection;
};

template <class Sender, class Base, class... Args>
SignalAwaiter<Args...> waitSignal(const Sender *sender, void (Base::*signal)(Args...), double maxSeconds = detail::kForever)
{
    return SignalAwaiter<Args...>(sender, signal, maxSeconds);
}
