/*
 * Turns endpoint numbers into paths and full request URLs. A compile-time table holds one row per
 * endpoint, and its order is checked against the enumeration so that lookup is plain indexing.
 * GetUrl joins host, version and path from an ApiContext, then appends the token query on request.
 * Placeholders such as {0} survive that step, so Format has to fill them afterwards, with
 * arguments the caller has already escaped where needed.
 */
#include "api/ApiTypes.h"

#include "frame/DF.h"
#include "frame/Environment.h"
#include "platform/secrets/SecretStore.h"
#include "storage/Preferences.h"

#include <QUrl>

#include <algorithm>
#include <array>

namespace {
struct Row {
    ApiTypes type;
    const char *name;
    // Null marks a path that has no fixed text; Path() must then supply it before it reaches the
    // table, or the result is an empty string.
    const char *path;
};

// Stringizing the enumerator keeps Name() and the enumeration spelled alike, so renaming an
// enumerator also changes the text Name() returns.
#define API_ROW(name, path) Row{ApiTypes::name, #name, path}
// The user-id hash path depends on the API version and is decided in Path().
constexpr std::array<Row, ApiPaths::Count> kRows{{
    API_ROW(AUTH_LOGIN, "/auth/login"),
    API_ROW(AUTH_LOGIN_PROVIDER_FORMAT, "/auth/login/{0}"),
    API_ROW(AUTH_GUEST, "/auth/guest"),
    API_ROW(AUTH_IS_VALID_TOKEN, "/auth/isValidToken"),
    API_ROW(AUTH_LOGOUT, "/auth/logout"),
    API_ROW(AUTH_USER_ID_HASH, nullptr),
    API_ROW(AUTH_CHECK, "/auth/check"),
    API_ROW(USERS_ADD, "/users/add"),
    API_ROW(USERS_OLD_APP_HANDOVER, "/users/old_app_handover"),
    API_ROW(USERS_LOGIN_TICKETS, "/users/loginTickets"),
    API_ROW(USERS_BONUS_TICKETS_LOGIN, "/users/bonusTicketsLogin"),
    API_ROW(USERS_BONUS_TICKETS_EVENT, "/users/bonusTicketsEvent"),
    API_ROW(USERS_CHANGE_LANG_THEME, "/users/changeLangTheme"),
    API_ROW(BOOTHS_INDEX_BOOTHID_FORMAT, "/booths/index/{0}/{1}"),
    API_ROW(EVENTS, "/events"),
    API_ROW(NOTICES, "/notices"),
    API_ROW(PAYMENTS_SERVICES, "/payments/services"),
    API_ROW(PAYMENTS_POINTS_PLATFORM_FORMAT, "/payments/points/{0}"),
    API_ROW(PAYMENTS_PURCHASE_PLATFORM_FORMAT, "/payments/purchase/{0}"),
    API_ROW(PAYMENTS_RESULT_PLATFORM_FORMAT, "/payments/result/{0}"),
    API_ROW(POINTS_INDEX, "/points/index"),
    API_ROW(POINTS_LOGIN, "/points/login"),
    API_ROW(POINTS_TAPJOY_AD, "/points/tapjoy_ad"),
    API_ROW(POINTS_TAPJOY_HISTORY, "/points/tapjoyHistory"),
    API_ROW(PRIZES, "/prizes"),
    API_ROW(PRIZES_PLAY_TYPE, "/prizes/playType"),
    API_ROW(PRIZES_PLAYTYPEPRIZES_BOOTHTAGID_FORMAT, "/prizes/playtypeprizes/{0}"),
    API_ROW(PRIZES_CATEGORY, "/prizes/category"),
    API_ROW(PRIZES_CATEGORYPRIZES_CATEGORYID_FORMAT, "/prizes/categoryprizes/{0}"),
    API_ROW(VERSION, "/version"),
    API_ROW(GAME_GET_STREAMINGSERVER, "/booths/getStreamServer/"),
    API_ROW(AUTH_LOGIN_APPLE, "/auth/login/apple"),
    API_ROW(AUTH_CHECK_TOKEN, "/auth/checkToken"),
    API_ROW(CHECK_PLAY_PAYMENT, "/booths/checkPlayPayment"),
    API_ROW(SELECTED_PLAY_PAYMENT, "/users/changeTicketAutoUse"),
    API_ROW(TICKETS_INDEX, "/tickets/index"),
    API_ROW(PHONE_NUMBER_CHECK_STATUS, "/users/phoneNumberCheckStatus"),
    API_ROW(SUBSCRIPTION_STATUS, "/users/subscriptionStatus"),
    API_ROW(SALES_TIME, "/prizes/salesTime"),
    API_ROW(PLAY_ERROR_RETRY, "/plays/errorRetry/{0}/{1}"),
    API_ROW(NOT_PRIZE, "/prizes/notPrize"),
    API_ROW(USER_CHECK_AGE, "/users/checkAge"),
    API_ROW(USER_SET_AGE, "/users/setBirthday"),
    API_ROW(CHECK_LIMIT_PAYMENT, "/payments/checkPaymentLimit"),
    API_ROW(PRIZES_EVENT, "/prizes/eventTag"),
    API_ROW(PRIZES_EVENTPRIZES_EVENTID_FORMAT, "/prizes/eventPrizes/{0}"),
    API_ROW(PRIZES_POPULARPRIZES_POPULARID_FORMAT, "/prizes/popularPrizes/{0}"),
    API_ROW(PRIZES_KEYWORD_SEARCH, "/prizes/keywordSearch/{0}"),
    API_ROW(PRIZES_TOP_TAGS, "/prizes/topTags"),
    API_ROW(PRIZES_SEARCH_WINDOW_TAGS, "/prizes/searchWindowTags"),
    API_ROW(CHECK_PURCAHSE_AMOUNT, "/payments/checkPaymentAmount"),
    API_ROW(FIRST_DELIVERY_STATUS, "/users/firstDeliveryStatus"),
    API_ROW(GET_USER_PROFILES, "/users/getUserProfiles"),
    API_ROW(GET_SPLASH_TUTORIAL, "/splashTutorials/index"),
    API_ROW(BOOTHS_CAMERA_STATUS, "/booths/getCameraStatus/{0}"),
    API_ROW(PRIZES_DIALOG_INFO, "/prizes/getPrizeDialogInfo/{0}"),
    API_ROW(PLAYS_CHECK_PLAY_POINT_TICKET, "/plays/checkPlayPointTicket/{0}/{1}/{2}"),
    API_ROW(GET_PLAY_HISTORY_ERROR_MESSAGE, "/booths/getPlayHistoryErrorMessage"),
}};
#undef API_ROW

// Runs at compile time. Rows left out at the end are zero-filled and so carry type 0, which fails
// the comparison at their index; a swapped pair fails as well. Count must be raised together with
// the enumeration, since it sets both the array size and this loop's bound.
constexpr bool rowsInOrder()
{
    for (int i = 0; i < ApiPaths::Count; ++i)
        if (int(kRows[size_t(i)].type) != i)
            return false;
    return true;
}
static_assert(rowsInOrder(), "path rows must follow the enumeration");

const Row *rowOf(ApiTypes type)
{
    const int i = int(type);
    // An enum class value can be cast from any int, so the range is tested before indexing. The
    // pointer refers to static storage and stays valid for the whole run.
    return i >= 0 && i < ApiPaths::Count ? &kRows[size_t(i)] : nullptr;
}
} // namespace

