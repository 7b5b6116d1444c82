/*
 * Turns a marketing event into a single "repro_event" analytics record. The optional hook is
 * called first and returns before the record is built, so whatever it stores is in place by then.
 */
#include "analytics/ReproEvent.h"

#include "analytics/Analytics.h"

#include <array>

QString ReproUtil::EventName(Repro_Event event)
{
    // Indexed by the enumerator's value, so the order must match the enum: TOP_SHOW_PLIZE_ALL is 2
    // and reads names[2].
    static const std::array<const char *, 32> names = {
        "DEFALUT", "INIT", "TOP_SHOW_PLIZE_ALL", "TOP_SHOW_PLIZE_CATEGORY", "TOP_SHOW_PLIZE_HOWTOPLAY",
        "CHARGE_TAP_CREDIT_BUTTON", "CHARGE_TAP_STORE_BUTTON", "CHARGE_TAP_TAPJOY_BUTTON", "CHARGE_COMPLETE_CREDIT",
        "CHARGE_COMPLETE_STORE", "CHARGE_COMPLETE_TAPJOY", "PLAY_TAP_GAME", "PLAY_COMPLETE_GAMESTART",
        "PLAY_COMPLETE_FIRST_TICKET_USE", "PLAY_COMPLETE_GAMESUCCESS", "PLAY_COMPLETE_GAMESUCCESS_POINT",
        "PLAY_COMPLETE_GAMESUCCESS_TICKET", "PLAY_COMPLETE_GAMEEND", "PLAY_SHOW_GAME_LANDSCAPE", "PLAY_COMPLETE_RESERVE",
        "TUTORIAL_COMPLETE_REGIST", "LOGIN_COMPLETE_LOGINBONUS", "LOGIN_COMPLETE", "NOT_GUEST_LOGIN_COMPLETE",
        "LOGIN_TAP_GUEST", "LOGIN_START_GUEST", "GET_TICKET", "PHONE_VERIFICATION_COMPLETE",
        "SUBSCRIPTION_PURCHASE_COMPLETE", "FIRST_PURCHASE", "FIRST_DELIVERY_REQUEST", "SHOW_TEXT_SEARCH_WINDOW"};
    // A negative value becomes a huge size_t, so the one bound check below covers both ends.
    const auto i = static_cast<size_t>(event);
    return i < names.size() ? QString::fromLatin1(names[i]) : QString();
}

void ReproUtil::SendEvent(Repro_Event event, const QString &property)
{
    if (BeforeEvent)
        BeforeEvent();
    QJsonObject params{{QStringLiteral("event"), EventName(event)}};
    // The text is stored as it came, without being parsed.
    if (!property.isEmpty())
        params.insert(QStringLiteral("property"), property);
    Analytics::LogEvent(QStringLiteral("repro_event"), params);
}
