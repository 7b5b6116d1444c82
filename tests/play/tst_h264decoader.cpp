// The play screen's decoder wrapper on the plugin: binding once, sizes, threads, release.
#include "VideoClips.h"
#include "frame/App.h"

#include "frame/FrameDriver.h"
#include "play/H264Decoader.h"
#include "platform/video/VideoDecoderPlugin.h"
#include "platform/video/VideoFrameItem.h"

#include <QTest>

#include <atomic>
#include <future>
#include <thread>

namespace {
// Milliseconds for the QTRY macros, which poll and go on as soon as the condition holds, so the
// full 20 s are spent on a failure alone.
constexpr int kWait = 20000;
}

class TestH264Decoader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs before each test body and each data row, and the body's own items and decoder are
    // destroyed before cleanup resets the application.
    void init() { app = std::make_unique<App>(); }
    void cleanup() { app.reset(); }
    void bindsOnlyTheFirstElement();
    void laterSizeKeepsTheBinding();
    void elementThatCannotShowVideoLeavesNoPicture_data();
    void elementThatCannotShowVideoLeavesNoPicture();
    void decodeFromTheSocketThreadNeverWaitsForTheMainThread();
    void releaseFromAnotherThreadRunsOnTheMainThread();

private:
    std::unique_ptr<App> app; // a fresh application per test
};

void TestH264Decoader::initTestCase()
{
    // A failure here makes Qt Test skip all the test functions. Most of them use the clip without
    // a check of their own.
    QVERIFY2(VideoClips::make(640, 480, 60, 30), "ffmpeg could not make the test clip");
}

void TestH264Decoader::bindsOnlyTheFirstElement()
{
    const auto clip = VideoClips::make(640, 480, 60, 30);
    VideoFrameItem first, second;
    H264Decoader d;
    // 640 x 480 is the size reported before any SetSize call.
    QCOMPARE(d.Size(), QSize(640, 480));
    d.SetRawImage(&first);
    d.SetRawImage(&second);
    QCOMPARE(d.RawImage(), &first);
    QCOMPARE(d.Plugin()->attachedItem(), &first);
    for (const QByteArray &u : clip->units.mid(0, 10))
        d.Decode(u);
    QTRY_VERIFY_WITH_TIMEOUT(first.hasFrame(), kWait);
    QVERIFY(!second.hasFrame());
    d.Release();
    // Checked without a retry: called on the main thread, Release has removed the picture and the
    // binding by the time it returns.
    QVERIFY(!first.hasFrame());
    QVERIFY(!d.RawImage());
    d.Decode(clip->units[0]); // after release: ignored
}

void TestH264Decoader::laterSizeKeepsTheBinding()
{
    const auto a = VideoClips::make(640, 480, 60, 30);
    // The second clip differs in size, so the wait for 320 x 240 below can't be met by a frame
    // left over from the first clip.
    const auto b = VideoClips::make(320, 240, 30, 15, QStringLiteral("smptebars"));
    QVERIFY(a && b);
    VideoFrameItem view;
    H264Decoader d;
    // As the stream's init handler does it: size, then the element.
    d.SetSize(640, 480);
    d.SetRawImage(&view);
    for (const QByteArray &u : a->units)
        d.Decode(u);
    // Units are decoded after Decode has returned, so the first clip must be seen on the item
    // before the size changes, or the switch would not be tested.
    QTRY_COMPARE_WITH_TIMEOUT(view.videoSize(), QSize(640, 480), kWait);
    d.SetSize(320, 240);
    d.SetRawImage(&view);
    for (const QByteArray &u : b->units)
        d.Decode(u);
    QCOMPARE(d.Size(), QSize(320, 240));
    QTRY_COMPARE_WITH_TIMEOUT(view.videoSize(), QSize(320, 240), kWait);
    // Compared by PSNR, since decoded pixels need not equal the reference exactly. Retried,
    // because the size can be right before the last frame is shown.
    QTRY_VERIFY_WITH_TIMEOUT(VideoClips::psnr(view.currentImage(), b->rgbaFrames.last()) >= 40, kWait);
    QCOMPARE(d.Plugin()->attachedItem(), &view);
}

void TestH264Decoader::elementThatCannotShowVideoLeavesNoPicture_data()
{
    QTest::addColumn<bool>("plainItem");
    QTest::newRow("no element") << false;
    QTest::newRow("an element that is not a video picture") << true;
}

void TestH264Decoader::elementThatCannotShowVideoLeavesNoPicture()
{
    QFETCH(bool, plainItem);
    const auto clip = VideoClips::make(640, 480, 60, 30);
    QQuickItem plain;
    VideoFrameItem later;
    H264Decoader d;
    // Both rows must end the same way: a null element and a QQuickItem that is no VideoFrameItem
    // each leave RawImage null.
    d.SetRawImage(plainItem ? &plain : nullptr);
    QVERIFY(!d.RawImage());
    // The one binding was used up: a later element is not bound either.
    d.SetRawImage(&later);
    for (const QByteArray &u : clip->units)
        d.Decode(u);
    // One decoded frame is expected for each unit fed, so the count shows that decoding goes on
    // with no item to draw to.
    QTRY_COMPARE_WITH_TIMEOUT(d.Plugin()->stats().framesDecoded, uint64_t(clip->units.size()), kWait);
    QVERIFY(!later.hasFrame());
    QCOMPARE(d.Plugin()->stats().decodeErrors, 0u);
}

void TestH264Decoader::decodeFromTheSocketThreadNeverWaitsForTheMainThread()
{
    const auto clip = VideoClips::make(640, 480, 60, 30);
    VideoFrameItem view;
    H264Decoader d;
    d.SetRawImage(&view);
    // The main thread is blocked in wait_for below, so a Decode that needed it would time out.
    auto fed = std::async(std::launch::async, [&] {
        for (const QByteArray &u : clip->units)
            d.Decode(u);
    });
    QCOMPARE(fed.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    QTRY_COMPARE_WITH_TIMEOUT(d.Plugin()->stats().framesDecoded, uint64_t(clip->units.size()), kWait);
    QTRY_VERIFY_WITH_TIMEOUT(VideoClips::psnr(view.currentImage(), clip->rgbaFrames.last()) >= 40, kWait);
}

void TestH264Decoader::releaseFromAnotherThreadRunsOnTheMainThread()
{
    const auto clip = VideoClips::make(640, 480, 60, 30);
    VideoFrameItem view;
    H264Decoader d;
    d.SetRawImage(&view);
    for (const QByteArray &u : clip->units.mid(0, 5))
        d.Decode(u);
    QTRY_VERIFY_WITH_TIMEOUT(view.hasFrame(), kWait);
    // Written on the socket thread and polled on the main thread, hence atomic.
    std::atomic<bool> done = false;
    std::thread socket([&] {
        d.Release();
        done = true;
    });
    // The release waits for the main thread's queue, which a frame drains.
    QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().drainQueue(), done.load()), kWait);
    // Joined after done is seen: joining earlier would block the main thread, whose queue Release
    // is waiting for.
    socket.join();
    QVERIFY(!d.Plugin());
    QVERIFY(!view.hasFrame());
    QVERIFY(!view.hasSource());
}

QTEST_MAIN(TestH264Decoader)
#include "tst_h264decoader.moc"
