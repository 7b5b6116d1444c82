// The decoder plugin with its thread, hand-off and picture element, on real x264 clips.
#include "VideoClips.h"
#include "TestIsolation.h"

#include "platform/video/FrameMailbox.h"
#include "platform/video/H264AccessUnitSplitter.h"
#include "platform/video/VideoDecoderPlugin.h"
#include "platform/video/VideoFrameItem.h"

#include <QDir>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

namespace {

constexpr int kWait = 20000; // bounded waits on the decoder thread, in ms

// Feeds chunks from a thread of its own, as the socket thread does.
void feedFromThread(VideoDecoderPlugin &plugin, const QList<QByteArray> &chunks)
{
    // join() returns when decode() has accepted the last chunk, not when the pictures are ready,
    // so callers must still wait on the plugin's counters. The calling thread is blocked until
    // then, and events queued for it run only afterwards.
    std::thread feeder([&] {
        for (const QByteArray &c : chunks)
            plugin.decode(c);
    });
    feeder.join();
}

QList<QByteArray> chunksOf(const TestClip &clip, bool split)
{
    if (!split)
        return clip.units;
    // Pieces cut anywhere need the closing delimiter to release the last picture; whole units are
    // passed on without one.
    QList<QByteArray> pieces = VideoClips::splitAnywhere(clip.stream, 11, 3000);
    pieces.append(VideoClips::delimiter());
    return pieces;
}

// Counts a picture whether the display took it or a newer one replaced it, which makes the sum
// predictable although the split between the two depends on timing. With nothing bound both
// counters stay 0, so tests without a display wait on framesDecoded instead.
uint64_t handedOff(const VideoDecoderPlugin &p)
{
    const VideoDecoderStats s = p.stats();
    return s.framesDelivered + s.framesDropped;
}

} // namespace

// Most tests follow one pattern: bind something to the plugin, feed chunks, then poll. The QTRY
// macros process events while they wait, which an item on the main thread needs in order to
// receive its frames.
class TestVideoPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void deliversEveryPictureInOrder_data();
    void deliversEveryPictureInOrder();
    void secondSizeResizesWithoutRebinding();
    void noElementBoundMeansNoPictureAndNoError();
    void handOffKeepsOnlyTheNewest();
    void itemShowsTheNewestAndCountsTheRest();
    void releaseUnblocksAFullQueueAndClears();
    void releasingAnOldDecoderKeepsTheNewBinding();
    void screenshotShowsADecodedFrame_data();
    void screenshotShowsADecodedFrame();
};

void TestVideoPlugin::initTestCase()
{
    QVERIFY2(VideoClips::make(640, 480, 60, 30), "ffmpeg could not make the test clip");
}

void TestVideoPlugin::deliversEveryPictureInOrder_data()
{
    QTest::addColumn<bool>("split");
    QTest::newRow("one unit per chunk") << false;
    QTest::newRow("chunks cut anywhere") << true;
}

void TestVideoPlugin::deliversEveryPictureInOrder()
{
    QFETCH(bool, split);
    const auto clip = VideoClips::make(640, 480, 60, 30);
    QVERIFY(clip);
    VideoDecoderPlugin plugin;
    std::mutex m;
    QList<VideoFrame> tapped;
    // The tap sees each decoded picture, even with no element bound. It may run on the decoder's
    // thread, so the list is guarded by the mutex here and again when it is read.
    plugin.setFrameTap([&](const VideoFrame &f) {
        std::lock_guard lock(m);
        tapped.append(f);
    });
    feedFromThread(plugin, chunksOf(*clip, split));
    QTRY_COMPARE_WITH_TIMEOUT(plugin.stats().framesDecoded, uint64_t(clip->units.size()), kWait);
    // The decoded count alone does not show that the work behind it has finished; waiting for idle
    // as well lets the list settle before it is read.
    QTRY_VERIFY_WITH_TIMEOUT(plugin.isIdle(), kWait);
    std::lock_guard lock(m);
    QCOMPARE(tapped.size(), clip->rgbaFrames.size());
    for (int i = 0; i < tapped.size(); ++i) {
        // Sequence numbers start at 1, so entry 0 must carry 1; a lost, repeated or swapped
        // picture breaks the match.
        QCOMPARE(tapped[i].sequence, uint64_t(i + 1));
        // Compared by likeness, since conversion from YUV to RGB may round differently from
        // ffmpeg's. The 40 dB limit allows a mean squared error of about 6.5 per colour value.
        const double db = VideoClips::psnr(tapped[i].image, clip->rgbaFrames[i]);
        QVERIFY2(db >= 40, qPrintable(QStringLiteral("picture %1: %2 dB").arg(i).arg(db)));
        QVERIFY(tapped[i].readyNs >= tapped[i].arrivalNs);
    }
    const VideoDecoderStats s = plugin.stats();
    QCOMPARE(s.decodeErrors, 0u);
    QCOMPARE(s.chunksAreUnits, !split);
    QVERIFY(s.decodeNanos > 0);
}

