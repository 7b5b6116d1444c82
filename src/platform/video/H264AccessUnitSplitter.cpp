#include "platform/video/H264AccessUnitSplitter.h"

#include <algorithm>
#include <cstring>

namespace {

enum : int { NalSlice = 1, NalIdr = 5, NalSei = 6, NalSps = 7, NalPps = 8, NalAud = 9 };

bool isVcl(int type) { return type >= 1 && type <= 5; }

// Position of the next 00 00 01 at or after `from`, or `size` when there is none.
size_t findStartCode(const uint8_t *buf, size_t from, size_t size)
{
    size_t i = from + 2;
    while (i < size) {
        const void *hit = std::memchr(buf + i, 1, size - i);
        if (!hit)
            return size;
        i = static_cast<size_t>(static_cast<const uint8_t *>(hit) - buf);
        if (buf[i - 1] == 0 && buf[i - 2] == 0)
            return i - 2;
        ++i;
    }
    return size;
}

// Whether the unit whose header byte is at `hdr` opens an access unit. Needs the header
// byte and, for slices, the first byte after it; returns -1 when those are not there yet.
int opensAccessUnit(const uint8_t *buf, size_t hdr, size_t size)
{
    if (hdr >= size)
        return -1;
    const int type = buf[hdr] & 0x1f;
    if (type == NalSlice || type == NalIdr) {
        if (hdr + 1 >= size)
            return -1;
        // first_mb_in_slice is ue(v); a leading 1 bit means 0, the first slice of a picture.
        return (buf[hdr + 1] & 0x80) ? 1 : 0;
    }
    return (type == NalSei || type == NalSps || type == NalPps || type == NalAud || (type >= 14 && type <= 18)) ? 1 : 0;
}

} // namespace

bool H264AccessUnitSplitter::startsAccessUnit(std::span<const uint8_t> bytes)
{
    size_t hdr = 0;
    if (bytes.size() >= 3 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1)
        hdr = 3;
    else if (bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 1)
        hdr = 4;
    else
        return false;
    return opensAccessUnit(bytes.data(), hdr, bytes.size()) == 1;
}

void H264AccessUnitSplitter::reset()
{
    m_buf.clear();
    m_stamps.clear();
    m_scan = 0;
    m_synced = false;
    m_hasVcl = false;
    m_tailPassed = false;
    m_prevChunkOpened = false;
}

void H264AccessUnitSplitter::feed(std::span<const uint8_t> chunk, int64_t stamp, const Sink &sink)
{
    if (chunk.empty())
        return;
    const bool opens = startsAccessUnit(chunk);
    if (m_tailPassed) {
        m_tailPassed = false;
        if (opens) {
            m_streak = std::min(m_streak + 1, 1 << 20);
        } else {
            // The unit passed on last time was cut short; the rest of it is useless now.
            ++m_misaligned;
            m_streak = 0;
            m_synced = false;
        }
    } else if (m_synced && m_hasVcl) {
        // Whole-unit evidence: the held picture began with the previous chunk and ends with
        // it. A chunk that merely starts on a boundary proves nothing; cut streams do that.
        m_streak = (opens && m_prevChunkOpened) ? std::min(m_streak + 1, 1 << 20) : 0;
    }
    m_prevChunkOpened = opens;

    m_buf.insert(m_buf.end(), chunk.begin(), chunk.end());
    m_stamps.emplace_back(m_buf.size(), stamp);
    scan(sink);

    if (m_buf.size() > kMaxUnitBytes) {
        drop(m_buf.size());
        m_synced = false;
        m_hasVcl = false;
        m_streak = 0;
        return;
    }
    // Without a slice there is nothing to show yet (and libavcodec refuses a packet with no
    // picture): parameter sets or a delimiter on their own wait for the picture's chunk.
    if (m_synced && m_hasVcl && chunksAreUnits()) {
        emitUpTo(m_buf.size(), sink);
        m_hasVcl = false;
        m_tailPassed = true;
    }
}

void H264AccessUnitSplitter::scan(const Sink &sink)
{
    size_t from = m_scan;
    for (;;) {
        const size_t size = m_buf.size();
        size_t p = findStartCode(m_buf.data(), from, size);
        if (p >= size) {
            // Keep two bytes: a start code may straddle this chunk and the next.
            m_scan = size >= 2 ? size - 2 : 0;
            if (!m_synced && m_scan > 0) {
                drop(m_scan);
                m_scan = 0;
            }
            return;
        }
        const int opens = opensAccessUnit(m_buf.data(), p + 3, size);
        if (opens < 0) {
            m_scan = p;
            if (!m_synced && p > 0) {
                drop(p);
                m_scan = 0;
            }
            return;
        }
        const bool vcl = isVcl(m_buf[p + 3] & 0x1f);
        // The zero byte of a four-byte start code belongs to the unit it opens.
        const size_t cut = (p > 0 && m_buf[p - 1] == 0) ? p - 1 : p;
        if (!m_synced) {
            if (opens) {
                drop(cut);
                p -= cut;
                m_synced = true;
                m_hasVcl = vcl;
            }
        } else if (opens && m_hasVcl) {
            emitUpTo(cut, sink);
            p -= cut;
            m_hasVcl = vcl;
        } else if (vcl) {
            m_hasVcl = true;
        }
        from = p + 3;
    }
}

void H264AccessUnitSplitter::emitUpTo(size_t end, const Sink &sink)
{
    if (end == 0)
        return;
    sink(std::span<const uint8_t>(m_buf.data(), end), stampAt(end - 1));
    const uint64_t before = m_discarded;
    drop(end);
    m_discarded = before; // passed on, not discarded
}

void H264AccessUnitSplitter::drop(size_t n)
{
    if (n == 0)
        return;
    m_discarded += n;
    m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(n));
    while (!m_stamps.empty() && m_stamps.front().first <= n)
        m_stamps.pop_front();
    for (auto &s : m_stamps)
        s.first -= n;
    m_scan = m_scan > n ? m_scan - n : 0;
}

int64_t H264AccessUnitSplitter::stampAt(size_t offset) const
{
    for (const auto &s : m_stamps) {
        if (s.first > offset)
            return s.second;
    }
    return m_stamps.empty() ? 0 : m_stamps.back().second;
}
