/*
 * Builds the description of each HTTP request to the app's server without sending anything. A
 * public function picks the endpoint, URL, options and record type; make() fills the spec from
 * them, and withForm or withJson adds a body. URLs come from tokenUrl when the session token must
 * travel along and from plainUrl when it need not, as in the sign-in calls. The finished call is
 * run elsewhere, for example by NetworkManager, and Redacted turns the same spec into a line for
 * the log.
 */
#include "api/ApiCalls.h"

#include <QJsonDocument>
#include <QStringList>

#include <initializer_list>

namespace {

// Fills everything except the body. A negative reportedType means "same as type"; passing another
// value lets several endpoints be reported as one.
template <class T>
ApiCall<T> make(const ApiContext &ctx, ApiTypes type, HttpVerb verb, const QString &url, RequestOptions opts, int reportedType = -1)
{
    ApiCall<T> call;
    RequestSpec &s = call.spec;
    s.type = type;
    s.verb = verb;
    s.url = url;
    s.opts = std::move(opts);
    s.reportedType = reportedType < 0 ? int(type) : reportedType;
    // The meta-object lets code that holds only the untyped spec find out which record the answer
    // should fill.
    s.record = &T::staticMetaObject;
    // Must follow the move of opts above, which would otherwise overwrite the header.
    s.opts.requestHeader = ApiCalls::GetUserAuthHeader(ctx);
    if (verb == HttpVerb::Post)
        s.contentType = ApiCalls::FormContentType;
    return call;
}

// Form fields: every value percent-encoded, so no value can add or cut a field.
QByteArray form(std::initializer_list<std::pair<const char *, QString>> fields)
{
    // The value "x&y=1" for field a becomes "a=x%26y%3D1". Names are not escaped, so they must be
    // plain literals.
    QStringList parts;
    for (const auto &[name, value] : fields)
        parts << QString::fromLatin1(name) + QLatin1Char('=') + ApiUrl::EscapeDataString(value);
    return parts.join(QLatin1Char('&')).toUtf8();
}

template <class T>
ApiCall<T> withForm(ApiCall<T> call, const QByteArray &body)
{
    call.spec.body = body;
    // Redacted chooses how to print the body by this kind, so body and kind must be set together.
    call.spec.bodyKind = BodyKind::Form;
    return call;
}

template <class T>
ApiCall<T> withJson(ApiCall<T> call, const QJsonObject &obj)
{
    call.spec.body = QJsonDocument(obj).toJson(QJsonDocument::Compact);
    call.spec.bodyKind = BodyKind::Json;
    return call;
}

// Path with its placeholders filled, then the token query.
QString tokenUrl(const ApiContext &ctx, ApiTypes type, const QStringList &args = {})
{
    const QString base = ApiUrl::GetUrl(ctx, type);
    // Without an address the result stays empty, instead of becoming a string that holds nothing
    // but the token query.
    if (base.isEmpty())
        return QString();
    return ApiUrl::Format(base, args) + ApiUrl::TokenQuery(ctx);
}

QString plainUrl(const ApiContext &ctx, ApiTypes type, const QStringList &args = {})
{
    // Format receives the arguments as they are, so callers escape text before passing it; numbers
    // need no escaping.
    return ApiUrl::Format(ApiUrl::GetUrl(ctx, type), args);
}

QString num(int v)
{
    return QString::number(v);
}

// The common case of a signed-in GET. The options are taken by value, so a caller can adjust a
// preset first without affecting other calls.
template <class T>
ApiCall<T> tokenGet(const ApiContext &ctx, ApiTypes type, RequestOptions opts, const QStringList &args = {}, int reportedType = -1)
{
    return make<T>(ctx, type, HttpVerb::Get, tokenUrl(ctx, type, args), opts, reportedType);
}

// The prize lists use different endpoints but are all reported under this one type, so whoever
// looks at the reported type can treat them alike.
constexpr int kPrizeListType = int(ApiTypes::PRIZES_PLAYTYPEPRIZES_BOOTHTAGID_FORMAT);
// Likewise shared by reading the age check, setting the birthday and checking the payment limit.
constexpr int kAgeCheckType = int(ApiTypes::USER_CHECK_AGE);

} // namespace

