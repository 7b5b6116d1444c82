// A whole play against the local arcade (its video is real x264), saved from the result cover:
// the file is H.264 in MP4 with the play's length and size, and its pictures decode to exactly
// the pictures the play screen showed.
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "TestIsolation.h"
#include "VideoClips.h"

#include "api/NetworkManager.h"
#include "catalogue/SelectPrizeData.h"
#include "frame/DF.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/video/ClipRing.h"
#include "platform/video/VideoDecoderPlugin.h"
#include "play/ClipSaver.h"
#include "play/CoverImage.h"
#include "play/GameStreaming.h"
#include "play/H264Decoader.h"
#include "play/SceneGame.h"
#include "storage/Preferences.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <mutex>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
// The digest runs over the whole buffer, including any padding at the ends of lines, so two
// pictures match only with the same layout as well. Both sides of the comparison come out of a
// VideoDecoderPlugin. 16 bytes are kept for each picture instead of its pixels.
QByteArray digest(const QImage &img)
{
    return QCryptographicHash::hash(QByteArrayView(img.constBits(), img.sizeInBytes()), QCryptographicHash::Md5);
}

// With -count_frames ffprobe reads the whole stream and counts its frames instead of trusting the
// header. The stream's fields and the container's name are merged into one flat object. On a
// failure or time-out it is empty, and the caller's first comparison fails.
QJsonObject probe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                                        QStringLiteral("-select_streams"), QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                        QStringLiteral("stream=codec_name,width,height,nb_read_frames,duration:format=format_name"),
                                        QStringLiteral("-of"), QStringLiteral("json"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QJsonObject s = o.value(QLatin1String("streams")).toArray().first().toObject();
    s.insert(QStringLiteral("format_name"), o.value(QLatin1String("format")).toObject().value(QLatin1String("format_name")));
    return s;
}
}

