/*
 * Declares the names and entry points through which events, screens, purchases and user properties
 * reach the analytics SDK. Everything is static, so callers need no object, and the logging switch
 * is shared by the whole program. The marketing fan-out calls logEvent for the plain form of an
 * event and logGuestEvent for its guest form, and the profile upload calls setUserProperty. Event
 * names are plain strings, so a misspelt one still compiles.
 */
#pragma once
// The analytics SDK's events, screens and user properties. Events and screens are logged only
// when EnableLogEvent: never from a staging build, whose traffic would skew the figures.
#include <QJsonObject>
#include <QString>

#include <optional>

class FirebaseAnalyticsUtil
{
public:
    // These texts are the keys under which figures are collected, so changing one starts a new
    // series instead of renaming the old. The rows in ReproUtil.cpp spell the same names as
    // literals: "tap_all" stands both here and there, and a change must be made in both places.
    static inline const QString EVENT_TOP_SHOW_PRIZE_ALL = QStringLiteral("tap_all");
    static inline const QString EVENT_TOP_SHOW_PRIZE_CATEGORY = QStringLiteral("tap_category");
    static inline const QString EVENT_TOP_SHOW_PRIZE_HOWTOPLAY = QStringLiteral("tap_howtoplay");
    static inline const QString EVENT_CHARGE_TAP_CREDIT_BUTTON = QStringLiteral("tap_ch_sbps");
    static inline const QString EVENT_CHARGE_TAP_STORE_BUTTON = QStringLiteral("tap_ch_store");
    static inline const QString EVENT_CHARGE_TAP_TAPJOY_BUTTON = QStringLiteral("tap_ch_tapjoy");
    // The fan-out rows for the credit and store charges leave their analytics name empty, so
    // sending those two marketing events does not log this name or the store one. The offerwall
    // row does log "free_point".
    static inline const QString EVENT_CHARGE_COMPLETE_CREDIT = QStringLiteral("purchase_sbps");
    static inline const QString EVENT_CHARGE_COMPLETE_STORE = QStringLiteral("purchase_store");
    static inline const QString EVENT_CHARGE_COMPLETE_TAPJOY = QStringLiteral("free_point");
    static inline const QString EVENT_PURCHASE = QStringLiteral("purchase");
    static inline const QString EVENT_PLAY_TAP_GAME = QStringLiteral("tap_booth");
    static inline const QString EVENT_PLAY_COMPLETE_GAMESTART = QStringLiteral("play_start");
    static inline const QString EVENT_PLAY_COMPLETE_FIRST_TICKET_USE = QStringLiteral("first_ticket_use");
    static inline const QString EVENT_PLAY_COMPLETE_GAMESUCCESS = QStringLiteral("play_get");
    static inline const QString EVENT_PLAY_COMPLETE_GAMESUCCESS_POINT = QStringLiteral("play_p_get");
    static inline const QString EVENT_PLAY_COMPLETE_GAMESUCCESS_TICKET = QStringLiteral("play_t_get");
    static inline const QString EVENT_PLAY_COMPLETE_GAMEEND = QStringLiteral("play_end");
    static inline const QString EVENT_PLAY_SHOW_GAME_LANDSCAPE = QStringLiteral("booth_show_landscape");
    static inline const QString EVENT_PLAY_COMPLETE_RESERVE = QStringLiteral("play_reserve");
    static inline const QString EVENT_TUTORIAL_COMPLETE_REGIST = QStringLiteral("registration");
    static inline const QString EVENT_LOGIN_COMPLETE_LOGINBONUS = QStringLiteral("login_bonus");
    static inline const QString EVENT_LOGIN_COMPLETE = QStringLiteral("login");
    static inline const QString EVENT_NOT_GUEST_LOGIN_COMPLETE = QStringLiteral("login_without_guest");
    static inline const QString EVENT_LOGIN_TAP_GUEST = QStringLiteral("tap_guest");
    static inline const QString EVENT_LOGIN_START_GUEST = QStringLiteral("login_start_guest");
    static inline const QString EVENT_GET_TICKET = QStringLiteral("get_ticket");
    static inline const QString EVENT_PHONE_VERIFICATION_COMPLETE = QStringLiteral("sms_verification_complete");
    static inline const QString EVENT_SUBSCRIPTION_PURCHASE_COMPLETE = QStringLiteral("purchase_subscription");
    static inline const QString EVENT_FIRST_PURCHASE = QStringLiteral("first_purchase");
    static inline const QString EVENT_FIRST_DELIVERY_REQUEST = QStringLiteral("first_delivery_request");
    static inline const QString EVENT_SHOW_TEXT_SEARCH_WINDOW = QStringLiteral("show_text_search");
    static inline const QString PARAMETER_AFFILIATION_SBPS = QStringLiteral("sbps");
    static inline const QString PARAMETER_AFFILIATION_IOS = QStringLiteral("iOS");
    static inline const QString PARAMETER_AFFILIATION_ANDROID = QStringLiteral("android");

    // True unless the environment uses staging; a test may force it either way.
    static bool EnableLogEvent();
    // The optional has three states: true and false force the answer, while an empty one forces
    // nothing.
    static void SetEnableLogEventOverride(std::optional<bool> enable);

    static void setUser(const QString &userId);
    static QString getUser();
    static void setScreen(const QString &screenName, const QString &screenClass);
    static void logEvent(const QString &eventName, const QJsonObject &parameters = {});
    // The fan-out passes the same name here as to logEvent, for example "play_start" to both. It
    // adds no guest mark of its own, unlike for the marketing and attribution names.
    static void logGuestEvent(const QString &eventName, const QJsonObject &parameters = {});
    // The affiliation tells the payment routes apart; the PARAMETER_AFFILIATION texts above are
    // the values for it.
    static void logPurchaseEvent(double price, const QString &currency, const QString &affiliation);
    static void logGuestPurchaseEvent(double price, const QString &currency, const QString &affiliation);
    static void logTextSearchEvent(const QString &keyword);
    static void logTagSearchEvent(const QString &tagType, int id);
    // The profile upload passes the same key and value here as to the marketing profile, so the
    // two services can be compared by key.
    static void setUserProperty(const QString &name, const QString &property);

    // Every screen shown is reported as "<Name>" with class "<Name>Class".
    static void Install();
};
