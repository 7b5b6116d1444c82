// The booth's video connection and the camera switch, against a scripted socket.io server
// (node, TLS on loopback) that streams real H.264 made by the ffmpeg CLI.
#include "StreamPeer.h"
#include "VideoClips.h"
#include "AppHarness.h"
#include "TestIsolation.h"

#include "frame/FrameDriver.h"
#include "play/CameraController.h"
#include "play/CheckCameraPermissionUtil.h"
#include "play/GameStreaming.h"
#include "play/H264Decoader.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/tls/TlsTrust.h"
#include "platform/video/VideoDecoderPlugin.h"
#include "platform/video/VideoFrameItem.h"

#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {
constexpr double kPeerMs = 20000; // virtual time; stepUntil also bounds it by real time
// Three stations keep the cases apart, as the peer's records last for the whole run. The peer is
// started with exactly these numbers, so a new station has to be added in initTestCase() too.
constexpr int kStationA = 7;
constexpr int kStationB = 8;
constexpr int kStationC = 9;

using Type = CameraController::CameraType;
}

// Runs GameStreaming against one scripted peer shared by the whole class, and tests the camera
// buttons and the permission helper without it. Streaming cases connect through connectTo(), have
// the peer announce a size and send a clip, then compare the shown picture with the reference
// frames made along with the clip. The peer's records are not cleared between cases, so most
// checks count from a number taken earlier in the same case.
class TestStreaming : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { h.setUp({1125, 975}); }
    void cleanup();

    // Compares the complete camera list of station A with {1, 3, 2}, so it has to run before any
    // other case that uses A. Qt Test runs the slots in the order they are declared here.
    void sameStationOnlySwitchesCamera();
    // Likewise expects station B's list to be empty at first and {1, 2} at the end, so it has to
    // stay ahead of the other cases on B.
    void cameraChosenBeforeConnectIsNotSent();
    void anotherStationReplacesTheConnection();
    void secondInitResizesWithoutRebinding();
    void serverDisconnectDropsLaterCameraChanges();
    void disconnectReleasesThePicture();
    void unusableAddressGivesNoVideo_data();
    void unusableAddressGivesNoVideo();
    void screenshotOfTheCameraView();

    void topButtonHiddenButTypeAccepted();
    void selectionAndChangeEvent();
    void buttonPicturesFollowStateAndOrientation_data();
    void buttonPicturesFollowStateAndOrientation();
    void faultMarks();
    void permissionIsGrantedOnTheDesktop();

private:
    bool connectTo(GameStreaming &s, int station, int camera);
    // Each order to the peer returns a number, and this steps frames until the peer reports that
    // order as carried out. It does not mean that the client has handled the result, so a check on
    // the client needs its own wait.
    bool await(int commandId) { return h.stepUntil([&] { return peer.isDone(commandId); }, kPeerMs); }
    QString clipFile(const TestClip &clip, const QString &name);
    QQuickItem *create(const QString &templateName);

    AppHarness h;
    TestCa ca;
    StreamPeer peer;
    QTemporaryDir files;
    // Made once, as encoding is slow; each holds the encoded stream and the decoded frames it
    // should turn into.
    std::optional<TestClip> clipA, clipB;
    QString fileA, fileB;
};

void TestStreaming::initTestCase()
{
    AppHarness::engine();
    QString error;
    QVERIFY2(ca.create(&error), qPrintable(error));
    // The app has to trust the test authority before the first connection, or the TLS handshake
    // with the peer would be refused.
    QVERIFY(TlsTrust::setExtraCaFile(ca.caPem()));
    QVERIFY2(peer.start(ca, {kStationA, kStationB, kStationC}, &error), qPrintable(error));
    clipA = VideoClips::make(640, 480, 30, 15);
    // Differs from the first clip in both size and picture, so frames of the wrong clip cannot
    // pass for the right ones.
    clipB = VideoClips::make(320, 240, 20, 10, QStringLiteral("smptebars"));
    QVERIFY2(clipA && clipB, "ffmpeg could not make the test clips");
    fileA = clipFile(*clipA, QStringLiteral("a.h264"));
    fileB = clipFile(*clipB, QStringLiteral("b.h264"));
}

