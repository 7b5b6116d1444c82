#pragma once
// What the desktop's recording binding kept of this run's analytics (tests read it).
#include "analytics/ReproUtil.h"
#include "platform/analytics/RecordingServices.h"

namespace Analytics {
using Event = AnalyticsRecord;
inline const QList<Event> &RecordedEvents()
{
    return RecordingServices::Records();
}
inline void ClearRecorded()
{
    RecordingServices::ClearRecords();
}
// The records of one service and type ("firebase", "event").
inline QList<Event> Recorded(const QString &service, const QString &type)
{
    QList<Event> out;
    for (const Event &e : RecordedEvents())
        if (e.service == service && e.type == type)
            out.append(e);
    return out;
}
// The marketing SDK's plain-form records of one event, by its member's name ("GET_TICKET").
inline QList<Event> ReproRecords(const QString &member)
{
    QString name;
    for (int i = 1; i <= int(ReproUtil::Repro_Event::SHOW_TEXT_SEARCH_WINDOW); ++i)
        if (ReproUtil::EventName(ReproUtil::Repro_Event(i)) == member)
            name = QString::fromUtf8(ReproUtil::Row(ReproUtil::Repro_Event(i))->repro);
    QList<Event> out;
    for (const Event &e : Recorded(QStringLiteral("repro"), QStringLiteral("event")))
        if (!name.isEmpty() && e.name == name)
            out.append(e);
    return out;
}
}
