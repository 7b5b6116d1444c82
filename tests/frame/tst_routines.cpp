// Routines, the main-thread queue and delayed actions, all in virtual frames.
#include "AppHarness.h"
#include "frame/FrameDriver.h"
#include "frame/Routine.h"
#include "frame/SceneManager.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

// A sender for the signal waits.
class Emitter : public QObject
{
    Q_OBJECT
public:
    // receivers() is protected in QObject, so this class has to expose it. The count tells whether
    // a wait is still connected to value(int).
    int listeners() const { return receivers(SIGNAL(value(int))); }
Q_SIGNALS:
    // The three signals carry no, one and two arguments. waitSignal() answers them with a bool, an
    // optional value and an optional tuple.
    void ping();
    void value(int v);
    void pair(int n, const QString &s);
};

namespace {
// The increment follows the wait, so the counter equals the number of frames the routine has been
// resumed in. The shared pointer is copied into the coroutine frame and stays valid while the
// routine is suspended.
Routine<> countFrames(int frames, std::shared_ptr<int> counter)
{
    for (int i = 0; i < frames; ++i) {
        co_await nextFrame();
        ++*counter;
    }
}

Routine<> waitThenSet(double seconds, std::shared_ptr<bool> flag)
{
    co_await waitSeconds(seconds);
    *flag = true;
}

Routine<> child(std::shared_ptr<QStringList> log)
{
    log->append(QStringLiteral("child-start"));
    co_await nextFrame();
    log->append(QStringLiteral("child-end"));
}

Routine<> parentRoutine(std::shared_ptr<QStringList> log)
{
    log->append(QStringLiteral("parent-start"));
    // The child starts at once, inside this call, and its end resumes the parent in the same
    // frame. The log therefore reads parent-start, child-start, then one frame later child-end,
    // parent-end.
    co_await child(log);
    log->append(QStringLiteral("parent-end"));
}

struct Tracker {
    std::shared_ptr<int> destroyed;
    // holdsTracker() builds its Tracker in place, without a temporary, so each destroyed coroutine
    // frame adds exactly one.
    ~Tracker() { ++*destroyed; }
};

Routine<> holdsTracker(std::shared_ptr<int> destroyed, std::shared_ptr<int> resumed)
{
    Tracker t{destroyed};
    // Callers step 11 s after stopping the routine, so a wait that had survived would come due and
    // show in the resumed count.
    co_await waitSeconds(10);
    ++*resumed;
}

Routine<int> answerAfter(int frames, int value)
{
    // With frames at 0 the loop is skipped and the routine finishes without ever suspending, so
    // its awaiter must accept a result that is already there.
    for (int i = 0; i < frames; ++i)
        co_await nextFrame();
    co_return value;
}

// Move-only values come through too.
Routine<std::unique_ptr<QString>> word(QString w)
{
    co_await nextFrame();
    co_return std::make_unique<QString>(std::move(w));
}

Routine<> sumOfChildren(std::shared_ptr<QStringList> log)
{
    const int now = co_await answerAfter(0, 1); // finished before it was awaited
    const int later = co_await answerAfter(2, 20);
    const std::unique_ptr<QString> w = co_await word(QStringLiteral("w"));
    // Adds 1 and 20 and appends "w", giving "21w". The three children take 0, 2 and 1 frames, so
    // this line is reached in the third.
    log->append(QString::number(now + later) + *w);
}

// Records what a wait came to and the game time it came to it.
struct Outcome {
    // Empty while the wait is still going on; after that true if the predicate held and false if
    // the deadline came first.
    std::optional<bool> held;
    double at = -1;
};

Routine<> waitForFlag(std::shared_ptr<bool> flag, double maxSeconds, std::shared_ptr<Outcome> out)
{
    // The predicate holds its own share of the flag and lives in the coroutine frame, so it stays
    // valid for every look during the wait.
    const auto isSet = [flag] { return *flag; };
    out->held = co_await waitUntil(isSet, maxSeconds);
    out->at = FrameDriver::instance().time();
}

Routine<> childCounting(std::shared_ptr<int> resumed)
{
    co_await nextFrame();
    ++*resumed;
}

Routine<> parentOf(std::shared_ptr<int> childResumed, std::shared_ptr<int> parentResumed)
{
    // The parent has no wait of its own and can only be resumed through the child. Stopping the
    // parent's owner must therefore reach the child as well.
    co_await childCounting(childResumed);
    ++*parentResumed;
}

Routine<> stopsOnNextFrame(RoutineOwner *victim)
{
    co_await nextFrame();
    // The victim is a plain pointer, so the owner it names must still exist when this frame comes.
    victim->stopAll();
}

template <class T>
Routine<> awaitFuture(RoutineFuture<T> f, std::shared_ptr<std::optional<decltype(f.await_resume())>> got)
{
    // The outer optional tells whether the await has come back at all. What it holds is the
    // await's own answer: an optional value for a routine with a result, a bool for one without.
    got->emplace(co_await f);
}

Routine<> stopsItsOwner(std::unique_ptr<RoutineOwner> *owner, std::shared_ptr<QStringList> log)
{
    co_await nextFrame();
    owner->reset(); // this routine's own owner
    log->append(QStringLiteral("after stop")); // still runs: the frame is destroyed later
    co_await nextFrame();
    log->append(QStringLiteral("resumed"));
}

Routine<> holdsLock(std::shared_ptr<int> guardsAlive)
{
    // A named local in the coroutine frame, so the transition stays locked throughout the wait and
    // is released when the frame is destroyed.
    TransitionLock lock(SceneManager::Instance());
    std::shared_ptr<int> mine = guardsAlive;
    ++*mine;
    // Counts down when the frame's locals are destroyed, which shows the unwinding independently
    // of the lock.
    struct Release {
        std::shared_ptr<int> n;
        ~Release() { --*n; }
    } release{mine};
    co_await waitSeconds(100);
}
}

