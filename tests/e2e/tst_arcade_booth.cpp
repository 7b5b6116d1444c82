// One booth visit against the real local arcade: the booth record over HTTPS, the play channel
// and the live H.264 of the arcade's drawn crane scene in the video item.
#include "AppHarness.h"
#include "NodePeer.h"
#include "TestIsolation.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "storage/Preferences.h"
#include "play/GameSocket.h"
#include "play/GameStreaming.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/tls/TlsTrust.h"
#include "platform/video/VideoFrameItem.h"

#include <QTemporaryDir>
#include <QTest>

class TstArcadeBooth : public QObject
{
    Q_OBJECT
    AppHarness h;
    QTemporaryDir data;
    NodePeer arcade;

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.startArcade(data.path(), &error), qPrintable(error));
    }
    void cleanupTestCase()
    {
        QVERIFY(arcade.stop());
    }
    void init()
    {
        h.setUp();
        Environment::SetSettingsOverride(data.filePath(QStringLiteral("settings.json")));
        Environment::Instance()->GetProductFlavors(true);
        TlsTrust::applyEnvironment();
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
    }
    void cleanup()
    {
        Environment::SetSettingsOverride({});
        h.tearDown();
    }

    void boothVisit()
    {
        std::optional<BoothResult> booth;
        bool answered = false;
        NetworkManager *net = NetworkManager::Instance();
        net->Routines().start(net->Run(ApiCalls::BoothsIndex(101, 201), [&](std::optional<BoothResult> r) {
            answered = true;
            booth = r;
        }));
        QVERIFY(h.stepUntil([&] { return answered; }, 30000));
        QVERIFY(booth && booth->Result());
        const BoothResultData b = booth->BoothData();
        QVERIFY(!b.stream.isEmpty());
        QVERIFY(!b.token.isEmpty());

        // The play channel: signed in with the booth token, the queue and the balance arrive.
        GameSocket socket;
        int entries = -1;
        int points = -1;
        socket.OnEntryEvent = [&](int n) { entries = n; };
        socket.OnPointEvent = [&](int p) { points = p; };
        socket.Initialize(b);
        QVERIFY(h.stepUntil([&] { return entries >= 0 && points >= 0; }, 30000));
        QCOMPARE(entries, 0);
        QCOMPARE(points, 500); // Alice's seeded balance

        // The video: the arcade's encoder streams the booth's station into the item.
        auto *view = new VideoFrameItem(h.screens());
        view->setSize(QSizeF(1125, 844));
        GameStreaming stream;
        stream.setView(view);
        const int station = b.data_booth > 0 ? b.data_booth : b.booth_id;
        stream.Initialize(b.stream, station, 1);
        QVERIFY(h.stepUntil([&] { return view->hasFrame(); }, 30000));
        QCOMPARE(view->videoSize(), QSize(640, 480));
        h.settle();
        const QImage shot = h.window()->grabWindow();
        const QString path = qEnvironmentVariable("CATCHOVA_E2E_SHOT", TestIsolation::outputPath(QStringLiteral("arcade-stream.png")));
        QVERIFY(shot.save(path));
        // A drawn scene, not a blank texture: the picture has many colours.
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height() / 2; y += 7)
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size())));

        stream.Disconnect();
        socket.Disconnect();
        // Socket threads wind down on their own; nothing may be left when the test ends.
        QVERIFY(h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000));
    }
};

QTEST_MAIN(TstArcadeBooth)
#include "tst_arcade_booth.moc"
