#pragma once
// Analytics as the app reports it. On desktop the binding records: events go to an
// in-memory log (tests read it) and, when CATCHOVA_ANALYTICS_LOG names a file, to JSON lines.
#include <QJsonObject>
#include <QList>
#include <QString>

namespace Analytics {
struct Event {
    QString name;
    QJsonObject params;
};
void SetCurrentScreen(const QString &screenName, const QString &screenClass);
void LogEvent(const QString &name, const QJsonObject &params = {});
void SetUserProperty(const QString &name, const QString &value);
// The marketing SDK's string user profile.
void SetMarketingProfile(const QString &name, const QString &value);
const QList<Event> &RecordedEvents();
void ClearRecorded();
}
