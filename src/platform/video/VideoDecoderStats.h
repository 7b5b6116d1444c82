#pragma once
#include <cstddef>
#include <cstdint>

// Counters of one decoder, a consistent snapshot.
struct VideoDecoderStats
{
    uint64_t chunks = 0;           // chunks given to decode()
    uint64_t bytes = 0;
    uint64_t framesDecoded = 0;
    uint64_t framesDropped = 0;    // replaced at the hand-off before the display took them
    uint64_t framesDelivered = 0;  // taken by the display
    uint64_t decodeErrors = 0;
    uint64_t misalignedChunks = 0; // whole-unit chunks that turned out to be cut short
    uint64_t discardedBytes = 0;   // bytes outside any usable unit (garbage, mid-unit joins)
    int64_t decodeNanos = 0;       // spent in libavcodec
    int64_t convertNanos = 0;      // spent converting to RGBA
    size_t queuedChunks = 0;       // waiting for the decoder thread
    bool chunksAreUnits = false;   // the sender was recognised as sending whole units

    double meanDecodeMs() const { return framesDecoded ? decodeNanos / 1e6 / static_cast<double>(framesDecoded) : 0.0; }
};
