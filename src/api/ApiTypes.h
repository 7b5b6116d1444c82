#pragma once
// The API endpoints, their paths and the URL forms built from them.
// The numbers are part of what users see: they appear in the network error tag.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

enum class ApiTypes : int {
    AUTH_LOGIN = 0,
    AUTH_LOGIN_PROVIDER_FORMAT = 1,
    AUTH_GUEST = 2,
    AUTH_IS_VALID_TOKEN = 3,
    AUTH_LOGOUT = 4,
    AUTH_USER_ID_HASH = 5,
    AUTH_CHECK = 6,
    USERS_ADD = 7,
    USERS_OLD_APP_HANDOVER = 8,
    USERS_LOGIN_TICKETS = 9,
    USERS_BONUS_TICKETS_LOGIN = 10,
    USERS_BONUS_TICKETS_EVENT = 11,
    USERS_CHANGE_LANG_THEME = 12,
    BOOTHS_INDEX_BOOTHID_FORMAT = 13,
    EVENTS = 14,
    NOTICES = 15,
    PAYMENTS_SERVICES = 16,
    PAYMENTS_POINTS_PLATFORM_FORMAT = 17,
    PAYMENTS_PURCHASE_PLATFORM_FORMAT = 18,
    PAYMENTS_RESULT_PLATFORM_FORMAT = 19,
    POINTS_INDEX = 20,
    POINTS_LOGIN = 21,
    POINTS_TAPJOY_AD = 22,
    POINTS_TAPJOY_HISTORY = 23,
    PRIZES = 24,
    PRIZES_PLAY_TYPE = 25,
    PRIZES_PLAYTYPEPRIZES_BOOTHTAGID_FORMAT = 26,
    PRIZES_CATEGORY = 27,
    PRIZES_CATEGORYPRIZES_CATEGORYID_FORMAT = 28,
    VERSION = 29,
    GAME_GET_STREAMINGSERVER = 30,
    AUTH_LOGIN_APPLE = 31,
    AUTH_CHECK_TOKEN = 32,
    CHECK_PLAY_PAYMENT = 33,
    SELECTED_PLAY_PAYMENT = 34,
    TICKETS_INDEX = 35,
    PHONE_NUMBER_CHECK_STATUS = 36,
    SUBSCRIPTION_STATUS = 37,
    SALES_TIME = 38,
    PLAY_ERROR_RETRY = 39,
    NOT_PRIZE = 40,
    USER_CHECK_AGE = 41,
    USER_SET_AGE = 42,
    CHECK_LIMIT_PAYMENT = 43,
    PRIZES_EVENT = 44,
    PRIZES_EVENTPRIZES_EVENTID_FORMAT = 45,
    PRIZES_POPULARPRIZES_POPULARID_FORMAT = 46,
    PRIZES_KEYWORD_SEARCH = 47,
    PRIZES_TOP_TAGS = 48,
    PRIZES_SEARCH_WINDOW_TAGS = 49,
    CHECK_PURCAHSE_AMOUNT = 50,
    FIRST_DELIVERY_STATUS = 51,
    GET_USER_PROFILES = 52,
    GET_SPLASH_TUTORIAL = 53,
    BOOTHS_CAMERA_STATUS = 54,
    PRIZES_DIALOG_INFO = 55,
    PLAYS_CHECK_PLAY_POINT_TICKET = 56,
    GET_PLAY_HISTORY_ERROR_MESSAGE = 57,
};

namespace ApiPaths {
constexpr int Count = 58;
// Every value in numeric order.
QList<ApiTypes> All();
// The enumerator's name, e.g. "AUTH_LOGIN"; empty for a value outside the enumeration.
QString Name(ApiTypes type);
// The path of `type` under an API whose base path is `basePath` ("/" + version, e.g. "/1.0").
// Empty when the value has no path.
QString Path(ApiTypes type, const QString &basePath);
// The table the request manager fills once when it is created.
QMap<ApiTypes, QString> Table(const QString &basePath);
}

// What a URL is built from: the settings asset and the stored preferences, read at call time.
struct ApiContext {
    QString urlApi;         // settings m_UrlApi: scheme and host
    QString baseApiVersion; // settings m_BaseApiVersion, e.g. "1.0"
    QString token;          // the secret "apiToken"
    QString userAgent;      // preference "appUserAgent"
    QString languageCode;   // UI language code sent to the server
    QString appUuid;        // preference "app_uuid"
    QString appKey;         // preference "appKey"

    QString BasePath() const { return QLatin1Char('/') + baseApiVersion; }
    QString ApiHost() const { return urlApi + BasePath(); }

    // The values as the running app has them now.
    static ApiContext Current();
};

namespace ApiUrl {
// "/?token=" + token (nothing after "=" when no token is stored).
QString TokenQuery(const ApiContext &ctx);
// ApiHost + path (+ token query); empty when `type` has no path.
QString GetUrl(const ApiContext &ctx, ApiTypes type, bool addToken = false);
// Same with urlApi + "/" + version in place of ApiHost.
QString GetUrl(const ApiContext &ctx, ApiTypes type, const QString &version, bool addToken = false);
// Positional filling of "{0}", "{1}", "{2}" …; each placeholder is replaced once, in one pass,
// so text inside an argument is never read as a placeholder.
QString Format(const QString &pattern, const QStringList &args);
// A keyword as it goes into the search path: ".", "/", "#" become their full-width forms,
// then the text is percent-encoded as URI data (unreserved characters kept).
QString EscapeKeyword(const QString &keyword);
// Percent-encoding of URI data (RFC 3986 unreserved characters kept), for form values.
QString EscapeDataString(const QString &value);

// The app's current context.
QString GetUrl(ApiTypes type, bool addToken = false);
QString GetUrl(ApiTypes type, const QString &version, bool addToken = false);
}
