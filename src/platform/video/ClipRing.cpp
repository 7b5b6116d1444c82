/*
 * Keeps encoded video units in two queues under one mutex: a lead that restarts at each key frame,
 * and a clip that beginPlay() seeds from the lead. push() does the main work: it scans the unit,
 * updates the lead, ends the tail when its time is over, then appends to the clip. A clip that
 * holds anything starts with a key frame, and the steps that shorten or empty it keep that true.
 * Threads blocked in waitFinished() are woken by push() or clear().
 */
#include "platform/video/ClipRing.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {
// Calls f(type, nal) for every NAL unit of an Annex B access unit (start code included).
template<typename F>
void eachNal(std::span<const uint8_t> u, F &&f)
{
    const uint8_t *base = u.data();
    const size_t n = u.size();
    // The offset of the next start code (its first zero) at or after `from`, and its length.
    const auto next = [&](size_t from, size_t *len) -> size_t {
        // The 1 of a start code has two zeros before it, so the search can begin two bytes in. For
        // 00 00 00 01 67 from 0, the 1 is found at 3, the length is 4 and the offset returned is
        // 0.
        size_t p = from + 2;
        while (p < n) {
            const void *one = std::memchr(base + p, 1, n - p);
            if (!one)
                return n;
            p = static_cast<size_t>(static_cast<const uint8_t *>(one) - base);
            if (base[p - 1] == 0 && base[p - 2] == 0) {
                const bool four = p >= from + 3 && base[p - 3] == 0;
                *len = four ? 4 : 3;
                return p - *len + 1;
            }
            ++p;
        }
        return n;
    };
    size_t len = 0;
    size_t at = n >= 3 ? next(0, &len) : n;
    while (at < n) {
        size_t nextLen = 0;
        const size_t following = next(at + len, &nextLen);
        // A start code at the very end has no header byte to read a type from, so it is skipped.
        if (at + len < n)
            f(base[at + len] & 0x1f, u.subspan(at, following - at));
        at = following;
        len = nextLen;
    }
}

size_t sizeOf(const ClipUnit &u)
{
    return static_cast<size_t>(u.bytes.size());
}
}

int64_t Clip::bytes() const
{
    int64_t total = 0;
    for (const ClipUnit &u : units)
        total += u.bytes.size();
    return total;
}

ClipRing::ClipRing(size_t maxBytes)
    : m_max(maxBytes)
{
}

bool ClipRing::isKeyUnit(std::span<const uint8_t> unit)
{
    bool key = false;
    eachNal(unit, [&](int type, std::span<const uint8_t>) {
        if (type == 5)
            key = true;
    });
    return key;
}

void ClipRing::push(std::span<const uint8_t> unit, int64_t arrivalNs)
{
    if (unit.empty())
        return;
    bool key = false;
    QByteArray sps, pps;
    eachNal(unit, [&](int type, std::span<const uint8_t> nal) {
        if (type == 5)
            key = true;
        else if (type == 7)
            sps = QByteArray(reinterpret_cast<const char *>(nal.data()), static_cast<qsizetype>(nal.size()));
        else if (type == 8)
            pps = QByteArray(reinterpret_cast<const char *>(nal.data()), static_cast<qsizetype>(nal.size()));
    });
    ClipUnit u{QByteArray(reinterpret_cast<const char *>(unit.data()), static_cast<qsizetype>(unit.size())), arrivalNs, key};

    // The scan and the copy of the bytes come before the lock, so other threads wait only for the
    // queue updates.
    std::lock_guard lock(m_mutex);
    if (!sps.isEmpty())
        m_sps = sps;
    if (!pps.isEmpty())
        m_pps = pps;

    // The lead: the current group only, whatever the mode (the next play starts from it).
    if (key) {
        m_lead.clear();
        m_leadBytes = 0;
    }
    // Once trimLead() has emptied the lead, units are left out of it until a key frame starts it
    // again.
    if (key || !m_lead.empty()) {
        m_lead.push_back(u);
        m_leadBytes += sizeOf(u);
        trimLead();
    }

    // With a result at 10 s, units stamped up to 13 s join the clip; the first later one ends the
    // tail and is itself left out. If no such unit arrives the mode stays Tail, and a waiter runs
    // to its timeout unless clear() comes first.
    if (m_mode == Mode::Tail && arrivalNs > m_resultNs + kTailNs) {
        m_mode = Mode::Done;
        m_done.notify_all();
    }
    if (m_mode != Mode::Recording && m_mode != Mode::Tail)
        return;
    if (m_clipWaitsKey && !key)
        return;
    m_clipWaitsKey = false;
    if (m_clip.empty() && !key)
        return;
    m_clip.push_back(std::move(u));
    // `u` has been moved from, so the size is read from the stored unit.
    m_clipBytes += sizeOf(m_clip.back());
    // With a bound of 30 MiB, groups of 12, 12 and 7 MiB make 31, so the first goes and 19 remain.
    while (m_clipBytes > m_max && !m_clip.empty())
        dropOldestGroup();
}

