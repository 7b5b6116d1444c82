/*
 * Passes screen views, events, user properties and the user id to the analytics service. Screen
 * views and events go through EnableLogEvent, which holds them back on staging unless an override
 * says otherwise; the user id and the properties are sent in either case. The guest variants add a
 * suffix to the name and then take the same path as the plain ones.
 */
#include "analytics/FirebaseAnalyticsUtil.h"

#include "frame/Environment.h"
#include "frame/SceneBase.h"
#include "platform/analytics/AnalyticsServices.h"

namespace {
std::optional<bool> &enableOverride()
{
    // Three states: empty lets the environment decide, true and false force the answer.
    static std::optional<bool> value;
    return value;
}

QString &userId()
{
    static QString id;
    return id;
}

IAnalyticsService &service()
{
    return AnalyticsServices::Analytics();
}

QJsonObject purchaseParameters(double price, const QString &currency, const QString &affiliation)
{
    return {{QStringLiteral("currency"), currency}, {QStringLiteral("value"), price}, {QStringLiteral("affiliation"), affiliation}};
}
}

bool FirebaseAnalyticsUtil::EnableLogEvent()
{
    // Tests whether an override exists, not what it holds; an override of false gets past this
    // line and is returned as false.
    if (enableOverride())
        return *enableOverride();
    return !Environment::Instance()->GetIsStagingEnv();
}

void FirebaseAnalyticsUtil::SetEnableLogEventOverride(std::optional<bool> enable)
{
    enableOverride() = enable;
}

void FirebaseAnalyticsUtil::setUser(const QString &id)
{
    // getUser reads this copy, which is empty until the id has been set in this run.
    userId() = id;
    service().SetAnalyticsUserId(id);
}

QString FirebaseAnalyticsUtil::getUser()
{
    return userId();
}

void FirebaseAnalyticsUtil::setScreen(const QString &screenName, const QString &screenClass)
{
    if (!EnableLogEvent())
        return;
    service().LogEvent(QStringLiteral("screen_view"),
                       {{QStringLiteral("screen_name"), screenName}, {QStringLiteral("screen_class"), screenClass}});
}

void FirebaseAnalyticsUtil::logEvent(const QString &eventName, const QJsonObject &parameters)
{
    // An event without a name is dropped quietly.
    if (EnableLogEvent() && !eventName.isEmpty())
        service().LogEvent(eventName, parameters);
}

void FirebaseAnalyticsUtil::logGuestEvent(const QString &eventName, const QJsonObject &parameters)
{
    // "search" becomes "search_guest"; the staging check is left to logEvent.
    logEvent(eventName + QStringLiteral("_guest"), parameters);
}

void FirebaseAnalyticsUtil::logPurchaseEvent(double price, const QString &currency, const QString &affiliation)
{
    logEvent(EVENT_PURCHASE, purchaseParameters(price, currency, affiliation));
}

void FirebaseAnalyticsUtil::logGuestPurchaseEvent(double price, const QString &currency, const QString &affiliation)
{
    logGuestEvent(EVENT_PURCHASE, purchaseParameters(price, currency, affiliation));
}

void FirebaseAnalyticsUtil::logTextSearchEvent(const QString &keyword)
{
    logEvent(QStringLiteral("search"), {{QStringLiteral("search_term"), keyword}});
}

// "Event" and "Event_12".
void FirebaseAnalyticsUtil::logTagSearchEvent(const QString &tagType, int id)
{
    // The explicit QString turns the joined text into a real string, which is needed where Qt's +
    // yields a string-builder expression instead.
    logEvent(QStringLiteral("select_content"),
             {{QStringLiteral("content_type"), tagType}, {QStringLiteral("item_id"), QString(tagType + QLatin1Char('_') + QString::number(id))}});
}

void FirebaseAnalyticsUtil::setUserProperty(const QString &name, const QString &property)
{
    service().SetUserProperty(name, property);
}

void FirebaseAnalyticsUtil::Install()
{
    // A scene named "SceneGame" is reported with the class "SceneGameClass". There is one hook, so
    // this assignment replaces any set before it.
    SceneBase::s_OnScreenShown = [](const QString &name) { setScreen(name, name + QStringLiteral("Class")); };
}
