#include "platform/video/VideoDecoderPlugin.h"

#include "platform/sched/ThreadPriority.h"
#include "platform/video/ClipRing.h"
#include "platform/video/FrameMailbox.h"
#include "platform/video/H264Decoding.h"
#include "platform/video/VideoFrameItem.h"

#include <QPointer>
#include <QtDebug>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <cerrno>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

// A thread woken from sleep on a busy machine waits for a core for several milliseconds. The
// worker learns the pace of the stream and is awake, spinning, from shortly before the next
// chunk is due until shortly after: a picture that comes on time finds it running.
constexpr int64_t kWarmLeadNs = 3'000'000;   // awake this long before a chunk is due
constexpr int64_t kWarmSlackNs = 4'000'000;  // and this long after (the sender may be late too)
constexpr int64_t kMinPaceNs = 4'000'000;    // chunks closer than this are one burst (split pictures)
constexpr int64_t kMaxPaceNs = 200'000'000;  // slower than 5 a second: just sleep

void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Asks for the processor ahead of ordinary work for the calling thread where the system
// allows it: the lowest real-time priority, else a better nice level; silently stays as it is
// otherwise. Its work per picture is short and bounded, so it cannot starve the others.
void raiseThreadPriority()
{
#if defined(__linux__)
    sched_param param{};
    param.sched_priority = sched_get_priority_min(SCHED_FIFO);
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
        return;
    const auto tid = static_cast<id_t>(syscall(SYS_gettid));
    for (const int nice : {-10, -4}) {
        if (setpriority(PRIO_PROCESS, tid, nice) == 0)
            return;
    }
#endif
}

struct Command
{
    enum Kind { Chunk, Reset } kind = Chunk;
    QByteArray bytes;
    int64_t stamp = 0;
};

// Reuses picture buffers the display has let go of, so a frame costs no allocation.
class ImagePool
{
public:
    QImage acquire(int w, int h)
    {
        for (auto it = m_images.begin(); it != m_images.end(); ++it) {
            if (it->isDetached() && it->width() == w && it->height() == h) {
                QImage img = std::move(*it);
                m_images.erase(it);
                return img;
            }
        }
        return QImage(w, h, QImage::Format_RGBA8888);
    }
    void keep(const QImage &img)
    {
        m_images.push_back(img);
        if (m_images.size() > 4)
            m_images.erase(m_images.begin());
    }

private:
    std::vector<QImage> m_images;
};

} // namespace

struct VideoDecoderPlugin::Impl
{
    Options options;
    std::shared_ptr<FrameMailbox> mailbox = std::make_shared<FrameMailbox>();
    QPointer<VideoFrameItem> item;
    bool boosted = false; // holds MainThreadBoost while an element is bound (the main thread shows the pictures)
    QSize size{640, 480};
    std::function<void(const VideoFrame &)> tap;
    uint64_t tapVersion = 0; // the worker takes its copy of the tap when this moves
    std::shared_ptr<ClipRing> ring;

    mutable std::mutex mutex;
    std::condition_variable wake;   // the worker: work or stop
    std::condition_variable space;  // decode(): room in the queue or stop
    std::deque<Command> queue;
    std::atomic<size_t> queued{0}; // queue.size(), read by the spinning worker without the lock
    size_t queuedBytes = 0;
    bool busy = false;
    bool stopping = false;
    bool released = false;
    uint64_t chunks = 0;
    uint64_t bytes = 0;
    VideoDecoderStats worker;  // the worker's counters, copied after each command
    std::thread thread;

    void push(Command cmd)
    {
        std::unique_lock lock(mutex);
        space.wait(lock, [&] {
            return stopping || queue.empty()
                || (queue.size() < options.maxQueuedChunks && queuedBytes + static_cast<size_t>(cmd.bytes.size()) <= options.maxQueuedBytes);
        });
        if (stopping)
            return;
        if (cmd.kind == Command::Chunk) {
            ++chunks;
            bytes += static_cast<uint64_t>(cmd.bytes.size());
        }
        queuedBytes += static_cast<size_t>(cmd.bytes.size());
        queue.push_back(std::move(cmd));
        queued.store(queue.size(), std::memory_order_release);
        wake.notify_one();
    }