class TstRoutines : public QObject
{
    Q_OBJECT
    AppHarness h;

private Q_SLOTS:
    void init() { h.setUp(); }
    void cleanup() { h.tearDown(); }

    void routineRunsUntilFirstWaitAtOnce()
    {
        RoutineOwner owner;
        auto counter = std::make_shared<int>(0);
        owner.start(countFrames(3, counter));
        // start() has already run the body as far as its first nextFrame(), but the increment
        // comes after that wait.
        QCOMPARE(*counter, 0);
        h.step();
        QCOMPARE(*counter, 1);
        h.step();
        h.step();
        QCOMPARE(*counter, 3);
        // The third resumption also ends the loop, and a finished routine no longer counts as
        // running.
        QCOMPARE(owner.runningCount(), 0);
    }

    void waitSecondsFollowsScaledGameTime()
    {
        RoutineOwner owner;
        auto flag = std::make_shared<bool>(false);
        FrameDriver::instance().setTimeScale(0.5);
        owner.start(waitThenSet(1.0, flag));
        h.stepFor(1900);
        QVERIFY(!*flag); // 0.95 s of game time
        // Brings the total to 2100 ms, which is 1.05 s of game time at half speed.
        h.stepFor(200);
        QVERIFY(*flag);
    }

    void awaitingAnotherRoutineResumesTheCaller()
    {
        RoutineOwner owner;
        auto log = std::make_shared<QStringList>();
        owner.start(parentRoutine(log));
        QCOMPARE(*log, QStringList({QStringLiteral("parent-start"), QStringLiteral("child-start")}));
        h.step();
        // One frame added two entries: the child's end and, without a further frame, the parent's.
        QCOMPARE(log->size(), 4);
        QCOMPARE(log->last(), QStringLiteral("parent-end"));
    }

    void stoppedOwnerNeverResumesAndFreesFrames()
    {
        auto destroyed = std::make_shared<int>(0);
        auto resumed = std::make_shared<int>(0);
        {
            RoutineOwner owner;
            RoutineRef ref = owner.start(holdsTracker(destroyed, resumed));
            QVERIFY(ref.running());
            owner.stopAll();
            // The reference reports the stop at once, without waiting for a frame.
            QVERIFY(!ref.running());
            h.stepFor(11000, 100);
        }
        QCOMPARE(*resumed, 0);
        // Exactly one: the frame was freed, and the owner's own destruction afterwards did not
        // free it again.
        QCOMPARE(*destroyed, 1);

        // Deleting the owner itself cancels as well.
        auto owner = std::make_unique<RoutineOwner>();
        owner->start(holdsTracker(destroyed, resumed));
        owner.reset();
        h.stepFor(11000, 100);
        QCOMPARE(*resumed, 0);
        // The counter is shared with the first half of the test, so the second routine brings it
        // to 2.
        QCOMPARE(*destroyed, 2);
    }

    void awaitedRoutinesYieldTheirValues()
    {
        RoutineOwner owner;
        auto log = std::make_shared<QStringList>();
        owner.start(sumOfChildren(log));
        QVERIFY(log->isEmpty());
        h.step();
        h.step();
        // Two frames finish the child that answers 20. The last child needs one more.
        QVERIFY(log->isEmpty());
        h.step();
        QCOMPARE(*log, QStringList{QStringLiteral("21w")});
    }

