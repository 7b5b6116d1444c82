// The decoder against ffmpeg's own decode of real x264 streams: every picture, in order,
// for chunks that are whole units and for chunks cut anywhere; damage and recovery.
#include "VideoClips.h"

#include "platform/video/H264AccessUnitSplitter.h"
#include "platform/video/H264DecoderCore.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QTest>

#include <map>

namespace {

// A view, not a copy: the array must outlive its use. A temporary passed inside a decodeChunk()
// call lives until that call's full expression ends.
std::span<const uint8_t> bytesOf(const QByteArray &b)
{
    return {reinterpret_cast<const uint8_t *>(b.constData()), static_cast<size_t>(b.size())};
}

// Decoded pictures keyed by the stamp of the chunk that completed them.
struct Collected
{
    QList<QByteArray> frames;
    QList<int64_t> stamps;
    // The returned callback holds this object's address, so the object must stay in place while
    // the sink is in use. Pixels are copied out during the call, and nothing here refers to the
    // AVFrame afterwards. Entry k of frames and entry k of stamps describe the same picture.
    H264DecoderCore::FrameSink sink()
    {
        return [this](const AVFrame *f, int64_t stamp) {
            VideoClips::PlaneView v{{f->data[0], f->data[1], f->data[2]}, {f->linesize[0], f->linesize[1], f->linesize[2]}, f->width, f->height};
            frames.append(VideoClips::packYuv420(v));
            stamps.append(stamp);
        };
    }
};

} // namespace

// Each test builds its own decoder or splitter, so no stream state passes between tests; only the
// cached clips are shared. Where a test feeds one unit per chunk it uses the unit's index as the
// stamp, which lets a picture be looked up in the reference list.
class TestVideoDecoder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void wholeUnitsDecodeEveryPictureAtOnce_data();
    void wholeUnitsDecodeEveryPictureAtOnce();
    void chunksCutAnywhereDecodeEveryPicture_data();
    void chunksCutAnywhereDecodeEveryPicture();
    void chunksCutAtUnitsOrHalves_data();
    void chunksCutAtUnitsOrHalves();
    void damagedInputRecoversAtNextKeyFrame_data();
    void damagedInputRecoversAtNextKeyFrame();
    void resetWaitsForTheNextKeyFrame();
    void garbageNeverGrowsTheBuffer();
};

void TestVideoDecoder::initTestCase()
{
    H264DecoderCore::quietLibraryLog();
    // A failure here stops the whole run, so a missing ffmpeg is reported once. The clip made here
    // is the one later tests get from the cache when they ask for the same arguments.
    QVERIFY2(VideoClips::make(640, 480, 90, 30), "ffmpeg could not make the test clip");
}

void TestVideoDecoder::wholeUnitsDecodeEveryPictureAtOnce_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("unitsPerChunk");
    QTest::addColumn<int>("sliceThreads");
    QTest::newRow("640x480, one unit per chunk") << 640 << 480 << 1 << 1;
    QTest::newRow("1280x720, one unit per chunk, slice threads") << 1280 << 720 << 1 << 4;
    QTest::newRow("640x480, two units per chunk") << 640 << 480 << 2 << 1;
    QTest::newRow("odd size 322x178") << 322 << 178 << 1 << 1;
}

// Compares bytes for equality, not likeness, because H.264 decoding is exactly defined: a correct
// decoder yields the same samples as ffmpeg, with or without slice threads.
void TestVideoDecoder::wholeUnitsDecodeEveryPictureAtOnce()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, unitsPerChunk);
    QFETCH(int, sliceThreads);
    const auto clip = VideoClips::make(width, height, 60, 30);
    QVERIFY(clip);
    H264DecoderCore core(sliceThreads);
    QVERIFY(core.isOpen());
    Collected got;
    const auto sink = got.sink();
    int fedUnits = 0;
    for (int i = 0; i < clip->units.size(); i += unitsPerChunk) {
        QByteArray chunk;
        for (int k = i; k < i + unitsPerChunk && k < clip->units.size(); ++k)
            chunk += clip->units[k];
        core.decodeChunk(bytesOf(chunk), i, sink);
        // Counts the units given so far, clamped for a short last chunk. With two units per chunk,
        // i = 4 is chunk 2 and fedUnits becomes 6, so six pictures must be out by then.
        fedUnits = std::min<int>(i + unitsPerChunk, clip->units.size());
        // Once the sender is recognised, a chunk's pictures come out before the next chunk.
        if (i / unitsPerChunk >= H264AccessUnitSplitter::kTrustAfter)
            QCOMPARE(got.frames.size(), fedUnits);
    }
    QVERIFY(core.splitter().chunksAreUnits());
    // No closing delimiter was fed, so this also proves that the last picture is not held back
    // once chunks are known to be whole units.
    QCOMPARE(got.frames.size(), clip->yuvFrames.size());
    for (int i = 0; i < got.frames.size(); ++i)
        QVERIFY2(got.frames[i] == clip->yuvFrames[i], qPrintable(QStringLiteral("picture %1 differs").arg(i)));
    QCOMPARE(core.decodeErrors(), 0u);
    QCOMPARE(core.splitter().misalignedChunks(), 0u);
}