std::pair<QString, QString> ApiCalls::GetUserAuthHeader(const ApiContext &ctx)
{
    // A pair of empty strings stands for "no header"; Configuration sets the same pair on purpose.
    if (ctx.userAgent.isEmpty())
        return {QString(), QString()};
    return {QStringLiteral("User-Agent"), ctx.userAgent};
}

// ---- accounts and sessions

ApiCall<LoginResult> ApiCalls::AuthLogin(const ApiContext &ctx)
{
    // No session exists yet, so the URL carries no token; the device key in the body identifies
    // the account. Install id "U1" and key "K2" give app_key=U1-K2.
    auto call = make<LoginResult>(ctx, ApiTypes::AUTH_LOGIN, HttpVerb::Post, plainUrl(ctx, ApiTypes::AUTH_LOGIN), RequestOptions::Keep(true));
    return withForm(std::move(call), form({{"app_key", ctx.appUuid + QLatin1Char('-') + ctx.appKey}, {"language", ctx.languageCode}}));
}

ApiCall<LoginResult> ApiCalls::AuthLoginLine(const QString &accessToken, const QString &idToken, const ApiContext &ctx)
{
    // LINE and Facebook share this endpoint type and differ only in the provider name put into the
    // path, so the reported type does not tell them apart.
    const ApiTypes t = ApiTypes::AUTH_LOGIN_PROVIDER_FORMAT;
    auto call = make<LoginResult>(ctx, t, HttpVerb::Post, plainUrl(ctx, t, {QStringLiteral("line")}), RequestOptions::Keep(true));
    return withForm(std::move(call), form({{"access_token", accessToken}, {"id_token", idToken}, {"language", ctx.languageCode}}));
}

ApiCall<LoginResult> ApiCalls::AuthLoginFacebook(const QString &accessToken, const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::AUTH_LOGIN_PROVIDER_FORMAT;
    auto call = make<LoginResult>(ctx, t, HttpVerb::Post, plainUrl(ctx, t, {QStringLiteral("facebook")}), RequestOptions::Keep(true));
    return withForm(std::move(call), form({{"access_token", accessToken}, {"language", ctx.languageCode}}));
}

ApiCall<LoginResult> ApiCalls::AuthLoginApple(const QString &authorizationCode, const ApiContext &ctx)
{
    // Apple sign-in has an endpoint of its own and sends an authorization code in place of an
    // access token.
    const ApiTypes t = ApiTypes::AUTH_LOGIN_APPLE;
    auto call = make<LoginResult>(ctx, t, HttpVerb::Post, plainUrl(ctx, t), RequestOptions::Keep(true));
    return withForm(std::move(call), form({{"authorization_code", authorizationCode}, {"language", ctx.languageCode}}));
}

ApiCall<GuestResult> ApiCalls::AuthGuest(const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::AUTH_GUEST;
    // A GET has no form body, so the language goes into the query and is escaped here by hand, as
    // form() does for the POST calls.
    return make<GuestResult>(ctx, t, HttpVerb::Get,
                             plainUrl(ctx, t) + QStringLiteral("/?language=") + ApiUrl::EscapeDataString(ctx.languageCode),
                             RequestOptions::Keep());
}

ApiCall<IsValidTokenResult> ApiCalls::AuthIsValidToken(const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::AUTH_IS_VALID_TOKEN;
    // The agent text goes last. Redacted hides everything from its marker to the end, so a
    // parameter added after it would vanish from the log as well.
    return make<IsValidTokenResult>(ctx, t, HttpVerb::Get, tokenUrl(ctx, t) + QStringLiteral("&User-Agent: ") + ctx.userAgent,
                                    RequestOptions::Std(true));
}