QList<ApiTypes> ApiPaths::All()
{
    QList<ApiTypes> out;
    out.reserve(Count);
    for (const Row &r : kRows)
        out.append(r.type);
    return out;
}

QString ApiPaths::Name(ApiTypes type)
{
    const Row *r = rowOf(type);
    return r ? QString::fromLatin1(r->name) : QString();
}

QString ApiPaths::Path(ApiTypes type, const QString &basePath)
{
    // The comparison is exact and includes the leading slash: "/1.0" gives the older-style path,
    // while "/1.1" or even "1.0" gives "/users/userId".
    if (type == ApiTypes::AUTH_USER_ID_HASH)
        return basePath == QLatin1String("/1.0") ? QStringLiteral("/auth/user_id_hash") : QStringLiteral("/users/userId");
    const Row *r = rowOf(type);
    return r && r->path ? QString::fromLatin1(r->path) : QString();
}

// The result is fixed for the given basePath; after a version change it must be built again,
// because the user-id hash entry may differ.
QMap<ApiTypes, QString> ApiPaths::Table(const QString &basePath)
{
    QMap<ApiTypes, QString> table;
    for (const Row &r : kRows)
        table.insert(r.type, Path(r.type, basePath));
    return table;
}

// Takes a fresh snapshot on each call, so a context held by a caller doesn't follow later changes
// to the token, language or preferences.
ApiContext ApiContext::Current()
{
    Environment *env = Environment::Instance();
    const ProductFlavors &flavors = env->GetProductFlavors();
    ApiContext ctx;
    ctx.urlApi = flavors.m_UrlApi;
    ctx.baseApiVersion = flavors.m_BaseApiVersion;
    ctx.token = Secrets::ApiToken();
    ctx.userAgent = Preferences::GetString(DF::PREFS_KEY_USER_AGENT);
    ctx.languageCode = env->GetLanguageCode();
    ctx.appUuid = Preferences::GetString(DF::PREFS_KEY_UUID);
    ctx.appKey = Preferences::GetString(DF::PREFS_KEY_APP_LOGIN_KEY);
    return ctx;
}