void TestStreaming::cleanup()
{
    h.tearDown();
}

// The peer sends from a file, so the encoded stream is written out under the temporary directory.
// The file is closed when the method returns, so its contents are complete before the path is
// used.
QString TestStreaming::clipFile(const TestClip &clip, const QString &name)
{
    const QString path = files.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(clip.stream);
    return path;
}

// Returns null, with the QML errors logged, when the template does not load or its root is not an
// item. The caller owns the result.
QQuickItem *TestStreaming::create(const QString &templateName)
{
    QQmlComponent c(AppHarness::engine(), QUrl(QStringLiteral("qrc:/Catchova/Templates/") + templateName));
    auto *item = qobject_cast<QQuickItem *>(c.create());
    if (!item) {
        qWarning() << c.errors();
        return nullptr;
    }
    // This places the item in the window so that it is drawn and can be clicked, but does not pass
    // on ownership; the callers therefore keep it in a unique_ptr.
    item->setParentItem(h.window()->contentItem());
    return item;
}

// Connects to `station` and waits until the server saw the first camera request.
bool TestStreaming::connectTo(GameStreaming &s, int station, int camera)
{
    // The station may have been used by an earlier case, so the wait asks for more requests than
    // there were and cannot be satisfied by an old one.
    const auto before = peer.camerasRequested(station).size();
    s.Initialize(peer.address(), station, camera);
    return h.stepUntil([&] { return s.IsConnect() && peer.camerasRequested(station).size() > before; }, kPeerMs);
}

void TestStreaming::sameStationOnlySwitchesCamera()
{
    GameStreaming s;
    const auto connections = peer.events(QStringLiteral("connection"), kStationA).size();
    QVERIFY(connectTo(s, kStationA, 1));
    QCOMPARE(peer.events(QStringLiteral("connection"), kStationA).last().value(QLatin1String("url")).toString(),
             QStringLiteral("/stream/%1/").arg(kStationA));
    QCOMPARE(peer.camerasRequested(kStationA).mid(0), QList<int>{1});
    // Remembered to show that choosing another camera keeps the same socket; only a different
    // station calls for a new one.
    SocketIoClient *socket = s.Socket();

    s.Initialize(peer.address(), kStationA, 1); // nothing at all
    s.Initialize(peer.address(), kStationA, 3); // only the camera request
    QCOMPARE(s.Socket(), socket);
    QCOMPARE(s.CameraNo(), 3);
    s.ChangeCamera(3); // the current camera: not sent again
    s.ChangeCamera(2);
    QVERIFY(h.stepUntil([&] { return peer.camerasRequested(kStationA).size() >= 3; }, kPeerMs));
    // The exact list shows what was left out: had either repeated choice been sent, there would be
    // a second 1 or a second 3 in it.
    QCOMPARE(peer.camerasRequested(kStationA), (QList<int>{1, 3, 2}));
    QCOMPARE(peer.events(QStringLiteral("connection"), kStationA).size(), connections + 1);
    s.Disconnect();
}

void TestStreaming::cameraChosenBeforeConnectIsNotSent()
{
    GameStreaming s;
    s.Initialize(peer.address(), kStationB, 1);
    // No frame has run, so the connection is not up for this object yet.
    QVERIFY(!s.IsConnect());
    s.ChangeCamera(2);
    s.Initialize(peer.address(), kStationB, 3);
    // The camera number stays 0 until the connection is up, and both choices made before that are
    // dropped, not stored for later. After connecting it becomes 1, the camera of the first
    // Initialize().
    QCOMPARE(s.CameraNo(), 0);
    QVERIFY(h.stepUntil([&] { return s.IsConnect() && !peer.camerasRequested(kStationB).isEmpty(); }, kPeerMs));
    QCOMPARE(s.CameraNo(), 1);
    s.ChangeCamera(2); // a marker: anything queued before it would arrive first
    QVERIFY(h.stepUntil([&] { return peer.camerasRequested(kStationB).size() >= 2; }, kPeerMs));
    QCOMPARE(peer.camerasRequested(kStationB), (QList<int>{1, 2}));
    s.Disconnect();
}

