// Arbitrary chunks into the H.264 decoder plugin's core: the splitter, libavcodec and the
// RGBA conversion. Input: repeated [length byte][that many bytes]; length 0 resets the
// decoder (a new stream), so resets meet half-received units too.
#include "platform/video/H264DecoderCore.h"
#include "platform/video/YuvToRgba.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = [] {
        H264DecoderCore::quietLibraryLog();
        return true;
    }();
    (void)quiet;
    H264DecoderCore core;
    YuvToRgba converter;
    std::vector<uint8_t> rgba;
    const auto sink = [&](const AVFrame *f, int64_t) {
        rgba.resize(static_cast<size_t>(f->width) * static_cast<size_t>(f->height) * 4);
        converter.convert(f, rgba.data(), f->width * 4);
    };
    size_t pos = 0;
    int64_t stamp = 0;
    while (pos < size) {
        // Lengths up to 255 * 16 bytes, so whole pictures fit in one chunk.
        const size_t len = static_cast<size_t>(data[pos++]) * 16;
        if (len == 0) {
            core.reset();
            continue;
        }
        const size_t n = len < size - pos ? len : size - pos;
        core.decodeChunk({data + pos, n}, ++stamp, sink);
        pos += n;
    }
    return 0;
}