ApiCall<UserIdHashResult> ApiCalls::AuthUserIdHash(const ApiContext &ctx)
{
    return tokenGet<UserIdHashResult>(ctx, ApiTypes::AUTH_USER_ID_HASH, RequestOptions::Keep());
}

ApiCall<CheckTokenResult> ApiCalls::AuthCheckToken(const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::AUTH_CHECK_TOKEN;
    // Same URL layout as AuthIsValidToken, with the agent text last for the same reason; only the
    // options and the record differ.
    return make<CheckTokenResult>(ctx, t, HttpVerb::Get, tokenUrl(ctx, t) + QStringLiteral("&User-Agent: ") + ctx.userAgent,
                                  RequestOptions::Keep(true));
}

ApiCall<UsersAddResult> ApiCalls::UsersAdd(const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::USERS_ADD;
    auto call = make<UsersAddResult>(ctx, t, HttpVerb::Post, plainUrl(ctx, t), RequestOptions::Keep(true));
    return withForm(std::move(call), form({{"language", ctx.languageCode}}));
}

ApiCall<UsersOldAppHandoverResult> ApiCalls::UsersOldAppHandover(const QString &mailAddress, const QString &password, const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::USERS_OLD_APP_HANDOVER;
    auto call = make<UsersOldAppHandoverResult>(ctx, t, HttpVerb::Post, plainUrl(ctx, t), RequestOptions::Keep(true));
    // The address and password travel in the body, not the URL, and Redacted hides both because
    // their names are not on its list of harmless fields.
    return withForm(std::move(call), form({{"language", ctx.languageCode}, {"mailaddress", mailAddress}, {"password", password}}));
}

ApiCall<TicketsLoginResult> ApiCalls::UsersLoginTickets(const ApiContext &ctx)
{
    return tokenGet<TicketsLoginResult>(ctx, ApiTypes::USERS_LOGIN_TICKETS, RequestOptions::Std());
}

ApiCall<BonusTicketsResult> ApiCalls::UsersBonusTicketsEvent(const ApiContext &ctx)
{
    return tokenGet<BonusTicketsResult>(ctx, ApiTypes::USERS_BONUS_TICKETS_EVENT, RequestOptions::Std());
}

ApiCall<SimpleResult> ApiCalls::UsersChangeLangTheme(const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::USERS_CHANGE_LANG_THEME;
    auto call = make<SimpleResult>(ctx, t, HttpVerb::Post, tokenUrl(ctx, t), RequestOptions::Std());
    // The code is read from the context, so the new language must be there before this call is
    // built.
    return withForm(std::move(call), form({{"code", ctx.languageCode}}));
}

ApiCall<VersionResult> ApiCalls::Version(const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::VERSION;
    // Asked without a token, so it also works while signed out. plainUrl adds no query, which is
    // why this one starts with "?" where the token checks continue with "&".
    return make<VersionResult>(ctx, t, HttpVerb::Get, plainUrl(ctx, t) + QStringLiteral("/?User-Agent=") + ctx.userAgent,
                               RequestOptions::Std());
}

ApiCall<GetUserProfilesResult> ApiCalls::GetUserProfiles(const ApiContext &ctx)
{
    return tokenGet<GetUserProfilesResult>(ctx, ApiTypes::GET_USER_PROFILES, RequestOptions::Keep());
}

ApiCall<SplashTutorialResult> ApiCalls::GetSplashTutorial(const ApiContext &ctx)
{
    return tokenGet<SplashTutorialResult>(ctx, ApiTypes::GET_SPLASH_TUTORIAL, RequestOptions::Std());
}

