/*
 * Sends each marketing event to the services its table row names, and uploads the user's profile
 * values. SendEvent only queues; a single drain routine takes the entries in order, awaits the
 * hook, looks up the row and hands it to sendRow, once plainly and perhaps once more in guest
 * form. The queue, the drain flag and the routine owner are shared by the whole program and have
 * no lock, so calls are expected on one thread. The profile upload runs apart from that queue and
 * can change the stored login type that later events read.
 */
#include "analytics/ReproUtil.h"

#include "analytics/AdjustSettingsUtil.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "platform/analytics/AnalyticsServices.h"
#include "storage/Preferences.h"

#include <QJsonDocument>
#include <QSysInfo>

#include <array>
#include <deque>
#include <utility>

namespace {
using E = ReproUtil::Repro_Event;

// The stored login type's values (account/LoginTypes) that the events and the profile read.
constexpr int kLoginTypeMail = 3;
constexpr int kLoginTypeGuest = 4;
// The fallback when no login type is stored, so a user who has never logged in is not taken for a
// guest.
constexpr int kLoginTypeNone = 20;

// Appended to the marketing name for the guest form; the attribution name gets "Guest" instead.
const QString kGuestSuffix = QStringLiteral("【ゲスト】");
const QString kChargeComplete = QStringLiteral("チャージ_【完了】課金完了");

// Profile texts the marketing and analytics services share: fixed, never shown.
const QString kDone = QStringLiteral("済");
const QString kNotDone = QStringLiteral("未");

// Rows are found by member, so their order is free, but the size must equal the number of rows. A
// spare element would be zero-filled: its member would read as DEFALUT and its names would be null
// pointers, which sendRow dereferences. The last column says whether a guest form exists.
constexpr std::array<ReproUtil::EventRow, 31> kRows = {{
    {E::INIT, "Initialized", "", "", "", false},
    {E::TOP_SHOW_PLIZE_ALL, "TOP_【表示】すべて", "TopShowPlizeAll", "tap_all", "AdjustTopShowPrizeAll", true},
    {E::TOP_SHOW_PLIZE_CATEGORY, "TOP_【表示】カテゴリ", "TopShowPlizeCategory", "tap_category", "AdjustTopShowPrizeCategory", true},
    {E::TOP_SHOW_PLIZE_HOWTOPLAY, "TOP_【表示】遊び方で探す", "TopShowPlizeHowToPlay", "tap_howtoplay", "AdjustTopShowPrizeHowToPlay", true},
    {E::CHARGE_TAP_CREDIT_BUTTON, "チャージ_【タップ】クレカ電子マネー等でポイントチャージ", "ChargeTapCreditButton", "tap_ch_sbps", "AdjustChargeTapCreditButton", true},
    {E::CHARGE_TAP_STORE_BUTTON, "チャージ_【タップ】GooglePlayでポイントチャージ", "ChargeTapStoreButton", "tap_ch_store", "AdjustChargeTapStoreButton", true},
    {E::CHARGE_TAP_TAPJOY_BUTTON, "チャージ_【タップ】無料でポイントGET", "ChargeTapTapjoyButton", "tap_ch_tapjoy", "AdjustChargeTapTapjoyButton", true},
    {E::CHARGE_COMPLETE_CREDIT, "チャージ_【完了】クレカ電子マネー等でポイントチャージ", "ChargeCompleteCregit", "", "", true},
    {E::CHARGE_COMPLETE_STORE, "チャージ_【完了】GooglePlayでポイントチャージ", "ChargeCompleteStore", "", "", true},
    {E::CHARGE_COMPLETE_TAPJOY, "チャージ_【完了】無料でポイントGET", "ChargeCompleteTapjoy", "free_point", "AdjustFreePoint", true},
    {E::PLAY_TAP_GAME, "プレイ_【タップ】台", "PlayTapGame", "tap_booth", "AdjustPlayTapGame", true},
    {E::PLAY_COMPLETE_GAMESTART, "プレイ_【開始】プレイ開始", "PlayCompleteGameStart", "play_start", "AdjustStartPlaying", true},
    {E::PLAY_COMPLETE_FIRST_TICKET_USE, "プレイ_【開始】初回チケットプレイ", "", "first_ticket_use", "AdjustFirstTicketUse", true},
    {E::PLAY_COMPLETE_GAMESUCCESS, "プレイ_【表示】GET", "CompleteGamesuccess", "play_get", "AdjustCompleteGamesuccess", true},
    {E::PLAY_COMPLETE_GAMESUCCESS_POINT, "プレイ_【表示】PGET", "", "play_p_get", "AdjustCompleteGamesuccessPoint", true},
    {E::PLAY_COMPLETE_GAMESUCCESS_TICKET, "プレイ_【表示】TGET", "", "play_t_get", "AdjustCompleteGamesuccessTicket", true},
    {E::PLAY_COMPLETE_GAMEEND, "プレイ_【完了】プレイ完了", "PlayCompleteGameEnd", "play_end", "AdjustPlayCompletePlayEnd", true},
    {E::PLAY_SHOW_GAME_LANDSCAPE, "プレイ_【表示】横画面", "", "booth_show_landscape", "AdjustBoothShowLandscape", true},
    {E::PLAY_COMPLETE_RESERVE, "プレイ_【完了】予約", "PlayCompleteReserve", "play_reserve", "AdjustPlayCompleteReserve", true},
    {E::TUTORIAL_COMPLETE_REGIST, "チュートリアル_【完了】登録", "TutorialCompleteRegist", "registration", "AdjustRegistCompleted", true},
    {E::LOGIN_COMPLETE_LOGINBONUS, "ログイン_【完了】ログインボーナス受け取り", "LoginCompleteLoginbonus", "login_bonus", "AdjustLoginCompleteLoginbonus", true},
    {E::LOGIN_COMPLETE, "ログイン_【完了】ログイン", "", "login", "AdjustCompleteLogin", true},
    {E::NOT_GUEST_LOGIN_COMPLETE, "ログイン_【完了】メール・SNSログイン", "", "login_without_guest", "AdjustCompleteLoginWithoutGuest", false},
    {E::LOGIN_TAP_GUEST, "click_ゲスト1", "", "tap_guest", "AdjustTapGuest", false},
    {E::LOGIN_START_GUEST, "click_ゲスト2", "", "login_start_guest", "AdjustLoginStartGuest", false},
    {E::GET_TICKET, "ログイン_【完了】チケット受け取り", "", "get_ticket", "AdjustGetTicket", true},
    {E::PHONE_VERIFICATION_COMPLETE, "【完了】電話番号認証", "", "sms_verification_complete", "AdjustPhoneVerificationComplete", false},
    {E::SUBSCRIPTION_PURCHASE_COMPLETE, "【完了】サブスクリプション購入", "", "purchase_subscription", "AdjustPurchaseSubscription", false},
    {E::FIRST_PURCHASE, "チャージ_【完了】初回課金", "", "first_purchase", "AdjustFirstPurchase", true},
    {E::FIRST_DELIVERY_REQUEST, "【完了】初回配送依頼", "", "first_delivery_request", "AdjustFirstDeliveryRequest", true},
    {E::SHOW_TEXT_SEARCH_WINDOW, "【表示】テキスト検索ウィンドウ", "", "show_text_search", "AdjustShowTextSearchWindow", true},
}};

// The row names hold Japanese text, which a Latin-1 conversion would garble.
QString u(const char *s)
{
    return QString::fromUtf8(s);
}

bool isChargeComplete(E e)
{
    return e == E::CHARGE_COMPLETE_CREDIT || e == E::CHARGE_COMPLETE_STORE || e == E::CHARGE_COMPLETE_TAPJOY;
}

// Text that is not valid JSON, or whose top level is not an object, gives an empty object, so the
// event still goes out but without properties.
QJsonObject properties(const QString &property)
{
    return property.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(property.toUtf8()).object();
}

struct Queued {
    E event;
    QString property;
};

// A function-local static is built on first use, so an event sent during start-up finds a working
// queue.
std::deque<Queued> &queue()
{
    static std::deque<Queued> q;
    return q;
}

RoutineOwner &routines()
{
    static RoutineOwner owner;
    return owner;
}

// True while a drain is running. Two drains at once could both read the same front entry, send it
// twice and then pop one that was never sent.
bool &draining()
{
    static bool value = false;
    return value;
}

// Sends the queue's events one after the other; a wait for the user id holds back the rest.
Routine<> drain()
{
    draining() = true;
    // The destructor clears the flag however the routine ends, even if it is destroyed during a
    // wait. A flag left true would stop SendEvent from ever starting another drain.
    struct Done {
        ~Done() { draining() = false; }
    } done;
    while (!queue().empty()) {
        const Queued next = queue().front();
        co_await ReproUtil::DoSendReproEventTracking(next.event, next.property);
        // Popped only after sending, so PendingEvents still counts the event in progress. New
        // events join at the back, which keeps this entry at the front during the wait.
        queue().pop_front();
    }
}

// Marketing, attribution, app events, analytics: in that order. The three charge rows carry
// their properties and have a second marketing event; the social network never hears the
// guest form.
void sendRow(const ReproUtil::EventRow &row, const QString &property, bool guest)
{
    IMarketingService &repro = AnalyticsServices::Marketing();
    const QString suffix = guest ? kGuestSuffix : QString();
    const bool charge = isChargeComplete(row.member);
    const QJsonObject props = charge ? properties(property) : QJsonObject();
    repro.Track(u(row.repro) + suffix, props);
    // A charge is tracked twice: under its own route's name, then under one name common to all
    // routes, so charges can be counted together.
    if (charge)
        repro.Track(kChargeComplete + suffix, props);
    // The guest form is a separate attribution name: "AdjustStartPlaying" becomes
    // "AdjustStartPlayingGuest".
    if (*row.adjust)
        AdjustSettingsUtil::TrackEvent(u(row.adjust) + (guest ? QStringLiteral("Guest") : QString()));
    // Here the properties travel as the raw JSON text under one key, while the marketing service
    // gets them parsed.
    if (!guest && *row.facebook)
        AnalyticsServices::AppEvents().LogAppEvent(u(row.facebook), charge ? QJsonObject{{QStringLiteral("property"), property}} : QJsonObject());
    if (*row.firebase)
        guest ? FirebaseAnalyticsUtil::logGuestEvent(u(row.firebase)) : FirebaseAnalyticsUtil::logEvent(u(row.firebase));
}
}

