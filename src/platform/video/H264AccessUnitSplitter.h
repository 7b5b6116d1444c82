#pragma once
// Cuts an H.264 Annex B byte stream that arrives in chunks into access units.
//
// A unit is known to be complete only when the next one starts, which would hold every
// frame back until the following chunk. A sender that puts whole access units in each
// chunk is recognised once a chunk that began with a picture's first unit is followed by
// a chunk that begins another; from then on each chunk's last unit is passed on at once,
// so only a connection's first picture waits. A chunk that starts inside a unit ends
// that trust, and the stream is then cut by start codes only, which holds each picture
// until the next one begins: at most one frame of delay.
//
// Plain C++ (no Qt) so the fuzz target can compile it alone.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

class H264AccessUnitSplitter
{
public:
    // One access unit; `data` is valid only during the call. `stamp` is the caller's stamp
    // of the chunk that held the unit's last byte.
    using Sink = std::function<void(std::span<const uint8_t> data, int64_t stamp)>;

    // Chunks seen to be exactly whole units before later chunks are trusted to be whole:
    // only the first picture of a connection waits for the next chunk.
    static constexpr int kTrustAfter = 1;
    // A unit that grows past this without a boundary is dropped (garbage, not video).
    static constexpr size_t kMaxUnitBytes = 8u << 20;

    void feed(std::span<const uint8_t> chunk, int64_t stamp, const Sink &sink);
    // A new stream on the same connection: drop what is buffered, but keep what was
    // learnt about the sender's chunking.
    void reset();

    bool chunksAreUnits() const { return m_streak >= kTrustAfter; }
    uint64_t discardedBytes() const { return m_discarded; }
    // Chunks that began inside a unit after the previous one had been passed on as whole.
    uint64_t misalignedChunks() const { return m_misaligned; }
    size_t pendingBytes() const { return m_buf.size(); }

    // True when `bytes` begins with a start code whose unit opens an access unit.
    static bool startsAccessUnit(std::span<const uint8_t> bytes);

private:
    void scan(const Sink &sink);
    void emitUpTo(size_t end, const Sink &sink);
    void drop(size_t n);
    int64_t stampAt(size_t offset) const;

    std::vector<uint8_t> m_buf;  // the current unit (from its first byte) and what follows
    size_t m_scan = 0;           // where the next start code search begins
    bool m_synced = false;       // m_buf[0] is the first byte of an access unit
    bool m_hasVcl = false;       // the current unit holds a slice already
    bool m_tailPassed = false;   // the last chunk's end was passed on as a whole unit
    bool m_prevChunkOpened = false; // the previous chunk began with a unit that opens a picture
    int m_streak = 0;
    uint64_t m_discarded = 0;
    uint64_t m_misaligned = 0;
    std::deque<std::pair<size_t, int64_t>> m_stamps; // (end offset in m_buf, stamp) per chunk
};