// Each row has its own fixed seed, so a failing cut can be repeated. Pieces of at most 7 bytes
// often split start codes and headers, while 40000 allows several pictures in one piece.
void TestVideoDecoder::chunksCutAnywhereDecodeEveryPicture_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<int>("maxPiece");
    QTest::newRow("pieces up to 4000 bytes") << 1u << 4000;
    QTest::newRow("pieces up to 600 bytes") << 2u << 600;
    QTest::newRow("pieces up to 7 bytes") << 3u << 7;
    QTest::newRow("pieces up to 40000 bytes (several pictures each)") << 4u << 40000;
}

void TestVideoDecoder::chunksCutAnywhereDecodeEveryPicture()
{
    QFETCH(uint, seed);
    QFETCH(int, maxPiece);
    const auto clip = VideoClips::make(640, 480, 90, 30);
    QVERIFY(clip);
    // Where each picture's bytes end in the stream.
    QList<qsizetype> unitEnds;
    qsizetype end = 0;
    // Builds running totals: units of 100, 150 and 150 bytes give ends of 100, 250 and 400.
    for (const QByteArray &u : clip->units)
        unitEnds.append(end += u.size());

    H264DecoderCore core;
    Collected got;
    const auto sink = got.sink();
    qsizetype fed = 0;
    for (const QByteArray &piece : VideoClips::splitAnywhere(clip->stream, seed, maxPiece)) {
        // The stamp is the stream offset where the piece begins. This test checks only the order
        // and content of the pictures, not their stamps.
        core.decodeChunk(bytesOf(piece), fed, sink);
        fed += piece.size();
        // At most one picture held back: every picture whose successor is complete is out.
        const auto complete = std::upper_bound(unitEnds.begin(), unitEnds.end(), fed) - unitEnds.begin();
        // upper_bound also counts a unit that ends exactly at fed. With ends 100, 250 and 400 and
        // 260 bytes fed, two units are complete and at least one picture must be out. The one
        // still allowed to wait is the last, whose end shows only when the next delimiter arrives.
        QVERIFY2(got.frames.size() >= complete - 1, qPrintable(QStringLiteral("%1 complete, %2 out").arg(complete).arg(got.frames.size())));
    }
    // No further picture follows to mark the end of the last one, so a lone delimiter does it;
    // without it the count below could be one short.
    core.decodeChunk(bytesOf(VideoClips::delimiter()), fed, sink);
    QCOMPARE(got.frames.size(), clip->yuvFrames.size());
    for (int i = 0; i < got.frames.size(); ++i)
        QVERIFY2(got.frames[i] == clip->yuvFrames[i], qPrintable(QStringLiteral("picture %1 differs").arg(i)));
    QCOMPARE(core.decodeErrors(), 0u);
}

void TestVideoDecoder::chunksCutAtUnitsOrHalves_data()
{
    QTest::addColumn<QString>("cut");
    QTest::newRow("one NAL unit per chunk") << QStringLiteral("nal");
    QTest::newRow("every picture in two halves") << QStringLiteral("halves");
    QTest::newRow("halves cut inside the start code") << QStringLiteral("startcode");
}

