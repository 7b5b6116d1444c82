#pragma once
// The access units of the user's current play, kept so the play can be saved as a clip.
//
// While the user only watches, the ring holds the current key-frame group alone (the lead), so
// a play that starts has its pictures from the last key frame before it. From beginPlay() on it
// keeps every unit, up to a few seconds after endPlay(); past the byte bound the oldest whole
// key-frame groups go first. The stream is kept as it came and as it was shown: a camera
// switch inside the stream is just more pictures. A new stream (another picture size, or a
// decoder reset) cannot share one file with the old one, so the clip then starts again at the
// new stream's first key frame.
//
// Threads: push()/setPictureSize()/streamReset() on the decoder thread, the rest anywhere.
#include <QByteArray>
#include <QList>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <condition_variable>
#include <mutex>
#include <span>

struct ClipUnit
{
    QByteArray bytes; // one Annex B access unit
    int64_t arrivalNs = 0;
    bool key = false; // an IDR picture: a group starts here
};

struct Clip
{
    QList<ClipUnit> units; // from a key frame, in arrival order
    QByteArray sps;        // the last parameter sets seen, Annex B, start code included
    QByteArray pps;
    QSize size;            // the decoded pictures' size (invalid until one decoded)
    bool isEmpty() const { return units.isEmpty(); }
    int64_t bytes() const;
};

class ClipRing
{
public:
    static constexpr size_t kMaxBytes = 30u << 20;
    static constexpr int64_t kTailNs = 3'000'000'000; // kept after the result

    explicit ClipRing(size_t maxBytes = kMaxBytes);

    // The decoder thread.
    void push(std::span<const uint8_t> unit, int64_t arrivalNs);
    void setPictureSize(QSize size);
    void streamReset();

    // The user's play began / ended with its result at `resultNs` (the video clock).
    void beginPlay();
    void endPlay(int64_t resultNs);
    // Forget everything (the booth was left).
    void clear();

    // The clip of the last play, whole or still filling its tail; empty when there is none.
    Clip snapshot() const;
    // Blocks until the tail is complete, at most `timeoutNs`, then gives the clip. A clear()
    // meanwhile hands over the clip as it stood (a save asked for before the booth was left).
    Clip waitFinished(int64_t timeoutNs);
    bool finished() const;
    bool hasClip() const;
    size_t bytes() const;       // held in all
    size_t maxBytes() const { return m_max; }
    uint64_t droppedGroups() const;

    // Whether the unit holds an IDR slice.
    static bool isKeyUnit(std::span<const uint8_t> unit);

private:
    enum class Mode { Idle, Recording, Tail, Done };
    void dropOldestGroup();
    void trimLead();

    Clip snapshotLocked() const;

    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    int m_waiters = 0;
    uint64_t m_clears = 0;
    Clip m_handover; // for the waiters of a clear()
    size_t m_max;
    Mode m_mode = Mode::Idle;
    int64_t m_resultNs = 0;
    std::deque<ClipUnit> m_lead; // the current group while no play records
    std::deque<ClipUnit> m_clip; // the play's units
    size_t m_leadBytes = 0;
    size_t m_clipBytes = 0;
    bool m_clipWaitsKey = false; // a group was cut: nothing is added before the next key frame
    QByteArray m_sps, m_pps;
    QSize m_size;
    uint64_t m_dropped = 0;
};
