#pragma once
// Events handled one at a time, in the order they came: an event raised while another is being
// handled (by what that one set off) waits until the first is done. For state objects whose
// effects feed events back into them.
#include <QList>
#include <QObject>
#include <QPointer>

template <typename Event> class EventQueue
{
public:
    // Handles the event now, or after the one being handled. `owner` holds the queue: when a
    // handler ends it, nothing more is touched.
    template <typename Handle> void Post(const Event &event, const QObject *owner, Handle &&handle)
    {
        m_pending.append(event);
        if (m_handling)
            return;
        m_handling = true;
        const QPointer<const QObject> alive(owner);
        while (alive && !m_pending.isEmpty())
            handle(m_pending.takeFirst());
        if (alive)
            m_handling = false;
    }
    void Clear() { m_pending.clear(); }

private:
    QList<Event> m_pending;
    bool m_handling = false;
};