QString ApiUrl::TokenQuery(const ApiContext &ctx)
{
    return QStringLiteral("/?token=") + ctx.token;
}

QString ApiUrl::GetUrl(const ApiContext &ctx, ApiTypes type, bool addToken)
{
    const QString path = ApiPaths::Path(type, ctx.BasePath());
    if (path.isEmpty())
        return QString();
    return ctx.ApiHost() + path + (addToken ? TokenQuery(ctx) : QString());
}

QString ApiUrl::GetUrl(const ApiContext &ctx, ApiTypes type, const QString &version, bool addToken)
{
    // The path is still chosen by the context's own base version; the version argument changes
    // only the prefix of the URL.
    const QString path = ApiPaths::Path(type, ctx.BasePath());
    if (path.isEmpty())
        return QString();
    return ctx.urlApi + QLatin1Char('/') + version + path + (addToken ? TokenQuery(ctx) : QString());
}

QString ApiUrl::Format(const QString &pattern, const QStringList &args)
{
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('{')) {
            // With no closing brace this is -1, and for "{}" it is i + 1; both leave digits empty,
            // so the brace is copied as ordinary text.
            const qsizetype close = pattern.indexOf(QLatin1Char('}'), i + 1);
            const QStringView digits = close > i + 1 ? QStringView(pattern).sliced(i + 1, close - i - 1) : QStringView();
            // Checking for ASCII digits rejects signs and spaces that toInt() would accept, and
            // the three-digit limit rules out overflow.
            const bool allDigits = !digits.isEmpty() && digits.size() <= 3
                && std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
            if (allDigits) {
                const int n = digits.toInt();
                // A number without a matching argument leaves its placeholder in the output
                // unchanged.
                if (n < args.size()) {
                    out += args[n];
                    // The loop's increment then steps past the closing brace.
                    i = close;
                    continue;
                }
            }
        }
        // Only one character is copied before scanning resumes, so "{{0}" with argument "7"
        // becomes "{7": the first brace fails the digit test and the second starts a valid
        // placeholder.
        out += pattern[i];
    }
    return out;
}

QString ApiUrl::EscapeKeyword(const QString &keyword)
{
    QString k = keyword;
    // Must happen before encoding: a plain "." is unreserved and would pass through
    // percent-encoding untouched. "a.b" ends up as "a%EF%BC%8Eb".
    k.replace(QLatin1Char('.'), QChar(0xFF0E));
    k.replace(QLatin1Char('/'), QChar(0xFF0F));
    k.replace(QLatin1Char('#'), QChar(0xFF03));
    return EscapeDataString(k);
}

QString ApiUrl::EscapeDataString(const QString &value)
{
    // The text is encoded as UTF-8 bytes, so a space becomes "%20" and "+" becomes "%2B". The
    // result is pure ASCII, which makes the Latin-1 conversion lossless.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString ApiUrl::GetUrl(ApiTypes type, bool addToken)
{
    // Builds the whole context, token and preferences included, even when addToken is false;
    // callers needing several URLs from the same state can pass one context to the other overload.
    return GetUrl(ApiContext::Current(), type, addToken);
}

QString ApiUrl::GetUrl(ApiTypes type, const QString &version, bool addToken)
{
    return GetUrl(ApiContext::Current(), type, version, addToken);
}