ApiCall<ConfigurationResult> ApiCalls::Configuration(const ApiContext &ctx)
{
    RequestOptions opts = RequestOptions::Keep();
    // Changes this call's copy of the preset only.
    opts.timeout = 0;
    // Outside the endpoint table: the type only fills the record slot, it is never reported.
    auto call = make<ConfigurationResult>(ctx, ApiTypes::AUTH_LOGIN, HttpVerb::Get, ctx.urlApi + QStringLiteral("/configuration.json"), opts);
    // make() has just added the agent header, so it can only be taken out afterwards.
    call.spec.opts.requestHeader = {QString(), QString()};
    // Also has to come after make(), which would turn -1 into the type itself and so report this
    // request as AUTH_LOGIN.
    call.spec.reportedType = -1;
    return call;
}

// ---- catalogue

ApiCall<PrizesResult> ApiCalls::Prizes(const ApiContext &ctx)
{
    return tokenGet<PrizesResult>(ctx, ApiTypes::PRIZES, RequestOptions::Keep(), {}, kPrizeListType);
}

ApiCall<PrizesResult> ApiCalls::PrizesCategoryPrizes(int categoryId, const ApiContext &ctx)
{
    return tokenGet<PrizesResult>(ctx, ApiTypes::PRIZES_CATEGORYPRIZES_CATEGORYID_FORMAT, RequestOptions::Keep(), {num(categoryId)}, kPrizeListType);
}

ApiCall<PrizesResult> ApiCalls::PrizesPlayTypePrizes(int playTypeId, const ApiContext &ctx)
{
    return tokenGet<PrizesResult>(ctx, ApiTypes::PRIZES_PLAYTYPEPRIZES_BOOTHTAGID_FORMAT, RequestOptions::Keep(), {num(playTypeId)}, kPrizeListType);
}

ApiCall<PrizesResult> ApiCalls::PrizesEventPrizes(int eventId, const ApiContext &ctx)
{
    return tokenGet<PrizesResult>(ctx, ApiTypes::PRIZES_EVENTPRIZES_EVENTID_FORMAT, RequestOptions::Keep(), {num(eventId)}, kPrizeListType);
}

ApiCall<PrizesResult> ApiCalls::PrizesPopularPrizes(int popularId, const ApiContext &ctx)
{
    return tokenGet<PrizesResult>(ctx, ApiTypes::PRIZES_POPULARPRIZES_POPULARID_FORMAT, RequestOptions::Keep(), {num(popularId)}, kPrizeListType);
}

ApiCall<PrizesResult> ApiCalls::PrizesKeywordSearch(const QString &keyword, const ApiContext &ctx)
{
    // The keyword is free text and must be escaped before it fills the placeholder; the other
    // prize lists pass integer ids.
    return tokenGet<PrizesResult>(ctx, ApiTypes::PRIZES_KEYWORD_SEARCH, RequestOptions::Keep(), {ApiUrl::EscapeKeyword(keyword)}, kPrizeListType);
}

ApiCall<CategoryResult> ApiCalls::PrizesCategory(const ApiContext &ctx)
{
    return tokenGet<CategoryResult>(ctx, ApiTypes::PRIZES_CATEGORY, RequestOptions::Std(true));
}

ApiCall<PlayTypeResult> ApiCalls::PrizesPlayType(const ApiContext &ctx)
{
    return tokenGet<PlayTypeResult>(ctx, ApiTypes::PRIZES_PLAY_TYPE, RequestOptions::Std(true));
}

ApiCall<TopTagsResult> ApiCalls::PrizesTopTags(const ApiContext &ctx)
{
    return tokenGet<TopTagsResult>(ctx, ApiTypes::PRIZES_TOP_TAGS, RequestOptions::Keep(true));
}

ApiCall<SearchWindowTagsResult> ApiCalls::PrizesSearchWindowTags(const ApiContext &ctx)
{
    return tokenGet<SearchWindowTagsResult>(ctx, ApiTypes::PRIZES_SEARCH_WINDOW_TAGS, RequestOptions::Std(true));
}

