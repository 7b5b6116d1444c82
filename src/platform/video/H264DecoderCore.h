#pragma once
// libavcodec H.264 decoding of chunks in arrival order, on whichever thread calls it.
// Low-delay settings: no frame threading (it holds frames back), slice threads at most,
// AV_CODEC_FLAG_LOW_DELAY, and whole access units as packets (see H264AccessUnitSplitter).
// Pictures that would show damage from a missing reference (a stream joined mid-GOP) are
// not output; the picture starts again at the next key frame.
//
// Plain C++ (no Qt) so the fuzz target can compile it alone.
#include "platform/video/H264AccessUnitSplitter.h"

#include <cstdint>
#include <functional>
#include <span>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

class H264DecoderCore
{
public:
    // `frame` is valid only during the call; `stamp` is the stamp of the chunk that
    // completed its access unit.
    using FrameSink = std::function<void(const AVFrame *frame, int64_t stamp)>;

    // Pictures above this many pixels are refused (a damaged header must not make us
    // allocate gigabytes).
    static constexpr int64_t kMaxPixels = 4096LL * 2304LL;

    // sliceThreads: 1 decodes on the calling thread only.
    explicit H264DecoderCore(int sliceThreads = 1);
    ~H264DecoderCore();
    H264DecoderCore(const H264DecoderCore &) = delete;
    H264DecoderCore &operator=(const H264DecoderCore &) = delete;

    // libavcodec reports every damaged unit on stderr; the app keeps no such log.
    static void quietLibraryLog();

    bool isOpen() const { return m_ctx != nullptr; }
    // `unitTap`, when set, sees every access unit before it is decoded.
    using UnitTap = std::function<void(std::span<const uint8_t> unit, int64_t stamp)>;
    void decodeChunk(std::span<const uint8_t> chunk, int64_t stamp, const FrameSink &sink, const UnitTap &unitTap = {});
    // Drop references and any half-received unit: the next picture is a key frame's.
    void reset();

    uint64_t framesDecoded() const { return m_frames; }
    uint64_t packets() const { return m_packets; }
    uint64_t decodeErrors() const { return m_errors; }
    // Wall time spent inside libavcodec, in nanoseconds.
    int64_t decodeNanos() const { return m_decodeNs; }
    const H264AccessUnitSplitter &splitter() const { return m_splitter; }

private:
    void decodeUnit(std::span<const uint8_t> unit, int64_t stamp, const FrameSink &sink);

    AVCodecContext *m_ctx = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    H264AccessUnitSplitter m_splitter;
    uint64_t m_frames = 0;
    uint64_t m_packets = 0;
    uint64_t m_errors = 0;
    int64_t m_decodeNs = 0;
};
