/*
 * Turns each analytics call into a record that is kept in memory and appended as one JSON line to
 * a file in the app's data folder. The service methods all go through Record, which tags the entry
 * with its service and type. The accessors at the end choose, service by service, between an
 * installed binding and this shared recorder. The record list and the bindings belong to the whole
 * process and have no lock, so calls from several threads would need their own ordering.
 */
#include "platform/analytics/RecordingServices.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>

namespace {
const QString kRepro = QStringLiteral("repro");
const QString kAdjust = QStringLiteral("adjust");
const QString kFirebase = QStringLiteral("firebase");
const QString kFacebook = QStringLiteral("facebook");

QList<AnalyticsRecord> &records()
{
    static QList<AnalyticsRecord> list;
    return list;
}

// An empty pointer in here means the recorder answers for that service.
AnalyticsServices::Bindings &installed()
{
    static AnalyticsServices::Bindings b;
    return b;
}
}

std::shared_ptr<RecordingServices> RecordingServices::Shared()
{
    // One object implements all four interfaces, so every fallback reaches the same instance. The
    // static pointer keeps it alive after callers drop theirs.
    static const std::shared_ptr<RecordingServices> shared = std::make_shared<RecordingServices>();
    return shared;
}

QString RecordingServices::FilePath()
{
    // Qt builds this folder from the organisation and application names, so a record made before
    // main sets them would land elsewhere.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/analytics/events.jsonl");
}

void RecordingServices::Record(const QString &service, const QString &type, const QString &name, const QJsonObject &params)
{
    // The memory record comes first, so it exists even when the file cannot be opened. The field
    // order differs from the parameter order, and since three of the fields are strings, a swap
    // would still compile.
    records().append({name, params, service, type});
    const QString path = FilePath();
    // Opening for append creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // One write per line: a crash leaves whole lines behind.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // QJsonObject keeps its keys sorted, so the line starts with "name", not with "time".
    const QJsonObject line{{QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                           {QStringLiteral("service"), service},
                           {QStringLiteral("type"), type},
                           {QStringLiteral("name"), name},
                           {QStringLiteral("params"), params}};
    // Compact JSON has no line breaks and escapes those inside strings, so one line is exactly one
    // record.
    f.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
}

const QList<AnalyticsRecord> &RecordingServices::Records()
{
    // This is the live list, not a snapshot: later records and ClearRecords change what the caller
    // sees, so copy it to compare before and after.
    return records();
}

void RecordingServices::ClearRecords()
{
    // Only the memory list is emptied; lines already in the file stay.
    records().clear();
}

// The app token is a credential: the start record says only whether one was given.
void RecordingServices::Setup(const QString &appToken)
{
    Record(kRepro, QStringLiteral("start"), QString(), {{QStringLiteral("app_token_set"), !appToken.isEmpty()}});
}

void RecordingServices::Track(const QString &event, const QJsonObject &properties)
{
    Record(kRepro, QStringLiteral("event"), event, properties);
}

void RecordingServices::SetStringUserProfile(const QString &key, const QString &value)
{
    Record(kRepro, QStringLiteral("profile"), key, {{QStringLiteral("value"), value}});
}

void RecordingServices::SetIntUserProfile(const QString &key, int value)
{
    // The value stays a JSON number, where the string version writes a quoted one: 30 against
    // "30".
    Record(kRepro, QStringLiteral("profile"), key, {{QStringLiteral("value"), value}});
}

void RecordingServices::SetDateUserProfile(const QString &key, const QDate &value)
{
    // Written as yyyy-MM-dd; an invalid date becomes an empty string.
    Record(kRepro, QStringLiteral("profile"), key, {{QStringLiteral("value"), value.toString(Qt::ISODate)}});
}

void RecordingServices::SetUserId(const QString &userId)
{
    Record(kRepro, QStringLiteral("user_id"), QString(), {{QStringLiteral("value"), userId}});
}

void RecordingServices::EnablePushNotification()
{
    Record(kRepro, QStringLiteral("push"), QStringLiteral("enable"));
}

// Push tokens address the device: never written down.
void RecordingServices::SetPushRegistrationId(const QString &token)
{
    Record(kRepro, QStringLiteral("push"), QStringLiteral("registration_id"), {{QStringLiteral("set"), !token.isEmpty()}});
}

void RecordingServices::Start(const AttributionConfig &c)
{
    // The secret is reduced to whether its id is non-zero, and the info numbers are left out
    // entirely. A new config field does not appear in the record until it is added here.
    Record(kAdjust, QStringLiteral("start"), QString(),
           {{QStringLiteral("app_token_set"), !c.appToken.isEmpty()},
            {QStringLiteral("environment"), c.environment},
            {QStringLiteral("log_level"), c.logLevel},
            {QStringLiteral("allow_suppress_log_level"), c.allowSuppressLogLevel},
            {QStringLiteral("send_in_background"), c.sendInBackground},
            {QStringLiteral("event_buffering"), c.eventBufferingEnabled},
            {QStringLiteral("launch_deferred_deeplink"), c.launchDeferredDeeplink},
            {QStringLiteral("app_secret_set"), c.secretId != 0}});
}

void RecordingServices::TrackEvent(const QString &name, const QString &token)
{
    // Unlike a device token, the event token is written in full, next to its readable name.
    Record(kAdjust, QStringLiteral("event"), name, {{QStringLiteral("token"), token}});
}

void RecordingServices::TrackRevenue(const QString &name, const QString &token, double amount, const QString &currency)
{
    Record(kAdjust, QStringLiteral("revenue"), name,
           {{QStringLiteral("token"), token}, {QStringLiteral("revenue"), amount}, {QStringLiteral("currency"), currency}});
}

void RecordingServices::SetDeviceToken(const QString &token)
{
    Record(kAdjust, QStringLiteral("push"), QStringLiteral("device_token"), {{QStringLiteral("set"), !token.isEmpty()}});
}

void RecordingServices::LogEvent(const QString &name, const QJsonObject &parameters)
{
    Record(kFirebase, QStringLiteral("event"), name, parameters);
}

void RecordingServices::SetUserProperty(const QString &name, const QString &value)
{
    Record(kFirebase, QStringLiteral("user_property"), name, {{QStringLiteral("value"), value}});
}

void RecordingServices::SetAnalyticsUserId(const QString &userId)
{
    Record(kFirebase, QStringLiteral("user_id"), QString(), {{QStringLiteral("value"), userId}});
}

void RecordingServices::LogAppEvent(const QString &name, const QJsonObject &parameters)
{
    Record(kFacebook, QStringLiteral("event"), name, parameters);
}

IMarketingService &AnalyticsServices::Marketing()
{
    // Decided on each call, so a newly installed binding takes effect at once. Fetch the reference
    // anew instead of keeping it: Install may release the service it points to.
    return installed().marketing ? *installed().marketing : *RecordingServices::Shared();
}

IAttributionService &AnalyticsServices::Attribution()
{
    return installed().attribution ? *installed().attribution : *RecordingServices::Shared();
}

IAnalyticsService &AnalyticsServices::Analytics()
{
    return installed().analytics ? *installed().analytics : *RecordingServices::Shared();
}

IAppEventsService &AnalyticsServices::AppEvents()
{
    return installed().appEvents ? *installed().appEvents : *RecordingServices::Shared();
}

void AnalyticsServices::Install(Bindings bindings)
{
    // All four are replaced together: installing only an analytics binding puts the other three
    // back on the recorder, even if they were bound before.
    installed() = std::move(bindings);
}
