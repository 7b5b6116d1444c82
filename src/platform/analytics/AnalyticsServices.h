#pragma once
// The four outside services the app reports to, shaped by what the analytics utilities call:
// the marketing SDK (events, user profile, push), the attribution SDK (event tokens, revenue),
// the analytics SDK (events, screens, user properties) and the social network's app events.
// A phone build installs its SDK bindings; the desktop records (RecordingServices).
#include <QDate>
#include <QJsonObject>
#include <QString>

#include <array>
#include <memory>

class IMarketingService
{
public:
    virtual ~IMarketingService() = default;
    virtual void Setup(const QString &appToken) = 0;
    virtual void Track(const QString &event, const QJsonObject &properties) = 0;
    virtual void SetStringUserProfile(const QString &key, const QString &value) = 0;
    virtual void SetIntUserProfile(const QString &key, int value) = 0;
    virtual void SetDateUserProfile(const QString &key, const QDate &value) = 0;
    virtual void SetUserId(const QString &userId) = 0;
    virtual void EnablePushNotification() = 0;
    virtual void SetPushRegistrationId(const QString &token) = 0;
};

struct AttributionConfig {
    QString appToken;
    QString environment; // "production" or "sandbox"
    QString logLevel;    // "verbose" … "suppress"
    bool allowSuppressLogLevel = false;
    bool sendInBackground = true;
    bool eventBufferingEnabled = false;
    bool launchDeferredDeeplink = true;
    qint64 secretId = 0;
    std::array<qint64, 4> info{};
};

class IAttributionService
{
public:
    virtual ~IAttributionService() = default;
    virtual void Start(const AttributionConfig &config) = 0;
    // `name` is the token's setting name (what a person reads); `token` is what the SDK gets.
    virtual void TrackEvent(const QString &name, const QString &token) = 0;
    virtual void TrackRevenue(const QString &name, const QString &token, double amount, const QString &currency) = 0;
    virtual void SetDeviceToken(const QString &token) = 0;
};

class IAnalyticsService
{
public:
    virtual ~IAnalyticsService() = default;
    virtual void LogEvent(const QString &name, const QJsonObject &parameters) = 0;
    virtual void SetUserProperty(const QString &name, const QString &value) = 0;
    virtual void SetAnalyticsUserId(const QString &userId) = 0;
};

class IAppEventsService
{
public:
    virtual ~IAppEventsService() = default;
    virtual void LogAppEvent(const QString &name, const QJsonObject &parameters) = 0;
};

namespace AnalyticsServices {
IMarketingService &Marketing();
IAttributionService &Attribution();
IAnalyticsService &Analytics();
IAppEventsService &AppEvents();

struct Bindings {
    std::shared_ptr<IMarketingService> marketing;
    std::shared_ptr<IAttributionService> attribution;
    std::shared_ptr<IAnalyticsService> analytics;
    std::shared_ptr<IAppEventsService> appEvents;
};
// Replaces the bindings; those left empty stay the desktop's recording binding.
void Install(Bindings bindings);
}