void TestStreaming::anotherStationReplacesTheConnection()
{
    // Declared before the stream, so it is destroyed after it; the stream works with a plain
    // pointer to the view.
    VideoFrameItem view;
    GameStreaming s;
    s.setView(&view);
    const auto goneA = peer.events(QStringLiteral("disconnect"), kStationA).size();
    const auto camerasB = peer.camerasRequested(kStationB).size();
    QVERIFY(connectTo(s, kStationA, 2));
    QVERIFY(await(peer.init(kStationA, 640, 480)));
    QVERIFY(h.stepUntil([&] { return s.Decoder()->RawImage() == &view; }, kPeerMs));

    s.Initialize(peer.address(), kStationB, 2); // same camera, other booth: a new connection
    QCOMPARE(s.StationNo(), kStationB);
    // Back to 0 although camera 2 is wanted again: the number belongs to the old connection, and
    // the new one has to send its own request, which is checked below.
    QCOMPARE(s.CameraNo(), 0);
    QVERIFY(!s.IsConnect());
    QVERIFY(h.stepUntil([&] { return s.IsConnect() && peer.camerasRequested(kStationB).size() > camerasB; }, kPeerMs));
    QCOMPARE(peer.camerasRequested(kStationB).last(), 2);
    // The old station has to see its connection close, otherwise two booths would be streaming to
    // one user.
    QVERIFY(h.stepUntil([&] { return peer.events(QStringLiteral("disconnect"), kStationA).size() > goneA; }, kPeerMs));
    // The new decoder binds the same view again once its stream announces itself.
    QVERIFY(!s.Decoder()->RawImage());
    QVERIFY(await(peer.init(kStationB, 320, 240)));
    QVERIFY(await(peer.sendFile(kStationB, fileB)));
    // Waits for the last frame of the clip, so the whole file has passed through the decoder. A
    // PSNR of 40 dB or more lets small rounding differences in the colour conversion through but
    // no other picture.
    QVERIFY(h.stepUntil([&] { return view.videoSize() == QSize(320, 240) && VideoClips::psnr(view.currentImage(), clipB->rgbaFrames.last()) >= 40; }, kPeerMs));
    s.Disconnect();
}

void TestStreaming::secondInitResizesWithoutRebinding()
{
    VideoFrameItem first, second;
    GameStreaming s;
    s.setView(&first);
    QVERIFY(connectTo(s, kStationA, 1));
    QVERIFY(await(peer.init(kStationA, 640, 480)));
    QVERIFY(h.stepUntil([&] { return s.Decoder()->RawImage() == &first; }, kPeerMs));
    QVERIFY(await(peer.sendFile(kStationA, fileA)));
    QVERIFY(h.stepUntil([&] { return first.framesShown() > 0 && VideoClips::psnr(first.currentImage(), clipA->rgbaFrames.last()) >= 40; }, kPeerMs));
    QCOMPARE(first.videoSize(), QSize(640, 480));

    // A size no booth camera has is not applied.
    QVERIFY(await(peer.init(kStationA, 100000, 480)));
    QVERIFY(await(peer.init(kStationA, 320, 240)));
    // The view is bound at the first announcement. Later ones change the size only, so the new
    // clip must appear in the first view while the second stays empty.
    s.setView(&second); // a later view does not take the binding over
    QVERIFY(h.stepUntil([&] { return s.Decoder()->Size() == QSize(320, 240); }, kPeerMs));
    QVERIFY(await(peer.sendFile(kStationA, fileB)));
    QVERIFY(h.stepUntil([&] { return first.videoSize() == QSize(320, 240) && VideoClips::psnr(first.currentImage(), clipB->rgbaFrames.last()) >= 40; }, kPeerMs));
    QCOMPARE(s.Decoder()->RawImage(), &first);
    QCOMPARE(s.Decoder()->Plugin()->attachedItem(), &first);
    QVERIFY(!second.hasFrame());
    s.Disconnect();
}

