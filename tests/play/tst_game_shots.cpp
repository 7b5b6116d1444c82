// The play screen against the local arcade with its real video, saved as PNG in both
// orientations so a person can look: waiting for a play, a play running (the crane
// controls), the prize dialog over the booth, and every cover the screen shows over the video.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "TestIsolation.h"
#include "api/NetworkManager.h"
#include "catalogue/PrizeDialog.h"
#include "catalogue/SelectPrizeData.h"
#include "chrome/SafeAreaPlugin.h"
#include "dialogs/DialogManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/UiText.h"
#include "frame/SceneManager.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/video/VideoFrameItem.h"
#include "play/CoverImage.h"
#include "play/DevCovers.h"
#include "play/GameStreaming.h"
#include "play/SceneGame.h"
#include "widgets/TextScroll.h"
#include "storage/Preferences.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QMetaEnum>
#include <QTest>

class TstGameShots : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;
    QString outDir;

    SceneGame *game() const { return qobject_cast<SceneGame *>(SceneManager::Instance()->CurrentScene()); }
    // Real peers, frames at the pace of real time.
    bool waitFor(const std::function<bool()> &pred, int realMs = 20000) { return h.stepUntil(pred, realMs); }
    void pause(int realMs) { waitFor([] { return false; }, realMs); }
    bool save(const QString &name)
    {
        h.settle();
        const QImage img = h.window()->grabWindow();
        return !img.isNull() && img.save(QDir(outDir).filePath(name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        outDir = TestIsolation::outputFolder();
        // QImage::save does not create folders, so the output folder has to exist before the first
        // picture.
        QVERIFY(QDir().mkpath(outDir));
    }
    void cleanupTestCase() { arcade.stop(); }

    void aBoothInBothOrientations_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("notch");
        QTest::newRow("ja portrait") << 0 << QSize(450, 975) << false;
        QTest::newRow("ja landscape") << 0 << QSize(975, 450) << false;
        QTest::newRow("en portrait") << 1 << QSize(450, 975) << false;
        QTest::newRow("en landscape") << 1 << QSize(975, 450) << false;
        QTest::newRow("ja portrait notch") << 0 << QSize(450, 975) << true;
        QTest::newRow("en landscape notch") << 1 << QSize(975, 450) << true;
    }
    void aBoothInBothOrientations()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        QFETCH(bool, notch);
        const bool wide = size.width() > size.height();
        const QString orientation = (language == 1 ? QStringLiteral("en_") : QStringLiteral("ja_"))
                                    + (wide ? QStringLiteral("landscape") : QStringLiteral("portrait"))
                                    + (notch ? QStringLiteral("_notch") : QString());
        h.setUp(size);
        // The insets belong to this test's application object, which goes at its tear-down.
        if (notch)
            SafeAreaPlugin::Instance()->SetDevInsets(QMarginsF(0, 47, 0, 34)); // held upright
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, language);
        Preferences::Save();
        Environment::Instance()->GetLocalizedText(true);
        UiText::NotifyChanged();
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        arcade.call("POST", QStringLiteral("/booths/105"), {{QStringLiteral("starting_time_ms"), 500}, {QStringLiteral("play_time_ms"), 60000}});
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, QStringLiteral("1001"));
        Preferences::Save();
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneLogin"));
        QVERIFY(waitFor([] { return SceneManager::Instance()->CurrentScene() && !SceneManager::Instance()->IsTransition(); }));
        PrizesResultData prize;
        prize.booth_id = 105;
        prize.prize_id = 205;
        SelectPrizeData::Instance().PrizeData = prize;
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneGame"));
        QVERIFY(waitFor([&] { return game() && !SceneManager::Instance()->IsTransition(); }));
        SceneGame *g = game();
        auto *video = g->findChild<VideoFrameItem *>(QStringLiteral("streamVideo"));
        QVERIFY(waitFor([&] { return video->hasFrame() && g->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }, 30000));
        pause(600); // the prize picture and a few pictures more
        // The title runs as a ticker only when it is longer than its plate.
        auto *title = g->findChild<TextScroll *>(QStringLiteral("prizeTitle"));
        QVERIFY(title);
        QCOMPARE(title->text(), g->PrizeTitle());
        // This booth's name fits the wide portrait plate, not the landscape one.
        QCOMPARE(title->isScroll(), size.width() > size.height());
        QVERIFY(save(QStringLiteral("game_waiting_") + orientation));
        if (notch) {
            // The parts a thumb or an eye needs stay out of the notch and the home indicator
            // (turned, they are on the left and the right).
            QCOMPARE(h.safeArea(), wide ? QRectF(47, 0, size.width() - 47 - 34, size.height())
                                        : QRectF(0, 47, size.width(), size.height() - 47 - 34));
            for (const char *name : {"gameBackButton", "boothLabel", "pointBalance", "gameContactButton", "streamVideo",
                                     "playButton", "prizeTitle"}) {
                auto *item = g->findChild<QQuickItem *>(QString::fromLatin1(name));
                QVERIFY2(item, name);
                QVERIFY2(h.insideSafeArea(item), name);
            }
        }

        auto *dialog = DialogManager::Instance()->GetOrCreateDialog<PrizeDialog>();
        g->onPrizeButton();
        QVERIFY(waitFor([&] { return DialogManager::Instance()->VisibleDialog() == dialog; }));
        pause(500);
        QVERIFY(save(QStringLiteral("game_prize_dialog_") + orientation));
        dialog->CloseDialog(false);
        QVERIFY(waitFor([] { return !DialogManager::Instance()->VisibleDialog(); }));

        g->onPlayButton();
        QVERIFY(waitFor([&] { return g->IsPlay(); }));
        pause(2200); // the start cover goes, the controls come on
        QVERIFY(save(QStringLiteral("game_playing_") + orientation));

        auto *cover = g->findChild<CoverImage *>(QStringLiteral("gameCover"));
        QVERIFY(cover);
        const QMetaEnum types = QMetaEnum::fromType<CoverTypes>();
        for (const QString &name : DevCovers::Names()) {
            bool known = false;
            const auto type = CoverTypes(types.keyToValue(name.toLatin1().constData(), &known));
            if (!known || type == CoverTypes::None || type == CoverTypes::PAUSE)
                continue;
            cover->UpdateCover(type, false, type == CoverTypes::SOLD_OUT);
            pause(300);
            QCOMPARE(cover->ShownType(), type);
            QVERIFY(save(QStringLiteral("game_cover_%1_%2").arg(name, orientation)));
        }
        cover->HideCover();

        g->Socket().Disconnect();
        g->Streaming()->Disconnect();
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
        SelectPrizeData::Instance().PrizeData = PrizesResultData();
        delete NetworkManager::Instance();
        h.tearDown();
    }
};

QTEST_MAIN(TstGameShots)
#include "tst_game_shots.moc"
