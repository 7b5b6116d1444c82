// Routines, the main-thread queue and delayed actions, all in virtual frames.
#include "AppHarness.h"
#include "frame/FrameDriver.h"
#include "frame/Routine.h"
#include "frame/SceneManager.h"

#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {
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
    co_await child(log);
    log->append(QStringLiteral("parent-end"));
}

struct Tracker {
    std::shared_ptr<int> destroyed;
    ~Tracker() { ++*destroyed; }
};

Routine<> holdsTracker(std::shared_ptr<int> destroyed, std::shared_ptr<int> resumed)
{
    Tracker t{destroyed};
    co_await waitSeconds(10);
    ++*resumed;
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
        QCOMPARE(*counter, 0);
        h.step();
        QCOMPARE(*counter, 1);
        h.step();
        h.step();
        QCOMPARE(*counter, 3);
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
            QVERIFY(!ref.running());
            h.stepFor(11000, 100);
        }
        QCOMPARE(*resumed, 0);
        QCOMPARE(*destroyed, 1);

        // Deleting the owner itself cancels as well.
        auto owner = std::make_unique<RoutineOwner>();
        owner->start(holdsTracker(destroyed, resumed));
        owner.reset();
        h.stepFor(11000, 100);
        QCOMPARE(*resumed, 0);
        QCOMPARE(*destroyed, 2);
    }

    void delayActionFrameZeroRunsInTheSameFrame()
    {
        int ran = 0;
        SceneManager::Instance()->DelayActionFrame([&] { ++ran; }, 0);
        QCOMPARE(ran, 1);
        SceneManager::Instance()->DelayActionFrame([&] { ++ran; }, -3);
        QCOMPARE(ran, 2);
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
        QThread *worker = QThread::create([&order] {
            for (int i = 5; i < 10; ++i)
                SceneManager::PostMainThread([&order, i] { order << QString::number(i); });
        });
        worker->start();
        QVERIFY(worker->wait(10000));
        delete worker;
        QVERIFY(order.isEmpty()); // runs on a frame, not at once
        h.step();
        QCOMPARE(order.join(QLatin1Char(',')), QStringLiteral("0,1,2,3,4,5,6,7,8,9"));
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
        QTRY_VERIFY_WITH_TIMEOUT(aboutToSend.load(), 10000);
        // No frame, no progress: the action waits for the main thread's queue.
        for (int i = 0; i < 200; ++i) {
            QCoreApplication::processEvents();
            QThread::yieldCurrentThread();
        }
        QVERIFY(!actionRan);
        QVERIFY(!returned);
        QTRY_VERIFY_WITH_TIMEOUT((h.step(), returned.load()), 10000);
        QVERIFY(worker->wait(10000));
        delete worker;
        QVERIFY(sawActionBeforeReturn);
        QVERIFY(ranOnMain);
    }

    void sendMainThreadRunsInlineOnMain()
    {
        bool ran = false;
        QVERIFY(SceneManager::SendMainThread([&] { ran = true; }));
        QVERIFY(ran);
    }

    void shutdownReleasesBlockedSenders()
    {
        std::atomic<int> result{-1};
        QThread *worker = QThread::create([&] { result = SceneManager::SendMainThread([] {}) ? 1 : 0; });
        worker->start();
        QTRY_VERIFY_WITH_TIMEOUT(worker->isRunning(), 5000);
        // Give the worker a chance to block, then shut down without ever stepping.
        QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().shutdown(), result.load() != -1), 10000);
        QVERIFY(worker->wait(10000));
        delete worker;
        QVERIFY(result == 0 || result == 1);
    }
};

QTEST_MAIN(TstRoutines)
#include "tst_routines.moc"
