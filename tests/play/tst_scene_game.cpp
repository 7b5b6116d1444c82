// The play screen against the local arcade, headless: enter a booth, pictures arrive, play with
// points, win and lose, maintenance and sold out, camera faults, a dropped connection, the idle
// time-out and the way back. Each case checks the screen and what the arcade saw.
#include "AppHarness.h"
#include "analytics/Analytics.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "ArcadeControl.h"
#include "api/NetworkManager.h"
#include "catalogue/PrizeDialog.h"
#include "catalogue/SelectPrizeData.h"
#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/PurchaseWindowHooks.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/video/VideoFrameItem.h"
#include "play/CountDownTimer.h"
#include "play/GameStreaming.h"
#include "play/CoverImage.h"
#include "play/SceneGame.h"
#include "play/payment/ContinueKeepDialogs.h"
#include "play/payment/PlayPayment.h"
#include "storage/Preferences.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QElapsedTimer>
#include <QTest>

// Plays whole booth visits through the real screen and checks both sides: what the screen shows
// and what the arcade server recorded. One arcade runs for the entire class and is reset before
// each case; enter() then goes by way of the login screen into a booth, and startPlay() begins a
// play there. Orders to the arcade reach the screen later through the booth's own connection, so
// the checks poll with waitFor(), which keeps frames running, instead of reading once. The
// arcade's machine timers are pushed ahead by advance(), while the screen's idle timer moves with
// the harness's frames. cleanup() closes the sockets and waits for their threads before the
// harness takes the screens down.
class TstSceneGame : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;

    // Null whenever another scene, or none, is current, because the cast fails. Predicates that
    // run during a transition therefore test game() before using it.
    SceneGame *game() const { return qobject_cast<SceneGame *>(SceneManager::Instance()->CurrentScene()); }
    QString current() const
    {
        SceneBase *s = SceneManager::Instance()->CurrentScene();
        return s ? s->Name() : QString();
    }
    // None stands for three situations: no cover is up, the cover item was not found, or the play
    // screen is not current. A check for None says something about the cover only while the play
    // screen is known to be there.
    CoverTypes cover() const
    {
        auto *c = game() ? game()->findChild<CoverImage *>(QStringLiteral("gameCover")) : nullptr;
        return c ? c->ShownType() : CoverTypes::None;
    }
    // Real peers, frames at the pace of real time.
    bool waitFor(const std::function<bool()> &pred, int realMs = 20000) { return h.stepUntil(pred, realMs); }
    // Asks the arcade, not the screen. A reply without a machine object gives an empty object, so
    // its phase reads as an empty string and matches no expected phase.
    QJsonObject machine(int booth) { return arcade.call("GET", QStringLiteral("/booths/%1/machine").arg(booth)).json.object().value(QStringLiteral("machine")).toObject(); }
    // Counts the play connections the arcade holds at this moment. The reply may be a bare array
    // or an object with a "clients" array; anything else counts as 0.
    int playClients()
    {
        const QJsonDocument d = arcade.call("GET", QStringLiteral("/play/clients")).json;
        return int((d.isArray() ? d.array() : d.object().value(QStringLiteral("clients")).toArray()).size());
    }
    // Runs the arcade's machine timers forward, with frames in between for the answers.
    void advance(int ms)
    {
        arcade.call("POST", QStringLiteral("/clock"), {{QStringLiteral("advance_ms"), ms}});
        // The predicate never holds, so this is a plain wait of 300 ms with frames running.
        // Without the frames the screen would not handle what the arcade sends after its clock has
        // jumped.
        waitFor([] { return false; }, 300);
    }
    // From the login screen (a real previous screen) into booth `booth`, until it can be played.
    void enter(int booth, bool playable = true)
    {
        // Starting from the login screen gives the booth a previous scene to return to, which the
        // back and time-out cases then look for. The wait covers the end of the transition too, so
        // the next scene change does not begin inside this one.
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneLogin"));
        QVERIFY(waitFor([&] { return current() == QStringLiteral("SceneLogin") && !SceneManager::Instance()->IsTransition(); }, 20000));
        PrizesResultData prize;
        prize.booth_id = booth;
        prize.prize_id = booth + 100;
        // The screen takes its booth from this shared selection, so it has to be filled in before
        // the transition starts. For booth 101 the prize id becomes 201, which keeps the two
        // numbers from being mistaken for each other.
        SelectPrizeData::Instance().PrizeData = prize;
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneGame"));
        QVERIFY(waitFor([&] { return game() && !SceneManager::Instance()->IsTransition(); }, 20000));
        // A case that expects the booth to be refused passes false, because it waits for the
        // offline cover and not for a Play button.
        if (playable)
            QVERIFY(waitFor([&] { return game()->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }, 20000));
    }
    // Threads that carry no name of their own (the decoder's); Qt's named threads are not counted.
    static int unnamedThreads()
    {
        // Reads a thread's name from /proc. A thread that ends between the directory listing and
        // this read gives an empty name, which does not match the process name and is not counted.
        const auto comm = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
        };
        // On Linux a new thread inherits the name of the thread that created it, so threads nobody
        // renamed still carry the main thread's name. With the main thread, two unnamed threads
        // and three named ones, the loop finds 3 and the method returns 2.
        const QByteArray self = comm(QStringLiteral("/proc/self/comm"));
        int n = 0;
        const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &t : tasks)
            if (comm(QStringLiteral("/proc/self/task/%1/comm").arg(t)) == self)
                ++n;
        return n - 1; // the main thread
    }
    // Adds up the viewers over every stream entry of the station, so several entries for one booth
    // are counted together. No entry at all gives 0, which is the state expected after a visit.
    int streamViewers(int station)
    {
        const QJsonDocument d = arcade.call("GET", QStringLiteral("/streams")).json;
        const QJsonArray list = d.isArray() ? d.array() : d.object().value(QStringLiteral("streams")).toArray();
        int n = 0;
        for (const QJsonValue &v : list)
            if (v.toObject().value(QStringLiteral("station")).toInt() == station)
                n += v.toObject().value(QStringLiteral("viewers")).toInt();
        return n;
    }
    // Both parameters have to fit: for SceneGame the screen class must be "SceneGameClass". Events
    // from earlier in the case count as well, so callers clear the record first when they want to
    // see one particular report.
    bool screenReported(const QString &name)
    {
        for (const Analytics::Event &e : Analytics::RecordedEvents())
            if (e.service == QStringLiteral("firebase") && e.name == QStringLiteral("screen_view") && e.params.value(QStringLiteral("screen_name")).toString() == name
                && e.params.value(QStringLiteral("screen_class")).toString() == name + QStringLiteral("Class"))
                return true;
        return false;
    }
    void startPlay(int booth)
    {
        // Calls the button's handler directly. IsPlay() turns true only after the arcade has
        // answered, hence the wait; once it has, the button, the cover and the arcade's own phase
        // must agree without further waiting.
        game()->onPlayButton();
        QVERIFY(waitFor([&] { return game()->IsPlay(); }, 20000));
        QCOMPARE(game()->CurrentPlayButtonState(), SceneGame::PlayButtonState::NowPlay);
        QCOMPARE(cover(), CoverTypes::GAME_START);
        QCOMPARE(machine(booth).value(QStringLiteral("phase")).toString(), QStringLiteral("playing"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The staging arcade: the analytics SDK logs only when told to.
        FirebaseAnalyticsUtil::SetEnableLogEventOverride(true);
        QString error;
        // If the arcade does not start, Qt Test runs none of the cases, and the error text is
        // shown as the reason.
        QVERIFY2(arcade.start(&error), qPrintable(error));
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp();
        // Points the app at the local arcade before any scene is opened, and the reset that
        // follows clears what the previous case left in booths and accounts.
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
    }
    void cleanup()
    {
        // The booth's connections wind down before the screens go.
        if (SceneGame *g = game()) {
            // Skipped when the case ended on another screen, since game() is then null. The wait
            // below still applies, because it counts socket threads of the whole process.
            g->Socket().Disconnect();
            g->Streaming()->Disconnect();
        }
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
        h.tearDown();
    }

    void enteringShowsTheBoothAndItsPictures()
    {
        enter(101);
        SceneGame *g = game();
        // The expected label is built from the same text entry the app uses, with the booth number
        // put in place of {0}, so the check does not depend on the wording.
        QCOMPARE(g->BoothLabel(), UiText::Get(QStringLiteral("st")).replace(QStringLiteral("{0}"), QStringLiteral("101")));
        QVERIFY(!g->PrizeTitle().isEmpty());
        QCOMPARE(g->Points(), 500);
        auto *video = g->findChild<VideoFrameItem *>(QStringLiteral("streamVideo"));
        QVERIFY(video);
        // The picture passes through the video connection and the decoder before it can be shown,
        // so this wait is longer than the others.
        QVERIFY(waitFor([&] { return video->hasFrame(); }, 30000));
        QCOMPARE(video->videoSize(), QSize(640, 480));
        QCOMPARE(cover(), CoverTypes::None);
        // Either request path satisfies the check: the two counts are added and one request in
        // total is enough.
        QVERIFY(arcade.requestsTo(QStringLiteral("/booths/index/101")) + arcade.requestsTo(QStringLiteral("/booths/101")) >= 1);
    }

    void aPlayWonWithPoints()
    {
        enter(113);
        // The outcome is fixed before the play starts, so the claw drop that ends the play already
        // finds it.
        arcade.call("POST", QStringLiteral("/booths/113/result"), {{QStringLiteral("result"), QStringLiteral("win")}});
        startPlay(113);
        advance(31000); // the play's time runs out, the claw drops
        // A second step carries the machine through the drop and on to the result. It is separate
        // from the first so that frames run in between and the screen sees the stages one after
        // the other.
        advance(4000);
        QVERIFY(waitFor([&] { return cover() == CoverTypes::WIN; }, 20000));
        QVERIFY(!game()->IsPlay());
        QCOMPARE(game()->CurrentPlayButtonState(), SceneGame::PlayButtonState::Wait);
        // The account starts with 500 points and the play costs 300, so 200 remain. The balance is
        // polled because it may arrive later than the win cover.
        QVERIFY(waitFor([&] { return game()->Points() == 200; }, 20000)); // 300 MP paid
    }

    void aLostPlayOffersToContinueOrEndsTheRun()
    {
        enter(113);
        arcade.call("POST", QStringLiteral("/booths/113/result"), {{QStringLiteral("result"), QStringLiteral("lose")}});
        startPlay(113);
        advance(31000);
        advance(4000);
        // After a loss: the continue offer, or (no limit left) the lost-run cover.
        QVERIFY(waitFor([&] { return DialogManager::Instance()->VisibleDialog() || cover() == CoverTypes::LOSE; }, 20000));
        QVERIFY(!game()->IsPlay());
        if (auto *d = DialogManager::Instance()->VisibleDialog()) {
            // Closing with false is the answer "no". The declined offer has to lead to the same
            // lost-run cover as a loss that brings no offer.
            d->CloseDialog(false); // declined
            QVERIFY(waitFor([&] { return cover() == CoverTypes::LOSE; }, 20000));
        }
        QVERIFY(waitFor([&] { return game()->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }, 20000));
        // The screen may offer Play again before the machine has settled, so the arcade's phase is
        // polled on its own.
        QVERIFY(waitFor([&] { return machine(113).value(QStringLiteral("phase")).toString() == QStringLiteral("idle"); }, 20000));
    }

    void maintenanceAndSoldOutWhileWaiting()
    {
        // Maintenance can be lifted while the user stays, but sold out cannot. The case therefore
        // runs maintenance on and off first and finishes with sold out, which no later step could
        // undo.
        enter(101);
        arcade.call("POST", QStringLiteral("/booths/101/maintenance"), {{QStringLiteral("on"), true}});
        QVERIFY(waitFor([&] { return cover() == CoverTypes::MAINTE; }, 20000));
        QCOMPARE(game()->CurrentPlayButtonState(), SceneGame::PlayButtonState::Wait);
        arcade.call("POST", QStringLiteral("/booths/101/maintenance"), {{QStringLiteral("on"), false}});
        QVERIFY(waitFor([&] { return game()->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }, 20000));
        QCOMPARE(cover(), CoverTypes::None);
        arcade.call("POST", QStringLiteral("/booths/101/sold_out"));
        QVERIFY(waitFor([&] { return cover() == CoverTypes::SOLD_OUT; }, 20000));
        QVERIFY(game()->IsSoldOut());
        // Nothing reopens a sold-out booth while the user stays.
        arcade.call("POST", QStringLiteral("/booths/101/maintenance"), {{QStringLiteral("on"), false}});
        // Gives a wrong reopening a full second to show itself; checking straight after the
        // request would pass before any message had arrived.
        h.stepFor(1000);
        QCOMPARE(cover(), CoverTypes::SOLD_OUT);
        QCOMPARE(game()->CurrentPlayButtonState(), SceneGame::PlayButtonState::Wait);
    }

    void aFaultyCameraShowsTheNoticeUntilItRecovers()
    {
        enter(101);
        arcade.call("POST", QStringLiteral("/booths/101/cameras/1"), {{QStringLiteral("status"), false}});
        QVERIFY(waitFor([&] { return game()->CameraErrorShown(); }, 20000));
        arcade.call("POST", QStringLiteral("/booths/101/cameras/1"), {{QStringLiteral("status"), true}});
        QVERIFY(waitFor([&] { return !game()->CameraErrorShown(); }, 20000));
    }

    void aDroppedConnectionShowsOfflineAndStaysDown()
    {
        enter(101);
        // The arcade must hold exactly one connection before the drop, otherwise the final count
        // of 0 would prove nothing.
        QVERIFY(waitFor([&] { return playClients() == 1; }, 20000));
        arcade.call("POST", QStringLiteral("/play/drop"), {{QStringLiteral("account"), 1001}});
        QVERIFY(waitFor([&] { return cover() == CoverTypes::DISCONNECT; }, 20000));
        QCOMPARE(game()->CurrentPlayButtonState(), SceneGame::PlayButtonState::Wait);
        // Five seconds of frames leave room for an automatic reconnection, which would show up in
        // the arcade as a new client.
        h.stepFor(5000);
        QCOMPARE(playClients(), 0); // no reconnection
    }

    void idleTimeOutLeavesTheBooth()
    {
        enter(101);
        QVERIFY(waitFor([&] { return playClients() == 1; }, 20000));
        // The two waits enclose the limit: after 179 s of stepping the user is still in the booth,
        // and at most 5 s later the login screen must be back.
        h.stepFor(179000, 500);
        QCOMPARE(current(), QStringLiteral("SceneGame"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 5000, 100));
        QVERIFY(waitFor([&] { return playClients() == 0; }, 20000));
        // -1 is the stored value for "in no booth"; leaving by time-out has to put it back.
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_BOOTH_ID), -1);
    }

    void backLeavesAndTheSystemBackKeyDoesNot()
    {
        enter(101);
        game()->onPrevButtonClicked(); // the on-screen back: leaves, not playing
        QVERIFY(waitFor([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        QVERIFY(waitFor([&] { return playClients() == 0; }, 20000));
        // The first half has left the booth, so it is entered again for the system key.
        enter(101);
        SceneManager::Instance()->NotifyBackKeyDown();
        h.stepFor(600);
        QCOMPARE(current(), QStringLiteral("SceneGame")); // the system back key never leaves a booth
        // The key press is not swallowed silently: a dialog has to be up while the scene stays the
        // same.
        QVERIFY(DialogManager::Instance()->VisibleDialog());
    }

    void aRefusedBoothShowsOfflineWithoutOpeningAnything()
    {
        enter(999, false);
        QVERIFY(waitFor([&] { return cover() == CoverTypes::DISCONNECT; }, 20000));
        // The offline cover alone could also appear after a connection was opened and lost, so a
        // further second is allowed before counting clients.
        h.stepFor(1000);
        QCOMPARE(playClients(), 0);
    }

    // The store window over the booth: the user is not sent away while buying, the screen
    // reports itself when the window closes, and a booth that was left hears nothing more.
    void theStoreWindowHoldsTheIdleTimer()
    {
        enter(101);
        // Kept past the visit, because the last checks ask the screen that was left about its
        // timer and its store hooks.
        QPointer<SceneGame> g = game();
        PurchaseWindowHooks &store = PurchaseWindowHooks::Instance();
        QVERIFY(store.IsSetBy(g));
        QVERIFY(g->KickoutTimer()->IsRun());
        store.NotifyVisibled();
        QVERIFY(!g->KickoutTimer()->IsRun());
        // The idle case shows that the user is sent out before 184 s, so staying for 200 s means
        // the timer really was held.
        h.stepFor(200000, 500); // past the idle time
        QCOMPARE(current(), QStringLiteral("SceneGame"));
        // Entering the booth may already have reported the screen. Clearing the record makes the
        // check below see only the report caused by closing the store.
        Analytics::ClearRecorded();
        store.NotifyClosed();
        QVERIFY(g->KickoutTimer()->IsRun());
        // The timer starts again from zero and does not resume where it was held, so the user has
        // the full idle time after a purchase.
        QVERIFY(g->KickoutTimer()->ElapsedTime() < 1.0);
        QVERIFY(screenReported(QStringLiteral("SceneGame")));
        g->onPrevButtonClicked();
        QVERIFY(waitFor([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        // Leaving has to take the screen's hooks out of the shared store object. Otherwise the
        // notifications below would start the timer of a screen nobody is looking at and report a
        // view that did not happen.
        QVERIFY(!store.IsSetBy(g));
        Analytics::ClearRecorded();
        store.NotifyVisibled();
        store.NotifyClosed();
        QVERIFY(!screenReported(QStringLiteral("SceneGame")));
        QVERIFY(!g->KickoutTimer()->IsRun());
    }

    // A play runs: closing the store does not start the idle timer; the continue offer after a
    // lost play hides under the store and comes back, still waiting, when it closes.
    void theStoreWindowHidesTheContinueOffer()
    {
        // With 5000 points, 4700 are left after a play of 300, so the balance is no obstacle to
        // offering another one. It is set before entering, so the booth is entered with the raised
        // balance.
        arcade.call("POST", QStringLiteral("/accounts/1001"), {{QStringLiteral("points"), 5000}});
        Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, QStringLiteral("1001")); // as signed in
        enter(113);
        arcade.call("POST", QStringLiteral("/booths/113/result"), {{QStringLiteral("result"), QStringLiteral("lose")}});
        startPlay(113);
        PurchaseWindowHooks &store = PurchaseWindowHooks::Instance();
        store.NotifyVisibled();
        store.NotifyClosed();
        // During a play the idle timer stays off, and the store's close notification must not
        // switch it on as it does for a waiting user.
        QVERIFY(!game()->KickoutTimer()->IsRun());
        advance(31000);
        advance(4000);
        ContinueDialog *offer = PlayPayment::continueDialog();
        QVERIFY(offer);
        // Comparing with this very dialog makes sure the visible one is the continue offer and not
        // some other message.
        QVERIFY(waitFor([&] { return offer->IsWaitingForAnswer() && DialogManager::Instance()->VisibleDialog() == offer; }, 20000));
        store.NotifyVisibled();
        QVERIFY(!offer->IsViewVisible());
        // Hidden is not answered: if hiding the view counted as a refusal, the run would end while
        // the user was still buying points.
        QVERIFY(offer->IsWaitingForAnswer());
        h.stepFor(2000);
        store.NotifyClosed();
        QVERIFY(offer->IsViewVisible());
        QVERIFY(offer->IsWaitingForAnswer());
        offer->CloseDialog(false);
        QVERIFY(waitFor([&] { return cover() == CoverTypes::LOSE; }, 20000));
        // With the offer declined the run is over and the user is idle again, so the timer has to
        // be running.
        QVERIFY(game()->KickoutTimer()->IsRun());
    }

    void thePrizePictureOpensThePrizeDialog()
    {
        enter(101);
        auto *dialog = DialogManager::Instance()->GetOrCreateDialog<PrizeDialog>();
        QVERIFY(dialog);
        // Given the booth's prize when the record arrived, before anyone asked.
        QCOMPARE(dialog->PrizeName(), game()->Booth()->BoothData().prize_name);
        QQuickItem *button = h.find(QStringLiteral("prizeButton"));
        QVERIFY(button && button->isVisible());
        // The tappable area must be at least 132 by 132, however small the picture in it is drawn.
        QVERIFY(button->width() >= 132 && button->height() >= 132);
        h.click(button);
        QVERIFY(waitFor([&] { return DialogManager::Instance()->VisibleDialog() == dialog; }, 20000));
        // The picture has to be loaded by the time the dialog is visible, so the user does not see
        // an empty frame.
        QVERIFY(dialog->ImageDownloaded());
        QVERIFY(!dialog->PictureSource().isEmpty());
        dialog->CloseDialog(false);
        QVERIFY(waitFor([&] { return !DialogManager::Instance()->VisibleDialog(); }, 20000));
        QCOMPARE(current(), QStringLiteral("SceneGame"));
    }

    // Neither the booth's socket threads nor the video decoder outlive the visit: not when the
    // user goes back, not when the booth drops the connection.
    void theBoothsThreadsAndDecoderEndWithTheVisit_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("back") << false;
        QTest::newRow("connection dropped") << true;
    }
    void theBoothsThreadsAndDecoderEndWithTheVisit()
    {
        QFETCH(bool, dropped);
        // Taken before entering, so threads that exist anyway drop out of the comparison. At the
        // end the count has to come back to exactly this number.
        const int before = unnamedThreads();
        enter(101);
        QPointer<SceneGame> g = game();
        auto *video = g->findChild<VideoFrameItem *>(QStringLiteral("streamVideo"));
        QVERIFY(waitFor([&] { return video->hasFrame(); }, 30000));
        QVERIFY(g->Streaming()->Decoder());
        QCOMPARE(SocketIoClient::liveThreads(), 2); // play channel and video
        QVERIFY(unnamedThreads() > before);
        if (dropped) {
            arcade.call("POST", QStringLiteral("/play/drop"), {{QStringLiteral("account"), 1001}});
            QVERIFY(waitFor([&] { return cover() == CoverTypes::DISCONNECT; }, 20000));
            // After a drop the screen stays where it is, so the clean-up below cannot come from
            // the scene being left and has to be done by the disconnect itself.
            QCOMPARE(current(), QStringLiteral("SceneGame"));
        } else {
            g->onPrevButtonClicked();
            QVERIFY(waitFor([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        }
        QVERIFY(waitFor([] { return SocketIoClient::liveThreads() == 0; }, 20000));
        QVERIFY(!g->Streaming()->Decoder());
        QVERIFY(!g->Streaming()->Socket());
        QVERIFY(!video->hasFrame());
        // A thread needs a moment to disappear from /proc after its work is done, so the count is
        // polled and not read once.
        QVERIFY(waitFor([&] { return unnamedThreads() == before; }, 20000));
        QVERIFY(waitFor([&] { return streamViewers(101) == 0; }, 20000)); // the arcade saw the video go
    }

    void vipOfAnotherUserBlocksThePlayButton()
    {
        QJsonObject status{{QStringLiteral("vip_booth_status"), true}, {QStringLiteral("vip_user_id"), QJsonArray{1002}}};
        // The status lists the user ids the booth is held for. With the number 1002 in the list,
        // user 1001 is not among them and user 1002 is.
        QVERIFY(!SceneGame::IsVipIn(status, 1001, QStringLiteral("catchova")));
        QVERIFY(SceneGame::IsVipIn(status, 1002, QStringLiteral("catchova")));
        // An id may also be written as text, with or without "_" and the third argument behind the
        // number; both forms have to match user 1001.
        status[QStringLiteral("vip_user_id")] = QJsonArray{QStringLiteral("1001_catchova")};
        QVERIFY(SceneGame::IsVipIn(status, 1001, QStringLiteral("catchova")));
        status[QStringLiteral("vip_user_id")] = QJsonArray{QStringLiteral("1001")};
        QVERIFY(SceneGame::IsVipIn(status, 1001, QStringLiteral("catchova")));
        // The entry is compared as a whole, so an id that merely ends in 1001 does not match.
        status[QStringLiteral("vip_user_id")] = QJsonArray{QStringLiteral("x1001")};
        QVERIFY(!SceneGame::IsVipIn(status, 1001, QStringLiteral("catchova")));
    }
};

QTEST_MAIN(TstSceneGame)
#include "tst_scene_game.moc"
