#pragma once
// The H.264 decoder plugin: chunks in, pictures out to a bound VideoFrameItem.
//
// Chunks are decoded strictly in arrival order on a thread of the plugin's own; the caller
// only queues them. Decoded pictures are converted to RGBA on that thread and handed off
// through a one-slot mailbox (newest wins), and only while a picture element is bound.
// An announced size that differs from the previous one starts a new stream (the decoder
// forgets its references) without touching the binding.
//
// Threads: decode() from any thread; everything else on the main thread.
#include "platform/video/VideoDecoderStats.h"
#include "platform/video/VideoFrame.h"

#include <QByteArray>
#include <QSize>

#include <functional>
#include <memory>

class ClipRing;
class FrameMailbox;
class VideoFrameItem;

class VideoDecoderPlugin
{
public:
    struct Options
    {
        int sliceThreads = 1;          // libavcodec slice threads; frame threads are never used
        size_t maxQueuedChunks = 256;  // decode() waits beyond this (the decoder is behind)
        size_t maxQueuedBytes = 32u << 20;
    };

    VideoDecoderPlugin();
    explicit VideoDecoderPlugin(Options options);
    ~VideoDecoderPlugin();
    VideoDecoderPlugin(const VideoDecoderPlugin &) = delete;
    VideoDecoderPlugin &operator=(const VideoDecoderPlugin &) = delete;

    void setWidth(int width);
    void setHeight(int height);
    QSize size() const;

    // Binds the picture element (nullptr: none). Returns whether a picture will be shown.
    bool attach(VideoFrameItem *item);
    void detach();
    VideoFrameItem *attachedItem() const;
    std::shared_ptr<FrameMailbox> output() const;

    // Any thread. Queues one chunk; returns at once unless the queue is full.
    void decode(const QByteArray &chunk);
    // Stops the thread, drops queued chunks, unbinds and clears the picture. Final.
    void release();
    bool isReleased() const;

    // Nothing queued and nothing being decoded.
    bool isIdle() const;
    VideoDecoderStats stats() const;

    // Every converted picture, on the decoder thread, before the hand-off (tests, tools).
    // Taken by the decoder thread from its next chunk on.
    void setFrameTap(std::function<void(const VideoFrame &)> tap);
    // Every access unit, and the decoded size, also go to this ring (the play's clip), from
    // the decoder thread's next chunk on.
    void setClipRing(std::shared_ptr<ClipRing> ring);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