    void waitUntilGivesUpAtItsDeadline_data()
    {
        QTest::addColumn<double>("frameMs");
        // Frame lengths chosen for how they meet 2 s: 120 frames of 1000/60 ms, 20 of 100 ms and a
        // single one of 2000 ms land on it, while 7 ms frames step over it.
        QTest::newRow("60 Hz") << 1000.0 / 60.0;
        QTest::newRow("7 ms") << 7.0;
        QTest::newRow("100 ms") << 100.0;
        QTest::newRow("one 2 s frame") << 2000.0;
    }
    void waitUntilGivesUpAtItsDeadline()
    {
        QFETCH(double, frameMs);
        RoutineOwner owner;
        auto flag = std::make_shared<bool>(false);
        auto out = std::make_shared<Outcome>();
        const double start = FrameDriver::instance().time();
        owner.start(waitForFlag(flag, 2.0, out));
        // Every frame before the one reaching 2 s keeps waiting.
        while (FrameDriver::instance().time() - start + frameMs / 1000.0 < 2.0 - 1e-6) {
            h.step(frameMs);
            QVERIFY2(!out->held, qPrintable(QString::number(FrameDriver::instance().time() - start)));
        }
        // This is the frame that reaches the deadline. With 7 ms frames the loop stops after 285
        // steps at 1.995 s, and this step arrives at 2.002 s.
        h.step(frameMs);
        QVERIFY(out->held);
        QVERIFY(!*out->held);
        // The first frame at or past 2 s: exactly 2 s where the frames add up to it.
        const double at = out->at - start;
        // The small tolerance absorbs rounding from adding up many frame times. The upper bound
        // shows that the wait did not take a whole frame too many.
        QVERIFY2(at > 2.0 - 1e-6 && at < 2.0 + frameMs / 1000.0 - 1e-6, qPrintable(QString::number(at, 'f', 9)));
        // True when 2000 ms is a whole number of frames. Rounding can leave a remainder just above
        // 0 or just below one frame, so both ends are tested. For 7 ms the remainder is 5 and the
        // exact check is skipped.
        if (std::fmod(2000.0, frameMs) < 1e-6 || std::fmod(2000.0, frameMs) > frameMs - 1e-6)
            QVERIFY2(std::abs(at - 2.0) < 1e-6, qPrintable(QString::number(at, 'f', 9)));
    }

    void waitUntilReportsThePredicate_data()
    {
        QTest::addColumn<double>("setAtMs");
        QTest::addColumn<double>("maxSeconds");
        QTest::addColumn<bool>("held");
        QTest::newRow("before the deadline") << 500.0 << 2.0 << true;
        QTest::newRow("in the deadline's frame") << 2000.0 << 2.0 << true; // the predicate wins
        // The wait has already answered false at 2 s, and setting the flag at 3 s must not change
        // that.
        QTest::newRow("after the deadline") << 3000.0 << 2.0 << false;
        QTest::newRow("no deadline") << 60000.0 << detail::kForever << true;
        // A limit of zero looks at the predicate once and gives up, so a flag set later comes too
        // late.
        QTest::newRow("zero: one look") << 100.0 << 0.0 << false;
    }
    void waitUntilReportsThePredicate()
    {
        QFETCH(double, setAtMs);
        QFETCH(double, maxSeconds);
        QFETCH(bool, held);
        RoutineOwner owner;
        auto flag = std::make_shared<bool>(false);
        auto out = std::make_shared<Outcome>();
        owner.start(waitForFlag(flag, maxSeconds, out));
        // Stops one 100 ms frame short of the moment. For the row at 2000 ms, 1900 ms pass with
        // the flag unset, and the next step meets the flag and the 2 s deadline together.
        h.stepFor(setAtMs - 100, 100);
        // Set before the frame that reaches `setAtMs` looks at the waits.
        *flag = true;
        h.step(100);
        QVERIFY(out->held);
        QCOMPARE(*out->held, held);

        // Already true: no frame needed.
        auto out2 = std::make_shared<Outcome>();
        owner.start(waitForFlag(flag, 1.0, out2));
        QVERIFY(out2->held && *out2->held);
    }

