/*
 * Feeds stream chunks through the splitter and decodes each access unit it yields, handing
 * pictures to the caller's sink before decodeChunk() returns. One chunk may yield no unit, one or
 * several. The context, frame and packet are reused from call to call without a lock, so calls on
 * one object must not overlap.
 */
#include "platform/video/H264DecoderCore.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <chrono>

namespace {
int64_t nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

void H264DecoderCore::quietLibraryLog()
{
    av_log_set_level(AV_LOG_QUIET);
}

H264DecoderCore::H264DecoderCore(int sliceThreads)
{
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return;
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return;
    // Zero would let libavcodec pick the thread count itself, so anything below 1 becomes 1.
    ctx->thread_count = sliceThreads < 1 ? 1 : sliceThreads;
    ctx->thread_type = FF_THREAD_SLICE;
    ctx->flags |= AV_CODEC_FLAG_LOW_DELAY;
    ctx->flags &= ~AV_CODEC_FLAG_OUTPUT_CORRUPT;
    ctx->max_pixels = kMaxPixels;
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return;
    }
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_frame || !m_packet) {
        avcodec_free_context(&ctx);
        return;
    }
    // Set last, so isOpen() is true only when the context, frame and packet all exist. After a
    // failure decodeChunk() does nothing.
    m_ctx = ctx;
}

H264DecoderCore::~H264DecoderCore()
{
    avcodec_free_context(&m_ctx);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
}

void H264DecoderCore::reset()
{
    m_splitter.reset();
    if (m_ctx)
        avcodec_flush_buffers(m_ctx);
}

void H264DecoderCore::decodeChunk(std::span<const uint8_t> chunk, int64_t stamp, const FrameSink &sink, const UnitTap &unitTap)
{
    if (!m_ctx)
        return;
    m_splitter.feed(chunk, stamp, [&](std::span<const uint8_t> unit, int64_t unitStamp) {
        if (unitTap)
            unitTap(unit, unitStamp);
        decodeUnit(unit, unitStamp, sink);
    });
}

void H264DecoderCore::decodeUnit(std::span<const uint8_t> unit, int64_t stamp, const FrameSink &sink)
{
    if (unit.size() > static_cast<size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return;
    // Not reference counted: libavcodec copies the bytes into a padded buffer of its own.
    m_packet->data = const_cast<uint8_t *>(unit.data());
    m_packet->size = static_cast<int>(unit.size());
    m_packet->pts = stamp;
    m_packet->dts = stamp;
    ++m_packets;
    int64_t spent = 0;
    int64_t t0 = nowNs();
    int rc = avcodec_send_packet(m_ctx, m_packet);
    spent += nowNs() - t0;
    // The bytes belong to the splitter, which erases them after this call, so the packet must not
    // keep pointing at them.
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (rc < 0 && rc != AVERROR(EAGAIN))
        ++m_errors;
    // Taking frames until none is left makes room in the decoder for the next packet.
    for (;;) {
        t0 = nowNs();
        rc = avcodec_receive_frame(m_ctx, m_frame);
        spent += nowNs() - t0;
        if (rc < 0)
            break;
        ++m_frames;
        // The time is booked before the sink runs and the clock is read afresh afterwards, so the
        // sink's own work is not counted as decoding.
        m_decodeNs += spent;
        spent = 0;
        // With no reordering the frame's pts is the packet's; fall back to the call's.
        const int64_t frameStamp = m_frame->pts != AV_NOPTS_VALUE ? m_frame->pts : stamp;
        if (sink)
            sink(m_frame, frameStamp);
        av_frame_unref(m_frame);
    }
    m_decodeNs += spent;
    // EAGAIN only means that more input is needed, the normal end of this loop.
    if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF)
        ++m_errors;
}