void TestVideoDecoder::chunksCutAtUnitsOrHalves()
{
    // Cuts whose chunks often begin on a boundary without being whole pictures: they must
    // never be taken for whole-unit chunking.
    QFETCH(QString, cut);
    const auto clip = VideoClips::make(640, 480, 90, 30);
    QVERIFY(clip);
    QList<QByteArray> chunks;
    for (const QByteArray &u : clip->units) {
        if (cut == QLatin1String("nal")) {
            qsizetype start = 0;
            // Starting at 4 skips the unit's own opening start code, which would otherwise give an
            // empty first chunk. A leading zero again goes with the code it precedes: for 00 00 00
            // 01 09 f0 00 00 00 01 the match is at 7 and the cut at 6, leaving the delimiter alone
            // in the first chunk.
            for (qsizetype i = 4; i + 2 < u.size(); ++i) {
                if (u[i] == 0 && u[i + 1] == 0 && u[i + 2] == 1) {
                    const qsizetype s = u[i - 1] == 0 ? i - 1 : i;
                    chunks.append(u.mid(start, s - start));
                    start = s;
                }
            }
            chunks.append(u.mid(start));
        } else if (cut == QLatin1String("halves")) {
            // The second half takes the odd byte, so 101 bytes become 50 and 51 and none is lost.
            chunks.append(u.left(u.size() / 2));
            chunks.append(u.mid(u.size() / 2));
        }
    }
    if (cut == QLatin1String("startcode")) {
        // One byte into every four-byte start code: chunks begin with a three-byte one and
        // end with a zero that belongs to the next picture.
        chunks.clear();
        qsizetype pos = 0;
        qsizetype unitEnd = 0;
        for (const QByteArray &u : clip->units) {
            unitEnd += u.size();
            // With units ending at 100 and 250 the chunks cover bytes 0 to 100, then 101 to 250.
            // The clamp keeps the last chunk inside the stream, where there is no next start code
            // to borrow from.
            const qsizetype end = std::min<qsizetype>(unitEnd + 1, clip->stream.size());
            chunks.append(clip->stream.mid(pos, end - pos));
            pos = end;
        }
    }
    chunks.append(VideoClips::delimiter());
    H264DecoderCore core;
    Collected got;
    const auto sink = got.sink();
    // One stamp serves for every chunk because only the pictures and their order are compared.
    for (const QByteArray &c : chunks)
        core.decodeChunk(bytesOf(c), 0, sink);
    QCOMPARE(got.frames.size(), clip->yuvFrames.size());
    for (int i = 0; i < got.frames.size(); ++i)
        QVERIFY2(got.frames[i] == clip->yuvFrames[i], qPrintable(QStringLiteral("picture %1 differs").arg(i)));
    QCOMPARE(core.decodeErrors(), 0u);
    QCOMPARE(core.splitter().misalignedChunks(), 0u);
}

// Key frames sit at 0, 30 and 60. Damage to units 35 to 37 can spoil everything that refers back
// to them, so exact pictures are demanded from 60 on. Joining at 12 misses the first key frame and
// must wait for 30. Garbage ahead of unit 0 costs no picture, so all 90 must be exact.
void TestVideoDecoder::damagedInputRecoversAtNextKeyFrame_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<int>("at");          // the unit where the damage happens
    QTest::addColumn<int>("recoveredAt"); // from here on every picture must be exact
    QTest::addColumn<bool>("nothingBefore");
    QTest::newRow("garbage chunks between units") << QStringLiteral("garbage") << 35 << 60 << false;
    QTest::newRow("units cut short") << QStringLiteral("truncate") << 35 << 60 << false;
    QTest::newRow("bytes flipped inside a slice") << QStringLiteral("flip") << 35 << 60 << false;
    QTest::newRow("stream joined mid-GOP") << QStringLiteral("join") << 12 << 30 << true;
    QTest::newRow("garbage before the first unit") << QStringLiteral("prefix") << 0 << 0 << false;
}