    void waitSignalYieldsTheValueOrGivesUp_data()
    {
        QTest::addColumn<int>("emitAtMs"); // -1: never; -2: the sender is destroyed at 500 ms
        QTest::addColumn<bool>("fired");
        QTest::addColumn<double>("resumedAt");
        // An emission resumes the routine itself, before the next frame: at the emission's time.
        QTest::newRow("fires") << 500 << true << 0.4;
        QTest::newRow("fires in the last frame") << 1000 << true << 0.9;
        QTest::newRow("times out at exactly 1 s") << -1 << false << 1.0;
        QTest::newRow("sender destroyed") << -2 << false << 0.5;
    }
    void waitSignalYieldsTheValueOrGivesUp()
    {
        QFETCH(int, emitAtMs);
        QFETCH(bool, fired);
        QFETCH(double, resumedAt);
        auto sender = std::make_unique<Emitter>();
        RoutineOwner owner;
        struct Got {
            std::optional<bool> ping;
            // In the nested optionals the outer level says that the wait has ended and the inner
            // one whether the signal fired.
            std::optional<std::optional<int>> value;
            std::optional<std::optional<std::tuple<int, QString>>> pair;
            double at = -1;
        };
        auto got = std::make_shared<Got>();
        const double start = FrameDriver::instance().time();
        Emitter *e = sender.get();
        // The lambda captures nothing and takes what it needs as parameters. The closure is
        // destroyed at the end of this statement, while parameters are copied into the coroutine
        // frame and last as long as the routine.
        owner.start([](Emitter *e, std::shared_ptr<Got> got) -> Routine<> {
            got->ping = co_await waitSignal(e, &Emitter::ping, 1.0);
            got->at = FrameDriver::instance().time();
        }(e, got));
        owner.start([](Emitter *e, std::shared_ptr<Got> got) -> Routine<> { got->value = co_await waitSignal(e, &Emitter::value, 1.0); }(e, got));
        owner.start([](Emitter *e, std::shared_ptr<Got> got) -> Routine<> { got->pair = co_await waitSignal(e, &Emitter::pair, 1.0); }(e, got));
        // The routine ran up to its wait inside start(), so the signal is connected before the
        // first frame.
        QCOMPARE(e->listeners(), 1);
        // Emitted (or destroyed) during the frame before the one at `emitAtMs`.
        for (int t = 100; t <= 1000 && !(got->ping && got->value && got->pair); t += 100) {
            // When t is 500, four frames have been stepped, so the emission falls at 0.4 s, the
            // time the data row expects.
            if (t == emitAtMs) {
                Q_EMIT e->ping();
                Q_EMIT e->value(7);
                Q_EMIT e->value(8); // the first emission counts
                Q_EMIT e->pair(3, QStringLiteral("x"));
            }
            if (emitAtMs == -2 && t == 500) {
                // The waits notice the loss of their sender in the frame stepped next, the fifth,
                // so they end at 0.5 s and not at 0.4 s as for an emission.
                sender.reset();
                // Clearing the pointer keeps the listener check at the end from touching the
                // destroyed sender.
                e = nullptr;
            }
            h.step(100);
        }
        QVERIFY(got->ping && got->value && got->pair);
        QCOMPARE(*got->ping, fired);
        QCOMPARE(got->value->has_value(), fired);
        QCOMPARE(got->pair->has_value(), fired);
        if (fired) {
            // The two stars go through the two optionals. The value is 7 although 8 was emitted
            // before the routine could run.
            QCOMPARE(**got->value, 7);
            QCOMPARE(**got->pair, std::make_tuple(3, QStringLiteral("x")));
        }
        QVERIFY2(std::abs(got->at - start - resumedAt) < 1e-6, qPrintable(QString::number(got->at - start)));
        if (e)
            QCOMPARE(e->listeners(), 0); // nothing left connected
    }

    // The emission wakes the routine through the main thread's queue: no frame is stepped,
    // whether the signal comes from the main thread or (queued) from another one; a wait
    // whose deadline falls in the same frame still resumes once.
    void signalResumesWithoutAFrame_data()
    {
        QTest::addColumn<bool>("fromWorker");
        QTest::newRow("main thread") << false;
        QTest::newRow("worker thread") << true;
    }
    void signalResumesWithoutAFrame()
    {
        QFETCH(bool, fromWorker);
        Emitter e;
        RoutineOwner owner;
        auto resumed = std::make_shared<int>(0);
        auto got = std::make_shared<std::optional<int>>();
        owner.start([](Emitter *e, std::shared_ptr<int> resumed, std::shared_ptr<std::optional<int>> got) -> Routine<> {
            *got = co_await waitSignal(e, &Emitter::value, 0.1);
            ++*resumed;
            co_await nextFrame(); // the slot's frame check must not resume this wait
            ++*resumed;
        }(&e, resumed, got));
        // Taken after the routine has started, so that an unchanged count later proves that no
        // frame took part.
        const long long frames = FrameDriver::instance().frameCount();
        if (fromWorker) {
            std::unique_ptr<QThread> t(QThread::create([&e] { Q_EMIT e.value(5); }));
            t->start();
            // The emission is over once the thread has ended, but the routine has not been resumed
            // by it: that is left to the main thread's event loop below.
            QVERIFY(t->wait(QDeadlineTimer(10000)));
        } else {
            Q_EMIT e.value(5);
        }
        for (QDeadlineTimer until(10000); *resumed == 0 && !until.hasExpired();)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Exactly one: the routine is now suspended in nextFrame(), and turning the event loop
        // does not count as a frame.
        QCOMPARE(*resumed, 1);
        QCOMPARE(FrameDriver::instance().frameCount(), frames);
        QCOMPARE(*got, std::optional<int>(5));
        h.stepFor(200); // past the wait's deadline
        // The second step comes from nextFrame(). The old wait's deadline at 0.1 s has passed as
        // well and must have had no effect.
        QCOMPARE(*resumed, 2);
    }