    // The worker, with `lock` held and nothing queued: waits for work or stop, spinning
    // around the time the next chunk of a paced stream is due.
    void waitForWork(std::unique_lock<std::mutex> &lock, int64_t lastArrival, int64_t pace)
    {
        const auto ready = [&] { return stopping || !queue.empty(); };
        if (pace > 0) {
            const int64_t due = lastArrival + pace;
            const int64_t now = videoClockNs();
            if (now < due + kWarmSlackNs) {
                const int64_t sleepNs = due - kWarmLeadNs - now;
                if (sleepNs > 0 && wake.wait_for(lock, std::chrono::nanoseconds(sleepNs), ready))
                    return;
                if (ready())
                    return;
                lock.unlock();
                while (queued.load(std::memory_order_acquire) == 0 && videoClockNs() < due + kWarmSlackNs) {
                    for (int i = 0; i < 64; ++i)
                        cpuRelax();
                }
                lock.lock();
            }
        }
        wake.wait(lock, ready);
    }

    void run()
    {
        raiseThreadPriority();
        // Loads the decoder module on the first decoder: here, not on the main thread.
        std::string openError;
        const std::unique_ptr<H264Decoding> decoding = H264Decoding::open(options.sliceThreads, &openError);
        if (!decoding) {
            static std::once_flag warned;
            std::call_once(warned, [&] { qWarning("video: no H.264 decoder (%s); the booth shows no picture", openError.c_str()); });
        }
        ImagePool pool;
        uint64_t sequence = 0;
        int64_t convertNs = 0;
        std::shared_ptr<ClipRing> ring;
        std::function<void(const VideoFrame &)> frameTap;
        uint64_t tapSeen = 0;
        const H264Decoding::UnitTap unitTap = [&](std::span<const uint8_t> unit, int64_t stamp) {
            if (ring)
                ring->push(unit, stamp);
        };
        const auto sink = [&](const H264Decoding::Picture &f, int64_t stamp) {
            ++sequence;
            if (ring)
                ring->setPictureSize(QSize(f.width, f.height));
            const bool display = mailbox->hasDisplay();
            if (!display && !frameTap)
                return; // nobody shows it: skip the conversion
            QImage img = pool.acquire(f.width, f.height);
            if (img.isNull())
                return;
            const int64_t t0 = videoClockNs();
            if (!f.convertTo(img.bits(), static_cast<int>(img.bytesPerLine())))
                return;
            convertNs += videoClockNs() - t0;
            pool.keep(img);
            VideoFrame frame{std::move(img), stamp, videoClockNs(), sequence};
            if (frameTap)
                frameTap(frame);
            if (display)
                mailbox->put(std::move(frame));
        };
        int64_t lastArrival = 0; // of the last chunk that started a burst
        int64_t pace = 0;        // smoothed gap between bursts, 0 while unknown
        for (;;) {
            Command cmd;
            {
                std::unique_lock lock(mutex);
                if (queue.empty() && !stopping)
                    waitForWork(lock, lastArrival, pace);
                if (stopping)
                    break;
                cmd = std::move(queue.front());
                queue.pop_front();
                queued.store(queue.size(), std::memory_order_release);
                queuedBytes -= static_cast<size_t>(cmd.bytes.size());
                busy = true;
                ring = this->ring;
                if (tapSeen != tapVersion) {
                    frameTap = tap;
                    tapSeen = tapVersion;
                }
            }
            if (cmd.kind == Command::Chunk) {
                const int64_t gap = cmd.stamp - lastArrival;
                if (lastArrival == 0 || gap >= kMinPaceNs) {
                    if (lastArrival != 0 && gap <= kMaxPaceNs)
                        pace = pace ? (pace * 7 + gap) / 8 : gap;
                    else if (lastArrival != 0)
                        pace = 0; // the stream paused: no spinning until it has a pace again
                    lastArrival = cmd.stamp;
                }
            }
            space.notify_all();
            if (!decoding) {
                // Nothing to decode with: the chunks are taken and dropped.
            } else if (cmd.kind == Command::Reset) {
                decoding->reset();
                if (ring)
                    ring->streamReset();
            } else {
                decoding->decodeChunk(std::span(reinterpret_cast<const uint8_t *>(cmd.bytes.constData()), static_cast<size_t>(cmd.bytes.size())), cmd.stamp, sink, unitTap);
            }
            std::lock_guard lock(mutex);
            busy = false;
            if (decoding)
                decoding->counters(worker);
            worker.convertNanos = convertNs;
        }
    }
};

