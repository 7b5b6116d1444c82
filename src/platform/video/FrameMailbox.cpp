/*
 * One mutex guards the slot, the callback and both counters, and the callback runs with it held,
 * so it must not call back into the mailbox.
 */
#include "platform/video/FrameMailbox.h"

void FrameMailbox::put(VideoFrame frame)
{
    std::lock_guard lock(m_mutex);
    const bool wasEmpty = !m_slot.has_value();
    if (!wasEmpty)
        ++m_dropped;
    m_slot = std::move(frame);
    // Three puts before a take give one notification and two drops, and the take gets the third
    // frame.
    if (wasEmpty && m_notify)
        m_notify();
}

std::optional<VideoFrame> FrameMailbox::take()
{
    std::lock_guard lock(m_mutex);
    std::optional<VideoFrame> out;
    out.swap(m_slot);
    if (out)
        ++m_delivered;
    return out;
}

void FrameMailbox::clear()
{
    std::lock_guard lock(m_mutex);
    m_slot.reset();
}

void FrameMailbox::setNotify(Notify notify)
{
    std::lock_guard lock(m_mutex);
    m_notify = std::move(notify);
}

bool FrameMailbox::hasDisplay() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<bool>(m_notify);
}

uint64_t FrameMailbox::dropped() const
{
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

uint64_t FrameMailbox::delivered() const
{
    std::lock_guard lock(m_mutex);
    return m_delivered;
}
