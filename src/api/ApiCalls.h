#pragma once
// One typed description per request the app makes: URL, verb, body, answer record and the
// pipeline options its caller uses. Screens take these instead of building URLs by hand;
// NetworkManager runs them.
#include "api/ApiTypes.h"
#include "api/records/Records.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QString>

#include <utility>

enum class HttpVerb { Get, Post };

// How the request pipeline runs one request (NetworkManager::Get/Post/Run).
struct RequestOptions {
    bool hideIndicator = true;
    int retryCount = 3;
    int timeout = 10; // seconds; 0: no time-out of its own
    bool errorRetry = true;
    // The caller handles a final failure (onFailed, reached only when errorRetry is false).
    bool withFailureCallback = false;
    // One extra header: ("User-Agent", stored agent), or an empty key (none sent).
    std::pair<QString, QString> requestHeader;

    // Busy indicator hidden at the end.
    static RequestOptions Std(bool failureCallback = false) { return {true, 3, 10, true, failureCallback, {}}; }
    // Busy indicator left as it was.
    static RequestOptions Keep(bool failureCallback = false) { return {false, 3, 10, true, failureCallback, {}}; }

    bool operator==(const RequestOptions &) const = default;
};

enum class BodyKind { None, Form, Json };

struct RequestSpec {
    ApiTypes type = ApiTypes::AUTH_LOGIN;
    HttpVerb verb = HttpVerb::Get;
    QString url;
    QByteArray body;
    BodyKind bodyKind = BodyKind::None;
    // Sent with a POST together with the extra header (opts.requestHeader), and only then.
    QString contentType;
    RequestOptions opts;
    // The number shown in the network error tag; usually the type's own value, shared by
    // groups of calls (prize lists 26, age checks 41); -1 for the configuration document,
    // whose tag carries only the status.
    int reportedType = 0;
    // Class of the answer record.
    const QMetaObject *record = nullptr;

    // Verb, URL and body with the session token, the user agent (it holds the install id) and
    // every credential-like form value replaced; safe to write to a log.
    QString Redacted() const;
};

// A request together with the C++ type of its answer, so Get<T>/Post<T> can deduce T.
template <class T>
struct ApiCall {
    using Record = T;
    RequestSpec spec;
};

