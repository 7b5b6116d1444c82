// The H.264 module (libcatchova_h264.so): libavcodec's decoder and libswscale's conversion
// behind the decoder thread's interface. Loaded by H264Decoding::open.
#include "platform/video/H264DecoderCore.h"
#include "platform/video/H264Decoding.h"
#include "platform/video/YuvToRgba.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <QtGlobal>

namespace {

// Holds only a pointer to the frame and a reference to the converter, so building one per picture
// copies no pixels. It is usable only while both outlive it, which is why the interface limits it
// to the sink's call.
class FramePicture final : public H264Decoding::Picture
{
public:
    FramePicture(const AVFrame *frame, YuvToRgba &converter)
        : m_frame(frame)
        , m_converter(converter)
    {
        width = frame->width;
        height = frame->height;
    }
    // The conversion runs only when the sink asks for it; a sink that returns early costs nothing
    // here.
    bool convertTo(uint8_t *dst, int stride) const override { return m_converter.convert(m_frame, dst, stride); }

private:
    const AVFrame *m_frame;
    YuvToRgba &m_converter;
};

// Joins the decoding core to one converter that is kept as a member and lent to each picture in
// turn.
class LibavDecoding final : public H264Decoding
{
public:
    explicit LibavDecoding(int sliceThreads)
        : m_core(sliceThreads)
    {
    }
    bool isOpen() const { return m_core.isOpen(); }

    void decodeChunk(std::span<const uint8_t> chunk, int64_t stamp, const PictureSink &sink, const UnitTap &tap) override
    {
        m_core.decodeChunk(chunk, stamp, [&](const AVFrame *frame, int64_t frameStamp) {
            // Calling an empty std::function would throw, so pictures are dropped when no sink was
            // given. The FramePicture is a temporary and is gone once the sink returns.
            if (sink)
                sink(FramePicture(frame, m_converter), frameStamp);
        }, tap);
    }
    void reset() override { m_core.reset(); }
    void counters(VideoDecoderStats &stats) const override
    {
        // Sets just these six fields. The others in `stats`, such as convertNanos, stay as the
        // caller left them.
        stats.framesDecoded = m_core.framesDecoded();
        stats.decodeErrors = m_core.decodeErrors();
        stats.decodeNanos = m_core.decodeNanos();
        stats.misalignedChunks = m_core.splitter().misalignedChunks();
        stats.discardedBytes = m_core.splitter().discardedBytes();
        stats.chunksAreUnits = m_core.splitter().chunksAreUnits();
    }

private:
    H264DecoderCore m_core;
    YuvToRgba m_converter;
};

} // namespace

// nullptr when libavcodec has no H.264 decoder or cannot open one.
extern "C" Q_DECL_EXPORT H264Decoding *catchova_h264_open(int sliceThreads)
{
    H264DecoderCore::quietLibraryLog();
    auto decoding = std::make_unique<LibavDecoding>(sliceThreads);
    // A raw pointer crosses the C entry point, so the caller takes ownership and must delete it. A
    // decoder that did not open is destroyed here by the unique_ptr.
    return decoding->isOpen() ? decoding.release() : nullptr;
}
