#pragma once
// Converts decoded pictures (any libavcodec pixel format) to 8-bit RGBA with libswscale,
// honouring the picture's colour range and matrix. Plain C++.
#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;

class YuvToRgba
{
public:
    YuvToRgba() = default;
    ~YuvToRgba();
    YuvToRgba(const YuvToRgba &) = delete;
    YuvToRgba &operator=(const YuvToRgba &) = delete;

    // Writes frame->width x frame->height RGBA pixels to `dst` (rows `stride` bytes apart), and
    // nothing outside them.
    bool convert(const AVFrame *frame, uint8_t *dst, int stride);

private:
    SwsContext *m_sws = nullptr;
    int m_w = 0, m_h = 0, m_fmt = -1, m_space = -1, m_range = -1;
    // swscale writes whole blocks of pixels: pictures of other widths land here first.
    std::vector<uint8_t> m_scratch;
};