ApiCall<GetPrizeDialogInfoResult> ApiCalls::PrizesDialogInfo(int prizeId, const ApiContext &ctx)
{
    return tokenGet<GetPrizeDialogInfoResult>(ctx, ApiTypes::PRIZES_DIALOG_INFO, RequestOptions::Std(), {num(prizeId)});
}

ApiCall<EventResult> ApiCalls::Events(const ApiContext &ctx)
{
    return tokenGet<EventResult>(ctx, ApiTypes::EVENTS, RequestOptions::Keep());
}

ApiCall<SalesTimeResult> ApiCalls::SalesTime(const ApiContext &ctx)
{
    return tokenGet<SalesTimeResult>(ctx, ApiTypes::SALES_TIME, RequestOptions::Keep());
}

ApiCall<NotPrizeResult> ApiCalls::NotPrize(const ApiContext &ctx)
{
    return tokenGet<NotPrizeResult>(ctx, ApiTypes::NOT_PRIZE, RequestOptions::Keep());
}

// ---- payments, points, tickets

ApiCall<PaymentServicesResult> ApiCalls::PaymentsServices(const ApiContext &ctx)
{
    return tokenGet<PaymentServicesResult>(ctx, ApiTypes::PAYMENTS_SERVICES, RequestOptions::Std());
}

ApiCall<PaymentPointsResult> ApiCalls::PaymentsPoints(const QString &platform, int boothId, const ApiContext &ctx)
{
    auto call = tokenGet<PaymentPointsResult>(ctx, ApiTypes::PAYMENTS_POINTS_PLATFORM_FORMAT, RequestOptions::Std(),
                                              {ApiUrl::EscapeDataString(platform)});
    // -1 means "no booth" and leaves the parameter out. Any other value is sent, 0 included: booth
    // 12 adds "&boothId=12". The token query has already opened the query string, hence the "&".
    if (boothId != -1)
        call.spec.url += QStringLiteral("&boothId=") + num(boothId);
    return call;
}

ApiCall<PaymentPurchaseResult> ApiCalls::PaymentsPurchase(const QString &platform, const QString &productId, const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::PAYMENTS_PURCHASE_PLATFORM_FORMAT;
    // The options are given by position here, not by a preset, so reordering the fields of
    // RequestOptions would change this request without a compile error wherever the types still
    // fit.
    auto call = make<PaymentPurchaseResult>(ctx, t, HttpVerb::Post, tokenUrl(ctx, t, {ApiUrl::EscapeDataString(platform)}),
                                            RequestOptions{false, 1, 10, true, false, {}});
    return withJson(std::move(call), QJsonObject{{QStringLiteral("productId"), productId}});
}

ApiCall<PaymentResultResult> ApiCalls::PaymentsResult(const QString &platform, const QJsonObject &receipt, const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::PAYMENTS_RESULT_PLATFORM_FORMAT;
    // Has its own positional options too, which differ from those of PaymentsPurchase; changing
    // one call does not carry over to the other.
    auto call = make<PaymentResultResult>(ctx, t, HttpVerb::Post, tokenUrl(ctx, t, {ApiUrl::EscapeDataString(platform)}),
                                          RequestOptions{false, 0, 60, false, true, {}});
    // The receipt is sent just as the caller built it. Since the body is marked as JSON, Redacted
    // logs only its size.
    return withJson(std::move(call), receipt);
}

ApiCall<PointIndexResult> ApiCalls::PointsIndex(const ApiContext &ctx)
{
    return tokenGet<PointIndexResult>(ctx, ApiTypes::POINTS_INDEX, RequestOptions::Std(true));
}

ApiCall<PointLoginResult> ApiCalls::PointsLogin(const ApiContext &ctx)
{
    return tokenGet<PointLoginResult>(ctx, ApiTypes::POINTS_LOGIN, RequestOptions::Std());
}

