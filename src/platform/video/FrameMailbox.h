#pragma once
// The hand-off between the decoder thread and the display: one slot, newest wins. A frame
// that is replaced before the display took it is dropped and counted, so frames that come
// faster than they can be shown never pile up.
#include "platform/video/VideoFrame.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

class FrameMailbox
{
public:
    // Called on the producer's thread when a frame waits and none waited before. Must not
    // block; the display posts itself a call instead.
    using Notify = std::function<void()>;

    void put(VideoFrame frame);
    std::optional<VideoFrame> take();
    void clear();

    // The display end; an empty function detaches it. Once this returns, the old function
    // is not running and will not be called again.
    void setNotify(Notify notify);
    bool hasDisplay() const;

    uint64_t dropped() const;
    uint64_t delivered() const;

private:
    mutable std::mutex m_mutex;
    std::optional<VideoFrame> m_slot;
    Notify m_notify;
    uint64_t m_dropped = 0;
    uint64_t m_delivered = 0;
};