// The pointer leads into the constant table, so it stays valid for the whole run and the caller
// must not free it.
const ReproUtil::EventRow *ReproUtil::Row(Repro_Event event)
{
    for (const EventRow &row : kRows)
        if (row.member == event)
            return &row;
    return nullptr;
}

QString ReproUtil::EventName(Repro_Event event)
{
    // Indexed by enumerator value, unlike kRows, so a new enumerator needs its name at the same
    // position and the array size raised.
    static const std::array<const char *, 32> names = {
        "DEFALUT", "INIT", "TOP_SHOW_PLIZE_ALL", "TOP_SHOW_PLIZE_CATEGORY", "TOP_SHOW_PLIZE_HOWTOPLAY",
        "CHARGE_TAP_CREDIT_BUTTON", "CHARGE_TAP_STORE_BUTTON", "CHARGE_TAP_TAPJOY_BUTTON", "CHARGE_COMPLETE_CREDIT",
        "CHARGE_COMPLETE_STORE", "CHARGE_COMPLETE_TAPJOY", "PLAY_TAP_GAME", "PLAY_COMPLETE_GAMESTART",
        "PLAY_COMPLETE_FIRST_TICKET_USE", "PLAY_COMPLETE_GAMESUCCESS", "PLAY_COMPLETE_GAMESUCCESS_POINT",
        "PLAY_COMPLETE_GAMESUCCESS_TICKET", "PLAY_COMPLETE_GAMEEND", "PLAY_SHOW_GAME_LANDSCAPE", "PLAY_COMPLETE_RESERVE",
        "TUTORIAL_COMPLETE_REGIST", "LOGIN_COMPLETE_LOGINBONUS", "LOGIN_COMPLETE", "NOT_GUEST_LOGIN_COMPLETE",
        "LOGIN_TAP_GUEST", "LOGIN_START_GUEST", "GET_TICKET", "PHONE_VERIFICATION_COMPLETE",
        "SUBSCRIPTION_PURCHASE_COMPLETE", "FIRST_PURCHASE", "FIRST_DELIVERY_REQUEST", "SHOW_TEXT_SEARCH_WINDOW"};
    const auto i = static_cast<size_t>(event);
    return i < names.size() ? QString::fromLatin1(names[i]) : QString();
}

