// The play screen against the local arcade, headless: enter a booth, pictures arrive, play with
// points, win and lose, maintenance and sold out, camera faults, a dropped connection, the idle
// time-out and the way back. Each case checks the screen and what the arcade saw.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "api/NetworkManager.h"
#include "catalogue/SelectPrizeData.h"
#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/video/VideoFrameItem.h"
#include "play/CountDownTimer.h"
#include "play/GameStreaming.h"
#include "play/CoverImage.h"
#include "play/SceneGame.h"
#include "storage/Preferences.h"

#include <QJsonArray>
#include <QElapsedTimer>
#include <QTest>

class TstSceneGame : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;

    SceneGame *game() const { return qobject_cast<SceneGame *>(SceneManager::Instance()->CurrentScene()); }
    QString current() const
    {
        SceneBase *s = SceneManager::Instance()->CurrentScene();
        return s ? s->Name() : QString();
    }
    CoverTypes cover() const
    {
        auto *c = game() ? game()->findChild<CoverImage *>(QStringLiteral("gameCover")) : nullptr;
        return c ? c->ShownType() : CoverTypes::None;
    }
    // Waits for real peers while frames go on at about the pace of real time (a busy loop of
    // frames would run the screen's own timers far ahead, e.g. its idle time-out).
    bool waitFor(const std::function<bool()> &pred, int realMs = 20000)
    {
        QElapsedTimer real;
        real.start();
        qint64 stepped = 0;
        while (!pred()) {
            if (real.elapsed() > realMs)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
            // A frame per 1/60 s of real time, never faster.
            if (real.elapsed() - stepped >= 16) {
                stepped = real.elapsed();
                h.step(1000.0 / 60.0);
            }
        }
        return true;
    }
    QJsonObject machine(int booth) { return arcade.call("GET", QStringLiteral("/booths/%1/machine").arg(booth)).json.object().value(QStringLiteral("machine")).toObject(); }
    int playClients()
    {
        const QJsonDocument d = arcade.call("GET", QStringLiteral("/play/clients")).json;
        return int((d.isArray() ? d.array() : d.object().value(QStringLiteral("clients")).toArray()).size());
    }
    // Runs the arcade's machine timers forward, with frames in between for the answers.
    void advance(int ms)
    {
        arcade.call("POST", QStringLiteral("/clock"), {{QStringLiteral("advance_ms"), ms}});
        waitFor([] { return false; }, 300);
    }
    // From the login screen (a real previous screen) into booth `booth`, until it can be played.
    void enter(int booth, bool playable = true)
    {
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneLogin"));
        QVERIFY(waitFor([&] { return current() == QStringLiteral("SceneLogin") && !SceneManager::Instance()->IsTransition(); }, 20000));
        PrizesResultData prize;
        prize.booth_id = booth;
        prize.prize_id = booth + 100;
        SelectPrizeData::Instance().PrizeData = prize;
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneGame"));
        QVERIFY(waitFor([&] { return game() && !SceneManager::Instance()->IsTransition(); }, 20000));
        if (playable)
            QVERIFY(waitFor([&] { return game()->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }, 20000));
    }
    void startPlay(int booth)
    {
        game()->onPlayButton();
        QVERIFY(waitFor([&] { return game()->IsPlay(); }, 20000));
        QCOMPARE(game()->CurrentPlayButtonState(), SceneGame::PlayButtonState::NowPlay);
        QCOMPARE(cover(), CoverTypes::GAME_START);
        QCOMPARE(machine(booth).value(QStringLiteral("phase")).toString(), QStringLiteral("playing"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp();
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
    }
    void cleanup()
    {
        // The booth's connections wind down before the screens go.
        if (SceneGame *g = game()) {
            g->Socket().Disconnect();
            g->Streaming()->Disconnect();
        }
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
        SelectPrizeData::Instance().PrizeData = PrizesResultData();
        delete NetworkManager::Instance();
        h.tearDown();
    }

    void enteringShowsTheBoothAndItsPictures()
    {
        enter(101);
        SceneGame *g = game();
        QCOMPARE(g->BoothLabel(), UiText::Get(QStringLiteral("st")).replace(QStringLiteral("{0}"), QStringLiteral("101")));
        QVERIFY(!g->PrizeTitle().isEmpty());
        QCOMPARE(g->Points(), 500);
        auto *video = g->findChild<VideoFrameItem *>(QStringLiteral("streamVideo"));
        QVERIFY(video);
        QVERIFY(waitFor([&] { return video->hasFrame(); }, 30000));
        QCOMPARE(video->videoSize(), QSize(640, 480));
        QCOMPARE(cover(), CoverTypes::None);
        QVERIFY(arcade.requestsTo(QStringLiteral("/booths/index/101")) + arcade.requestsTo(QStringLiteral("/booths/101")) >= 1);
    }

    void aPlayWonWithPoints()
    {
        enter(113);
        arcade.call("POST", QStringLiteral("/booths/113/result"), {{QStringLiteral("result"), QStringLiteral("win")}});
        startPlay(113);
        advance(31000); // the play's time runs out, the claw drops
        advance(4000);
        QVERIFY(waitFor([&] { return cover() == CoverTypes::WIN; }, 20000));
        QVERIFY(!game()->IsPlay());
        QCOMPARE(game()->CurrentPlayButtonState(), SceneGame::PlayButtonState::Wait);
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
            d->CloseDialog(false); // declined
            QVERIFY(waitFor([&] { return cover() == CoverTypes::LOSE; }, 20000));
        }
        QVERIFY(waitFor([&] { return game()->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }, 20000));
        QVERIFY(waitFor([&] { return machine(113).value(QStringLiteral("phase")).toString() == QStringLiteral("idle"); }, 20000));
    }

    void maintenanceAndSoldOutWhileWaiting()
    {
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
        QVERIFY(waitFor([&] { return playClients() == 1; }, 20000));
        arcade.call("POST", QStringLiteral("/play/drop"), {{QStringLiteral("account"), 1001}});
        QVERIFY(waitFor([&] { return cover() == CoverTypes::DISCONNECT; }, 20000));
        QCOMPARE(game()->CurrentPlayButtonState(), SceneGame::PlayButtonState::Wait);
        h.stepFor(5000);
        QCOMPARE(playClients(), 0); // no reconnection
    }

    void idleTimeOutLeavesTheBooth()
    {
        enter(101);
        QVERIFY(waitFor([&] { return playClients() == 1; }, 20000));
        h.stepFor(179000, 500);
        QCOMPARE(current(), QStringLiteral("SceneGame"));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 5000, 100));
        QVERIFY(waitFor([&] { return playClients() == 0; }, 20000));
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_BOOTH_ID), -1);
    }

    void backLeavesAndTheSystemBackKeyDoesNot()
    {
        enter(101);
        game()->onPrevButtonClicked(); // the on-screen back: leaves, not playing
        QVERIFY(waitFor([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        QVERIFY(waitFor([&] { return playClients() == 0; }, 20000));
        enter(101);
        SceneManager::Instance()->NotifyBackKeyDown();
        h.stepFor(600);
        QCOMPARE(current(), QStringLiteral("SceneGame")); // the system back key never leaves a booth
        QVERIFY(DialogManager::Instance()->VisibleDialog());
    }

    void aRefusedBoothShowsOfflineWithoutOpeningAnything()
    {
        enter(999, false);
        QVERIFY(waitFor([&] { return cover() == CoverTypes::DISCONNECT; }, 20000));
        h.stepFor(1000);
        QCOMPARE(playClients(), 0);
    }

    void vipOfAnotherUserBlocksThePlayButton()
    {
        QJsonObject status{{QStringLiteral("vip_booth_status"), true}, {QStringLiteral("vip_user_id"), QJsonArray{1002}}};
        QVERIFY(!SceneGame::IsVipIn(status, 1001, QStringLiteral("catchova")));
        QVERIFY(SceneGame::IsVipIn(status, 1002, QStringLiteral("catchova")));
        status[QStringLiteral("vip_user_id")] = QJsonArray{QStringLiteral("1001_catchova")};
        QVERIFY(SceneGame::IsVipIn(status, 1001, QStringLiteral("catchova")));
        status[QStringLiteral("vip_user_id")] = QJsonArray{QStringLiteral("1001")};
        QVERIFY(SceneGame::IsVipIn(status, 1001, QStringLiteral("catchova")));
        status[QStringLiteral("vip_user_id")] = QJsonArray{QStringLiteral("x1001")};
        QVERIFY(!SceneGame::IsVipIn(status, 1001, QStringLiteral("catchova")));
    }
};

QTEST_MAIN(TstSceneGame)
#include "tst_scene_game.moc"