void ClipRing::trimLead()
{
    // A group larger than the bound is no clip's start; once a clip is finished the two
    // share the bound.
    const size_t room = m_mode == Mode::Done ? m_max - std::min(m_max, m_clipBytes) : m_max;
    if (m_leadBytes > room) {
        m_lead.clear();
        m_leadBytes = 0;
    }
}

void ClipRing::dropOldestGroup()
{
    // The first unit is a key frame; drop up to the next one.
    do {
        // The front unit is itself a key frame, so one unit goes before the test. The clip must
        // not be empty on entry.
        m_clipBytes -= sizeOf(m_clip.front());
        m_clip.pop_front();
    } while (!m_clip.empty() && !m_clip.front().key);
    ++m_dropped;
    if (m_clip.empty())
        m_clipWaitsKey = true; // the group being filled was the one dropped
}

void ClipRing::setPictureSize(QSize size)
{
    std::lock_guard lock(m_mutex);
    if (size == m_size)
        return;
    // The first size ever reported replaces an invalid one and empties nothing.
    const bool changed = m_size.isValid();
    m_size = size;
    if (!changed)
        return;
    // Another stream: what was kept of the old one cannot go into the same file.
    m_lead.clear();
    m_leadBytes = 0;
    if (m_mode == Mode::Recording || m_mode == Mode::Tail) {
        m_clip.clear();
        m_clipBytes = 0;
    }
}

void ClipRing::streamReset()
{
    std::lock_guard lock(m_mutex);
    m_lead.clear();
    m_leadBytes = 0;
    // A Done clip is complete and stays; one still being filled is emptied, and push() then takes
    // nothing into it before a key frame.
    if (m_mode == Mode::Recording || m_mode == Mode::Tail) {
        m_clip.clear();
        m_clipBytes = 0;
    }
}

void ClipRing::beginPlay()
{
    std::lock_guard lock(m_mutex);
    // The lead is empty or begins with a key frame, so the clip does too. The copied units share
    // their bytes with the lead's.
    m_clip.assign(m_lead.begin(), m_lead.end());
    m_clipBytes = m_leadBytes;
    m_clipWaitsKey = false;
    m_mode = Mode::Recording;
}

void ClipRing::endPlay(int64_t resultNs)
{
    std::lock_guard lock(m_mutex);
    // A second call finds the mode already changed and cannot move the result time.
    if (m_mode != Mode::Recording)
        return;
    m_resultNs = resultNs;
    m_mode = Mode::Tail;
}

void ClipRing::clear()
{
    std::lock_guard lock(m_mutex);
    // The copy has to be taken before the mode becomes Idle, since snapshotLocked() gives an empty
    // clip from then on.
    if (m_waiters > 0) {
        m_handover = snapshotLocked();
        ++m_clears;
        m_done.notify_all();
    }
    m_mode = Mode::Idle;
    m_lead.clear();
    m_clip.clear();
    m_leadBytes = m_clipBytes = 0;
    m_clipWaitsKey = false;
}

Clip ClipRing::snapshot() const
{
    std::lock_guard lock(m_mutex);
    return snapshotLocked();
}

bool ClipRing::finished() const
{
    std::lock_guard lock(m_mutex);
    return m_mode == Mode::Done;
}

Clip ClipRing::waitFinished(int64_t timeoutNs)
{
    std::unique_lock lock(m_mutex);
    // A woken waiter may get the lock only after beginPlay() has set Recording again. The mode
    // alone would then hide the clear(), but the changed count still shows it.
    const uint64_t clears = m_clears;
    ++m_waiters;
    m_done.wait_for(lock, std::chrono::nanoseconds(timeoutNs), [&] { return m_mode == Mode::Done || m_mode == Mode::Idle || m_clears != clears; });
    --m_waiters;
    Clip c = m_clears != clears ? m_handover : snapshotLocked();
    // The last waiter to leave releases the handed-over units.
    if (m_waiters == 0)
        m_handover = Clip{};
    return c;
}

// The caller holds m_mutex, which is not recursive, so code under the lock must use this and not
// snapshot().
Clip ClipRing::snapshotLocked() const
{
    Clip c;
    if (m_mode == Mode::Idle)
        return c;
    c.units.reserve(static_cast<qsizetype>(m_clip.size()));
    for (const ClipUnit &u : m_clip)
        c.units.append(u); // shares the bytes
    c.sps = m_sps;
    c.pps = m_pps;
    c.size = m_size;
    return c;
}

bool ClipRing::hasClip() const
{
    std::lock_guard lock(m_mutex);
    return m_mode != Mode::Idle && !m_clip.empty();
}

size_t ClipRing::bytes() const
{
    std::lock_guard lock(m_mutex);
    // While a play records, the lead is the clip's last group (the same bytes).
    return m_mode == Mode::Recording || m_mode == Mode::Tail ? m_clipBytes : m_leadBytes + m_clipBytes;
}

uint64_t ClipRing::droppedGroups() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}
