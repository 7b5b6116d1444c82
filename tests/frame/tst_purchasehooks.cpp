// The purchase window's hooks: one owner at a time, an owner removes only its own actions, and
// the actions of an owner that is gone never run.
#include "frame/PurchaseWindowHooks.h"

#include <QTest>

// Drives the shared PurchaseWindowHooks instance through replacement of the owner, destruction of
// the owner and removal from inside an action. Set ties an open and a close action to an owner and
// displaces the earlier pair; NotifyVisibled and NotifyClosed then run them and switch the
// IsShowWindow state. The instance carries over between tests, so each one sets its own hooks
// before notifying.
class TstPurchaseHooks : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void theCurrentOwnersActionsRunInOrder()
    {
        PurchaseWindowHooks &hooks = PurchaseWindowHooks::Instance();
        QObject first, second;
        QStringList log;
        hooks.Set(&first, [&] { log << QStringLiteral("first open"); }, [&] { log << QStringLiteral("first closed"); });
        hooks.Set(&second, [&] { log << QStringLiteral("second open"); }, [&] { log << QStringLiteral("second closed"); });
        hooks.Remove(&first); // not its hooks any more: nothing changes
        QVERIFY(hooks.IsSetBy(&second));
        hooks.NotifyVisibled();
        QVERIFY(hooks.IsShowWindow());
        hooks.NotifyClosed();
        QVERIFY(!hooks.IsShowWindow());
        QCOMPARE(log, QStringList({QStringLiteral("second open"), QStringLiteral("second closed")}));
        hooks.Remove(&second);
        hooks.NotifyVisibled();
        hooks.NotifyClosed();
        QCOMPARE(log.size(), 2);
    }

    void anOwnerThatIsGoneIsNotCalled()
    {
        PurchaseWindowHooks &hooks = PurchaseWindowHooks::Instance();
        int calls = 0;
        {
            // Dies at the closing brace without calling Remove, so its destruction alone has to
            // silence the actions.
            QObject owner;
            hooks.Set(&owner, [&] { ++calls; }, [&] { ++calls; });
        }
        hooks.NotifyVisibled();
        hooks.NotifyClosed();
        QCOMPARE(calls, 0);
    }

    void anActionMayRemoveTheHooks()
    {
        PurchaseWindowHooks &hooks = PurchaseWindowHooks::Instance();
        QObject owner;
        int closed = 0;
        // The open action drops the hooks while it is itself being run, so the close action set
        // with it must not follow.
        hooks.Set(&owner, [&] { hooks.Remove(&owner); }, [&] { ++closed; });
        hooks.NotifyVisibled();
        hooks.NotifyClosed();
        QCOMPARE(closed, 0);
        QVERIFY(!hooks.IsSetBy(&owner));
    }
};

QTEST_GUILESS_MAIN(TstPurchaseHooks)
#include "tst_purchasehooks.moc"