void ReproUtil::SendEvent(Repro_Event event, const QString &property)
{
    // Queued before the flag is tested, so a new drain finds the entry. A running drain checks the
    // queue again after each pop and picks it up without a second start.
    queue().push_back({event, property});
    if (!draining())
        routines().start(drain());
}

int ReproUtil::PendingEvents()
{
    return int(queue().size());
}

// The property is taken by value because the coroutine can outlive the caller's string; a
// reference could dangle after the first wait.
Routine<> ReproUtil::DoSendReproEventTracking(Repro_Event sendEvent, QString property)
{
    if (BeforeEvent) {
        // A copy: the hook may be replaced while this one waits.
        const auto before = BeforeEvent;
        co_await before();
    }
    const EventRow *row = Row(sendEvent);
    if (!row)
        co_return;
    // Read after the hook has finished, so a login type changed during the wait counts. A guest's
    // PLAY_TAP_GAME goes out plainly and then in guest form; PHONE_VERIFICATION_COMPLETE goes out
    // only plainly, as its row has no guest form.
    const bool guest = Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE, kLoginTypeNone) == kLoginTypeGuest;
    sendRow(*row, property, false);
    if (guest && row->guest)
        sendRow(*row, property, true);
}

// Looks only at the part before the first slash and takes the last word there that starts with a
// digit: "macos 14.2" gives "14.2", and "Android OS 13 / API-33" gives "13". With no such word the
// whole description is returned.
QString ReproUtil::OsVersion(const QString &description)
{
    const QString head = description.section(QLatin1Char('/'), 0, 0);
    // Empty parts must be skipped, because front() below may not be called on an empty string.
    const QStringList words = head.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (auto it = words.crbegin(); it != words.crend(); ++it)
        if (it->front().isDigit())
            return *it;
    return description;
}

