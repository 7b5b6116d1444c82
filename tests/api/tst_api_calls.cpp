// The endpoint table, the URL forms and every request the app makes: exact URL, verb, body
// bytes, answer record, pipeline options and the type number its errors report.
#include "api/ApiCalls.h"
#include "platform/secrets/SecretStore.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "storage/Preferences.h"

#include <QJsonObject>
#include <QSet>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>

#include <type_traits>
#include <vector>

namespace {

// The same id goes into the user agent and the sign-in form, and everyRequest searches every log
// line for it. It must stay distinctive, or that search could match harmless text.
const QString kUuid = QStringLiteral("1b4e28ba-2fa1-11d2-883f-0016d3cca427");
// The agent contains spaces, semicolons and parentheses, and expected URLs append it unencoded.
// Escaping it in a builder would therefore fail the rows that carry it in the query.
const QString kAgent = QStringLiteral("catchova/0.1.0 Mozilla/5.0 (X11; Linux) UUID:") + kUuid;

// Builds a complete context by hand, so the calls that receive it depend on no stored preference.
// The language is zh-TW while currentContext expects ja, so a builder that ignored the context
// passed to it would show up in the language field.
ApiContext context(const QString &version = QStringLiteral("1.0"))
{
    ApiContext c;
    c.urlApi = QStringLiteral("https://api.test:8443");
    c.baseApiVersion = version;
    c.token = QStringLiteral("tok123");
    c.userAgent = kAgent;
    c.languageCode = QStringLiteral("zh-TW");
    c.appUuid = kUuid;
    c.appKey = QStringLiteral("k3y");
    return c;
}

// Pairs a request that a builder has already made with the values it must have. Building a spec
// sends nothing, so the table can hold payment and sign-in calls without a server.
struct Expect {
    // Starts with the endpoint's name in the path table. Further words after a space tell apart
    // several rows of one endpoint; everyRequest checks only the prefix.
    QString name;
    RequestSpec spec;
    QString url;
    HttpVerb verb;
    QByteArray body;
    // Expected class name of the answer record. The rows pass string literals, so the pointer
    // stays valid as long as the static table does.
    const char *record;
    RequestOptions opts;
    // The number under which errors are reported, which can differ from the endpoint's own index.
    // PRIZES is entry 24 of the path table but reports 26, the number shared by the prize list
    // calls.
    int reported;
};

// Values are positional, in the order everyRequest compares them: hidden indicator, retry count,
// timeout, error retry, failure callback. The header stays empty here because everyRequest checks
// it against kAgent instead. The trailing underscore keeps the name from clashing with namespace
// std.
RequestOptions std_(bool fail = false) { return {true, 3, 10, true, fail, {}}; }
// Differs from std_ only in the first value: the indicator is not hidden.
RequestOptions keep(bool fail = false) { return {false, 3, 10, true, fail, {}}; }

// Returns the one table that everyRequest_data, everyRequest and everyCalledEndpointHasACall
// share. It is built on first use and not changed afterwards, so a row index handed out by the
// data function still names the same row when the test runs. A new call needs a row here,
// otherwise everyCalledEndpointHasACall fails.
const std::vector<Expect> &rows()
{
    static const std::vector<Expect> all = [] {
        const ApiContext c = context();
        const QString h = QStringLiteral("https://api.test:8443/1.0");
        // The slash belongs to the token form: a path such as /events becomes
        // /events/?token=tok123. Further parameters follow with an ampersand.
        const QString t = QStringLiteral("/?token=tok123");
        const HttpVerb G = HttpVerb::Get;
        const HttpVerb P = HttpVerb::Post;
        // An empty body also tells everyRequest to expect BodyKind::None.
        const QByteArray none;
        std::vector<Expect> v;
        auto add = [&](const char *name, const RequestSpec &s, const QString &url, HttpVerb verb, const QByteArray &body,
                       const char *record, RequestOptions o, int reported) {
            v.push_back({QString::fromLatin1(name), s, url, verb, body, record, o, reported});
        };
        using namespace ApiCalls;
        // The app key is the install id, a hyphen and the stored key, giving
        // 1b4e28ba-2fa1-11d2-883f-0016d3cca427-k3y here. The URL has no token, since this call is
        // what signs the user in.
        add("AUTH_LOGIN", AuthLogin(c).spec, h + QStringLiteral("/auth/login"), P,
            "app_key=" + kUuid.toUtf8() + "-k3y&language=zh-TW", "LoginResult", keep(true), 0);
        // The provider name fills {0} of the shared path /auth/login/{0}. LINE sends two tokens
        // and Facebook one, yet both report 1; Apple has its own table entry and reports 31.
        add("AUTH_LOGIN_PROVIDER_FORMAT line", AuthLoginLine(QStringLiteral("at1"), QStringLiteral("it2"), c).spec,
            h + QStringLiteral("/auth/login/line"), P, "access_token=at1&id_token=it2&language=zh-TW", "LoginResult", keep(true), 1);
        add("AUTH_LOGIN_PROVIDER_FORMAT facebook", AuthLoginFacebook(QStringLiteral("fb3"), c).spec,
            h + QStringLiteral("/auth/login/facebook"), P, "access_token=fb3&language=zh-TW", "LoginResult", keep(true), 1);
        // A GET without a token, so the language is the first query parameter and follows the
        // question mark directly.
        add("AUTH_GUEST", AuthGuest(c).spec, h + QStringLiteral("/auth/guest/?language=zh-TW"), G, none, "GuestResult", keep(), 2);
        add("AUTH_IS_VALID_TOKEN", AuthIsValidToken(c).spec, h + QStringLiteral("/auth/isValidToken") + t + QStringLiteral("&User-Agent: ") + kAgent,
            G, none, "IsValidTokenResult", std_(true), 3);
        add("AUTH_USER_ID_HASH", AuthUserIdHash(c).spec, h + QStringLiteral("/auth/user_id_hash") + t, G, none, "UserIdHashResult", keep(), 5);
        add("USERS_ADD", UsersAdd(c).spec, h + QStringLiteral("/users/add"), P, "language=zh-TW", "UsersAddResult", keep(true), 7);
        // The @ of the address must arrive as %40, which shows that form values are
        // percent-encoded before they are joined.
        add("USERS_OLD_APP_HANDOVER", UsersOldAppHandover(QStringLiteral("mail@test.jp"), QStringLiteral("pw"), c).spec,
            h + QStringLiteral("/users/old_app_handover"), P, "language=zh-TW&mailaddress=mail%40test.jp&password=pw",
            "UsersOldAppHandoverResult", keep(true), 8);
        add("USERS_LOGIN_TICKETS", UsersLoginTickets(c).spec, h + QStringLiteral("/users/loginTickets") + t, G, none, "TicketsLoginResult", std_(), 9);
        add("USERS_BONUS_TICKETS_EVENT", UsersBonusTicketsEvent(c).spec, h + QStringLiteral("/users/bonusTicketsEvent") + t, G, none,
            "BonusTicketsResult", std_(), 11);
        add("USERS_CHANGE_LANG_THEME", UsersChangeLangTheme(c).spec, h + QStringLiteral("/users/changeLangTheme") + t, P, "code=zh-TW",
            "SimpleResult", std_(), 12);
        // Two different ids make a swap of {0} and {1} visible: 12 must come first and 99 second.
        add("BOOTHS_INDEX_BOOTHID_FORMAT", BoothsIndex(12, 99, c).spec, h + QStringLiteral("/booths/index/12/99") + t, G, none,
            "BoothResult", std_(), 13);
        add("EVENTS", Events(c).spec, h + QStringLiteral("/events") + t, G, none, "EventResult", keep(), 14);
        add("PAYMENTS_SERVICES", PaymentsServices(c).spec, h + QStringLiteral("/payments/services") + t, G, none, "PaymentServicesResult", std_(), 16);
        // The booth is appended after the token. Together the three rows fix the boundary: 5 and 0
        // are both sent as boothId, while -1 leaves the parameter out. A test for a non-zero booth
        // would wrongly drop the 0.
        add("PAYMENTS_POINTS_PLATFORM_FORMAT booth", PaymentsPoints(QStringLiteral("google"), 5, c).spec,
            h + QStringLiteral("/payments/points/google") + t + QStringLiteral("&boothId=5"), G, none, "PaymentPointsResult", std_(), 17);
        add("PAYMENTS_POINTS_PLATFORM_FORMAT booth 0", PaymentsPoints(QStringLiteral("apple"), 0, c).spec,
            h + QStringLiteral("/payments/points/apple") + t + QStringLiteral("&boothId=0"), G, none, "PaymentPointsResult", std_(), 17);
        add("PAYMENTS_POINTS_PLATFORM_FORMAT no booth", PaymentsPoints(QStringLiteral("google"), -1, c).spec,
            h + QStringLiteral("/payments/points/google") + t, G, none, "PaymentPointsResult", std_(), 17);
        // The body is JSON rather than a form, and the retry count is 1 instead of the usual 3, so
        // neither options helper fits.
        add("PAYMENTS_PURCHASE_PLATFORM_FORMAT", PaymentsPurchase(QStringLiteral("google"), QStringLiteral("point_n_2"), c).spec,
            h + QStringLiteral("/payments/purchase/google") + t, P, "{\"productId\":\"point_n_2\"}", "PaymentPurchaseResult",
            {false, 1, 10, true, false, {}}, 18);
        // QJsonObject writes its keys in sorted order, so paymentId precedes receipt although the
        // receipt is given first. The equals sign in the receipt stays as it is, because JSON
        // bodies are not percent-encoded. This row also expects no retries, a timeout of 60 and no
        // error retry, unlike any other row.
        add("PAYMENTS_RESULT_PLATFORM_FORMAT",
            PaymentsResult(QStringLiteral("apple"), QJsonObject{{QStringLiteral("receipt"), QStringLiteral("r=")}, {QStringLiteral("paymentId"), 4711}}, c).spec,
            h + QStringLiteral("/payments/result/apple") + t, P, "{\"paymentId\":4711,\"receipt\":\"r=\"}", "PaymentResultResult",
            {false, 0, 60, false, true, {}}, 19);
        add("POINTS_INDEX", PointsIndex(c).spec, h + QStringLiteral("/points/index") + t, G, none, "PointIndexResult", std_(true), 20);
        add("POINTS_LOGIN", PointsLogin(c).spec, h + QStringLiteral("/points/login") + t, G, none, "PointLoginResult", std_(), 21);
        add("POINTS_TAPJOY_HISTORY", PointsTapjoyHistory(false, c).spec, h + QStringLiteral("/points/tapjoyHistory") + t, G, none,
            "TapjoyHistoryResult", std_(), 23);
        // Passing true changes just the indicator option; URL, record and reported number match
        // the row before.
        add("POINTS_TAPJOY_HISTORY indicator kept", PointsTapjoyHistory(true, c).spec, h + QStringLiteral("/points/tapjoyHistory") + t, G, none,
            "TapjoyHistoryResult", {false, 3, 10, true, false, {}}, 23);
        // The full list, play type, category, event, popular and keyword calls all return
        // PrizesResult and report 26, whatever their own table index. Anything that tells these
        // calls apart must use the spec's type, not the reported number.
        add("PRIZES", Prizes(c).spec, h + QStringLiteral("/prizes") + t, G, none, "PrizesResult", keep(), 26);
        add("PRIZES_PLAY_TYPE", PrizesPlayType(c).spec, h + QStringLiteral("/prizes/playType") + t, G, none, "PlayTypeResult", std_(true), 25);
        add("PRIZES_PLAYTYPEPRIZES_BOOTHTAGID_FORMAT", PrizesPlayTypePrizes(3, c).spec, h + QStringLiteral("/prizes/playtypeprizes/3") + t, G, none,
            "PrizesResult", keep(), 26);
        add("PRIZES_CATEGORY", PrizesCategory(c).spec, h + QStringLiteral("/prizes/category") + t, G, none, "CategoryResult", std_(true), 27);
        add("PRIZES_CATEGORYPRIZES_CATEGORYID_FORMAT", PrizesCategoryPrizes(4, c).spec, h + QStringLiteral("/prizes/categoryprizes/4") + t, G, none,
            "PrizesResult", keep(), 26);
        // No token is sent here, so the agent is the first parameter and is joined with an equals
        // sign. The two token checks add it after the token with a colon and a space instead; both
        // spellings are matched exactly.
        add("VERSION", Version(c).spec, h + QStringLiteral("/version/?User-Agent=") + kAgent, G, none, "VersionResult", std_(), 29);
        add("AUTH_LOGIN_APPLE", AuthLoginApple(QStringLiteral("code.4-x"), c).spec, h + QStringLiteral("/auth/login/apple"), P,
            "authorization_code=code.4-x&language=zh-TW", "LoginResult", keep(true), 31);
        add("AUTH_CHECK_TOKEN", AuthCheckToken(c).spec, h + QStringLiteral("/auth/checkToken") + t + QStringLiteral("&User-Agent: ") + kAgent,
            G, none, "CheckTokenResult", keep(true), 32);
        add("CHECK_PLAY_PAYMENT", CheckPlayPayment(c).spec, h + QStringLiteral("/booths/checkPlayPayment") + t, G, none, "CheckPlayPaymentResult", std_(), 33);
        // The choice travels as a number: true gives flag=1 and false gives flag=0.
        add("SELECTED_PLAY_PAYMENT ticket first", SelectedPlayPayment(true, c).spec, h + QStringLiteral("/users/changeTicketAutoUse") + t, P, "flag=1",
            "SelectedPlayPaymentResult", std_(), 34);
        add("SELECTED_PLAY_PAYMENT ask", SelectedPlayPayment(false, c).spec, h + QStringLiteral("/users/changeTicketAutoUse") + t, P, "flag=0",
            "SelectedPlayPaymentResult", std_(), 34);
        add("TICKETS_INDEX", TicketsIndex(c).spec, h + QStringLiteral("/tickets/index") + t, G, none, "TicketIndexResult", std_(true), 35);
        add("SALES_TIME", SalesTime(c).spec, h + QStringLiteral("/prizes/salesTime") + t, G, none, "SalesTimeResult", keep(), 38);
        add("NOT_PRIZE", NotPrize(c).spec, h + QStringLiteral("/prizes/notPrize") + t, G, none, "NotPrizeResult", keep(), 40);
        add("USER_CHECK_AGE", UserCheckAge(c).spec, h + QStringLiteral("/users/checkAge") + t, G, none, "SimpleResult", keep(), 41);
        // Single-digit months and days are padded with zeros, so 3 February 2001 becomes
        // 2001-02-03. The call reports 41, the number of the age check, although its own table
        // index is 42.
        add("USER_SET_AGE", UserSetAge(QDate(2001, 2, 3), c).spec, h + QStringLiteral("/users/setBirthday") + t, P, "birthday=2001-02-03",
            "SimpleResult", keep(), 41);
        // Sends the product id as a form field, whereas the purchase call sends the same id as
        // JSON. Its reported number is again 41, not its index 43.
        add("CHECK_LIMIT_PAYMENT", CheckLimitPayment(QStringLiteral("point_n_2"), c).spec, h + QStringLiteral("/payments/checkPaymentLimit") + t, P,
            "productId=point_n_2", "CheckLimitPaymentResult", std_(), 41);
        add("PRIZES_EVENTPRIZES_EVENTID_FORMAT", PrizesEventPrizes(6, c).spec, h + QStringLiteral("/prizes/eventPrizes/6") + t, G, none,
            "PrizesResult", keep(), 26);
        add("PRIZES_POPULARPRIZES_POPULARID_FORMAT", PrizesPopularPrizes(2, c).spec, h + QStringLiteral("/prizes/popularPrizes/2") + t, G, none,
            "PrizesResult", keep(), 26);
        // Each of the two characters takes three bytes in UTF-8, hence six percent escapes in the
        // path.
        add("PRIZES_KEYWORD_SEARCH", PrizesKeywordSearch(QStringLiteral("くま"), c).spec,
            h + QStringLiteral("/prizes/keywordSearch/%E3%81%8F%E3%81%BE") + t, G, none, "PrizesResult", keep(), 26);
        add("PRIZES_TOP_TAGS", PrizesTopTags(c).spec, h + QStringLiteral("/prizes/topTags") + t, G, none, "TopTagsResult", keep(true), 48);
        add("PRIZES_SEARCH_WINDOW_TAGS", PrizesSearchWindowTags(c).spec, h + QStringLiteral("/prizes/searchWindowTags") + t, G, none,
            "SearchWindowTagsResult", std_(true), 49);
        add("CHECK_PURCAHSE_AMOUNT", CheckPurchaseAmount(c).spec, h + QStringLiteral("/payments/checkPaymentAmount") + t, G, none,
            "CheckPurchaseAmountResult", keep(), 50);
        add("GET_USER_PROFILES", GetUserProfiles(c).spec, h + QStringLiteral("/users/getUserProfiles") + t, G, none, "GetUserProfilesResult", keep(), 52);
        add("GET_SPLASH_TUTORIAL", GetSplashTutorial(c).spec, h + QStringLiteral("/splashTutorials/index") + t, G, none, "SplashTutorialResult", std_(), 53);
        // The address is written out in full because this endpoint's version is fixed rather than
        // taken from the context. With version 1.0 both look alike;
        // cameraStatusAlwaysUsesOnePointZero separates them.
        add("BOOTHS_CAMERA_STATUS", BoothsCameraStatus(12, c).spec, QStringLiteral("https://api.test:8443/1.0/booths/getCameraStatus/12") + t, G, none,
            "BoothCameraStatusResult", std_(), 54);
        add("PRIZES_DIALOG_INFO", PrizesDialogInfo(99, c).spec, h + QStringLiteral("/prizes/getPrizeDialogInfo/99") + t, G, none,
            "GetPrizeDialogInfoResult", std_(), 55);
        // Three different ids prove the order of {0}, {1} and {2} in the path.
        add("PLAYS_CHECK_PLAY_POINT_TICKET", PlaysCheckPlayPointTicket(12, 345, 99, c).spec,
            h + QStringLiteral("/plays/checkPlayPointTicket/12/345/99") + t, G, none, "CheckPlayPointTicketResult", std_(), 56);
        add("GET_PLAY_HISTORY_ERROR_MESSAGE", GetPlayHistoryErrorMessage(c).spec, h + QStringLiteral("/booths/getPlayHistoryErrorMessage") + t, G, none,
            "GetPlayHistoryDialogResult", std_(), 57);
        return v;
    }();
    return all;
}

// The typed calls carry their record type for the pipeline to deduce.
static_assert(std::is_same_v<decltype(ApiCalls::Prizes())::Record, PrizesResult>);
// The operand of decltype is not evaluated, so these checks build no request and read no settings
// although the context argument is left out. A changed record type stops the build instead of
// failing at run time.
static_assert(std::is_same_v<decltype(ApiCalls::BoothsIndex(1, 2))::Record, BoothResult>);
static_assert(std::is_same_v<decltype(ApiCalls::AuthLogin())::Record, LoginResult>);

} // namespace