void TestStreaming::serverDisconnectDropsLaterCameraChanges()
{
    GameStreaming s;
    QVERIFY(connectTo(s, kStationC, 2));
    // Here the server ends the connection, unlike Disconnect(), which is the client's own way out
    // and also clears the station.
    QVERIFY(await(peer.kick(kStationC)));
    QVERIFY(h.stepUntil([&] { return !s.IsConnect(); }, kPeerMs));
    QCOMPARE(s.StationNo(), kStationC); // the screen still owns it; there is no reconnection
    s.ChangeCamera(3);
    s.Initialize(peer.address(), kStationC, 1);
    // Neither ChangeCamera(3) nor Initialize() with camera 1 on the same station may alter the
    // number, as there is no connection left to send them on.
    QCOMPARE(s.CameraNo(), 2);
    // Half a second of frames gives a request sent by mistake time to reach the peer before its
    // list is read.
    h.stepFor(500);
    QCOMPARE(peer.camerasRequested(kStationC).last(), 2);
    QVERIFY(!s.IsConnect());
    s.Disconnect();
}

void TestStreaming::disconnectReleasesThePicture()
{
    VideoFrameItem view;
    GameStreaming s;
    s.setView(&view);
    const auto gone = peer.events(QStringLiteral("disconnect"), kStationB).size();
    QVERIFY(connectTo(s, kStationB, 1));
    QVERIFY(await(peer.init(kStationB, 640, 480)));
    QVERIFY(await(peer.sendFile(kStationB, fileA)));
    QVERIFY(h.stepUntil([&] { return view.hasFrame(); }, kPeerMs));
    s.Disconnect();
    // No frame runs between Disconnect() and these checks, so the release has to be complete when
    // the call returns. Only the server's notice of it takes time and is waited for.
    QCOMPARE(s.StationNo(), 0);
    QCOMPARE(s.CameraNo(), 0);
    QVERIFY(!s.IsConnect());
    QVERIFY(!s.Decoder());
    QVERIFY(!s.Socket());
    QVERIFY(!view.hasFrame());
    QVERIFY(h.stepUntil([&] { return peer.events(QStringLiteral("disconnect"), kStationB).size() > gone; }, kPeerMs));
    s.Disconnect(); // twice is harmless

    // Leaving while chunks are still arriving: the socket thread may be handing one over.
    GameStreaming busy;
    busy.setView(&view);
    QVERIFY(connectTo(busy, kStationB, 1));
    QVERIFY(await(peer.init(kStationB, 640, 480)));
    // Not awaited, unlike the sends elsewhere: two copies of the clip are still on their way when
    // the first frame appears, so Disconnect() falls into the middle of the stream.
    peer.sendFile(kStationB, fileA);
    peer.sendFile(kStationB, fileA);
    QVERIFY(h.stepUntil([&] { return view.hasFrame(); }, kPeerMs));
    busy.Disconnect();
    QVERIFY(!view.hasFrame());
    h.stepFor(200); // nothing of the old stream shows up later
    QVERIFY(!view.hasFrame());
}

// An address has to be host and port alone; a path, user name or query makes it unusable. The last
// row has an acceptable address, so there the refusal comes from station 0.
void TestStreaming::unusableAddressGivesNoVideo_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("station");
    QTest::newRow("empty") << QString() << kStationA;
    QTest::newRow("with a path") << QStringLiteral("127.0.0.1:1/other") << kStationA;
    QTest::newRow("with credentials") << QStringLiteral("user@127.0.0.1:1") << kStationA;
    QTest::newRow("with a query") << QStringLiteral("127.0.0.1:1?x=1") << kStationA;
    QTest::newRow("no station") << QStringLiteral("127.0.0.1:1") << 0;
}

