#include "platform/video/VideoDecoderPlugin.h"

#include "platform/video/FrameMailbox.h"
#include "platform/video/H264DecoderCore.h"
#include "platform/video/VideoFrameItem.h"
#include "platform/video/YuvToRgba.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QPointer>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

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
    QSize size{640, 480};
    std::function<void(const VideoFrame &)> tap;

    mutable std::mutex mutex;
    std::condition_variable wake;   // the worker: work or stop
    std::condition_variable space;  // decode(): room in the queue or stop
    std::deque<Command> queue;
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
        wake.notify_one();
    }

    void run()
    {
        H264DecoderCore::quietLibraryLog();
        H264DecoderCore core(options.sliceThreads);
        YuvToRgba converter;
        ImagePool pool;
        uint64_t sequence = 0;
        int64_t convertNs = 0;
        const auto sink = [&](const AVFrame *f, int64_t stamp) {
            ++sequence;
            const bool display = mailbox->hasDisplay();
            if (!display && !tap)
                return; // nobody shows it: skip the conversion
            QImage img = pool.acquire(f->width, f->height);
            if (img.isNull())
                return;
            const int64_t t0 = videoClockNs();
            if (!converter.convert(f, img.bits(), static_cast<int>(img.bytesPerLine())))
                return;
            convertNs += videoClockNs() - t0;
            pool.keep(img);
            VideoFrame frame{std::move(img), stamp, videoClockNs(), sequence};
            if (tap)
                tap(frame);
            if (display)
                mailbox->put(std::move(frame));
        };
        for (;;) {
            Command cmd;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (stopping)
                    break;
                cmd = std::move(queue.front());
                queue.pop_front();
                queuedBytes -= static_cast<size_t>(cmd.bytes.size());
                busy = true;
            }
            space.notify_all();
            if (cmd.kind == Command::Reset)
                core.reset();
            else
                core.decodeChunk(std::span(reinterpret_cast<const uint8_t *>(cmd.bytes.constData()), static_cast<size_t>(cmd.bytes.size())), cmd.stamp, sink);
            std::lock_guard lock(mutex);
            busy = false;
            worker.framesDecoded = core.framesDecoded();
            worker.decodeErrors = core.decodeErrors();
            worker.decodeNanos = core.decodeNanos();
            worker.convertNanos = convertNs;
            worker.misalignedChunks = core.splitter().misalignedChunks();
            worker.discardedBytes = core.splitter().discardedBytes();
            worker.chunksAreUnits = core.splitter().chunksAreUnits();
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
    return true;
}

void VideoDecoderPlugin::detach()
{
    // The element may have been bound to another decoder since; leave that binding alone.
    if (d->item && d->item->source() == d->mailbox.get())
        d->item->setSource(nullptr);
    d->item = nullptr;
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
}