VideoDecoderPlugin::VideoDecoderPlugin()
    : VideoDecoderPlugin(Options{})
{
}

VideoDecoderPlugin::VideoDecoderPlugin(Options options)
    : d(std::make_unique<Impl>())
{
    d->options = options;
    d->thread = std::thread([impl = d.get()] { impl->run(); });
}

VideoDecoderPlugin::~VideoDecoderPlugin()
{
    release();
}

void VideoDecoderPlugin::setWidth(int width)
{
    if (width == d->size.width() || width <= 0)
        return;
    d->size.setWidth(width);
    d->push(Command{Command::Reset, {}, 0});
}

void VideoDecoderPlugin::setHeight(int height)
{
    if (height == d->size.height() || height <= 0)
        return;
    d->size.setHeight(height);
    d->push(Command{Command::Reset, {}, 0});
}

QSize VideoDecoderPlugin::size() const
{
    return d->size;
}

bool VideoDecoderPlugin::attach(VideoFrameItem *item)
{
    if (isReleased() || !item)
        return false;
    if (d->item != item)
        detach();
    d->item = item;
    item->setSource(d->mailbox);
    if (!d->boosted) {
        d->boosted = true;
        MainThreadBoost::acquire();
    }
    return true;
}

void VideoDecoderPlugin::detach()
{
    // The element may have been bound to another decoder since; leave that binding alone.
    if (d->item && d->item->source() == d->mailbox.get())
        d->item->setSource(nullptr);
    d->item = nullptr;
    if (d->boosted) {
        d->boosted = false;
        MainThreadBoost::release();
    }
}

VideoFrameItem *VideoDecoderPlugin::attachedItem() const
{
    return d->item;
}

std::shared_ptr<FrameMailbox> VideoDecoderPlugin::output() const
{
    return d->mailbox;
}

void VideoDecoderPlugin::decode(const QByteArray &chunk)
{
    if (chunk.isEmpty())
        return;
    d->push(Command{Command::Chunk, chunk, videoClockNs()});
}

void VideoDecoderPlugin::release()
{
    {
        std::lock_guard lock(d->mutex);
        if (d->released)
            return;
        d->released = true;
        d->stopping = true;
        d->queue.clear();
        d->queued = 0;
        d->queuedBytes = 0;
    }
    d->wake.notify_all();
    d->space.notify_all();
    if (d->thread.joinable())
        d->thread.join();
    if (d->item && d->item->source() == d->mailbox.get()) {
        d->item->setSource(nullptr);
        d->item->clear();
    }
    d->item = nullptr;
    if (d->boosted) {
        d->boosted = false;
        MainThreadBoost::release();
    }
    d->mailbox->clear();
}

bool VideoDecoderPlugin::isReleased() const
{
    std::lock_guard lock(d->mutex);
    return d->released;
}

bool VideoDecoderPlugin::isIdle() const
{
    std::lock_guard lock(d->mutex);
    return d->queue.empty() && !d->busy;
}

VideoDecoderStats VideoDecoderPlugin::stats() const
{
    VideoDecoderStats s;
    {
        std::lock_guard lock(d->mutex);
        s = d->worker;
        s.chunks = d->chunks;
        s.bytes = d->bytes;
        s.queuedChunks = d->queue.size();
    }
    s.framesDropped = d->mailbox->dropped();
    s.framesDelivered = d->mailbox->delivered();
    return s;
}

void VideoDecoderPlugin::setFrameTap(std::function<void(const VideoFrame &)> tap)
{
    std::lock_guard lock(d->mutex);
    d->tap = std::move(tap);
    ++d->tapVersion;
}

void VideoDecoderPlugin::setClipRing(std::shared_ptr<ClipRing> ring)
{
    std::lock_guard lock(d->mutex);
    d->ring = std::move(ring);
}
