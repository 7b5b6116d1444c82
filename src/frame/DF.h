/*
 * Groups fixed names, sizes and colours as static members, so code reads them through DF without
 * an instance. The inline members are one object for the whole program, shared by the files that
 * include this header. The two canvas sizes can be written; the strings and the colour are const.
 * Credentials come through functions, which read them from the build settings and keep them out of
 * this header.
 */
#pragma once
// Constants shared with the server, the web pages and the stored preferences.
#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>

struct DF {
    static constexpr int WEB_REQUEST_TIMEOUT = 3;

    // Reference resolution of the UI canvas; settable at run time.
    static inline QSizeF PortraitSize{1125, 2436};
    // The portrait size with its sides swapped, but held as its own value: changing one leaves the
    // other as it was. A change sends no signal, so code that already copied a size keeps the old
    // one.
    static inline QSizeF LandscapeSize{2436, 1125};

    // Must stay declared above BaseColor, whose initializer calls it: a static member's
    // initializer sees only what the class has declared so far.
    static QColor GetColorFromRgbString(const QString &rgb);
    // Works out to red 255, green 33, blue 93, opaque. It is computed during static
    // initialization, so the parser must not depend on other globals being ready.
    static inline const QColor BaseColor = GetColorFromRgbString(QStringLiteral("#ff215d"));

    // The store-charge button's label is the text "charge_dialog_store_charge" of the tables.
    static inline const QString TapjoyPlacementName = QStringLiteral("offerwall");
    static inline const QString TapjoyTestPlacementName = QStringLiteral("AtcTest");

    // Stored-preference keys.
    static inline const QString PREFS_KEY_UUID = QStringLiteral("app_uuid");
    // The text, not the identifier, names the stored value. Renaming the identifier leaves saved
    // data reachable; changing the text makes values saved earlier look as if they were never set.
    static inline const QString PREFS_KEY_API_TOKEN = QStringLiteral("apiToken");
    static inline const QString PREFS_KEY_APP_LOGIN_KEY = QStringLiteral("appKey");
    static inline const QString PREFS_KEY_USER_AGENT = QStringLiteral("appUserAgent");
    static inline const QString PREFS_KEY_APP_VERSION = QStringLiteral("app_version");
    static inline const QString PREFS_KEY_USER_ID = QStringLiteral("userId");
    static inline const QString PREFS_KEY_USER_PW = QStringLiteral("userPw");
    static inline const QString PREFS_IS_BGM_MUTED = QStringLiteral("isBgmMuted");
    static inline const QString PREFS_KEY_LOGIN_POINT = QStringLiteral("LoginPoint");
    static inline const QString PREFS_RREQUEST_WEBVIEW = QStringLiteral("stReqWebView");
    static inline const QString PREFS_SESSION_COOKIE = QStringLiteral("session_cookie");
    static inline const QString PREFS_KEY_EVENTDIALOG = QStringLiteral("fragment_eventdialog");
    static inline const QString PREFS_KEY_TAPJOY_USER_ID = QStringLiteral("tapjoy_user_id");
    static inline const QString PREFS_KEY_FIRST_LOGIN_DATE = QStringLiteral("first_login_date");
    static inline const QString PREFS_KEY_FIRST_INSTALL = QStringLiteral("first_install");
    static inline const QString PREFS_KEY_SHOW_TUTORIAL = QStringLiteral("show_tutorial");
    static inline const QString PREFS_KEY_FACEBOOK_LOGIN = QStringLiteral("facebook_login");
    static inline const QString PREFS_KEY_LINE_LOGIN = QStringLiteral("line_login");
    static inline const QString PREFS_KEY_APPLE_USER_ID = QStringLiteral("AppleUserId");
    static inline const QString PREFS_KEY_BOOTH_ID = QStringLiteral("select_booth_Id");
    static inline const QString PREFS_KEY_PRIZE_ID = QStringLiteral("select_prize_Id");
    static inline const QString PREFS_KEY_BOOTH_BRANCH = QStringLiteral("select_booth_branch");
    static inline const QString PREFS_KEY_USER_ID_HASU = QStringLiteral("userIdHash");
    static inline const QString PREFS_KEY_SHOW_NOTFORCE_VERSION = QStringLiteral("show_notforce_version");
    static inline const QString PREFS_KEY_SHOW_VERSIONUP_DIALOG = QStringLiteral("show_vesionup_dialog");
    static inline const QString PREFS_KEY_FIRST_TICKET_PLAY = QStringLiteral("first_ticket_play");
    static inline const QString PREFS_KEY_SMS_CHECK = QStringLiteral("sms_check");
    static inline const QString PREFS_KEY_DO_GET_TICKETS = QStringLiteral("get_ticket");
    // Holds a SystemLanguage number; Environment::StoredLanguage takes 0 to 3 and treats anything
    // else, or no value, as Other.
    static inline const QString PREFS_KEY_APP_LANGUAGE = QStringLiteral("app_language");
    static inline const QString PREFS_KEY_LOGIN_TYPE = QStringLiteral("login_type");

    // Outside services' credentials: build settings (cmake/BuildSettings.cmake).
    static QString AdjustAppTokenAndroid();
    static QString AdjustAppTokenIOS();
    // The pointer carries no length, so the reader has to know how many values follow.
    static const long long *AdjustSdkSignature(); // secret id and four info numbers
    static QString ReproAppToken();
    // The attribution service's token of one tracked event, by its property name (guest
    // variants end in "Guest"); "" when the build sets none.
    static QString AdjustEventToken(const QString &name);
    static const QStringList &AdjustEventTokenNames();
};