class TstClipArcade : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;
    QTemporaryDir movies;
    // Stays false when the test does not run as root or a step of the setup fails; the "full disk"
    // row is skipped then.
    bool ownMounts = false;

    SceneGame *game() const { return qobject_cast<SceneGame *>(SceneManager::Instance()->CurrentScene()); }
    CoverTypes cover() const
    {
        auto *c = game() ? game()->findChild<CoverImage *>(QStringLiteral("gameCover")) : nullptr;
        return c ? c->ShownType() : CoverTypes::None;
    }
    bool waitFor(const std::function<bool()> &pred, int realMs = 20000) { return h.stepUntil(pred, realMs); }
    // Moves the arcade's clock and then lets the app run for 300 ms of real time to take in what
    // that caused. The predicate is never true, so the wait is a plain pause and its result is
    // ignored.
    void advance(int ms)
    {
        arcade.call("POST", QStringLiteral("/clock"), {{QStringLiteral("advance_ms"), ms}});
        waitFor([] { return false; }, 300);
    }
    // Goes by way of the login scene, so the game scene is entered from the same place every time.
    // The prize is set before the change to SceneGame, and the return waits until the play button
    // offers a play.
    void enter(int booth)
    {
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneLogin"));
        QVERIFY(waitFor([&] { return SceneManager::Instance()->CurrentScene() && !SceneManager::Instance()->IsTransition(); }));
        PrizesResultData prize;
        prize.booth_id = booth;
        prize.prize_id = booth + 100;
        SelectPrizeData::Instance().PrizeData = prize;
        SceneManager::Instance()->TransitionUngated(QStringLiteral("SceneGame"));
        QVERIFY(waitFor([&] { return game() && !SceneManager::Instance()->IsTransition(); }));
        QVERIFY(waitFor([&] { return game()->CurrentPlayButtonState() == SceneGame::PlayButtonState::Play; }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(movies.isValid());
        // Saves go to a temporary folder, so a run leaves nothing among the user's own files.
        ClipSaver::SetFolder(movies.path());
        // As root, a tiny tmpfs shows a full disk; a mount namespace of the process's own (taken
        // before the pool threads that write exist, as they inherit it) keeps it from outliving it.
        ownMounts = geteuid() == 0 && unshare(CLONE_NEWNS) == 0 && mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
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
        // Both connections are closed first, then the socket threads are given time to end, and
        // only then is the harness taken down. Otherwise a thread could still be running while
        // what it uses is torn down. There is no game scene after a test that left the booth.
        if (SceneGame *g = game()) {
            g->Socket().Disconnect();
            g->Streaming()->Disconnect();
        }
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
        h.tearDown();
    }

    void aWonPlaySavedIsTheVideoAsShown()
    {
        enter(113);
        SceneGame *g = game();
        VideoDecoderPlugin *plugin = g->Streaming()->Decoder() ? g->Streaming()->Decoder()->Plugin() : nullptr;
        QVERIFY(plugin);
        // Every picture the screen was given, by the arrival of its access unit.
        std::mutex lock;
        // The key is the arrival time, which the units in the clip ring carry too. That is how
        // each saved unit is later matched with the picture shown for it.
        QMap<int64_t, QByteArray> shown;
        plugin->setFrameTap([&](const VideoFrame &f) {
            std::lock_guard guard(lock);
            shown.insert(f.arrivalNs, digest(f.image));
        });
        // More than a key-frame group (2 s) seen, so the clip's first picture was tapped too.
        QVERIFY(waitFor([&] { std::lock_guard guard(lock); return shown.size() > 40; }, 30000));
        QVERIFY(!g->ClipSaveShown());

        arcade.call("POST", QStringLiteral("/booths/113/result"), {{QStringLiteral("result"), QStringLiteral("win")}});
        g->onPlayButton();
        QVERIFY(waitFor([&] { return g->IsPlay(); }));
        // The two jumps make 35 s of arcade time in well under that in real time, with a pause
        // after each for the app to follow.
        advance(31000);
        advance(4000);
        QVERIFY(waitFor([&] { return cover() == CoverTypes::WIN; }));
        QVERIFY(g->ClipSaveShown());
        auto *button = g->findChild<QQuickItem *>(QStringLiteral("clipSaveButton"));
        QVERIFY(button);
        QVERIFY(waitFor([&] { return button->isVisible(); }, 2000));
        // Let the video under the cover draw, then keep a picture of the cover with its button.
        waitFor([] { return false; }, 500);
        h.window()->grabWindow().save(TestIsolation::outputPath(QStringLiteral("result_cover_save_clip.png")));

        h.click(button);
        // The status changes within the click itself, so it can be checked before the event loop
        // runs and the save has a chance to finish.
        QCOMPARE(g->Clip()->status(), ClipSaver::Status::Saving);
        QVERIFY(!g->Clip()->message().isEmpty());
        QVERIFY(waitFor([&] { return g->Clip()->status() != ClipSaver::Status::Saving; }, 30000));
        QCOMPARE(g->Clip()->status(), ClipSaver::Status::Saved);
        const QString path = g->Clip()->LastPath();
        QVERIFY(path.startsWith(movies.path()));
        QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("Catchova_")));
        QVERIFY(g->Clip()->message().contains(QFileInfo(path).fileName()));
        // The play's clip is saved once.
        g->onSaveClip();
        // Had the second call begun another save, the status would be Saving here, as it was right
        // after the click.
        QCOMPARE(g->Clip()->status(), ClipSaver::Status::Saved);
        QVERIFY(!button->isVisible());
        // Hidden files are counted too, so a working file left beside the clip would make this
        // fail.
        QCOMPARE(QDir(movies.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);

        // The ring still holds the play after the save, so its units serve as the reference for
        // the file: one unit is one picture, and their arrival times give the expected length.
        const Clip kept = g->Streaming()->Clip()->snapshot();
        QVERIFY(kept.units.size() > 30);
        const QJsonObject s = probe(path);
        QCOMPARE(s.value(QLatin1String("codec_name")).toString(), QStringLiteral("h264"));
        QVERIFY(s.value(QLatin1String("format_name")).toString().contains(QLatin1String("mp4")));
        QCOMPARE(s.value(QLatin1String("width")).toInt(), 640);
        QCOMPARE(s.value(QLatin1String("height")).toInt(), 480);
        QCOMPARE(s.value(QLatin1String("nb_read_frames")).toString().toInt(), int(kept.units.size()));
        // From the first picture's arrival to the last one's, plus one picture.
        const double span = double(kept.units.last().arrivalNs - kept.units.first().arrivalNs) / 1e9;
        // The average time for one picture, as n arrivals have n - 1 gaps between them. With 31
        // pictures over 2.0 s it is 0.067 s, so the file should last 2.067 s, give or take one
        // picture and a millisecond.
        const double picture = span / double(kept.units.size() - 1);
        const double duration = s.value(QLatin1String("duration")).toString().toDouble();
        QVERIFY2(std::abs(duration - (span + picture)) <= picture + 1e-3, qPrintable(QStringLiteral("%1 vs %2").arg(duration).arg(span + picture)));
        // Play start and result are inside; the tail after the result is a few seconds.
        QVERIFY(span > ClipRing::kTailNs / 1e9);

        // The file back to the stream, through the app's own decoder: the same pictures.
        QProcess ff;
        // The stream is copied, not encoded again, so the pictures stay bit for bit the same. MP4
        // stores each NAL unit behind its length; the filter puts back the start codes of Annex B.
        ff.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-i"), path,
                                            QStringLiteral("-c"), QStringLiteral("copy"), QStringLiteral("-bsf:v"), QStringLiteral("h264_mp4toannexb"),
                                            QStringLiteral("-f"), QStringLiteral("h264"), QStringLiteral("-")});
        QVERIFY(ff.waitForFinished(60000));
        const QByteArray annexB = ff.readAllStandardOutput();
        QVERIFY(!annexB.isEmpty());
        QList<QByteArray> replay;
        std::mutex replayLock;
        {
            // The block ends the decoder before replay is read without the lock below.
            VideoDecoderPlugin again;
            again.setFrameTap([&](const VideoFrame &f) {
                std::lock_guard guard(replayLock);
                replay.append(digest(f.image));
            });
            again.decode(annexB);
            // The decoder holds the last picture back until it sees the next one begin. The
            // delimiter plays that part; without it the replay would be one picture short.
            again.decode(VideoClips::delimiter());
            QVERIFY(h.stepUntil([&] { return again.isIdle(); }, 30000));
        }
        QList<QByteArray> expected;
        {
            std::lock_guard guard(lock);
            // shown also has pictures from before and after the clip, so the expected list is
            // picked by the kept units and in their order. The size check that follows fails if a
            // kept unit had no picture shown.
            for (const ClipUnit &u : kept.units) {
                if (shown.contains(u.arrivalNs))
                    expected.append(shown.value(u.arrivalNs));
            }
        }
        QCOMPARE(expected.size(), int(kept.units.size()));
        QCOMPARE(replay.size(), expected.size());
        for (int i = 0; i < replay.size(); ++i)
            QVERIFY2(replay[i] == expected[i], qPrintable(QStringLiteral("picture %1").arg(i)));
        // The tap refers to lock and shown, which are locals of this test, so it is taken off
        // while they still exist.
        plugin->setFrameTap({});

        QFile::copy(path, TestIsolation::outputPath(QStringLiteral("saved_clip.mp4")));

        // Leaving the booth keeps nothing.
        const std::shared_ptr<ClipRing> ring = g->Streaming()->Clip();
        QVERIFY(ring->hasClip());
        g->onPrevButtonClicked();
        QVERIFY(waitFor([&] { return SceneManager::Instance()->CurrentScene() != g; }));
        QVERIFY(!ring->hasClip());
        QCOMPARE(ring->bytes(), size_t(0));
    }

    // The saver's messages for a folder it cannot write and a full disk, and no file left.
    void aSaveThatFailsSaysWhy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("unwritable folder") << QStringLiteral("notdir") << QStringLiteral("game_clip_unwritable");
        QTest::newRow("full disk") << QStringLiteral("full") << QStringLiteral("game_clip_disk_full");
        QTest::newRow("nothing kept") << QStringLiteral("empty") << QStringLiteral("game_clip_nothing");
    }
    void aSaveThatFailsSaysWhy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        const std::optional<TestClip> clip = VideoClips::make(320, 240, 150, 30);
        QVERIFY(clip);
        auto ring = std::make_shared<ClipRing>();
        if (kind != QLatin1String("empty")) {
            ring->beginPlay();
            for (int i = 0; i < clip->units.size(); ++i) {
                // A step of 66 666 667 ns is 15 pictures a second, so the 150 pictures end at
                // about 10 s. Counting from i + 1 keeps the first arrival off zero.
                ring->push({reinterpret_cast<const uint8_t *>(clip->units[i].constData()), size_t(clip->units[i].size())}, (i + 1) * 66'666'667LL);
                ring->setPictureSize(QSize(320, 240));
            }
            ring->endPlay(0); // the tail is over
            // The "full disk" row mounts a file system of 4 KiB, so a clip over 16 KiB cannot fit
            // on it.
            QVERIFY(ring->snapshot().bytes() > 16 * 1024);
        }
        QTemporaryDir root;
        QString folder = root.filePath(QStringLiteral("movies"));
        QVERIFY(QDir().mkpath(folder));
        bool mounted = false;
        if (kind == QLatin1String("notdir")) {
            // A plain file stands where the folder should be. Creating a file below it fails for
            // root as well, whom permission bits alone would not stop.
            QFile file(folder + QStringLiteral("/plain"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            folder += QStringLiteral("/plain");
        } else if (kind == QLatin1String("full")) {
            if (!ownMounts)
                QSKIP("needs root for a tmpfs of its own");
            QVERIFY(mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=4k") == 0);
            mounted = true;
        }
        ClipSaver::SetFolder(folder);
        ClipSaver saver;
        saver.Save(ring, QStringLiteral("No.1"), QStringLiteral("Bear"));
        // Save() returns before the work is done, so the failure shows only after the loop has
        // run.
        QVERIFY(saver.busy());
        QVERIFY(h.stepUntil([&] { return !saver.busy(); }, 20000));
        QCOMPARE(saver.status(), ClipSaver::Status::Failed);
        QCOMPARE(saver.message(), UiText::Get(key));
        // The message stands a few seconds, then goes; the failure stays (a retry may follow).
        QVERIFY(saver.messageShown());
        // 100 ms past the time the message stands, so the check does not fall right on the limit.
        h.stepFor(int(ClipSaver::kMessageSeconds * 1000) + 100);
        QVERIFY(!saver.messageShown());
        QCOMPARE(saver.status(), ClipSaver::Status::Failed);
        if (kind == QLatin1String("full"))
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{});
        // The mount has to go before the temporary folder is removed at the end of the test, since
        // a mount point cannot be deleted. MNT_DETACH takes it off even if something still has it
        // open.
        if (mounted)
            umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
        // The folder is set for the whole class, not for one saver, so it is put back for the
        // tests that follow.
        ClipSaver::SetFolder(movies.path());
    }
};

// The full application is needed here, unlike in the two tests that run guiless: the play draws in
// a window, which is clicked and grabbed.
QTEST_MAIN(TstClipArcade)
#include "tst_clip_arcade.moc"
