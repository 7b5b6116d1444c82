// The main thread's boost is shared (the video and the play channel both hold it): it stays
// while any holder lives and the previous level comes back after the last. A raised worker
// keeps its level to itself.
#include "platform/sched/ThreadPriority.h"

#include <QTest>
#include <QThread>

#include <sys/resource.h>

namespace {

int niceOfThisThread()
{
    return getpriority(PRIO_PROCESS, 0); // Linux: the calling thread
}

// Whether this process may lower a thread's nice level at all.
bool mayRaise()
{
    const int before = niceOfThisThread();
    if (setpriority(PRIO_PROCESS, 0, before - 1) != 0)
        return false;
    setpriority(PRIO_PROCESS, 0, before);
    return true;
}

} // namespace

class TstThreadPriority : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mainThreadBoostLastsUntilTheLastHolder()
    {
        if (!mayRaise())
            QSKIP("the system grants no better nice level here");
        const int before = niceOfThisThread();
        MainThreadBoost::acquire(); // the video
        const int raised = niceOfThisThread();
        QVERIFY(raised < before);
        MainThreadBoost::acquire(); // the play channel
        QCOMPARE(niceOfThisThread(), raised);
        MainThreadBoost::release(); // the video lets go first
        QCOMPARE(niceOfThisThread(), raised);
        QCOMPARE(MainThreadBoost::holders(), 1);
        MainThreadBoost::release();
        QCOMPARE(niceOfThisThread(), before);
        MainThreadBoost::release(); // one too many changes nothing
        QCOMPARE(MainThreadBoost::holders(), 0);
        QCOMPARE(niceOfThisThread(), before);
    }

    void raisedWorkerKeepsItToItself()
    {
        if (!mayRaise())
            QSKIP("the system grants no better nice level here");
        const int mine = niceOfThisThread();
        int worker = mine;
        bool raised = false;
        QThread *t = QThread::create([&worker, &raised] {
            raised = ThreadPriority::raiseCurrent();
            worker = niceOfThisThread();
        });
        t->start();
        QVERIFY(t->wait(10000));
        delete t;
        QVERIFY(raised);
        QVERIFY(worker < mine);
        QCOMPARE(niceOfThisThread(), mine);
    }
};

QTEST_GUILESS_MAIN(TstThreadPriority)
#include "tst_thread_priority.moc"
