// Video path figures: decode time per picture against `ffmpeg -benchmark` on the same clip,
// and chunk arrival -> picture in the item (and -> drawn) with chunks paced at 30 fps,
// for whole-unit chunks and for chunks cut at arbitrary offsets (timed from the arrival of
// each picture's last byte), quiet and while a CPU load runs on all cores but two.
#include "platform/video/H264AccessUnitSplitter.h"
#include "platform/video/H264DecoderCore.h"
#include "platform/video/VideoDecoderPlugin.h"
#include "platform/video/VideoFrameItem.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

// The clip length and also a check value: main stops unless the clip splits into exactly this many
// units. At 30 fps one latency run feeds pictures for about 8 seconds.
constexpr int kFrames = 240;
constexpr double kFps = 30.0;

// The units are consecutive cuts of the stream, one per picture. chunksFor adds up their sizes to
// get stream offsets, which holds only if the first unit starts at offset 0 and no bytes lie
// between units.
struct Clip
{
    QString path;
    QByteArray stream;
    std::vector<QByteArray> units;
};

// Blocks until the process ends, for at most 300 seconds. A program that cannot start, a timeout,
// a crash and a nonzero exit code all give false; err is filled only once the process has
// finished.
bool ffmpeg(const QStringList &args, QByteArray *err = nullptr)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y")} + args);
    if (!p.waitForFinished(300000))
        return false;
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

std::optional<Clip> makeClip(const QTemporaryDir &dir, int w, int h)
{
    Clip c;
    c.path = dir.filePath(QStringLiteral("clip_%1x%2.h264").arg(w).arg(h));
    // The inserted access unit delimiters are what the scan below cuts at. Baseline has no
    // B-frames, so pictures leave the decoder in the order they were sent, which the latency
    // bookkeeping relies on.
    if (!ffmpeg({QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=size=%1x%2:rate=30").arg(w).arg(h), QStringLiteral("-frames:v"), QString::number(kFrames),
                 QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                 QStringLiteral("-profile:v"), QStringLiteral("baseline"), QStringLiteral("-tune"), QStringLiteral("zerolatency"),
                 QStringLiteral("-x264-params"), QStringLiteral("keyint=60:scenecut=0"), QStringLiteral("-bsf:v"),
                 QStringLiteral("h264_metadata=aud=insert"), QStringLiteral("-f"), QStringLiteral("h264"), c.path}))
        return std::nullopt;
    QFile f(c.path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    c.stream = f.readAll();
    const QByteArray &s = c.stream;
    std::vector<qsizetype> starts;
    // Looks for a 00 00 01 start code followed by NAL type 9, the access unit delimiter. If a zero
    // precedes it, that byte belongs to a four-byte start code and goes with the new unit: for 00
    // 00 00 01 09 at offset 100 the match is at 101 and the recorded start is 100.
    for (qsizetype i = 0; i + 3 < s.size(); ++i)
        if (s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 1 && (s[i + 3] & 0x1f) == 9)
            starts.push_back(i > 0 && s[i - 1] == 0 ? i - 1 : i);
    for (size_t k = 0; k < starts.size(); ++k) {
        // The last unit has no following delimiter, so it runs to the end of the stream.
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : s.size();
        c.units.push_back(s.mid(starts[k], end - starts[k]));
    }
    return c;
}

// Per-picture wall time of ffmpeg decoding the clip to nothing.
double ffmpegMsPerFrame(const Clip &clip, int threads)
{
    QByteArray err;
    QStringList args{QStringLiteral("-benchmark")};
    // With 0 the option is left out and ffmpeg picks its own thread count.
    if (threads > 0)
        args << QStringLiteral("-threads") << QString::number(threads);
    args << QStringLiteral("-i") << clip.path << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    if (!ffmpeg(args, &err))
        return -1;
    // The rtime figure is the wall time of the whole run, so it includes start-up and file
    // reading. With 240 units, rtime=0.480s gives 2 ms per picture; a failed run or a missing
    // figure gives -1.
    const auto m = QRegularExpression(QStringLiteral("rtime=([0-9.]+)s")).match(QString::fromUtf8(err));
    return m.hasMatch() ? m.captured(1).toDouble() * 1000.0 / static_cast<double>(clip.units.size()) : -1;
}

// Our decoder on this thread, best of three passes.
double coreMsPerFrame(const Clip &clip, int sliceThreads)
{
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        // A new core for each pass, so every pass starts without decoder state or counters from
        // the one before.
        H264DecoderCore core(sliceThreads);
        for (size_t i = 0; i < clip.units.size(); ++i)
            core.decodeChunk({reinterpret_cast<const uint8_t *>(clip.units[i].constData()), static_cast<size_t>(clip.units[i].size())},
                             static_cast<int64_t>(i), {});
        // A pass that decoded nothing is skipped, which also avoids dividing by zero. If no pass
        // decodes a picture, the starting value 1e9 is returned.
        if (core.framesDecoded())
            best = std::min(best, core.decodeNanos() / 1e6 / static_cast<double>(core.framesDecoded()));
    }
    return best;
}