    void signalAndDeadlineInOneFrameResumeOnce()
    {
        Emitter e;
        RoutineOwner owner;
        auto resumed = std::make_shared<int>(0);
        owner.start([](Emitter *e, std::shared_ptr<int> resumed) -> Routine<> {
            co_await waitSignal(e, &Emitter::ping, 0.1);
            ++*resumed;
            // A long second wait acts as the detector: if the deadline resumed the routine again
            // after the signal had, it would leave this wait early and the count would reach 2.
            co_await waitSeconds(10.0);
            ++*resumed;
        }(&e, resumed));
        Q_EMIT e.ping();
        h.step(200); // the queued wake and the reached deadline meet in this frame
        h.stepFor(200);
        QCOMPARE(*resumed, 1);
    }

    // A condition's notification makes its waiters look again at once; one whose predicate
    // still fails waits on (for the next notification, a frame where it holds, or its
    // deadline), and a stopped waiter is never resumed.
    void conditionWakesWaitersToLookAgain()
    {
        RoutineCondition cond;
        RoutineOwner owner;
        auto stoppedOwner = std::make_unique<RoutineOwner>();
        int value = 0;
        auto results = std::make_shared<std::vector<std::pair<int, bool>>>(); // (wanted, held)
        auto stoppedResumed = std::make_shared<int>(0);
        const auto waitFor = [&](int wanted, double maxSeconds) -> Routine<> {
            // The wanted number is captured by value, so each waiter keeps its own, while the
            // value under test is shared by reference and read anew at each look.
            const auto ready = [&value, wanted] { return value >= wanted; };
            const bool held = co_await waitUntil(ready, cond, maxSeconds);
            results->emplace_back(wanted, held);
        };
        owner.start(waitFor(1, 10.0));
        owner.start(waitFor(2, 10.0));
        // The value never goes above 2 in this test, so this waiter can only end through its 0.5 s
        // limit.
        owner.start(waitFor(5, 0.5));
        stoppedOwner->start([](RoutineCondition cond, std::shared_ptr<int> resumed) -> Routine<> {
            const auto never = [] { return false; };
            co_await waitUntil(never, cond);
            ++*resumed;
        }(cond, stoppedResumed));
        const long long frames = FrameDriver::instance().frameCount();
        // Turns the event loop a few times without stepping a frame, so what runs in between was
        // woken by the notification.
        const auto turn = [] {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        };
        value = 1;
        // The value has to be changed before this call, because the notification carries nothing
        // and the woken waiters look at their predicates again.
        cond.notifyAll();
        turn();
        // All the waiters were woken, but with the value at 1 just the first predicate holds. The
        // one that wants 2 goes back to waiting and needs the second notification.
        QCOMPARE(results->size(), size_t(1));
        QCOMPARE(results->at(0), std::make_pair(1, true));
        stoppedOwner.reset();
        value = 2;
        cond.notifyAll();
        turn();
        QCOMPARE(FrameDriver::instance().frameCount(), frames); // no frame was needed
        QCOMPARE(results->size(), size_t(2));
        QCOMPARE(results->at(1), std::make_pair(2, true));
        h.stepFor(600); // the last one gives up at its deadline
        QCOMPARE(results->size(), size_t(3));
        QCOMPARE(results->at(2), std::make_pair(5, false));
        QCOMPARE(*stoppedResumed, 0);
    }

    void stoppedSignalWaitDisconnects()
    {
        Emitter e;
        auto owner = std::make_unique<RoutineOwner>();
        auto resumed = std::make_shared<int>(0);
        owner->start([](Emitter *e, std::shared_ptr<int> resumed) -> Routine<> {
            // No time limit is given, so only the signal or a stop can end this wait.
            co_await waitSignal(e, &Emitter::value);
            ++*resumed;
        }(&e, resumed));
        QCOMPARE(e.listeners(), 1);
        owner.reset();
        h.step();
        // Stopping the owner has to take the connection down as well. One frame has been stepped
        // by now, which leaves room for the routine's frame to be destroyed after the stop.
        QCOMPARE(e.listeners(), 0);
        Q_EMIT e.value(1);
        h.stepFor(100);
        QCOMPARE(*resumed, 0);
    }

    // A routine awaited by a cancelled one is cancelled with it, even when both would be
    // resumed in the frame that cancels them.
    void cancellingTheAwaiterCancelsWhatItAwaits()
    {
        RoutineOwner killer;
        RoutineOwner victim;
        auto childResumed = std::make_shared<int>(0);
        auto parentResumed = std::make_shared<int>(0);
        killer.start(stopsOnNextFrame(&victim)); // its wait is looked at first
        RoutineRef parent = victim.start(parentOf(childResumed, parentResumed));
        h.step();
        // The reference can still be asked after the stop, and it tells that the routine was
        // cancelled and did not simply finish.
        QVERIFY(parent.cancelled());
        h.stepFor(100);
        QCOMPARE(*childResumed, 0);
        QCOMPARE(*parentResumed, 0);
    }

