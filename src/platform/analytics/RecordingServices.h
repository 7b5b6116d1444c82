#pragma once
// The desktop binding of every analytics service: each call becomes one record, kept in memory
// (tests read it) and appended as one JSON line to "analytics/events.jsonl" in the app's data
// folder. Nothing secret is written: the SDK credentials are left out of the start records.
#include "platform/analytics/AnalyticsServices.h"

#include <QList>

struct AnalyticsRecord {
    QString name;
    QJsonObject params;
    QString service; // "repro", "adjust", "firebase", "facebook"
    QString type;    // "event", "profile", "user_property", "user_id", "start", "revenue", "push"
};

class RecordingServices final : public IMarketingService,
                                public IAttributionService,
                                public IAnalyticsService,
                                public IAppEventsService
{
public:
    static std::shared_ptr<RecordingServices> Shared();

    void Setup(const QString &appToken) override;
    void Track(const QString &event, const QJsonObject &properties) override;
    void SetStringUserProfile(const QString &key, const QString &value) override;
    void SetIntUserProfile(const QString &key, int value) override;
    void SetDateUserProfile(const QString &key, const QDate &value) override;
    void SetUserId(const QString &userId) override;
    void EnablePushNotification() override;
    void SetPushRegistrationId(const QString &token) override;

    void Start(const AttributionConfig &config) override;
    void TrackEvent(const QString &name, const QString &token) override;
    void TrackRevenue(const QString &name, const QString &token, double amount, const QString &currency) override;
    void SetDeviceToken(const QString &token) override;

    void LogEvent(const QString &name, const QJsonObject &parameters) override;
    void SetUserProperty(const QString &name, const QString &value) override;
    void SetAnalyticsUserId(const QString &userId) override;

    void LogAppEvent(const QString &name, const QJsonObject &parameters) override;

    static const QList<AnalyticsRecord> &Records();
    static void ClearRecords();
    // The JSON-lines file of this run's user (created on the first record).
    static QString FilePath();

private:
    static void Record(const QString &service, const QString &type, const QString &name, const QJsonObject &params = {});
};