void TestVideoDecoder::damagedInputRecoversAtNextKeyFrame()
{
    QFETCH(QString, damage);
    QFETCH(int, at);
    QFETCH(int, recoveredAt);
    QFETCH(bool, nothingBefore);
    const auto clip = VideoClips::make(640, 480, 90, 30);
    QVERIFY(clip);
    // The fixed seed makes the garbage the same on every run.
    std::mt19937 rng(7);
    auto garbage = [&](int n) {
        QByteArray g(n, Qt::Uninitialized);
        for (char &c : g)
            c = static_cast<char>(rng());
        return g;
    };
    H264DecoderCore core;
    Collected got;
    const auto sink = got.sink();
    for (int i = 0; i < clip->units.size(); ++i) {
        QByteArray unit = clip->units[i];
        // Leaves out units 0 to 11, so the decoder first sees pictures whose references it never
        // had.
        if (damage == QLatin1String("join") && i < at)
            continue;
        // Garbage carries the stamp -1, which is no unit's index, so a picture stamped with it
        // cannot pass for a real unit's in the lookup below.
        if (damage == QLatin1String("prefix") && i == 0)
            core.decodeChunk(bytesOf(garbage(3000)), -1, sink);
        // Three units in a row are hit. Truncation keeps the first half; flipping starts a third
        // of the way in, leaving the headers at the front intact, and changes every 97th byte. The
        // join and prefix rows match no branch here, so their units go in unchanged.
        if (i >= at && i < at + 3) {
            if (damage == QLatin1String("garbage"))
                core.decodeChunk(bytesOf(garbage(500 + i)), -1, sink);
            else if (damage == QLatin1String("truncate"))
                unit.truncate(unit.size() / 2);
            else if (damage == QLatin1String("flip"))
                for (qsizetype k = unit.size() / 3; k < unit.size(); k += 97)
                    unit[k] = static_cast<char>(unit[k] ^ 0x5a);
        }
        core.decodeChunk(bytesOf(unit), i, sink);
    }
    core.decodeChunk(bytesOf(VideoClips::delimiter()), clip->units.size(), sink);

    // Pictures are looked up by stamp, not by position, because damage may lose some of them and
    // shift every later position.
    std::map<int64_t, QByteArray> byUnit;
    for (int k = 0; k < got.frames.size(); ++k) {
        // Only the joined stream demands silence before its key frame. In the other rows the
        // decoder has had a key frame, and a flawed picture in the damaged stretch is tolerated.
        if (nothingBefore)
            QVERIFY2(got.stamps[k] >= recoveredAt, "a picture with a missing reference was shown");
        byUnit[got.stamps[k]] = got.frames[k];
    }
    for (int i = recoveredAt; i < clip->units.size(); ++i) {
        QVERIFY2(byUnit.count(i), qPrintable(QStringLiteral("picture %1 missing").arg(i)));
        QVERIFY2(byUnit[i] == clip->yuvFrames[i], qPrintable(QStringLiteral("picture %1 differs").arg(i)));
    }
}

void TestVideoDecoder::resetWaitsForTheNextKeyFrame()
{
    const auto clip = VideoClips::make(640, 480, 90, 30);
    QVERIFY(clip);
    H264DecoderCore core;
    Collected got;
    const auto sink = got.sink();
    for (int i = 0; i < 20; ++i)
        core.decodeChunk(bytesOf(clip->units[i]), i, sink);
    const qsizetype before = got.frames.size();
    // Allows two of the twenty pictures to be missing, since the first chunks arrive before the
    // sender's chunking is recognised.
    QVERIFY(before >= 18);
    // A new stream (another camera) that begins mid-GOP: nothing until its key frame.
    core.reset();
    // Units 40 to 59 refer to pictures lost in the reset; 60 is the first key frame in this range.
    for (int i = 40; i < 70; ++i) {
        core.decodeChunk(bytesOf(clip->units[i]), i, sink);
        // The sender's whole-unit chunking is still known: the key frame shows at once.
        if (i == 60)
            QCOMPARE(got.stamps.last(), 60);
    }
    for (qsizetype k = before; k < got.frames.size(); ++k)
        QVERIFY(got.stamps[k] >= 60);
    // Without this the loop above would pass even if the decoder had stayed silent after the
    // reset.
    QVERIFY(got.frames.size() > before);
    QCOMPARE(got.frames.last(), clip->yuvFrames[got.stamps.last()]);
}

void TestVideoDecoder::garbageNeverGrowsTheBuffer()
{
    H264AccessUnitSplitter splitter;
    std::mt19937 rng(3);
    QByteArray g(64 * 1024, Qt::Uninitialized);
    int units = 0;
    // A start code, then endless bytes without another: the unit is capped and dropped.
    splitter.feed(bytesOf(QByteArray::fromHex("0000000109f000000001658888")), 0, [&](auto, auto) { ++units; });
    // 200 rounds of 64 KiB add up to 12.5 MiB for a single unit. The bound is tested after each
    // round, so growth that is later undone would still be caught.
    for (int round = 0; round < 200; ++round) {
        // Setting the lowest bit makes each byte odd and therefore never zero, and a start code
        // needs two zeros.
        for (char &c : g)
            c = static_cast<char>(rng() | 1); // never 00 00 01
        splitter.feed(bytesOf(g), round, [&](auto, auto) { ++units; });
        QVERIFY(splitter.pendingBytes() <= H264AccessUnitSplitter::kMaxUnitBytes);
    }
    // Shows that the cap was really reached; otherwise the bound above could hold merely because
    // too little was fed.
    QVERIFY(splitter.discardedBytes() > 0);
}

// The decoder tests open no window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestVideoDecoder)
#include "tst_video_decoder.moc"