void TestStreaming::unusableAddressGivesNoVideo()
{
    QFETCH(QString, address);
    QFETCH(int, station);
    GameStreaming s;
    s.Initialize(address, station, 1);
    // The refusal happens inside Initialize(), before any frame: no socket or decoder is created.
    // The later camera change then has nothing to act on and must simply do nothing.
    QVERIFY(!s.Socket());
    QVERIFY(!s.Decoder());
    s.ChangeCamera(2);
    h.stepFor(100);
    QVERIFY(!s.IsConnect());
}

void TestStreaming::screenshotOfTheCameraView()
{
    std::unique_ptr<QQuickItem> viewItem(create(QStringLiteral("CameraView.qml")));
    QVERIFY(viewItem);
    // 1125 wide at the video's 4:3 shape gives 843.75, rounded up to 844, so the picture fills the
    // view almost exactly.
    viewItem->setSize(QSizeF(1125, 844));
    auto *video = qobject_cast<VideoFrameItem *>(viewItem->findChild<QQuickItem *>(QStringLiteral("streamVideo")));
    auto *cameras = viewItem->findChild<CameraController *>(QStringLiteral("cameraSwitch"));
    QVERIFY(video && cameras);
    cameras->Initialize(false);

    GameStreaming s;
    s.setView(video);
    QVERIFY(connectTo(s, kStationC, 1));
    QVERIFY(await(peer.init(kStationC, 640, 480)));
    QVERIFY(await(peer.sendFile(kStationC, fileA)));
    QVERIFY(h.stepUntil([&] { return video->hasFrame() && VideoClips::psnr(video->currentImage(), clipA->rgbaFrames.last()) >= 40; }, kPeerMs));
    // The item already has the frame, but the window still has to draw it before it can be
    // grabbed.
    h.settle();
    const QImage shot = h.window()->grabWindow();
    QVERIFY(!shot.isNull());
    const QString path = TestIsolation::outputPath(QStringLiteral("streaming_camera_view.png"));
    QVERIFY(shot.save(path));
    qInfo("screenshot: %s", qPrintable(path));

    // The drawn picture is the decoded frame: compare samples away from the buttons.
    const QImage frame = clipA->rgbaFrames.last().convertToFormat(QImage::Format_RGB32);
    const QRectF drawn = AppHarness::sceneRect(video);
    // The picture keeps its shape, so the smaller ratio decides. If the item fills 1125 x 844, a
    // 640 x 480 frame gives 1.7578 across and 1.7583 down; the first is used, and the spare height
    // of 0.25 is split above and below.
    const double scale = std::min(drawn.width() / frame.width(), drawn.height() / frame.height());
    const QPointF origin(drawn.center().x() - frame.width() * scale / 2, drawn.center().y() - frame.height() * scale / 2);
    const double dpr = shot.devicePixelRatio();
    double diff = 0;
    int n = 0;
    // Rows stop at two thirds of the height, 320 of 480, to keep clear of the buttons. Rows 20 to
    // 316 and columns 20 to 594 give 9 x 15 = 135 samples.
    for (int y = 20; y < frame.height() * 2 / 3; y += 37) {
        for (int x = 20; x < frame.width() - 20; x += 41) {
            const QColor want = frame.pixelColor(x, y);
            // Half a pixel is added to aim at the middle of the source pixel. The factor dpr is
            // needed because the grabbed image is in device pixels while the scene is in logical
            // ones.
            const QPoint at = ((origin + QPointF(x + 0.5, y + 0.5) * scale) * dpr).toPoint();
            const QColor got = shot.pixelColor(at);
            diff += std::abs(want.red() - got.red()) + std::abs(want.green() - got.green()) + std::abs(want.blue() - got.blue());
            ++n;
        }
    }
    // The sum covers three colour channels, so 135 samples are divided by 405. A mean below 24 of
    // 255 allows for the smoothing that scaling brings.
    QVERIFY2(diff / (3.0 * n) < 24, qPrintable(QStringLiteral("mean difference %1").arg(diff / (3.0 * n))));
    s.Disconnect();
}

