/*
 * Turns each analytics call into a named event with JSON parameters. The public functions differ
 * in the event name and keys they choose; all of them go through record(), which appends to one
 * process-wide list and optionally to a file.
 */
#include "analytics/Analytics.h"

#include <QFile>
#include <QJsonDocument>

namespace {
QList<Analytics::Event> &log()
{
    // Created on first use, so it is ready even for a call made during static initialisation.
    static QList<Analytics::Event> events;
    return events;
}

void record(const QString &name, const QJsonObject &params)
{
    // Memory comes first: if the file cannot be opened, the event is still in the list.
    log().append({name, params});
    // Read again for each event, so the target can change during a run.
    const QByteArray path = qgetenv("CATCHOVA_ANALYTICS_LOG");
    if (path.isEmpty())
        return;
    QFile f(QString::fromLocal8Bit(path));
    if (f.open(QIODevice::Append | QIODevice::Text)) {
        QJsonObject line{{QStringLiteral("event"), name}, {QStringLiteral("params"), params}};
        f.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    }
}
}

void Analytics::SetCurrentScreen(const QString &screenName, const QString &screenClass)
{
    record(QStringLiteral("screen_view"),
           {{QStringLiteral("screen_name"), screenName}, {QStringLiteral("screen_class"), screenClass}});
}

void Analytics::LogEvent(const QString &name, const QJsonObject &params)
{
    record(name, params);
}

void Analytics::SetUserProperty(const QString &name, const QString &value)
{
    record(QStringLiteral("user_property"), {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
}

const QList<Analytics::Event> &Analytics::RecordedEvents()
{
    // This is the live list, not a snapshot: later events and ClearRecorded change what the caller
    // sees.
    return log();
}

void Analytics::ClearRecorded()
{
    log().clear();
}

void Analytics::SetMarketingProfile(const QString &name, const QString &value)
{
    record(QStringLiteral("marketing_profile"), {{QStringLiteral("name"), name}, {QStringLiteral("value"), value}});
}
