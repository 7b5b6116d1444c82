#pragma once
// Converts decoded pictures (any libavcodec pixel format) to 8-bit RGBA with libswscale,
// honouring the picture's colour range and matrix. Plain C++.
#include <cstdint>

struct AVFrame;
struct SwsContext;

class YuvToRgba
{
public:
    YuvToRgba() = default;
    ~YuvToRgba();
    YuvToRgba(const YuvToRgba &) = delete;
    YuvToRgba &operator=(const YuvToRgba &) = delete;

    // Writes frame->width x frame->height RGBA pixels to `dst` (rows `stride` bytes apart).
    bool convert(const AVFrame *frame, uint8_t *dst, int stride);

private:
    SwsContext *m_sws = nullptr;
    int m_w = 0, m_h = 0, m_fmt = -1, m_space = -1, m_range = -1;
};