// Qt Test calls the slots in declaration order and repeats a slot for each row of its _data
// partner. Most tests work on hand-made contexts; currentContext, which runs last, is the one that
// writes preferences and the shared environment.
class TstApiCalls : public QObject
{
    Q_OBJECT

private Q_SLOTS:

    // Feeds pathTable with each endpoint's number, name and path pattern, the number being the
    // position in the array.
    void pathTable_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // Order matters: entry i must be the endpoint whose ApiTypes value is i. An entry inserted
        // in the wrong place shifts all later ones and fails their rows.
        const char *table[][2] = {
            {"AUTH_LOGIN", "/auth/login"}, {"AUTH_LOGIN_PROVIDER_FORMAT", "/auth/login/{0}"}, {"AUTH_GUEST", "/auth/guest"},
            {"AUTH_IS_VALID_TOKEN", "/auth/isValidToken"}, {"AUTH_LOGOUT", "/auth/logout"}, {"AUTH_USER_ID_HASH", "/auth/user_id_hash"},
            {"AUTH_CHECK", "/auth/check"}, {"USERS_ADD", "/users/add"}, {"USERS_OLD_APP_HANDOVER", "/users/old_app_handover"},
            {"USERS_LOGIN_TICKETS", "/users/loginTickets"}, {"USERS_BONUS_TICKETS_LOGIN", "/users/bonusTicketsLogin"},
            {"USERS_BONUS_TICKETS_EVENT", "/users/bonusTicketsEvent"}, {"USERS_CHANGE_LANG_THEME", "/users/changeLangTheme"},
            {"BOOTHS_INDEX_BOOTHID_FORMAT", "/booths/index/{0}/{1}"}, {"EVENTS", "/events"}, {"NOTICES", "/notices"},
            {"PAYMENTS_SERVICES", "/payments/services"}, {"PAYMENTS_POINTS_PLATFORM_FORMAT", "/payments/points/{0}"},
            {"PAYMENTS_PURCHASE_PLATFORM_FORMAT", "/payments/purchase/{0}"}, {"PAYMENTS_RESULT_PLATFORM_FORMAT", "/payments/result/{0}"},
            {"POINTS_INDEX", "/points/index"}, {"POINTS_LOGIN", "/points/login"}, {"POINTS_TAPJOY_AD", "/points/tapjoy_ad"},
            {"POINTS_TAPJOY_HISTORY", "/points/tapjoyHistory"}, {"PRIZES", "/prizes"}, {"PRIZES_PLAY_TYPE", "/prizes/playType"},
            {"PRIZES_PLAYTYPEPRIZES_BOOTHTAGID_FORMAT", "/prizes/playtypeprizes/{0}"}, {"PRIZES_CATEGORY", "/prizes/category"},
            {"PRIZES_CATEGORYPRIZES_CATEGORYID_FORMAT", "/prizes/categoryprizes/{0}"}, {"VERSION", "/version"},
            {"GAME_GET_STREAMINGSERVER", "/booths/getStreamServer/"}, {"AUTH_LOGIN_APPLE", "/auth/login/apple"},
            {"AUTH_CHECK_TOKEN", "/auth/checkToken"}, {"CHECK_PLAY_PAYMENT", "/booths/checkPlayPayment"},
            {"SELECTED_PLAY_PAYMENT", "/users/changeTicketAutoUse"}, {"TICKETS_INDEX", "/tickets/index"},
            {"PHONE_NUMBER_CHECK_STATUS", "/users/phoneNumberCheckStatus"}, {"SUBSCRIPTION_STATUS", "/users/subscriptionStatus"},
            {"SALES_TIME", "/prizes/salesTime"}, {"PLAY_ERROR_RETRY", "/plays/errorRetry/{0}/{1}"}, {"NOT_PRIZE", "/prizes/notPrize"},
            {"USER_CHECK_AGE", "/users/checkAge"}, {"USER_SET_AGE", "/users/setBirthday"},
            {"CHECK_LIMIT_PAYMENT", "/payments/checkPaymentLimit"}, {"PRIZES_EVENT", "/prizes/eventTag"},
            {"PRIZES_EVENTPRIZES_EVENTID_FORMAT", "/prizes/eventPrizes/{0}"}, {"PRIZES_POPULARPRIZES_POPULARID_FORMAT", "/prizes/popularPrizes/{0}"},
            {"PRIZES_KEYWORD_SEARCH", "/prizes/keywordSearch/{0}"}, {"PRIZES_TOP_TAGS", "/prizes/topTags"},
            {"PRIZES_SEARCH_WINDOW_TAGS", "/prizes/searchWindowTags"}, {"CHECK_PURCAHSE_AMOUNT", "/payments/checkPaymentAmount"},
            {"FIRST_DELIVERY_STATUS", "/users/firstDeliveryStatus"}, {"GET_USER_PROFILES", "/users/getUserProfiles"},
            {"GET_SPLASH_TUTORIAL", "/splashTutorials/index"}, {"BOOTHS_CAMERA_STATUS", "/booths/getCameraStatus/{0}"},
            {"PRIZES_DIALOG_INFO", "/prizes/getPrizeDialogInfo/{0}"}, {"PLAYS_CHECK_PLAY_POINT_TICKET", "/plays/checkPlayPointTicket/{0}/{1}/{2}"},
            {"GET_PLAY_HISTORY_ERROR_MESSAGE", "/booths/getPlayHistoryErrorMessage"},
        };
        // Catches an endpoint added to ApiPaths but not here, which the loop below would never
        // visit.
        QCOMPARE(int(std::size(table)), ApiPaths::Count);
        for (int i = 0; i < int(std::size(table)); ++i)
            QTest::newRow(table[i][0]) << i << QString::fromLatin1(table[i][0]) << QString::fromLatin1(table[i][1]);
    }
    // Checks that the four ways into the table agree for one number: name, single path, whole
    // table and the ordered list of types.
    void pathTable()
    {
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(QString, path);
        const auto type = ApiTypes(value);
        QCOMPARE(ApiPaths::Name(type), name);
        // The version is passed with its leading slash because one path depends on it: the user id
        // hash has /auth/user_id_hash under 1.0 only.
        QCOMPARE(ApiPaths::Path(type, QStringLiteral("/1.0")), path);
        QCOMPARE(ApiPaths::Table(QStringLiteral("/1.0")).value(type), path);
        // All() must list the types in numeric order without gaps, so position and value are
        // equal.
        QCOMPARE(int(ApiPaths::All().at(value)), value);
    }

    // The rows pin which version strings select the older path. It is compared as text: 1.00
    // equals 1.0 as a number but still selects /users/userId.
    void userIdHashPathFollowsTheVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::newRow("1.0") << QStringLiteral("1.0") << QStringLiteral("https://api.test:8443/1.0/auth/user_id_hash/?token=tok123");
        QTest::newRow("2.0") << QStringLiteral("2.0") << QStringLiteral("https://api.test:8443/2.0/users/userId/?token=tok123");
        QTest::newRow("1.00") << QStringLiteral("1.00") << QStringLiteral("https://api.test:8443/1.00/users/userId/?token=tok123");
        // With no version the separator before it remains, which gives the double slash, and the
        // path is the one used for versions other than 1.0.
        QTest::newRow("empty") << QString() << QStringLiteral("https://api.test:8443//users/userId/?token=tok123");
    }
    void userIdHashPathFollowsTheVersion()
    {
        QFETCH(QString, version);
        QFETCH(QString, url);
        QCOMPARE(ApiCalls::AuthUserIdHash(context(version)).spec.url, url);
    }

    // Covers the overloads of GetUrl: with or without a token, and with the context's version or
    // an explicit one. The context uses 2.5 so that an explicit 1.0 is visible in the result.
    void getUrlForms()
    {
        ApiContext c = context(QStringLiteral("2.5"));
        QCOMPARE(ApiUrl::GetUrl(c, ApiTypes::EVENTS), QStringLiteral("https://api.test:8443/2.5/events"));
        QCOMPARE(ApiUrl::GetUrl(c, ApiTypes::EVENTS, true), QStringLiteral("https://api.test:8443/2.5/events/?token=tok123"));
        // GetUrl does not fill placeholders, so {0} is still there; Format does that as a separate
        // step.
        QCOMPARE(ApiUrl::GetUrl(c, ApiTypes::BOOTHS_CAMERA_STATUS, QStringLiteral("1.0"), true),
                 QStringLiteral("https://api.test:8443/1.0/booths/getCameraStatus/{0}/?token=tok123"));
        QCOMPARE(ApiUrl::GetUrl(c, ApiTypes::EVENTS, QStringLiteral("1.0")), QStringLiteral("https://api.test:8443/1.0/events"));
        // A missing token keeps the parameter with an empty value rather than falling back to the
        // URL without a token.
        c.token.clear();
        QCOMPARE(ApiUrl::GetUrl(c, ApiTypes::EVENTS, true), QStringLiteral("https://api.test:8443/2.5/events/?token="));
        // A value without a path gives no URL, which the pipeline treats as unreachable.
        QVERIFY(ApiUrl::GetUrl(c, ApiTypes(58)).isEmpty());
        // The table's indexes run from 0 to 57, so 58 is the first value past the end. A negative
        // and a distant value go through the other overloads, which must give an empty string too
        // instead of indexing outside the table.
        QVERIFY(ApiUrl::GetUrl(c, ApiTypes(-1), true).isEmpty());
        QVERIFY(ApiUrl::GetUrl(c, ApiTypes(99), QStringLiteral("1.0"), true).isEmpty());
        QVERIFY(ApiPaths::Name(ApiTypes(58)).isEmpty());
    }

    // The camera status ignores the configured version; everything else follows it.
    void cameraStatusAlwaysUsesOnePointZero()
    {
        // A version other than 1.0 is needed here, as the main table cannot tell a fixed 1.0 from
        // a configured one.
        const ApiContext c = context(QStringLiteral("3.1"));
        QCOMPARE(ApiCalls::BoothsCameraStatus(7, c).spec.url, QStringLiteral("https://api.test:8443/1.0/booths/getCameraStatus/7/?token=tok123"));
        QCOMPARE(ApiCalls::BoothsIndex(7, 8, c).spec.url, QStringLiteral("https://api.test:8443/3.1/booths/index/7/8/?token=tok123"));
    }

    void format_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        QTest::newRow("three") << QStringLiteral("/a/{0}/{1}/{2}") << QStringList{QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}
                               << QStringLiteral("/a/x/y/z");
        QTest::newRow("repeated") << QStringLiteral("{0}-{0}") << QStringList{QStringLiteral("q")} << QStringLiteral("q-q");
        // The pattern must be filled in a single pass. Replacing {0} and then {1} over the whole
        // string would turn the inserted {1} into b and give /b/b.
        QTest::newRow("argument text is not re-read") << QStringLiteral("/{0}/{1}") << QStringList{QStringLiteral("{1}"), QStringLiteral("b")}
                                                      << QStringLiteral("/{1}/b");
        // With one argument for two placeholders, the unmatched one stays as text and nothing
        // fails.
        QTest::newRow("missing argument stays") << QStringLiteral("/{0}/{1}") << QStringList{QStringLiteral("a")} << QStringLiteral("/a/{1}");
        // Only plain digits count as an index. QString::toInt accepts a sign, so a parser relying
        // on it alone would read {+1} as index 1 and insert b.
        QTest::newRow("not a placeholder") << QStringLiteral("{x}{-1}{+1}{}{") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                           << QStringLiteral("{x}{-1}{+1}{}{");
    }
    void format()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(ApiUrl::Format(pattern, args), expected);
    }

    // Full stop, slash and hash are first replaced by their full-width forms and then
    // percent-encoded as UTF-8. A slash becomes U+FF0F and so %EF%BC%8F, which keeps it from
    // splitting the path. Other reserved characters are percent-encoded directly.
    void keywordEscaping_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("slash hash full stop") << QStringLiteral("a.b/c#d") << QStringLiteral("a%EF%BC%8Eb%EF%BC%8Fc%EF%BC%83d");
        QTest::newRow("only the three") << QStringLiteral("./#") << QStringLiteral("%EF%BC%8E%EF%BC%8F%EF%BC%83");
        QTest::newRow("space") << QStringLiteral("big bear") << QStringLiteral("big%20bear");
        QTest::newRow("query characters") << QStringLiteral("a+b&c=d?e") << QStringLiteral("a%2Bb%26c%3Dd%3Fe");
        QTest::newRow("percent") << QStringLiteral("100%") << QStringLiteral("100%25");
        QTest::newRow("unreserved kept") << QStringLiteral("A-z_0~9") << QStringLiteral("A-z_0~9");
        QTest::newRow("japanese") << QStringLiteral("くま") << QStringLiteral("%E3%81%8F%E3%81%BE");
        // Gives the same result as an ordinary full stop, so the original keyword cannot be
        // recovered from the URL.
        QTest::newRow("full-width already") << QStringLiteral("．") << QStringLiteral("%EF%BC%8E");
        QTest::newRow("empty") << QString() << QString();
    }
    void keywordEscaping()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, escaped);
        QCOMPARE(ApiUrl::EscapeKeyword(keyword), escaped);
        // Checks the escaped text inside the finished URL too, where a second encoding would turn
        // each % into %25. An empty keyword leaves an empty path element before the token.
        QCOMPARE(ApiCalls::PrizesKeywordSearch(keyword, context()).spec.url,
                 QStringLiteral("https://api.test:8443/1.0/prizes/keywordSearch/") + escaped + QStringLiteral("/?token=tok123"));
    }

    // Hands over only the row's index; everyRequest fetches the row itself from the shared table.
    void everyRequest_data()
    {
        QTest::addColumn<int>("row");
        for (int i = 0; i < int(rows().size()); ++i)
            QTest::newRow(qPrintable(rows()[size_t(i)].name)) << i;
    }
    // Compares one spec field by field, so a failure names the field that differs. The expected
    // body kind and content type are derived from the row instead of being stored in it.
    void everyRequest()
    {
        QFETCH(int, row);
        const Expect &e = rows()[size_t(row)];
        const RequestSpec &s = e.spec;
        QCOMPARE(s.url, e.url);
        QCOMPARE(int(s.verb), int(e.verb));
        QCOMPARE(s.body, e.body);
        // An empty body means None, a leading brace means Json and anything else means Form. The
        // purchase body starts with a brace, while flag=1 does not.
        QCOMPARE(int(s.bodyKind), int(e.body.isEmpty() ? BodyKind::None : e.body.startsWith('{') ? BodyKind::Json : BodyKind::Form));
        // The record pointer is tested first because the next line dereferences it.
        QVERIFY(s.record);
        QCOMPARE(s.record->className(), e.record);
        QCOMPARE(s.opts.hideIndicator, e.opts.hideIndicator);
        QCOMPARE(s.opts.retryCount, e.opts.retryCount);
        QCOMPARE(s.opts.timeout, e.opts.timeout);
        QCOMPARE(s.opts.errorRetry, e.opts.errorRetry);
        QCOMPARE(s.opts.withFailureCallback, e.opts.withFailureCallback);
        // The reported number and the type are separate fields: this line checks what errors show,
        // the next one which endpoint the call belongs to.
        QCOMPARE(s.reportedType, e.reported);
        QVERIFY(e.name.startsWith(ApiPaths::Name(s.type)));
        QCOMPARE(s.opts.requestHeader.first, QStringLiteral("User-Agent"));
        QCOMPARE(s.opts.requestHeader.second, kAgent);
        // Depends on the verb alone: each POST row carries the form type, the two with JSON bodies
        // included, and a GET has none.
        QCOMPARE(s.contentType, e.verb == HttpVerb::Post ? QStringLiteral("application/x-www-form-urlencoded") : QString());
        // Nothing secret in the log line.
        const QString log = s.Redacted();
        // The token, the install id and the app key are searched for in every row, including those
        // that never use them. The install id also sits inside the agent, so an agent left in a
        // logged URL is caught as well.
        QVERIFY2(!log.contains(QStringLiteral("tok123")), qPrintable(log));
        QVERIFY2(!log.contains(kUuid), qPrintable(log));
        QVERIFY2(!log.contains(QStringLiteral("k3y")), qPrintable(log));
    }

    // Every endpoint the app calls has a call; the ones nobody calls stay path-only.
    void everyCalledEndpointHasACall()
    {
        // Endpoints that have a path but no call. Whoever adds a call for one must remove it here
        // and add a row to the request table.
        const QList<ApiTypes> uncalled = {ApiTypes::AUTH_LOGOUT, ApiTypes::AUTH_CHECK, ApiTypes::USERS_BONUS_TICKETS_LOGIN,
                                          ApiTypes::NOTICES, ApiTypes::POINTS_TAPJOY_AD, ApiTypes::GAME_GET_STREAMINGSERVER,
                                          ApiTypes::PHONE_NUMBER_CHECK_STATUS, ApiTypes::SUBSCRIPTION_STATUS,
                                          ApiTypes::PLAY_ERROR_RETRY, ApiTypes::PRIZES_EVENT, ApiTypes::FIRST_DELIVERY_STATUS};
        // A set, because several rows can share one endpoint, such as the three for payment
        // points.
        QSet<int> covered;
        for (const Expect &e : rows())
            covered.insert(int(e.spec.type));
        // The inequality works as an exclusive or: each endpoint must be either covered or listed
        // as uncalled. It fails when both are true and when neither is.
        for (ApiTypes t : ApiPaths::All())
            QVERIFY2(covered.contains(int(t)) != uncalled.contains(t), qPrintable(ApiPaths::Name(t)));
        // With 58 paths and 11 uncalled ones, 47 different types must be covered.
        QCOMPARE(covered.size(), ApiPaths::Count - int(uncalled.size()));
    }

    // This document lies at the root of the host: the configured version 2.0 does not appear in
    // its URL, and neither does a token. It also has no agent header and reports -1, which is no
    // endpoint's number.
    void configurationDocument()
    {
        const RequestSpec s = ApiCalls::Configuration(context(QStringLiteral("2.0"))).spec;
        QCOMPARE(s.url, QStringLiteral("https://api.test:8443/configuration.json"));
        QCOMPARE(int(s.verb), int(HttpVerb::Get));
        QVERIFY(s.opts.requestHeader.first.isEmpty());
        QCOMPARE(s.opts.timeout, 0);
        QCOMPARE(s.reportedType, -1);
        QCOMPARE(s.record->className(), "ConfigurationResult");
    }

    // Form values cannot add, cut or rename fields, whatever the user or a provider typed.
    void formValuesAreEncoded()
    {
        const ApiContext c = context();
        // An unencoded ampersand would end the password early and start a new field, and a bare
        // plus would be read as a space by a form decoder. Spaces become %20.
        QCOMPARE(ApiCalls::UsersOldAppHandover(QStringLiteral("a+b@x.jp"), QStringLiteral("p&ss=1 2%"), c).spec.body,
                 QByteArray("language=zh-TW&mailaddress=a%2Bb%40x.jp&password=p%26ss%3D1%202%25"));
        QCOMPARE(ApiCalls::AuthLoginLine(QStringLiteral("a/b+c="), QStringLiteral("x.y_z-"), c).spec.body,
                 QByteArray("access_token=a%2Fb%2Bc%3D&id_token=x.y_z-&language=zh-TW"));
        // The umlaut is encoded as its two UTF-8 bytes. A null password still leaves its field in
        // the body, with an empty value.
        QCOMPARE(ApiCalls::UsersOldAppHandover(QStringLiteral("ü@x.jp"), QString(), c).spec.body,
                 QByteArray("language=zh-TW&mailaddress=%C3%BC%40x.jp&password="));
        // A platform name cannot leave its path element.
        QCOMPARE(ApiCalls::PaymentsPoints(QStringLiteral("a/../b?c"), -1, c).spec.url,
                 QStringLiteral("https://api.test:8443/1.0/payments/points/a%2F..%2Fb%3Fc/?token=tok123"));
    }

    void noStoredUserAgent()
    {
        ApiContext c = context();
        c.userAgent.clear();
        const RequestSpec post = ApiCalls::UsersAdd(c).spec;
        // The header's name is empty too, so the pair means no header at all rather than a
        // User-Agent with a blank value.
        QVERIFY(post.opts.requestHeader.first.isEmpty());
        QVERIFY(ApiCalls::GetUserAuthHeader(c).first.isEmpty());
        // In the query the parameter name stays and only its value disappears, unlike the header.
        QCOMPARE(ApiCalls::AuthCheckToken(c).spec.url, QStringLiteral("https://api.test:8443/1.0/auth/checkToken/?token=tok123&User-Agent: "));
        QCOMPARE(ApiCalls::Version(c).spec.url, QStringLiteral("https://api.test:8443/1.0/version/?User-Agent="));
        // No stored key or install id still gives the form, with empty values.
        c.appUuid.clear();
        // With both parts empty, the hyphen that joins them is all that remains of the app key.
        c.appKey.clear();
        QCOMPARE(ApiCalls::AuthLogin(c).spec.body, QByteArray("app_key=-&language=zh-TW"));
    }

    // Shows which parts of a request survive in the log: verb, address and harmless fields stay,
    // while the values of sensitive fields are replaced one by one.
    void redactedLogLine()
    {
        const ApiContext c = context();
        QCOMPARE(ApiCalls::Events(c).spec.Redacted(), QStringLiteral("GET https://api.test:8443/1.0/events/?token=<redacted>"));
        // Redaction of the token must stop at the next ampersand, so that the booth number stays
        // readable.
        QCOMPARE(ApiCalls::PaymentsPoints(QStringLiteral("google"), 5, c).spec.Redacted(),
                 QStringLiteral("GET https://api.test:8443/1.0/payments/points/google/?token=<redacted>&boothId=5"));
        // The agent is masked although a colon and a space precede it instead of an equals sign,
        // so a rule that looks only for name=value would miss it.
        QCOMPARE(ApiCalls::AuthCheckToken(c).spec.Redacted(),
                 QStringLiteral("GET https://api.test:8443/1.0/auth/checkToken/?token=<redacted>&User-Agent: <redacted>"));
        QCOMPARE(ApiCalls::Version(c).spec.Redacted(), QStringLiteral("GET https://api.test:8443/1.0/version/?User-Agent=<redacted>"));
        QCOMPARE(ApiCalls::AuthLogin(c).spec.Redacted(),
                 QStringLiteral("POST https://api.test:8443/1.0/auth/login [app_key=<redacted>&language=zh-TW]"));
        QCOMPARE(ApiCalls::UsersOldAppHandover(QStringLiteral("m@x.jp"), QStringLiteral("secret"), c).spec.Redacted(),
                 QStringLiteral("POST https://api.test:8443/1.0/users/old_app_handover [language=zh-TW&mailaddress=<redacted>&password=<redacted>]"));
        // A JSON body is reduced to its size. The text {"productId":"point_n_1"} has 25 bytes: 11
        // for each quoted string, plus two braces and a colon.
        QCOMPARE(ApiCalls::PaymentsPurchase(QStringLiteral("google"), QStringLiteral("point_n_1"), c).spec.Redacted(),
                 QStringLiteral("POST https://api.test:8443/1.0/payments/purchase/google/?token=<redacted> [json, 25 bytes]"));
    }

    // The app's own context: settings asset, stored preferences, UI language.
    void currentContext()
    {
        // Fills the process-wide environment and the preferences, then calls the overloads that
        // take no context, which must pick up exactly these values. Nothing is sent; the local
        // address is only text to compare.
        Environment *env = Environment::Instance();
        ProductFlavors f;
        f.m_UrlApi = QStringLiteral("https://127.0.0.1:9");
        f.m_BaseApiVersion = QStringLiteral("1.0");
        env->m_ProductFlavorsInstance = f;
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("live-token"));
        Preferences::SetString(DF::PREFS_KEY_USER_AGENT, QStringLiteral("ua"));
        Preferences::SetString(DF::PREFS_KEY_UUID, QStringLiteral("uu"));
        Preferences::SetString(DF::PREFS_KEY_APP_LOGIN_KEY, QStringLiteral("kk"));
        // Language number 0 must come out as the code ja in the context and in request bodies.
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, 0);

        const ApiContext c = ApiContext::Current();
        QCOMPARE(c.ApiHost(), QStringLiteral("https://127.0.0.1:9/1.0"));
        QCOMPARE(c.token, QStringLiteral("live-token"));
        QCOMPARE(c.languageCode, QStringLiteral("ja"));
        QCOMPARE(ApiUrl::GetUrl(ApiTypes::POINTS_INDEX, true), QStringLiteral("https://127.0.0.1:9/1.0/points/index/?token=live-token"));
        // Without a context argument, an explicit version still overrides the stored one, and no
        // token is added unless asked for.
        QCOMPARE(ApiUrl::GetUrl(ApiTypes::BOOTHS_CAMERA_STATUS, QStringLiteral("1.0")), QStringLiteral("https://127.0.0.1:9/1.0/booths/getCameraStatus/{0}"));
        QCOMPARE(ApiCalls::AuthLogin().spec.body, QByteArray("app_key=uu-kk&language=ja"));
        QCOMPARE(ApiCalls::SelectedPlayPayment(true).spec.opts.requestHeader.second, QStringLiteral("ua"));

        // The preferences outlive this test, so each key written above is removed again.
        for (const QString &k : {DF::PREFS_KEY_API_TOKEN, DF::PREFS_KEY_USER_AGENT, DF::PREFS_KEY_UUID, DF::PREFS_KEY_APP_LOGIN_KEY, DF::PREFS_KEY_APP_LANGUAGE})
            Preferences::DeleteKey(k);
        // The token is also cleared through the secret store, in addition to its preference key.
        Secrets::ForgetApiToken();
        delete env;
    }
};

// Runs the tests on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstApiCalls)
#include "tst_api_calls.moc"