    // Awaiting a started routine: its value, or an empty optional (false for Routine<>)
    // on the frame after its owner stopped it, never a hang.
    void awaitingAStartedRoutine_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("finishes") << false;
        QTest::newRow("its owner stops it") << true;
    }
    void awaitingAStartedRoutine()
    {
        QFETCH(bool, stop);
        RoutineOwner owner;
        RoutineOwner waiting;
        // Both routines need three frames. The test stops their owner after the first, so neither
        // has finished by then.
        RoutineFuture<int> value = owner.start(answerAfter(3, 42));
        RoutineFuture<> plain = owner.start(countFrames(3, std::make_shared<int>(0)));
        // Three states matter here: nothing yet, an empty answer because the routine was stopped,
        // and an answer holding the value.
        auto gotValue = std::make_shared<std::optional<std::optional<int>>>();
        auto gotPlain = std::make_shared<std::optional<bool>>();
        // The waiting routines belong to another owner, so stopping the first one leaves them
        // alive to receive the answer.
        waiting.start(awaitFuture(value, gotValue));
        waiting.start(awaitFuture(plain, gotPlain));
        h.step();
        if (stop) {
            owner.stopAll();
            QVERIFY(value.cancelled());
            QVERIFY(!*gotValue); // the next frame tells
        }
        h.step();
        if (stop) {
            QVERIFY(*gotValue && *gotPlain);
            QVERIFY(!**gotValue);
            QVERIFY(!**gotPlain);
        } else {
            // Two of the three frames have passed, so the awaited routine is still at work.
            QVERIFY(!*gotValue);
            h.stepFor(100);
            QVERIFY(*gotValue && *gotPlain);
            QCOMPARE(**gotValue, std::optional<int>(42));
            QVERIFY(**gotPlain);
        }
        QCOMPARE(waiting.runningCount(), 0);
        // Awaiting one that already ended answers at once.
        auto again = std::make_shared<std::optional<std::optional<int>>>();
        // The future stays usable after its routine has ended and after an earlier await, and no
        // frame is stepped before the answer is read.
        waiting.start(awaitFuture(value, again));
        QVERIFY(*again);
        QCOMPARE(**again, stop ? std::nullopt : std::optional<int>(42));
    }

    void routineMayStopItsOwnOwner()
    {
        auto log = std::make_shared<QStringList>();
        auto owner = std::make_unique<RoutineOwner>();
        // The routine is handed the address of this pointer and empties it from inside, while its
        // own body is still running.
        owner->start(stopsItsOwner(&owner, log));
        h.stepFor(200);
        QVERIFY(!owner);
        // The entry "resumed" must be missing: the body runs on to its next wait after the stop,
        // and that wait never comes back.
        QCOMPARE(*log, QStringList{QStringLiteral("after stop")});
    }

    void cancellationReleasesWhatTheFrameHolds()
    {
        auto guards = std::make_shared<int>(0);
        {
            RoutineOwner owner;
            owner.start(holdsLock(guards));
            // The body has run up to its long wait inside start(), so the lock and the guard are
            // already held.
            QCOMPARE(*guards, 1);
            QVERIFY(SceneManager::Instance()->IsTransition());
            h.stepFor(500);
            QVERIFY(SceneManager::Instance()->IsTransition());
        } // the owner goes away
        // The locals may be released later than the stop itself, so one frame is stepped before
        // looking.
        h.step();
        QCOMPARE(*guards, 0);
        QVERIFY(!SceneManager::Instance()->IsTransition());
    }

    void delayActionFrameZeroRunsInTheSameFrame()
    {
        int ran = 0;
        SceneManager::Instance()->DelayActionFrame([&] { ++ran; }, 0);
        QCOMPARE(ran, 1);
        // A negative delay is treated like zero and runs before the call returns.
        SceneManager::Instance()->DelayActionFrame([&] { ++ran; }, -3);
        QCOMPARE(ran, 2);
        // With a delay of 2 the action runs in the second frame from now, so the count is
        // unchanged after the first step.
        SceneManager::Instance()->DelayActionFrame([&] { ++ran; }, 2);
        h.step();
        QCOMPARE(ran, 2);
        h.step();
        QCOMPARE(ran, 3);
    }

    void delayActionWaitsGameSeconds()
    {
        int ran = 0;
        SceneManager::Instance()->DelayAction([&] { ++ran; }, 1.0);
        // The first stretch ends at 983 ms, short of the second, and the next one at 1017 ms, just
        // past it. The last 2 s show that the action is not repeated.
        h.stepFor(983);
        QCOMPARE(ran, 0);
        h.stepFor(34);
        QCOMPARE(ran, 1);
        h.stepFor(2000);
        QCOMPARE(ran, 1);
    }

    void postMainThreadKeepsOrder()
    {
        QStringList order;
        for (int i = 0; i < 5; ++i)
            SceneManager::PostMainThread([&order, i] { order << QString::number(i); });
        // Started after the loop above has posted 0 to 4, so the worker's 5 to 9 are behind them
        // in the queue.
        QThread *worker = QThread::create([&order] {
            for (int i = 5; i < 10; ++i)
                SceneManager::PostMainThread([&order, i] { order << QString::number(i); });
        });
        worker->start();
        // Once the worker has ended, everything it posted is in the queue and the single step
        // below can run it all.
        QVERIFY(worker->wait(10000));
        delete worker;
        QVERIFY(order.isEmpty()); // only the main thread runs them
        h.step();
        QCOMPARE(order.join(QLatin1Char(',')), QStringLiteral("0,1,2,3,4,5,6,7,8,9"));
    }

    // The main thread takes the whole queue at once; an action that drains again (it turns
    // an event loop) goes on with the rest of that batch first, then with what came later.
    void nestedDrainKeepsQueueOrder()
    {
        QStringList order;
        SceneManager::PostMainThread([&order] {
            order << QStringLiteral("a");
            SceneManager::PostMainThread([&order] { order << QStringLiteral("d"); });
            // Runs "b" and "c", which came in the same batch as "a", and then "d", posted just
            // before. "a" finishes last because it is still waiting inside this call.
            FrameDriver::instance().drainQueue();
            order << QStringLiteral("a-end");
        });
        SceneManager::PostMainThread([&order] { order << QStringLiteral("b"); });
        SceneManager::PostMainThread([&order] { order << QStringLiteral("c"); });
        h.step();
        QCOMPARE(order.join(QLatin1Char(',')), QStringLiteral("a,b,c,d,a-end"));
    }

    // Posted work does not wait for a frame: the event loop turning runs it.
    void postedActionRunsWithoutAFrame()
    {
        const long long frames = FrameDriver::instance().frameCount();
        bool ran = false;
        Qt::HANDLE ranOn = nullptr;
        QThread *worker = QThread::create([&] {
            SceneManager::PostMainThread([&] {
                ranOn = QThread::currentThreadId();
                ran = true;
            });
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        // The macro turns the event loop while it waits, and that is what runs the action.
        QTRY_VERIFY_WITH_TIMEOUT(ran, 10000);
        QCOMPARE(ranOn, QThread::currentThreadId());
        QCOMPARE(FrameDriver::instance().frameCount(), frames);
    }

    // A worker's batch (events that arrived together): what it posts runs without a frame, in
    // order with a send made inside it and with a nested batch, once the batch ends.
    void postBatchRunsWithoutAFrame()
    {
        const long long frames = FrameDriver::instance().frameCount();
        QStringList order;
        const auto post = [&order](const QString &what) { SceneManager::PostMainThread([&order, what] { order << what; }); };
        QThread *worker = QThread::create([&] {
            // The batch lasts as long as this object, so it needs a name: an unnamed temporary
            // would end it before the first post.
            const FrameDriver::PostBatch batch;
            for (int i = 0; i < 40; ++i)
                post(QString::number(i));
            // The worker blocks here until the main thread has run this action. It cannot wait for
            // the end of the batch, which the blocked worker would never reach, and the 40 posts
            // made before it have to run first.
            SceneManager::SendMainThread([&order] { order << QStringLiteral("sent"); });
            for (int i = 40; i < 80; ++i)
                post(QString::number(i));
            {
                // Closing the inner batch must not upset the order of the outer one: "inner" still
                // comes ahead of "last".
                const FrameDriver::PostBatch inner;
                post(QStringLiteral("inner"));
            }
            post(QStringLiteral("last"));
        });
        worker->start();
        // The total is 40 + 1 + 40 + 1 + 1 = 83. This has to come before joining the worker,
        // because its send needs the main thread to turn the event loop.
        QTRY_COMPARE_WITH_TIMEOUT(order.size(), 83, 10000);
        QVERIFY(worker->wait(10000));
        delete worker;
        QStringList expected;
        for (int i = 0; i < 40; ++i)
            expected << QString::number(i);
        expected << QStringLiteral("sent");
        for (int i = 40; i < 80; ++i)
            expected << QString::number(i);
        expected << QStringLiteral("inner") << QStringLiteral("last");
        QCOMPARE(order, expected);
        QCOMPARE(FrameDriver::instance().frameCount(), frames);
    }

    // Three threads sending at once: each one's actions run in its own order, on the main
    // thread, whether the event loop or a frame drains them.
    void threeSendersKeepTheirOrder_data()
    {
        QTest::addColumn<bool>("byFrames");
        QTest::newRow("event loop") << false;
        QTest::newRow("frames only") << true;
    }
    void threeSendersKeepTheirOrder()
    {
        QFETCH(bool, byFrames);
        constexpr int kThreads = 3;
        constexpr int kEach = 300;
        // Needs no lock: the actions that fill it and the checks that read it run on the main
        // thread, and offMain would reveal one that did not.
        std::vector<std::vector<int>> seen(kThreads);
        std::atomic<int> offMain{0};
        // Counts the workers that have made their last call. Their last action may still be queued
        // then, because number 299 is odd and therefore posted, not sent.
        std::atomic<int> done{0};
        const Qt::HANDLE mainThread = QThread::currentThreadId();
        std::vector<QThread *> workers;
        for (int t = 0; t < kThreads; ++t) {
            // The thread number is captured by value, since the loop variable changes while the
            // workers run.
            workers.push_back(QThread::create([&, t] {
                for (int i = 0; i < kEach; ++i) {
                    const auto action = [&seen, &offMain, mainThread, t, i] {
                        if (QThread::currentThreadId() != mainThread)
                            ++offMain;
                        seen[size_t(t)].push_back(i);
                    };
                    // Both kinds share one queue.
                    if (i % 2)
                        SceneManager::PostMainThread(action);
                    else
                        SceneManager::SendMainThread(action);
                }
                ++done;
            }));
            workers.back()->start();
        }
        const QDeadlineTimer deadline(20000);
        // Done when the three workers have finished and each has had its 300 actions run.
        const auto allSeen = [&] {
            if (done.load() != kThreads)
                return false;
            for (const auto &v : seen)
                if (int(v.size()) != kEach)
                    return false;
            return true;
        };
        // The main thread must keep draining here, because the workers block in their sends. The
        // deadline turns a hang into a failed check.
        while (!allSeen() && !deadline.hasExpired()) {
            if (byFrames)
                h.step(); // no event loop: stepping alone drains as before
            else
                QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
        h.step(); // the posts after the last send
        for (QThread *w : workers) {
            QVERIFY(w->wait(10000));
            delete w;
        }
        QCOMPARE(offMain.load(), 0);
        for (int t = 0; t < kThreads; ++t) {
            QCOMPARE(int(seen[size_t(t)].size()), kEach);
            // With the size already checked, ascending order means that no action of this thread
            // overtook an earlier one.
            QVERIFY2(std::is_sorted(seen[size_t(t)].begin(), seen[size_t(t)].end()), qPrintable(QString::number(t)));
        }
    }

    void sendMainThreadBlocksWorkerUntilRun()
    {
        std::atomic<bool> aboutToSend{false};
        std::atomic<bool> actionRan{false};
        std::atomic<bool> sawActionBeforeReturn{false};
        std::atomic<bool> returned{false};
        std::atomic<bool> ranOnMain{false};
        Qt::HANDLE mainThread = QThread::currentThreadId();
        QThread *worker = QThread::create([&] {
            aboutToSend = true;
            SceneManager::SendMainThread([&] {
                ranOnMain = QThread::currentThreadId() == mainThread;
                actionRan = true;
            });
            sawActionBeforeReturn = actionRan.load();
            returned = true;
        });
        worker->start();
        // While the main thread neither turns its event loop nor steps, the sender waits.
        while (!aboutToSend.load())
            QThread::yieldCurrentThread();
        // Gives the worker time to get into its send. The checks below hold even if it is slower,
        // since the main thread has run nothing that could carry out the action.
        for (int i = 0; i < 2000; ++i)
            QThread::yieldCurrentThread();
        QVERIFY(!actionRan);
        QVERIFY(!returned);
        const long long frames = FrameDriver::instance().frameCount();
        QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 10000);
        QCOMPARE(FrameDriver::instance().frameCount(), frames); // the event loop ran it, no frame
        QVERIFY(worker->wait(10000));
        delete worker;
        // Read by the worker right after the send returned, so true means that the action was
        // complete by then.
        QVERIFY(sawActionBeforeReturn);
        QVERIFY(ranOnMain);
    }

    void sendMainThreadRunsInlineOnMain()
    {
        bool ran = false;
        // On the main thread the action has to run inside the call: waiting for the queue would
        // block the very thread that drains it. The result true means that it ran.
        QVERIFY(SceneManager::SendMainThread([&] { ran = true; }));
        QVERIFY(ran);
    }

    void shutdownReleasesBlockedSenders()
    {
        // The value -1 means that the send has not returned yet; after that it is 1 if the send
        // reported success and 0 if it did not.
        std::atomic<int> result{-1};
        QThread *worker = QThread::create([&] { result = SceneManager::SendMainThread([] {}) ? 1 : 0; });
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(worker->isRunning(), 5000);
        // Give the worker a chance to block, then shut down without ever stepping.
        QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().shutdown(), result.load() != -1), 10000);
        QVERIFY(worker->wait(10000));
        delete worker;
        // Either answer is accepted, because the polling above also turns the event loop and may
        // run the action before the shutdown. What matters is that the sender came back. The
        // shutdown is repeated at each poll, so it must bear being called more than once.
        QVERIFY(result == 0 || result == 1);
    }
};

QTEST_MAIN(TstRoutines)
#include "tst_routines.moc"
