/*
 * Turns a decoded frame into RGBA rows of the same size through a cached swscale context.
 * convert() rebuilds the context when the frame's size, format, matrix or range differs from the
 * last one, then scales either straight into the caller's buffer or into m_scratch, from which the
 * exact rows are copied. The cache and scratch buffer are unlocked members, so calls on one object
 * must not overlap.
 */
#include "platform/video/YuvToRgba.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace {
constexpr int kBlockPixels = 32;
constexpr size_t kTailBytes = 256;
}

YuvToRgba::~YuvToRgba()
{
    sws_freeContext(m_sws);
}

bool YuvToRgba::convert(const AVFrame *frame, uint8_t *dst, int stride)
{
    if (!frame || frame->width <= 0 || frame->height <= 0 || !dst)
        return false;
    // The raw frame format is compared, not the one substituted below, so a steady stream of
    // J-format frames keeps its context.
    const bool changed = !m_sws || frame->width != m_w || frame->height != m_h || frame->format != m_fmt
        || frame->colorspace != m_space || frame->color_range != m_range;
    if (changed) {
        sws_freeContext(m_sws);
        m_sws = nullptr;
        auto fmt = static_cast<AVPixelFormat>(frame->format);
        bool fullRange = frame->color_range == AVCOL_RANGE_JPEG;
        // The J formats are full-range 4:2:0 under an old name.
        if (fmt == AV_PIX_FMT_YUVJ420P) {
            fmt = AV_PIX_FMT_YUV420P;
            fullRange = true;
        } else if (fmt == AV_PIX_FMT_YUVJ422P) {
            fmt = AV_PIX_FMT_YUV422P;
            fullRange = true;
        } else if (fmt == AV_PIX_FMT_YUVJ444P) {
            fmt = AV_PIX_FMT_YUV444P;
            fullRange = true;
        }
        m_sws = sws_getContext(frame->width, frame->height, fmt, frame->width, frame->height, AV_PIX_FMT_RGBA,
                               SWS_BILINEAR, nullptr, nullptr, nullptr);
        // With m_sws null, the next call counts as changed and tries again, whatever the
        // remembered values say.
        if (!m_sws)
            return false;
        int space = SWS_CS_DEFAULT;
        switch (frame->colorspace) {
        case AVCOL_SPC_BT709: space = SWS_CS_ITU709; break;
        case AVCOL_SPC_BT2020_NCL:
        case AVCOL_SPC_BT2020_CL: space = SWS_CS_BT2020; break;
        case AVCOL_SPC_SMPTE240M: space = SWS_CS_SMPTE240M; break;
        case AVCOL_SPC_FCC: space = SWS_CS_FCC; break;
        default: break;
        }
        const int *coefs = sws_getCoefficients(space);
        // The output is full range whatever the input was. The last three values leave the picture
        // as it is: brightness 0, and contrast and saturation 1.0 in 16.16 fixed point.
        sws_setColorspaceDetails(m_sws, coefs, fullRange ? 1 : 0, sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        m_w = frame->width;
        m_h = frame->height;
        m_fmt = frame->format;
        m_space = frame->colorspace;
        m_range = frame->color_range;
    }
    // Its SIMD paths write rows in blocks and may run past a row's end, and past the picture at
    // the last row: only a picture whose rows are whole blocks goes straight to `dst`.
    const bool direct = frame->width % kBlockPixels == 0 && stride == frame->width * 4;
    // Rounds up to whole blocks with at least one spare pixel: width 1080 gives 34 blocks, 1088
    // pixels or 4352 bytes, against 4320 bytes of picture. The extra row and kTailBytes take what
    // is written past the last row.
    const int scratchStride = (frame->width + kBlockPixels) / kBlockPixels * kBlockPixels * 4;
    if (!direct)
        m_scratch.resize(size_t(scratchStride) * size_t(frame->height + 1) + kTailBytes);
    uint8_t *dstPlanes[4] = {direct ? dst : m_scratch.data(), nullptr, nullptr, nullptr};
    const int dstStrides[4] = {direct ? stride : scratchStride, 0, 0, 0};
    const int rows = sws_scale(m_sws, frame->data, frame->linesize, 0, frame->height, dstPlanes, dstStrides);
    // A short count or a negative error code both fail; on the direct path `dst` may already be
    // partly written.
    if (rows != frame->height)
        return false;
    if (!direct)
        for (int y = 0; y < rows; ++y)
            memcpy(dst + size_t(y) * size_t(stride), m_scratch.data() + size_t(y) * size_t(scratchStride), size_t(frame->width) * 4);
    return true;
}