void TestVideoPlugin::secondSizeResizesWithoutRebinding()
{
    const auto first = VideoClips::make(640, 480, 60, 30);
    // Another size, pattern and key interval, so a picture left over from the first clip cannot
    // pass for one of these.
    const auto second = VideoClips::make(320, 240, 30, 15, QStringLiteral("smptebars"));
    QVERIFY(first && second);
    // Declared before the plugin and therefore destroyed after it, so the attached pointer stays
    // valid for the plugin's whole life.
    VideoFrameItem item;
    QSignalSpy sizes(&item, &VideoFrameItem::videoSizeChanged);
    VideoDecoderPlugin plugin;
    plugin.setWidth(640);
    plugin.setHeight(480);
    QVERIFY(plugin.attach(&item));
    feedFromThread(plugin, first->units);
    // The first stream must be fully handed off before the size changes, or its late pictures
    // could mix with the second one's.
    QTRY_COMPARE_WITH_TIMEOUT(handedOff(plugin), uint64_t(first->units.size()), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(item.videoSize(), QSize(640, 480), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(VideoClips::psnr(item.currentImage(), first->rgbaFrames.last()) >= 40, kWait);

    // The stream announces another size (a camera switch): same element, new pictures.
    plugin.setWidth(320);
    plugin.setHeight(240);
    QCOMPARE(plugin.size(), QSize(320, 240));
    feedFromThread(plugin, second->units);
    // The counter runs on across the change of size: 60 pictures, then 30 more, makes 90.
    QTRY_COMPARE_WITH_TIMEOUT(plugin.stats().framesDecoded, uint64_t(first->units.size() + second->units.size()), kWait);
    QTRY_COMPARE_WITH_TIMEOUT(item.videoSize(), QSize(320, 240), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(VideoClips::psnr(item.currentImage(), second->rgbaFrames.last()) >= 40, kWait);
    QCOMPARE(plugin.attachedItem(), &item);
    QVERIFY(item.hasSource());
    // One change to 640x480 and one to 320x240. Width and height are set separately, and a third
    // signal would mean that the item had shown a mixed size such as 320x480.
    QCOMPARE(sizes.count(), 2);
    QCOMPARE(plugin.stats().decodeErrors, 0u);
}

void TestVideoPlugin::noElementBoundMeansNoPictureAndNoError()
{
    const auto clip = VideoClips::make(640, 480, 60, 30);
    QVERIFY(clip);
    VideoDecoderPlugin plugin;
    // A null element is refused with false and leaves the plugin unbound, yet still able to
    // decode.
    QVERIFY(!plugin.attach(nullptr));
    feedFromThread(plugin, clip->units);
    QTRY_COMPARE_WITH_TIMEOUT(plugin.stats().framesDecoded, uint64_t(clip->units.size()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(plugin.isIdle(), kWait);
    VideoDecoderStats s = plugin.stats();
    QCOMPARE(s.decodeErrors, 0u);
    QCOMPARE(s.framesDropped, 0u);
    QCOMPARE(s.framesDelivered, 0u);
    QCOMPARE(s.convertNanos, 0); // nobody shows it, so nothing is converted
    QVERIFY(!plugin.output()->take());

    // An element bound later shows the pictures from then on.
    VideoFrameItem item;
    QVERIFY(plugin.attach(&item));
    // Pictures decoded before the binding are not replayed.
    QVERIFY(!item.hasFrame());
    // Units 0 to 30 begin with a key frame, so they decode without regard to what came before; the
    // last one has index 30, which is the reference used below.
    feedFromThread(plugin, clip->units.mid(0, 31));
    QTRY_VERIFY_WITH_TIMEOUT(item.hasFrame(), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(VideoClips::psnr(item.currentImage(), clip->rgbaFrames[30]) >= 40, kWait);
}

void TestVideoPlugin::handOffKeepsOnlyTheNewest()
{
    const auto clip = VideoClips::make(640, 480, 60, 30);
    QVERIFY(clip);
    VideoDecoderPlugin plugin;
    // A display that is told about frames but never gets round to taking one.
    std::atomic<int> notified = 0;
    // Setting a callback is enough to count as a display, so frames are converted and stored here,
    // unlike in the test with nothing bound. The counter is atomic because the callback may run on
    // the decoder's thread.
    plugin.output()->setNotify([&] { ++notified; });
    feedFromThread(plugin, clip->units);
    QTRY_COMPARE_WITH_TIMEOUT(plugin.stats().framesDecoded, uint64_t(clip->units.size()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(plugin.isIdle(), kWait);
    QCOMPARE(notified.load(), 1); // one wake-up, not one per frame
    // Each new picture replaces the one still waiting, so 59 of 60 are dropped and only number 60
    // remains.
    QCOMPARE(plugin.stats().framesDropped, uint64_t(clip->units.size() - 1));
    std::optional<VideoFrame> f = plugin.output()->take();
    QVERIFY(f);
    QCOMPARE(f->sequence, uint64_t(clip->units.size()));
    // Taking a frame empties the mailbox, so a second take finds nothing.
    QVERIFY(!plugin.output()->take());
    // The callback refers to a local that is destroyed before the plugin, so it is removed while
    // both still exist.
    plugin.output()->setNotify({});
}

void TestVideoPlugin::itemShowsTheNewestAndCountsTheRest()
{
    const auto clip = VideoClips::make(640, 480, 60, 30);
    QVERIFY(clip);
    VideoFrameItem item;
    uint64_t lastSeq = 0;
    bool inOrder = true;
    item.setFrameObserver([&](const VideoFrame &f) {
        // Gaps are expected because frames get dropped, but a repeated or older sequence number is
        // an error.
        inOrder = inOrder && f.sequence > lastSeq;
        lastSeq = f.sequence;
    });
    VideoDecoderPlugin plugin;
    QVERIFY(plugin.attach(&item));
    // The main thread is busy feeding, so most frames find the previous one still waiting.
    for (const QByteArray &c : clip->units)
        plugin.decode(c);
    QTRY_COMPARE_WITH_TIMEOUT(handedOff(plugin), uint64_t(clip->units.size()), kWait);
    // Whatever was dropped on the way, the newest picture must reach the item; this waits until
    // the observer has seen it.
    QTRY_COMPARE_WITH_TIMEOUT(lastSeq, uint64_t(clip->units.size()), kWait);
    const VideoDecoderStats s = plugin.stats();
    QVERIFY(inOrder);
    // Each frame counted as delivered was shown exactly once, which ties the item's own count to
    // the plugin's.
    QCOMPARE(item.framesShown(), s.framesDelivered);
    QCOMPARE(s.framesDelivered + s.framesDropped, uint64_t(clip->units.size()));
    QVERIFY(VideoClips::psnr(item.currentImage(), clip->rgbaFrames.last()) >= 40);
}

void TestVideoPlugin::releaseUnblocksAFullQueueAndClears()
{
    const auto clip = VideoClips::make(640, 480, 60, 30);
    QVERIFY(clip);
    VideoFrameItem item;
    VideoDecoderPlugin::Options options;
    // A tiny queue makes the feeder below run into the limit quickly.
    options.maxQueuedChunks = 2;
    VideoDecoderPlugin plugin(options);
    QVERIFY(plugin.attach(&item));
    plugin.decode(clip->units[0]);
    plugin.decode(clip->units[1]);
    plugin.decode(clip->units[2]);
    QTRY_VERIFY_WITH_TIMEOUT(item.hasFrame(), kWait);
    // A feeder that outruns the decoder waits for room; release lets it go.
    std::atomic<int> fed = 0;
    // Offers up to 3000 chunks, far more than the queue holds, so the feeder should still be busy
    // when release() is called.
    std::thread feeder([&] {
        for (int round = 0; round < 50; ++round)
            for (const QByteArray &c : clip->units) {
                plugin.decode(c);
                ++fed;
            }
    });
    // More than ten accepted chunks against a queue of two proves that the decoder is taking them
    // out.
    QTRY_VERIFY_WITH_TIMEOUT(fed.load() > 10, kWait);
    plugin.release();
    // Returns only if release() woke a waiting decode() and the calls after it come back at once;
    // otherwise the test would hang here.
    feeder.join();
    QVERIFY(plugin.isReleased());
    QVERIFY(!item.hasFrame());
    QVERIFY(!item.hasSource());
    // Release is final: binding again is refused, later chunks are ignored and a second release
    // does nothing.
    QVERIFY(!plugin.attach(&item));
    plugin.decode(clip->units[0]); // ignored, not a crash
    plugin.release();
}

void TestVideoPlugin::releasingAnOldDecoderKeepsTheNewBinding()
{
    const auto clip = VideoClips::make(640, 480, 60, 30);
    QVERIFY(clip);
    VideoFrameItem item;
    VideoDecoderPlugin old;
    QVERIFY(old.attach(&item));
    VideoDecoderPlugin current;
    QVERIFY(current.attach(&item));
    // The item already belongs to the newer decoder, so the old one must clear only a binding that
    // is still its own.
    old.release();
    QCOMPARE(item.source(), current.output().get());
    // Five units starting at a key frame are enough to show that the surviving binding still
    // carries pictures.
    feedFromThread(current, clip->units.mid(0, 5));
    QTRY_VERIFY_WITH_TIMEOUT(item.hasFrame(), kWait);
}

// The first window matches the picture exactly. The second is square, so a 640x480 picture that
// keeps its shape leaves bands of 80 pixels above and below.
void TestVideoPlugin::screenshotShowsADecodedFrame_data()
{
    QTest::addColumn<QSize>("window");
    QTest::addColumn<bool>("keepAspect");
    QTest::newRow("fills the item") << QSize(640, 480) << false;
    QTest::newRow("keeps the aspect") << QSize(640, 640) << true;
}

void TestVideoPlugin::screenshotShowsADecodedFrame()
{
    QFETCH(QSize, window);
    QFETCH(bool, keepAspect);
    const auto clip = VideoClips::make(640, 480, 60, 30);
    QVERIFY(clip);
    QQuickWindow w;
    // Magenta serves as a marker: wherever the item paints nothing, the window colour shows
    // through.
    w.setColor(Qt::magenta);
    w.resize(window);
    auto *item = new VideoFrameItem(w.contentItem());
    item->setSize(QSizeF(window));
    item->setKeepAspect(keepAspect);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // No frame yet: the item draws nothing at all.
    QImage before = w.grabWindow();
    QCOMPARE(before.pixelColor(before.width() / 2, before.height() / 2), QColor(Qt::magenta));

    VideoDecoderPlugin plugin;
    QVERIFY(plugin.attach(item));
    feedFromThread(plugin, clip->units.mid(0, 45));
    QTRY_COMPARE_WITH_TIMEOUT(handedOff(plugin), 45u, kWait);
    // A delivered frame may not be on the item yet, so the screenshot waits until the two counts
    // agree.
    QTRY_COMPARE_WITH_TIMEOUT(item->framesShown(), plugin.stats().framesDelivered, kWait);
    const QImage shot = w.grabWindow();
    // Gives 0 for the window of height 480 and 80 for the square one, so the crop below covers
    // just the picture.
    const int top = (window.height() - 480) / 2;
    const QImage picture = shot.copy(0, top, 640, 480);
    const double db = VideoClips::psnr(picture, clip->rgbaFrames[44]);
    // The limit is lower than for decoded images because the picture has also passed through the
    // scene's renderer.
    QVERIFY2(db >= 30, qPrintable(QStringLiteral("%1 dB").arg(db)));
    if (keepAspect) {
        // Samples the middle of each band: for the square window that is y = 40 and y = 600, with
        // the picture lying between 80 and 560.
        QCOMPARE(shot.pixelColor(320, top / 2), QColor(Qt::magenta));
        QCOMPARE(shot.pixelColor(320, window.height() - top / 2), QColor(Qt::magenta));
    } else {
        // The environment variable overrides the default output path. Only the row that fills the
        // window saves an image.
        const QString name = qEnvironmentVariable("CATCHOVA_VIDEO_SCREENSHOT", TestIsolation::outputPath(QStringLiteral("video-item.png")));
        QVERIFY(shot.save(name));
        qInfo("screenshot: %s", qPrintable(QDir(name).absolutePath()));
    }
}

// Needs a GUI application because the screenshot test opens a QQuickWindow.
QTEST_MAIN(TestVideoPlugin)
#include "tst_video_plugin.moc"