struct Percentiles
{
    double median = 0, p99 = 0, max = 0;
    size_t n = 0;
};

// Takes its own copy because it sorts. An empty input gives zeros with n = 0.
Percentiles percentiles(std::vector<double> v)
{
    Percentiles p;
    p.n = v.size();
    if (v.empty())
        return p;
    std::sort(v.begin(), v.end());
    // Picks the nearest rank rather than interpolating. For 240 values the median is index 120
    // (0.5 * 239 + 0.5) and p99 is index 237, so only two samples can lie above the p99.
    auto at = [&](double q) { return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5))]; };
    p.median = at(0.5);
    p.p99 = at(0.99);
    p.max = v.back();
    return p;
}

struct Chunk
{
    QByteArray bytes;
    int due = 0;        // the picture whose time it goes out at
    int firstEnd = -1;  // pictures [firstEnd, lastEnd) end in this chunk
    int lastEnd = -1;
};

// Both modes deliver the same bytes in the same order; only the cuts and the send times differ.
std::vector<Chunk> chunksFor(const Clip &clip, bool split)
{
    std::vector<Chunk> out;
    if (!split) {
        for (size_t i = 0; i < clip.units.size(); ++i)
            out.push_back({clip.units[i], static_cast<int>(i), static_cast<int>(i), static_cast<int>(i) + 1});
        return out;
    }
    // Pieces of 1 byte up to the mean picture size, so most pictures span several; a piece
    // goes out once the picture holding its last byte exists.
    std::vector<qsizetype> ends;
    // Running total, so ends[i] is the offset just past picture i, and the values rise strictly as
    // long as no unit is empty.
    qsizetype e = 0;
    for (const QByteArray &u : clip.units)
        ends.push_back(e += u.size());
    // The fixed seed gives the same cuts for the same clip each time, so repeated runs can be
    // compared.
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> len(1, static_cast<int>(clip.stream.size() / static_cast<qsizetype>(clip.units.size())));
    for (qsizetype pos = 0; pos < clip.stream.size();) {
        const qsizetype n = std::min<qsizetype>(len(rng), clip.stream.size() - pos);
        const qsizetype last = pos + n - 1;
        // The first end beyond the last byte names the picture that holds it. With ends 100, 250,
        // 400 and a piece covering 90 to 109, due is 1, firstEnd is 0 and lastEnd is 1: picture 0
        // is completed here, but its tail goes out only at picture 1's time.
        const int due = static_cast<int>(std::upper_bound(ends.begin(), ends.end(), last) - ends.begin());
        // Pictures whose last byte (offset end - 1) lies in [pos, last].
        const int firstEnd = static_cast<int>(std::lower_bound(ends.begin(), ends.end(), pos + 1) - ends.begin());
        const int lastEnd = static_cast<int>(std::upper_bound(ends.begin(), ends.end(), last + 1) - ends.begin());
        out.push_back({clip.stream.mid(pos, n), due, firstEnd, lastEnd});
        pos += n;
    }
    return out;
}

// Results of one paced run, with times in milliseconds. The held count and the longest hold are
// derived from the last-byte samples, and main prints them only for split chunks.
struct LatencyRun
{
    Percentiles inItem, inItemSteady, drawn, decodeConvert;
    Percentiles fromLastByte; // split chunks: from the arrival of the picture's last byte
    int held = 0;             // pictures that waited for the next chunk (the next picture's start)
    double maxHoldPictures = 0;
    VideoDecoderStats stats;
};