namespace ApiCalls {
inline const QString FormContentType = QStringLiteral("application/x-www-form-urlencoded");

// ("User-Agent", stored agent) when one is stored, else a pair with an empty key.
std::pair<QString, QString> GetUserAuthHeader(const ApiContext &ctx = ApiContext::Current());

// Accounts and sessions.
ApiCall<LoginResult> AuthLogin(const ApiContext &ctx = ApiContext::Current());
ApiCall<LoginResult> AuthLoginLine(const QString &accessToken, const QString &idToken, const ApiContext &ctx = ApiContext::Current());
ApiCall<LoginResult> AuthLoginFacebook(const QString &accessToken, const ApiContext &ctx = ApiContext::Current());
ApiCall<LoginResult> AuthLoginApple(const QString &authorizationCode, const ApiContext &ctx = ApiContext::Current());
ApiCall<GuestResult> AuthGuest(const ApiContext &ctx = ApiContext::Current());
ApiCall<IsValidTokenResult> AuthIsValidToken(const ApiContext &ctx = ApiContext::Current());
ApiCall<UserIdHashResult> AuthUserIdHash(const ApiContext &ctx = ApiContext::Current());
ApiCall<CheckTokenResult> AuthCheckToken(const ApiContext &ctx = ApiContext::Current());
ApiCall<UsersAddResult> UsersAdd(const ApiContext &ctx = ApiContext::Current());
ApiCall<UsersOldAppHandoverResult> UsersOldAppHandover(const QString &mailAddress, const QString &password, const ApiContext &ctx = ApiContext::Current());
ApiCall<TicketsLoginResult> UsersLoginTickets(const ApiContext &ctx = ApiContext::Current());
ApiCall<BonusTicketsResult> UsersBonusTicketsEvent(const ApiContext &ctx = ApiContext::Current());
// "code=" + the context's language code (the stored UI language).
ApiCall<SimpleResult> UsersChangeLangTheme(const ApiContext &ctx = ApiContext::Current());
ApiCall<VersionResult> Version(const ApiContext &ctx = ApiContext::Current());
ApiCall<GetUserProfilesResult> GetUserProfiles(const ApiContext &ctx = ApiContext::Current());
ApiCall<SplashTutorialResult> GetSplashTutorial(const ApiContext &ctx = ApiContext::Current());
// "/configuration.json" on the API host; no extra header, no time-out of its own.
ApiCall<ConfigurationResult> Configuration(const ApiContext &ctx = ApiContext::Current());

// Catalogue. Every prize list reports failures as type 26, whatever list it is.
ApiCall<PrizesResult> Prizes(const ApiContext &ctx = ApiContext::Current());
ApiCall<PrizesResult> PrizesCategoryPrizes(int categoryId, const ApiContext &ctx = ApiContext::Current());
ApiCall<PrizesResult> PrizesPlayTypePrizes(int playTypeId, const ApiContext &ctx = ApiContext::Current());
ApiCall<PrizesResult> PrizesEventPrizes(int eventId, const ApiContext &ctx = ApiContext::Current());
ApiCall<PrizesResult> PrizesPopularPrizes(int popularId, const ApiContext &ctx = ApiContext::Current());
ApiCall<PrizesResult> PrizesKeywordSearch(const QString &keyword, const ApiContext &ctx = ApiContext::Current());
ApiCall<CategoryResult> PrizesCategory(const ApiContext &ctx = ApiContext::Current());
ApiCall<PlayTypeResult> PrizesPlayType(const ApiContext &ctx = ApiContext::Current());
ApiCall<TopTagsResult> PrizesTopTags(const ApiContext &ctx = ApiContext::Current());
ApiCall<SearchWindowTagsResult> PrizesSearchWindowTags(const ApiContext &ctx = ApiContext::Current());
ApiCall<GetPrizeDialogInfoResult> PrizesDialogInfo(int prizeId, const ApiContext &ctx = ApiContext::Current());
ApiCall<EventResult> Events(const ApiContext &ctx = ApiContext::Current());
ApiCall<SalesTimeResult> SalesTime(const ApiContext &ctx = ApiContext::Current());
ApiCall<NotPrizeResult> NotPrize(const ApiContext &ctx = ApiContext::Current());

// Payments, points, tickets. `platform` is the store platform path element.
ApiCall<PaymentServicesResult> PaymentsServices(const ApiContext &ctx = ApiContext::Current());
// boothId -1: no booth, no "&boothId=".
ApiCall<PaymentPointsResult> PaymentsPoints(const QString &platform, int boothId = -1, const ApiContext &ctx = ApiContext::Current());
ApiCall<PaymentPurchaseResult> PaymentsPurchase(const QString &platform, const QString &productId, const ApiContext &ctx = ApiContext::Current());
ApiCall<PaymentResultResult> PaymentsResult(const QString &platform, const QJsonObject &receipt, const ApiContext &ctx = ApiContext::Current());
ApiCall<PointIndexResult> PointsIndex(const ApiContext &ctx = ApiContext::Current());
ApiCall<PointLoginResult> PointsLogin(const ApiContext &ctx = ApiContext::Current());
// keepIndicator: the caller wants the busy indicator to stay shown afterwards.
ApiCall<TapjoyHistoryResult> PointsTapjoyHistory(bool keepIndicator, const ApiContext &ctx = ApiContext::Current());
ApiCall<TicketIndexResult> TicketsIndex(const ApiContext &ctx = ApiContext::Current());
ApiCall<CheckPurchaseAmountResult> CheckPurchaseAmount(const ApiContext &ctx = ApiContext::Current());
// Age verification: all three report failures as type 41.
ApiCall<SimpleResult> UserCheckAge(const ApiContext &ctx = ApiContext::Current());
ApiCall<SimpleResult> UserSetAge(const QDate &birthday, const ApiContext &ctx = ApiContext::Current());
ApiCall<CheckLimitPaymentResult> CheckLimitPayment(const QString &productId, const ApiContext &ctx = ApiContext::Current());

// Booths and plays.
ApiCall<BoothResult> BoothsIndex(int boothId, int prizeId, const ApiContext &ctx = ApiContext::Current());
// Always under "/1.0", whatever the configured API version.
ApiCall<BoothCameraStatusResult> BoothsCameraStatus(int boothId, const ApiContext &ctx = ApiContext::Current());
ApiCall<CheckPlayPaymentResult> CheckPlayPayment(const ApiContext &ctx = ApiContext::Current());
// ticketFirst: the auto-use check box ("flag=1" / "flag=0").
ApiCall<SelectedPlayPaymentResult> SelectedPlayPayment(bool ticketFirst, const ApiContext &ctx = ApiContext::Current());
ApiCall<CheckPlayPointTicketResult> PlaysCheckPlayPointTicket(int boothId, int userId, int prizeId, const ApiContext &ctx = ApiContext::Current());
ApiCall<GetPlayHistoryDialogResult> GetPlayHistoryErrorMessage(const ApiContext &ctx = ApiContext::Current());
}
