#pragma once
// The decoder thread's view of H.264 decoding. The implementation (libavcodec, libswscale and
// their ~90 libraries) lives in a module loaded by the first decoder, so a session that never
// shows video maps none of it, and the start-up loads none of it.
#include "platform/video/VideoDecoderStats.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

class H264Decoding
{
public:
    // A decoded picture, valid only during the sink's call.
    class Picture
    {
    public:
        int width = 0;
        int height = 0;
        // Writes width x height RGBA pixels to `dst`, rows `stride` bytes apart.
        virtual bool convertTo(uint8_t *dst, int stride) const = 0;

    protected:
        ~Picture() = default;
    };
    using PictureSink = std::function<void(const Picture &picture, int64_t stamp)>;
    // Sees every access unit before it is decoded.
    using UnitTap = std::function<void(std::span<const uint8_t> unit, int64_t stamp)>;

    virtual ~H264Decoding() = default;
    virtual void decodeChunk(std::span<const uint8_t> chunk, int64_t stamp, const PictureSink &sink, const UnitTap &tap) = 0;
    // Drop references and any half-received unit: the next picture is a key frame's.
    virtual void reset() = 0;
    // Fills the decoder's own counters of `stats` (decoded, errors, time, the splitter's).
    virtual void counters(VideoDecoderStats &stats) const = 0;

    // Loads the module on the first call (any thread). nullptr, with the reason, when the
    // module or its decoder cannot be had.
    static std::unique_ptr<H264Decoding> open(int sliceThreads, std::string *error);
};