void TestStreaming::topButtonHiddenButTypeAccepted()
{
    std::unique_ptr<QQuickItem> item(create(QStringLiteral("CameraSwitch.qml")));
    auto *c = qobject_cast<CameraController *>(item.get());
    QVERIFY(c && c->TopButton());
    QList<Type> changes;
    c->OnSelectedChanged = [&](Type t) { changes << t; };
    // True hides the top camera's button. Neither a tap at its place nor a direct click() may then
    // select it, while a selection made from code still can.
    c->Initialize(true);
    h.settle();
    QVERIFY(!c->TopButton()->isVisible());
    QVERIFY(c->FrontButton()->isVisible() && c->SideButton()->isVisible());
    h.click(c->TopButton()); // nothing there to press
    c->TopButton()->click();
    QCOMPARE(c->CurrentCameraType, Type::Front);
    QVERIFY(changes.isEmpty());

    c->SetSelectCamera(Type::Top);
    QCOMPARE(c->CurrentCameraType, Type::Top);
    QVERIFY(c->TopButton()->IsSelected());
    QVERIFY(!c->FrontButton()->IsSelected());
    QCOMPARE(changes, QList<Type>{Type::Top});

    // Initialising again brings the button back and resets the selection to Front, whatever was
    // chosen before.
    c->Initialize(false);
    QVERIFY(c->TopButton()->isVisible());
    QCOMPARE(c->CurrentCameraType, Type::Front);
    QVERIFY(c->FrontButton()->IsSelected() && !c->TopButton()->IsSelected());
    QCOMPARE(changes.size(), 1); // initialising fires no change
}

void TestStreaming::selectionAndChangeEvent()
{
    std::unique_ptr<QQuickItem> item(create(QStringLiteral("CameraSwitch.qml")));
    auto *c = qobject_cast<CameraController *>(item.get());
    QVERIFY(c);
    QList<Type> changes;
    c->OnSelectedChanged = [&](Type t) { changes << t; };
    c->Initialize(false);
    h.click(c->SideButton()); // a real tap through the template
    QCOMPARE(c->CurrentCameraType, Type::Side);
    QCOMPARE(c->SelectedButton.data(), c->SideButton());
    // A second tap on the selected button must stay silent, or a listener would ask for the same
    // camera again.
    h.click(c->SideButton()); // the current one: no event
    QCOMPARE(changes, QList<Type>{Type::Side});
    c->SetSelectCamera(Type::None);
    QCOMPARE(c->CurrentCameraType, Type::None);
    QVERIFY(!c->SideButton()->IsSelected() && !c->FrontButton()->IsSelected() && !c->TopButton()->IsSelected());
    QCOMPARE(changes.size(), 1); // None is a state, not a camera to switch to
    c->OnSelectedChanged = nullptr;
    c->SetSelectCamera(Type::Front); // no listener: fine
    QVERIFY(c->FrontButton()->IsSelected());
}

// The short names spell out the expected picture: d for default, s for selected, a p before the
// last letter for pressed, and a final p or l for portrait or landscape. "spp" is thus the
// selected, pressed, portrait picture.
void TestStreaming::buttonPicturesFollowStateAndOrientation_data()
{
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("normal");
    QTest::addColumn<QString>("pressed");
    QTest::newRow("portrait") << false << false << "dp" << "pp";
    QTest::newRow("portrait selected") << false << true << "sp" << "spp";
    QTest::newRow("landscape") << true << false << "dl" << "pl";
    QTest::newRow("landscape selected") << true << true << "sl" << "spl";
}