// Busy threads on all cores but two, for as long as it lives: a phone runs other apps too.
class CpuLoad
{
public:
    explicit CpuLoad(bool on)
    {
        if (!on)
            return;
        // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1. The
        // loop then starts n - 2 threads: 6 on 8 cores, none on 1 or 2.
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i + 2 < n; ++i)
            m_threads.emplace_back([this] {
                // Volatile keeps the compiler from removing the additions, which would leave
                // little but the flag check.
                volatile uint64_t x = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    for (int k = 0; k < 10000; ++k)
                        x = x + static_cast<uint64_t>(k);
            });
    }
    ~CpuLoad()
    {
        // The flag must be set before joining, since the threads leave their loop only when they
        // see it. Joining here also keeps them from using the members after destruction.
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
    }
    size_t threads() const { return m_threads.size(); }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

// Must run on the GUI thread, as it shows a window and spins an event loop. A feeder thread hands
// chunks to the plugin at their due times, while the frame observer and the swap handler collect
// samples; these become percentiles once the feeder is done and the plugin idle.
LatencyRun measureLatency(const Clip &clip, QSize size, bool split)
{
    QQuickWindow window;
    window.resize(size);
    auto *item = new VideoFrameItem(window.contentItem());
    item->setSize(QSizeF(size));
    window.show();

    std::vector<double> inItem, steady, drawn, decodeConvert, fromLastByte;
    // Arrival time of the newest picture in the item that has not been counted as drawn, or 0 for
    // none. If two pictures arrive before a swap, only the later one yields a drawn sample, so
    // that n can be smaller.
    int64_t pendingArrival = 0;
    const std::vector<Chunk> chunks = chunksFor(clip, split);
    // Per picture, when the chunk with its last byte was handed to the decoder.
    std::vector<std::atomic<int64_t>> lastByteNs(clip.units.size());
    for (auto &t : lastByteNs)
        t = 0;
    item->setFrameObserver([&](const VideoFrame &f) {
        // Read before anything else, so the trace output below does not count towards this
        // picture's own figures.
        const int64_t now = videoClockNs();
        if (qEnvironmentVariableIsSet("CATCHOVA_VIDEO_TRACE"))
            std::printf("    frame %llu: in item %.3f ms, handed off %.3f ms\n", static_cast<unsigned long long>(f.sequence), (now - f.arrivalNs) / 1e6, (f.readyNs - f.arrivalNs) / 1e6);
        inItem.push_back((now - f.arrivalNs) / 1e6);
        // Leaves out the first kTrustAfter pictures, so the warm-up does not weigh on the steady
        // figures. The goal in main is judged on these.
        if (f.sequence > static_cast<uint64_t>(H264AccessUnitSplitter::kTrustAfter))
            steady.push_back((now - f.arrivalNs) / 1e6);
        decodeConvert.push_back((f.readyNs - f.arrivalNs) / 1e6);
        // Baseline: pictures come out in stream order, one per access unit.
        if (f.sequence >= 1 && f.sequence <= lastByteNs.size()) {
            // Sequence numbers are used from 1, so picture 1 reads slot 0. A slot still at 0 has
            // no stamp yet and gives no sample.
            const int64_t last = lastByteNs[f.sequence - 1].load();
            if (last)
                fromLastByte.push_back((now - last) / 1e6);
        }
        pendingArrival = f.arrivalNs;
    });
    // A threaded render loop emits this signal on the render thread. Naming the window as context
    // runs the handler on the window's thread, so the drawn time then includes that hop.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        if (pendingArrival) {
            drawn.push_back((videoClockNs() - pendingArrival) / 1e6);
            pendingArrival = 0;
        }
    });

    VideoDecoderPlugin::Options options;
    // An unset, non-numeric, zero or negative value falls back to one slice thread.
    options.sliceThreads = qEnvironmentVariableIntValue("CATCHOVA_VIDEO_SLICE_THREADS") > 0 ? qEnvironmentVariableIntValue("CATCHOVA_VIDEO_SLICE_THREADS") : 1;
    VideoDecoderPlugin plugin(options);
    plugin.setWidth(size.width());
    plugin.setHeight(size.height());
    plugin.attach(item);
    std::atomic<bool> fed = false;
    std::thread feeder([&] {
        // Starts 100 ms ahead to let the feeder get going. Each due time is counted from t0 and
        // not from the previous chunk, so delays do not add up: picture 3 is due 100 ms after t0,
        // and a late chunk goes out at once.
        const auto t0 = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        for (const Chunk &c : chunks) {
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(static_cast<int64_t>(c.due * 1e6 / kFps)));
            const int64_t now = videoClockNs();
            // Stamped before decode is called, because the observer may ask for the time as soon
            // as the picture comes out. A chunk in which no picture ends has an empty range and
            // stamps nothing.
            for (int k = std::max(0, c.firstEnd); k < c.lastEnd && k < static_cast<int>(lastByteNs.size()); ++k)
                lastByteNs[static_cast<size_t>(k)] = now;
            plugin.decode(c.bytes);
        }
        fed = true;
    });
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // Idle alone is not enough, since the plugin can also be idle between two paced chunks.
        // The flag is set after the last decode call, so both together mean that no more input
        // follows.
        if (fed && plugin.isIdle())
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    feeder.join();
    // Handles events still queued, such as late swap notifications, before the sample lists are
    // read.
    QCoreApplication::processEvents();
    LatencyRun r;
    r.inItem = percentiles(inItem);
    r.inItemSteady = percentiles(steady);
    r.drawn = percentiles(drawn);
    r.decodeConvert = percentiles(decodeConvert);
    r.fromLastByte = percentiles(fromLastByte);
    // A picture held for the next chunk waits about one picture time beyond its decode.
    const double pictureMs = 1000.0 / kFps;
    // Anything over half a picture time, about 16.7 ms at 30 fps, counts as held. A 40 ms sample
    // is held and gives a hold of 1.2 pictures.
    for (const double ms : fromLastByte) {
        if (ms > pictureMs / 2)
            ++r.held;
        r.maxHoldPictures = std::max(r.maxHoldPictures, ms / pictureMs);
    }
    r.stats = plugin.stats();
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    H264DecoderCore::quietLibraryLog();
    QTemporaryDir dir;
    constexpr int kRuns = 3; // latency figures: the median of three runs
    std::printf("video: %d pictures per clip, x264 baseline zerolatency, paced at %.0f fps; latency figures are medians of %d runs\n",
                kFrames, kFps, kRuns);
    bool goalMet = true;
    for (const QSize size : {QSize(640, 480), QSize(1280, 720)}) {
        const auto clip = makeClip(dir, size.width(), size.height());
        // One unit per picture is assumed by the per-picture averages and by the last-byte slots,
        // so any other count ends the benchmark with exit code 1.
        if (!clip || clip->units.size() != static_cast<size_t>(kFrames)) {
            std::printf("video: could not make the %dx%d clip\n", size.width(), size.height());
            return 1;
        }
        const double ff1 = ffmpegMsPerFrame(*clip, 1);
        const double ffAuto = ffmpegMsPerFrame(*clip, 0);
        const double ours1 = coreMsPerFrame(*clip, 1);
        const double ours4 = coreMsPerFrame(*clip, 4);
        std::printf("\n%dx%d  (%lld KiB, %.1f KiB per picture)\n", size.width(), size.height(),
                    static_cast<long long>(clip->stream.size() / 1024), clip->stream.size() / 1024.0 / kFrames);
        std::printf("  decode per picture: ours 1 thread %.3f ms, ours 4 slice threads %.3f ms\n", ours1, ours4);
        std::printf("  baseline ffmpeg -benchmark (whole process, rtime/pictures): -threads 1 %.3f ms, default threads %.3f ms\n", ff1, ffAuto);
        // The ffmpeg side covers the whole process and ours only the core's decode time, so the
        // ratio is a rough guide. It prints 0.00 if ffmpeg gave no figure.
        std::printf("  ratio ours(1 thread) / ffmpeg(-threads 1): %.2f\n", ff1 > 0 ? ours1 / ff1 : 0.0);
        for (const bool loaded : {false, true}) {
            for (const bool split : {false, true}) {
                std::vector<LatencyRun> runs;
                size_t loadThreads = 0;
                for (int i = 0; i < kRuns; ++i) {
                    // Lives for one run only; its destructor joins the busy threads before the
                    // next run starts.
                    const CpuLoad load(loaded);
                    loadThreads = load.threads();
                    runs.push_back(measureLatency(*clip, size, split));
                }
                // Takes the median of one figure across the runs. Each figure is picked on its
                // own, so a printed median and p99 may come from different runs.
                const auto mid = [&](auto get) {
                    std::vector<double> v;
                    for (const LatencyRun &r : runs)
                        v.push_back(get(r));
                    std::sort(v.begin(), v.end());
                    return v[v.size() / 2];
                };
                // The sample counts and the decoder statistics below come from the first run
                // alone; they are not medians.
                const LatencyRun &r = runs.front();
                std::printf("  %s, %s\n", loaded ? "under load" : "quiet", split ? "chunks cut anywhere" : "one unit per chunk");
                if (loaded)
                    std::printf("    load: %zu busy threads (all cores but two)\n", loadThreads);
                std::printf("    arrival->in item    median %6.3f ms  p99 %6.3f ms  max %6.3f ms  (n=%zu)\n",
                            mid([](const LatencyRun &x) { return x.inItem.median; }), mid([](const LatencyRun &x) { return x.inItem.p99; }),
                            mid([](const LatencyRun &x) { return x.inItem.max; }), r.inItem.n);
                std::printf("      after warm-up     median %6.3f ms  p99 %6.3f ms  (pictures %d+)\n",
                            mid([](const LatencyRun &x) { return x.inItemSteady.median; }),
                            mid([](const LatencyRun &x) { return x.inItemSteady.p99; }), H264AccessUnitSplitter::kTrustAfter + 1);
                if (split)
                    std::printf("    last byte->in item  median %6.3f ms  p99 %6.3f ms  max %6.3f ms; held for the next chunk: %d "
                                "pictures, longest hold %.2f pictures\n",
                                mid([](const LatencyRun &x) { return x.fromLastByte.median; }),
                                mid([](const LatencyRun &x) { return x.fromLastByte.p99; }),
                                mid([](const LatencyRun &x) { return x.fromLastByte.max; }),
                                static_cast<int>(mid([](const LatencyRun &x) { return double(x.held); })),
                                mid([](const LatencyRun &x) { return x.maxHoldPictures; }));
                std::printf("    arrival->handed off median %6.3f ms  p99 %6.3f ms\n", mid([](const LatencyRun &x) { return x.decodeConvert.median; }),
                            mid([](const LatencyRun &x) { return x.decodeConvert.p99; }));
                std::printf("    arrival->drawn      median %6.3f ms  p99 %6.3f ms  (n=%zu)\n", mid([](const LatencyRun &x) { return x.drawn.median; }),
                            mid([](const LatencyRun &x) { return x.drawn.p99; }), r.drawn.n);
                std::printf("    decoded %llu, dropped %llu, shown %llu, decode %.3f ms/picture, convert %.3f ms/picture\n",
                            static_cast<unsigned long long>(r.stats.framesDecoded), static_cast<unsigned long long>(r.stats.framesDropped),
                            static_cast<unsigned long long>(r.stats.framesDelivered), r.stats.meanDecodeMs(),
                            r.stats.framesDecoded ? r.stats.convertNanos / 1e6 / static_cast<double>(r.stats.framesDecoded) : 0.0);
                // Only whole units at 640x480 are held to the goal, once quiet and once under
                // load. One miss makes the final line say NOT met, while the exit code stays 0.
                if (!split && size == QSize(640, 480)) {
                    const double p99 = mid([](const LatencyRun &x) { return x.inItemSteady.p99; });
                    const bool met = p99 <= 3.0;
                    goalMet = goalMet && met;
                    std::printf("    goal arrival->in item p99 <= 3 ms at 640x480, whole units, %s: %.3f ms %s\n",
                                loaded ? "under load" : "quiet", p99, met ? "met" : "NOT met");
                }
            }
        }
    }
    std::printf("\nvideo goals: %s\n", goalMet ? "met" : "NOT met");
    return 0;
}
