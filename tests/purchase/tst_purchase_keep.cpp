// The booth kept while points are bought, on the real play screen against the local arcade:
// the keep flow opens the charge dialog, points are bought in the store window or on the card
// page, and the keep dialog comes back, still waiting, once the window closed or the page was
// left; with the points there the kept booth is played on.
#include "PurchaseRig.h"

#include "catalogue/SelectPrizeData.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/SceneManager.h"
#include "platform/socketio/SocketIoClient.h"
#include "play/CountDownTimer.h"
#include "play/GameStreaming.h"
#include "play/SceneGame.h"
#include "play/payment/ContinueKeepDialogs.h"
#include "play/payment/PlayPayment.h"
#include "purchase/ChargeDialog.h"
#include "purchase/PurchaseWindow.h"
#include "storage/Preferences.h"

#include <QTest>

class TstPurchaseKeep : public QObject
{
    Q_OBJECT
    PurchaseRig rig;
    AppHarness &h = rig.h;

    SceneGame *game() const { return qobject_cast<SceneGame *>(SceneManager::Instance()->CurrentScene()); }
    QString current() const
    {
        SceneBase *s = SceneManager::Instance()->CurrentScene();
        return s ? s->Name() : QString();
    }
    bool waitFor(const std::function<bool()> &pred, int realMs = 20000) { return h.stepUntil(pred, realMs); }
    void advance(int ms)
    {
        rig.control("POST", QStringLiteral("/clock"), {{QStringLiteral("advance_ms"), ms}});
        waitFor([] { return false; }, 300);
    }
    ChargeDialog *charge() { return DialogManager::Instance()->GetOrCreateDialog<ChargeDialog>(); }
    void clickWhenShown(DialogBase *d, const QString &button)
    {
        QVERIFY(waitFor([d] { return d->IsActive() && d->IsEndAnimation(); }));
        h.click(d->findChild<QQuickItem *>(button));
    }

    // Into booth 113 with just one play's points, a lost play, the booth kept: the keep dialog
    // waits under the charge dialog the keep flow opened.
    void keepAfterALostPlay()
    {
        rig.control("POST", QStringLiteral("/accounts/1001"), {{QStringLiteral("points"), 300}, {QStringLiteral("birthday"), QStringLiteral("1990-01-01")}});
        Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, QStringLiteral("1001"));
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneLogin"));
        QVERIFY(waitFor([&] { return current() == QStringLiteral("SceneLogin") && !SceneManager::Instance()->IsTransition(); }));
        PrizesResultData prize;
        prize.booth_id = 113;
        prize.prize_id = 213;
        SelectPrizeData::Instance().PrizeData = prize;
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneGame"));
        QVERIFY(waitFor([&] { return game() && !SceneManager::Instance()->IsTransition(); }));
        QVERIFY(waitFor([&] { return game()->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }));
        rig.control("POST", QStringLiteral("/booths/113/result"), {{QStringLiteral("result"), QStringLiteral("lose")}});
        game()->onPlayButton();
        QVERIFY(waitFor([&] { return game()->IsPlay(); }));
        advance(31000);
        advance(4000);
        BoothKeepDialog *keep = PlayPayment::keepDialog();
        QVERIFY(keep);
        clickWhenShown(keep, QStringLiteral("okButton")); // keep the booth
        QVERIFY(waitFor([&] { return charge()->IsActive() && charge()->IsEndAnimation(); }));
        QVERIFY(keep->IsKeepDialog() && keep->IsWaitingForAnswer() && keep->IsPauseDialog());
        QVERIFY(!charge()->FreeShown());
    }
    // The keep dialog back and counting; OK with the points there plays the kept booth.
    void keepDialogBackThenPlayOn()
    {
        BoothKeepDialog *keep = PlayPayment::keepDialog();
        QVERIFY(waitFor([&] { return keep->IsActive() && keep->IsViewVisible() && !keep->IsPauseDialog(); }));
        QVERIFY(keep->IsWaitingForAnswer());
        QVERIFY(!game()->KickoutTimer()->IsRun());
        clickWhenShown(keep, QStringLiteral("okButton"));
        QVERIFY(waitFor([&] { return game()->IsPlay(); }, 30000));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(rig.startArcade()); }
    void cleanupTestCase() { rig.stopArcade(); }
    void init() { rig.setUp(QStringLiteral("tok-alice")); }
    void cleanup()
    {
        if (SceneGame *g = game()) {
            g->Socket().Disconnect();
            g->Streaming()->Disconnect();
        }
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
        rig.tearDown();
    }

    void keepDialogBackAfterStoreWindow()
    {
        keepAfterALostPlay();
        if (QTest::currentTestFailed())
            return;
        h.click(charge()->findChild<QQuickItem *>(QStringLiteral("storeChargeButton")));
        PurchaseWindow *window = PurchaseWindow::Instance();
        QVERIFY(window && window->IsShowWindow);
        BoothKeepDialog *keep = PlayPayment::keepDialog();
        // The packs are there and the charge dialog has shrunk away from over them.
        QVERIFY(waitFor([&] { return !rig.buttonOrder().isEmpty() && !charge()->IsActive(); }, 30000));
        QVERIFY(!keep->IsViewVisible());
        rig.buy(QStringLiteral("point_n_2"));
        MultiButtonDialog *done = PurchaseRig::dialog(QStringLiteral("PurchaseResult"));
        QVERIFY(waitFor([&] { return PurchaseRig::shown(done); }, 30000));
        QCOMPARE(rig.points(1001), 500);
        rig.closeDialog(done);
        QVERIFY(!window->IsShowWindow);
        keepDialogBackThenPlayOn();
        QVERIFY(waitFor([&] { return rig.points(1001) == 200; }, 30000));
    }

    void keepDialogBackAfterCardPage()
    {
        keepAfterALostPlay();
        if (QTest::currentTestFailed())
            return;
        h.click(charge()->findChild<QQuickItem *>(QStringLiteral("cardChargeButton")));
        QVERIFY(waitFor([&] { return current() == QStringLiteral("SceneCustomWebView") && !SceneManager::Instance()->IsTransition(); }));
        // Points bought on the card page; the user goes back to the booth.
        rig.control("POST", QStringLiteral("/accounts/1001"), {{QStringLiteral("points"), 600}});
        // What the page's back button does over the play screen (offscreen there is no page to close).
        SceneManager::Instance()->ReturnToPrevScene(false);
        QVERIFY(waitFor([&] { return current() == QStringLiteral("SceneGame") && !SceneManager::Instance()->IsTransition(); }));
        keepDialogBackThenPlayOn();
        QVERIFY(waitFor([&] { return rig.points(1001) == 300; }, 30000));
    }
};

QTEST_MAIN(TstPurchaseKeep)
#include "tst_purchase_keep.moc"