void TestStreaming::buttonPicturesFollowStateAndOrientation()
{
    QFETCH(bool, landscape);
    QFETCH(bool, selected);
    QFETCH(QString, normal);
    QFETCH(QString, pressed);
    const auto u = [](const char *s) { return QUrl(QStringLiteral("qrc:/x/") + QLatin1String(s)); };
    CameraButton b;
    b.setDefaultPortrait(u("dp"));
    b.setDefaultLandscape(u("dl"));
    b.setPressedPortrait(u("pp"));
    b.setPressedLandscape(u("pl"));
    b.setSelectPortrait(u("sp"));
    b.setSelectLandscape(u("sl"));
    b.setSelectPressedPortrait(u("spp"));
    b.setSelectPressedLandscape(u("spl"));
    b.Selected(selected);
    // The orientation comes from the window: resize it, then refresh as the layout does.
    h.resize(landscape ? QSize(975, 450) : QSize(450, 975));
    // The pictures are chosen for the orientation found at this call; resizing the window alone
    // does not refresh a button that stands outside any layout.
    b.UpdateImage();
    QCOMPARE(b.IsSelected(), selected);
    QCOMPARE(b.normalImage(), QUrl(QStringLiteral("qrc:/x/") + normal));
    QCOMPARE(b.pressedImage(), QUrl(QStringLiteral("qrc:/x/") + pressed));
    b.Selected(!selected); // the layout's pictures stay; only the state flips
    // Changing the selection swaps the picture without another UpdateImage(). A selected portrait
    // button that is deselected goes from "sp" to "dp".
    const char *flipped = selected ? (landscape ? "dl" : "dp") : (landscape ? "sl" : "sp");
    QCOMPARE(b.normalImage(), u(flipped));

    const OrientationImages pair{u("p"), u("l")};
    // The index asks "is it portrait?", so true gives the first picture and false the second.
    // Device orientations are mapped to the same two.
    QCOMPARE(pair[true], u("p"));
    QCOMPARE(pair[false], u("l"));
    QCOMPARE(pair[DeviceOrientation::LandscapeLeft], u("l"));
    QCOMPARE(pair[DeviceOrientation::Portrait], u("p"));
}

void TestStreaming::faultMarks()
{
    CameraController c;
    QVERIFY(!c.getCameraStatus(Type::Side)); // read before any fetch: working
    // True sets a fault and false clears it. Cameras are numbered from 1: Front is 1, Side is 2
    // and Top is 3.
    c.SetCameraStatus(true, 2);
    c.SetCameraStatus(true, 0); // not a camera
    // Numbers outside 1 to 3 are ignored. The checks that follow look at the other types, None
    // included, to show that no neighbouring mark was touched.
    c.SetCameraStatus(true, 4);
    QVERIFY(c.getCameraStatus(Type::Side));
    QVERIFY(!c.getCameraStatus(Type::Front));
    QVERIFY(!c.getCameraStatus(Type::Top));
    QVERIFY(!c.getCameraStatus(Type::None));
    c.SetCameraStatus(false, 2);
    QVERIFY(!c.getCameraStatus(Type::Side));
    c.SetCameraStatus(true, 3);
    // Clears the marks, so the fault just set on camera 3 is gone afterwards.
    c.InitializeCameraErrors();
    QVERIFY(!c.getCameraStatus(Type::Top));

    CameraController fresh; // a mark set before the marks were initialised is kept
    fresh.SetCameraStatus(true, 1);
    QVERIFY(fresh.getCameraStatus(Type::Front));
}

void TestStreaming::permissionIsGrantedOnTheDesktop()
{
    using Util = CheckCameraPermissionUtil;
    QCOMPARE(Util::GetCameraPermission(), Util::PermissionStatus::Authorized);
    // The numeric values are part of the contract, so reordering the enum or adding a value in the
    // middle fails here.
    QCOMPARE(static_cast<int>(Util::PermissionStatus::NotDetermined), 0);
    QCOMPARE(static_cast<int>(Util::PermissionStatus::Authorized), 3);
    std::optional<Util::PermissionStatus> answer;
    Util::CheckCameraPermission([&](Util::PermissionStatus s) { answer = s; });
    // No frame runs before this check, so the callback has to be called before
    // CheckCameraPermission() returns; otherwise the optional would still be empty.
    QCOMPARE(answer, Util::PermissionStatus::Authorized);
    Util::CheckCameraPermission(); // no listener
}

QTEST_MAIN(TestStreaming)
#include "tst_streaming.moc"
