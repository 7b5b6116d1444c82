// Saving a play's clip: a 60-second booth stream (640x480, 15 pictures a second, a key frame
// every 2 s) kept in the ring and written as MP4, against `ffmpeg -c copy` of the same stream
// as the baseline; and the main thread's time per save (the press), whose goal is under 1 ms.
#include "platform/video/ClipRing.h"
#include "platform/video/Mp4ClipWriter.h"
#include "play/ClipSaver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
constexpr int kSeconds = 60;
constexpr int kFps = 15;
// Integer division drops the fraction, so a frame lasts 66,666,666 ns and the 900th unit is
// stamped 59,999,999,400 ns, just short of 60 s.
constexpr int64_t kFrameNs = 1'000'000'000 / kFps;

// Blocks until the tool exits, for at most 300 s. A failed start, a timeout, a crash or a non-zero
// exit code all give false. -nostdin keeps it from reading the terminal and -y lets it overwrite
// an output file without asking.
bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y")} + args);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Splits an Annex B H.264 stream into access units, each running from one access unit delimiter to
// the next and the last to the end of the stream. Bytes before the first delimiter are dropped,
// and a stream without delimiters gives an empty list.
QList<QByteArray> cutAtDelimiters(const QByteArray &s)
{
    QList<qsizetype> starts;
    for (qsizetype i = 0; i + 3 < s.size(); ++i) {
        // The low five bits of the byte after the start code are the NAL unit type, and 9 is the
        // delimiter: 0x09 and 0x29 both match. A zero just before the three-byte start code
        // belongs to its four-byte form, so the unit then begins one byte earlier.
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && (s[i + 3] & 0x1f) == 9)
            starts.append(i > 0 && s[i - 1] == 0 ? i - 1 : i);
    }
    QList<QByteArray> units;
    for (int k = 0; k < starts.size(); ++k)
        units.append(s.mid(starts[k], (k + 1 < starts.size() ? starts[k + 1] : s.size()) - starts[k]));
    return units;
}

// Sorts its own copy, so the caller's samples keep their order. An even count takes the upper
// middle value: 20 samples give index 10, the 11th smallest.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString h264 = dir.filePath(QStringLiteral("play.h264"));
    // The inserted delimiters are what cutAtDelimiters looks for. Without B-frames, decode order
    // is also display order, so steadily rising times fit the units as they come.
    if (!ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc2=size=640x480:rate=%1").arg(kFps),
                 QStringLiteral("-frames:v"), QString::number(kSeconds * kFps), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                 QStringLiteral("-preset"), QStringLiteral("veryfast"), QStringLiteral("-tune"), QStringLiteral("zerolatency"),
                 QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-bf"), QStringLiteral("0"), QStringLiteral("-g"),
                 QString::number(kFps * 2), QStringLiteral("-bsf:v"), QStringLiteral("h264_metadata=aud=insert"), QStringLiteral("-f"),
                 QStringLiteral("h264"), h264})) {
        std::printf("clip: could not make the 60 s stream\n");
        return 1;
    }
    QFile f(h264);
    f.open(QIODevice::ReadOnly);
    const QByteArray stream = f.readAll();
    const QList<QByteArray> units = cutAtDelimiters(stream);

    ClipRing ring;
    ring.beginPlay();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < units.size(); ++i) {
        // Times start at one frame, not at zero, and rise by kFrameNs per unit.
        ring.push({reinterpret_cast<const uint8_t *>(units[i].constData()), size_t(units[i].size())}, int64_t(i + 1) * kFrameNs);
        ring.setPictureSize(QSize(640, 480));
    }
    const double pushUs = double(t.nsecsElapsed()) / 1e3 / double(units.size());
    // The end is set so that end plus kTailNs falls 1 ns before the last unit's time.
    ring.endPlay(int64_t(units.size()) * kFrameNs - ClipRing::kTailNs - 1); // tail complete
    const Clip clip = ring.snapshot();

    std::printf("clip: %d s at %d fps, 640x480, %lld units, %.2f MB kept (bound %.0f MB)\n", kSeconds, kFps,
                static_cast<long long>(clip.units.size()), double(clip.bytes()) / 1e6, double(ClipRing::kMaxBytes) / (1 << 20));
    std::printf("  ring push per access unit (decoder thread): %.2f us\n", pushUs);

    std::vector<double> ours, theirs, snap;
    for (int run = 0; run < 5; ++run) {
        t.restart();
        const Clip c = ring.snapshot();
        snap.push_back(double(t.nsecsElapsed()) / 1e6);
        const QString out = dir.filePath(QStringLiteral("ours%1.mp4").arg(run));
        // Restarting here keeps the snapshot out of the write's time; it has its own figure.
        t.restart();
        const ClipWriteResult r = Mp4ClipWriter::write(c, out);
        ours.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!r.ok()) {
            std::printf("clip: write failed: %s\n", qPrintable(r.detail));
            return 1;
        }
        t.restart();
        // A raw H.264 file carries no container timestamps, so the frame rate is given. The time
        // includes starting the process.
        ffmpeg({QStringLiteral("-f"), QStringLiteral("h264"), QStringLiteral("-framerate"), QString::number(kFps), QStringLiteral("-i"), h264,
                QStringLiteral("-c"), QStringLiteral("copy"), dir.filePath(QStringLiteral("ffmpeg%1.mp4").arg(run))});
        theirs.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::printf("  write 60 s clip as MP4 (pool thread, fsync included): median %.1f ms\n", median(ours));
    std::printf("  baseline ffmpeg -c copy of the same stream (whole process): median %.1f ms\n", median(theirs));
    std::printf("  ratio ours / ffmpeg: %.2f\n", median(theirs) > 0 ? median(ours) / median(theirs) : 0.0);
    std::printf("  snapshot of the ring (done on the pool thread): median %.3f ms\n", median(snap));

    // The press: what the main thread does before the pool thread takes over.
    ClipSaver::SetFolder(dir.filePath(QStringLiteral("movies")));
    std::vector<double> press;
    // Save takes the ring as a shared_ptr, so a second ring is filled with the same units and
    // times as the first.
    auto shared = std::make_shared<ClipRing>();
    shared->beginPlay();
    for (int i = 0; i < units.size(); ++i) {
        shared->push({reinterpret_cast<const uint8_t *>(units[i].constData()), size_t(units[i].size())}, int64_t(i + 1) * kFrameNs);
        shared->setPictureSize(QSize(640, 480));
    }
    shared->endPlay(int64_t(units.size()) * kFrameNs - ClipRing::kTailNs - 1);
    // Each pass uses a fresh saver, and its time is read before Forget is called.
    for (int run = 0; run < 20; ++run) {
        ClipSaver saver;
        saver.Save(shared, QStringLiteral("No.113"), QStringLiteral("Big Bear"));
        press.push_back(double(saver.LastMainThreadNs()) / 1e6);
        saver.Forget();
    }
    // Saves still running on the global pool must end before main returns, because dir then
    // deletes the folder they write into.
    QThreadPool::globalInstance()->waitForDone();
    std::printf("  main thread per save: median %.3f ms, worst %.3f ms (goal < 1 ms)\n", median(press), *std::max_element(press.begin(), press.end()));
    return 0;
}