ApiCall<TapjoyHistoryResult> ApiCalls::PointsTapjoyHistory(bool keepIndicator, const ApiContext &ctx)
{
    RequestOptions opts = RequestOptions::Std();
    // The sense is inverted: keepIndicator true gives hideIndicator false. The remaining options
    // stay as the preset has them.
    opts.hideIndicator = !keepIndicator;
    return tokenGet<TapjoyHistoryResult>(ctx, ApiTypes::POINTS_TAPJOY_HISTORY, opts);
}

ApiCall<TicketIndexResult> ApiCalls::TicketsIndex(const ApiContext &ctx)
{
    return tokenGet<TicketIndexResult>(ctx, ApiTypes::TICKETS_INDEX, RequestOptions::Std(true));
}

ApiCall<CheckPurchaseAmountResult> ApiCalls::CheckPurchaseAmount(const ApiContext &ctx)
{
    return tokenGet<CheckPurchaseAmountResult>(ctx, ApiTypes::CHECK_PURCAHSE_AMOUNT, RequestOptions::Keep());
}

ApiCall<SimpleResult> ApiCalls::UserCheckAge(const ApiContext &ctx)
{
    return tokenGet<SimpleResult>(ctx, ApiTypes::USER_CHECK_AGE, RequestOptions::Keep(), {}, kAgeCheckType);
}

ApiCall<SimpleResult> ApiCalls::UserSetAge(const QDate &birthday, const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::USER_SET_AGE;
    auto call = make<SimpleResult>(ctx, t, HttpVerb::Post, tokenUrl(ctx, t), RequestOptions::Keep(), kAgeCheckType);
    // Month and day are zero-padded: 5 March 2001 is sent as 2001-03-05. An invalid date turns
    // into an empty text, so callers should check it first.
    return withForm(std::move(call), form({{"birthday", birthday.toString(QStringLiteral("yyyy-MM-dd"))}}));
}

ApiCall<CheckLimitPaymentResult> ApiCalls::CheckLimitPayment(const QString &productId, const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::CHECK_LIMIT_PAYMENT;
    // Reported as the age check although it asks about a product, so handling tied to that
    // reported type applies here too.
    auto call = make<CheckLimitPaymentResult>(ctx, t, HttpVerb::Post, tokenUrl(ctx, t), RequestOptions::Std(), kAgeCheckType);
    return withForm(std::move(call), form({{"productId", productId}}));
}

// ---- booths and plays

ApiCall<BoothResult> ApiCalls::BoothsIndex(int boothId, int prizeId, const ApiContext &ctx)
{
    // The placeholders are filled in order, booth first and prize second. Both are plain integers,
    // so the compiler will not notice a swap.
    return tokenGet<BoothResult>(ctx, ApiTypes::BOOTHS_INDEX_BOOTHID_FORMAT, RequestOptions::Std(), {num(boothId), num(prizeId)});
}

ApiCall<BoothCameraStatusResult> ApiCalls::BoothsCameraStatus(int boothId, const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::BOOTHS_CAMERA_STATUS;
    // Put together by hand because tokenUrl has no way to pass the extra argument to GetUrl.
    const QString url = ApiUrl::Format(ApiUrl::GetUrl(ctx, t, QStringLiteral("1.0")), {num(boothId)}) + ApiUrl::TokenQuery(ctx);
    return make<BoothCameraStatusResult>(ctx, t, HttpVerb::Get, url, RequestOptions::Std());
}

ApiCall<CheckPlayPaymentResult> ApiCalls::CheckPlayPayment(const ApiContext &ctx)
{
    return tokenGet<CheckPlayPaymentResult>(ctx, ApiTypes::CHECK_PLAY_PAYMENT, RequestOptions::Std());
}

