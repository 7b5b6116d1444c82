#pragma once
// One decoded picture on its way from the decoder thread to the screen.
#include <QImage>

#include <chrono>
#include <cstdint>

struct VideoFrame
{
    QImage image;           // RGBA8888, the picture's own size
    int64_t arrivalNs = 0;  // videoClockNs() when the chunk that completed it arrived
    int64_t readyNs = 0;    // videoClockNs() when it was handed off
    uint64_t sequence = 0;  // 1, 2, … per decoded picture of one decoder
};

// The one clock of the video path (monotonic, nanoseconds).
inline int64_t videoClockNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