bool ReproUtil::GetIsEnableNotification()
{
    // Calling an empty std::function throws, so an unset hook counts as notifications being off.
    return NotificationsEnabled ? NotificationsEnabled() : false;
}

void ReproUtil::Initialzie()
{
    IMarketingService &repro = AnalyticsServices::Marketing();
    repro.Setup(DF::ReproAppToken());
    SetStringProfile(QStringLiteral("OS種別"), QStringLiteral("Android"));
    // Read before push is enabled below, so the profile records the state found at start-up.
    const bool enabled = GetIsEnableNotification();
    repro.EnablePushNotification();
    // The desktop's OS description: "debian 12", "windows 11", "macos 14.2".
    SetStringProfile(QStringLiteral("version"), OsVersion(QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion()));
    SetStringProfile(QStringLiteral("端末側のプッシュ通知許諾状態"), enabled ? QStringLiteral("on") : QStringLiteral("off"));
}

void ReproUtil::OnTokenReceived(const QString &token)
{
    AnalyticsServices::Marketing().SetPushRegistrationId(token);
    AdjustSettingsUtil::SetDeviceToken(token);
}

void ReproUtil::OnMessageReceived(const QString &)
{
}

void ReproUtil::SetUserId(const QString &userId)
{
    AnalyticsServices::Marketing().SetUserId(userId);
}

void ReproUtil::SetStringProfile(const QString &key, const QString &value)
{
    AnalyticsServices::Marketing().SetStringUserProfile(key, value);
}

void ReproUtil::SetIntProfile(const QString &key, int value)
{
    AnalyticsServices::Marketing().SetIntUserProfile(key, value);
}

void ReproUtil::SetDateProfile(const QString &key, const QDate &value)
{
    AnalyticsServices::Marketing().SetDateUserProfile(key, value);
}

// Starts the upload and returns at once; the caller learns neither when it ends nor whether it
// failed.
void ReproUtil::GetAndSendUserProfileSettings()
{
    NetworkManager::Instance()->Routines().start(DoGetAndSendUserProfileSettings());
}

Routine<> ReproUtil::DoGetAndSendUserProfileSettings()
{
    const auto mark = [](bool done) { return done ? kDone : kNotDone; };
    // Keeps the two services in step by writing the same key and value to both.
    const auto both = [](const QString &key, const QString &value) {
        SetStringProfile(key, value);
        FirebaseAnalyticsUtil::setUserProperty(key, value);
    };
    const ApiReply<GetUserProfilesResult> profile = co_await NetworkManager::Instance()->Run(ApiCalls::GetUserProfiles());
    // Without a successful answer the profile values and stored settings stay as they were, and
    // the purchase check below still runs.
    if (profile.record && profile.record->Result()) {
        const GetUserProfilesResult &p = *profile.record;
        both(QStringLiteral("SMS認証ステータス"), mark(p.IsSmsCheck()));
        both(QStringLiteral("サブスクリプション登録ステータス"), mark(p.SubscriptionUser()));
        both(QStringLiteral("初回配送依頼完了"), mark(p.IsFirstDelivery()));
        Preferences::SetInt(DF::PREFS_KEY_SMS_CHECK, p.IsSmsCheck() ? 1 : 0);
        // A stored guest whom the server now reports as "normal" has become a full member, so the
        // stored type moves from 4 to 3 and later events lose their guest form. Other stored types
        // are left alone.
        if (Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE, kLoginTypeNone) == kLoginTypeGuest && p.LoginType() == QStringLiteral("normal"))
            Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, kLoginTypeMail);
        Preferences::Save();
    }
    const ApiReply<CheckPurchaseAmountResult> amount = co_await NetworkManager::Instance()->Run(ApiCalls::CheckPurchaseAmount());
    // The mark starts at ten thousand: 9999 gives the not-done text, 10000 the done text.
    if (amount.record && amount.record->Result())
        both(QStringLiteral("一万円以上課金"), mark(amount.record->PaymentAmount() > 9999));
}