ApiCall<SelectedPlayPaymentResult> ApiCalls::SelectedPlayPayment(bool ticketFirst, const ApiContext &ctx)
{
    const ApiTypes t = ApiTypes::SELECTED_PLAY_PAYMENT;
    auto call = make<SelectedPlayPaymentResult>(ctx, t, HttpVerb::Post, tokenUrl(ctx, t), RequestOptions::Std());
    // True is sent as "1" and false as "0". The field is on Redacted's harmless list, so the
    // choice can be read in the log.
    return withForm(std::move(call), form({{"flag", ticketFirst ? QStringLiteral("1") : QStringLiteral("0")}}));
}

ApiCall<CheckPlayPointTicketResult> ApiCalls::PlaysCheckPlayPointTicket(int boothId, int userId, int prizeId, const ApiContext &ctx)
{
    // The order booth, user, prize matters, as all three are integers.
    return tokenGet<CheckPlayPointTicketResult>(ctx, ApiTypes::PLAYS_CHECK_PLAY_POINT_TICKET, RequestOptions::Std(),
                                                {num(boothId), num(userId), num(prizeId)});
}

ApiCall<GetPlayHistoryDialogResult> ApiCalls::GetPlayHistoryErrorMessage(const ApiContext &ctx)
{
    return tokenGet<GetPlayHistoryDialogResult>(ctx, ApiTypes::GET_PLAY_HISTORY_ERROR_MESSAGE, RequestOptions::Std());
}

// ---- logging

namespace {
const QString kHidden = QStringLiteral("<redacted>");

// Replaces what follows `marker` up to the next '&' (or the end).
QString hideAfter(QString text, const QString &marker, bool toEnd)
{
    // With marker "token=", "/a?token=abc&x=1" becomes "/a?token=<redacted>&x=1". The marker is
    // found anywhere in the text, so "access_token=" is caught as well, and repeated occurrences
    // are all replaced.
    qsizetype from = 0;
    while ((from = text.indexOf(marker, from)) >= 0) {
        const qsizetype start = from + marker.size();
        qsizetype end = toEnd ? text.size() : text.indexOf(QLatin1Char('&'), start);
        // With no further "&", the value runs to the end of the text.
        if (end < 0)
            end = text.size();
        text.replace(start, end - start, kHidden);
        // The search resumes behind the inserted text, so the loop moves forward even if that text
        // were to contain the marker.
        from = start + kHidden.size();
    }
    return text;
}
}

QString RequestSpec::Redacted() const
{
    // A token ends at the next "&", so the parameters after it stay readable.
    QString u = hideAfter(url, QStringLiteral("token="), false);
    // The agent text ends the URL and carries the install id.
    u = hideAfter(u, QStringLiteral("User-Agent="), true);
    // Version writes the agent with "=", the two token checks with a colon, so both forms must be
    // covered. Changing the text in those calls means changing it here.
    u = hideAfter(u, QStringLiteral("User-Agent: "), true);
    QString out = (verb == HttpVerb::Get ? QStringLiteral("GET ") : QStringLiteral("POST ")) + u;
    if (bodyKind == BodyKind::Json) {
        // Only the size is shown, because a JSON body can hold a whole purchase receipt.
        out += QStringLiteral(" [json, %1 bytes]").arg(body.size());
    } else if (bodyKind == BodyKind::Form) {
        // A list of what may be shown, not of what must be hidden: a new form field stays hidden
        // until its name is added. "language=ja&password=x" is logged as
        // "[language=ja&password=<redacted>]".
        static const QStringList harmless = {QStringLiteral("language"), QStringLiteral("code"), QStringLiteral("flag")};
        QStringList fields;
        // Splitting at "&" finds the real fields because form() has escaped every "&" inside a
        // value.
        for (const QString &field : QString::fromUtf8(body).split(QLatin1Char('&'))) {
            const qsizetype eq = field.indexOf(QLatin1Char('='));
            const QString name = eq < 0 ? field : field.left(eq);
            fields << (harmless.contains(name) ? field : name + QLatin1Char('=') + kHidden);
        }
        out += QStringLiteral(" [") + fields.join(QLatin1Char('&')) + QLatin1Char(']');
    }
    return out;
}
