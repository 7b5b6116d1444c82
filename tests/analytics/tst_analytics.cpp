// The analytics utilities through the desktop's recording binding: one event fanned out to the
// four services (and again under the guest names), the staging build's silence, the marketing
// SDK's start and profile upload against the arcade, the attribution SDK's start, the wait for
// the user id, and the JSON-lines file that holds every record.
#include "PurchaseRig.h"

#include "account/AppUserAgent.h"
#include "account/AuthUserIdHash.h"
#include "analytics/AdjustSettingsUtil.h"
#include "analytics/Analytics.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "analytics/ReproUtil.h"
#include "frame/DF.h"
#include "frame/FrameDriver.h"
#include "storage/Preferences.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

using E = ReproUtil::Repro_Event;
using namespace Qt::Literals::StringLiterals;

namespace {
// Written to the preferences to make a case run as a guest; profileUpload expects the server's
// answer to turn it into kMail.
constexpr int kGuest = 4; // the stored login types
constexpr int kMail = 3;

// "service name" of every event record (not profiles, user ids or starts).
QStringList sentEvents()
{
    // Keeps the order of recording, so comparing the list checks the order of the services as well
    // as their names.
    QStringList out;
    for (const Analytics::Event &e : Analytics::RecordedEvents())
        if (e.type == QStringLiteral("event"))
            out << e.service + QLatin1Char(' ') + e.name;
    return out;
}

// The last matching record wins, so a value set twice reads as its latest. No match gives an empty
// string, which looks the same as a recorded empty value; numbers come back as text.
QString recordedValue(const QString &service, const QString &type, const QString &name)
{
    QString value;
    for (const Analytics::Event &e : Analytics::Recorded(service, type))
        if (e.name == name)
            value = e.params.value(QStringLiteral("value")).toVariant().toString();
    return value;
}

// Returns false if events are still queued when the limit of 10000 runs out, so callers wrap it in
// QVERIFY to fail in their own case.
bool settle(AppHarness &h)
{
    return h.stepUntil([] { return ReproUtil::PendingEvents() == 0; }, 10000);
}
}

// One arcade serves the whole run, while the rig, the preferences used here and the list of
// records are set afresh for each case. The cases send through the utilities and then read back
// what the recording services noted.
class TstAnalytics : public QObject
{
    Q_OBJECT
    PurchaseRig rig;

private Q_SLOTS:
    // If the arcade does not start, Qt Test skips the cases, since none of them runs after a
    // failed initTestCase().
    void initTestCase() { QVERIFY(rig.startArcade()); }
    void cleanupTestCase() { rig.stopArcade(); }
    void init()
    {
        rig.setUp(QStringLiteral("tok-dave"));
        // Without the override the staging arcade would silence the firebase events that most rows
        // expect.
        FirebaseAnalyticsUtil::SetEnableLogEventOverride(true);
        // Emptied here and again in cleanup(), so nothing that one case put there acts on the
        // events of another.
        ReproUtil::BeforeEvent = nullptr;
        Preferences::DeleteKey(DF::PREFS_KEY_LOGIN_TYPE);
        // Comes last, so records made while the rig was being set up do not count towards the
        // case.
        Analytics::ClearRecorded();
    }
    void cleanup()
    {
        // Back to no override, which leaves the decision to the environment again.
        FirebaseAnalyticsUtil::SetEnableLogEventOverride(std::nullopt);
        ReproUtil::BeforeEvent = nullptr;
        // Undoes the sign-in of eventsWaitForTheUserId, also when that case stops early at a
        // failed check.
        AppUserAgent::Instance()->SetIsLogin(false);
        rig.tearDown();
    }

    // Each row as the services receive it, in their order: marketing, attribution, the social
    // network's app events, analytics; a guest's row with a guest form follows with it.
    void fanOut_data()
    {
        QTest::addColumn<int>("event");
        // False only means that no login type is stored, as init() leaves it; the "signed in" rows
        // do not perform a login.
        QTest::addColumn<bool>("guest");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QStringList>("expected");
        // The property is JSON in text form. The same text must reach one service as parsed fields
        // and another as a single string, which fanOut() checks.
        const QString paid = QStringLiteral("{\"課金額\":\"¥120\"}");
        const QString free = QStringLiteral("{\"無料ポイント\":\"30\"}");
        QTest::newRow("all, signed in") << int(E::TOP_SHOW_PLIZE_ALL) << false << QString()
            << QStringList{u"repro TOP_【表示】すべて"_s, u"adjust AdjustTopShowPrizeAll"_s, u"facebook TopShowPlizeAll"_s, u"firebase tap_all"_s};
        // Seven records: the four of the signed-in row, then three guest forms. The facebook event
        // has no guest form, here or in the other guest rows.
        QTest::newRow("all, guest") << int(E::TOP_SHOW_PLIZE_ALL) << true << QString()
            << QStringList{u"repro TOP_【表示】すべて"_s, u"adjust AdjustTopShowPrizeAll"_s, u"facebook TopShowPlizeAll"_s, u"firebase tap_all"_s,
                           u"repro TOP_【表示】すべて【ゲスト】"_s, u"adjust AdjustTopShowPrizeAllGuest"_s, u"firebase tap_all_guest"_s};
        // No facebook event at all for a login, so three records and their three guest forms.
        QTest::newRow("login, guest") << int(E::LOGIN_COMPLETE) << true << QString()
            << QStringList{u"repro ログイン_【完了】ログイン"_s, u"adjust AdjustCompleteLogin"_s, u"firebase login"_s,
                           u"repro ログイン_【完了】ログイン【ゲスト】"_s, u"adjust AdjustCompleteLoginGuest"_s, u"firebase login_guest"_s};
        QTest::newRow("first ticket, signed in") << int(E::PLAY_COMPLETE_FIRST_TICKET_USE) << false << QString()
            << QStringList{u"repro プレイ_【開始】初回チケットプレイ"_s, u"adjust AdjustFirstTicketUse"_s, u"firebase first_ticket_use"_s};
        QTest::newRow("reserve, guest") << int(E::PLAY_COMPLETE_RESERVE) << true << QString()
            << QStringList{u"repro プレイ_【完了】予約"_s, u"adjust AdjustPlayCompleteReserve"_s, u"facebook PlayCompleteReserve"_s, u"firebase play_reserve"_s,
                           u"repro プレイ_【完了】予約【ゲスト】"_s, u"adjust AdjustPlayCompleteReserveGuest"_s, u"firebase play_reserve_guest"_s};
        // Never a guest form.
        QTest::newRow("mail or social login, guest") << int(E::NOT_GUEST_LOGIN_COMPLETE) << true << QString()
            << QStringList{u"repro ログイン_【完了】メール・SNSログイン"_s, u"adjust AdjustCompleteLoginWithoutGuest"_s, u"firebase login_without_guest"_s};
        // The events about guests themselves go out once, although the stored login type is guest.
        QTest::newRow("guest tap, guest") << int(E::LOGIN_TAP_GUEST) << true << QString()
            << QStringList{u"repro click_ゲスト1"_s, u"adjust AdjustTapGuest"_s, u"firebase tap_guest"_s};
        QTest::newRow("guest start, guest") << int(E::LOGIN_START_GUEST) << true << QString()
            << QStringList{u"repro click_ゲスト2"_s, u"adjust AdjustLoginStartGuest"_s, u"firebase login_start_guest"_s};
        QTest::newRow("phone, guest") << int(E::PHONE_VERIFICATION_COMPLETE) << true << QString()
            << QStringList{u"repro 【完了】電話番号認証"_s, u"adjust AdjustPhoneVerificationComplete"_s, u"firebase sms_verification_complete"_s};
        QTest::newRow("subscription, guest") << int(E::SUBSCRIPTION_PURCHASE_COMPLETE) << true << QString()
            << QStringList{u"repro 【完了】サブスクリプション購入"_s, u"adjust AdjustPurchaseSubscription"_s, u"firebase purchase_subscription"_s};
        // The store's and the card's purchases: two marketing events and the app event only.
        QTest::newRow("store charge, guest") << int(E::CHARGE_COMPLETE_STORE) << true << paid
            << QStringList{u"repro チャージ_【完了】GooglePlayでポイントチャージ"_s, u"repro チャージ_【完了】課金完了"_s, u"facebook ChargeCompleteStore"_s,
                           u"repro チャージ_【完了】GooglePlayでポイントチャージ【ゲスト】"_s, u"repro チャージ_【完了】課金完了【ゲスト】"_s};
        // Neither adjust nor firebase hears of a paid charge through this path, in contrast to the
        // free points in the next row.
        QTest::newRow("card charge, signed in") << int(E::CHARGE_COMPLETE_CREDIT) << false << paid
            << QStringList{u"repro チャージ_【完了】クレカ電子マネー等でポイントチャージ"_s, u"repro チャージ_【完了】課金完了"_s, u"facebook ChargeCompleteCregit"_s};
        // The longest row: five records, then guest forms of four of them, nine in all.
        QTest::newRow("free points, guest") << int(E::CHARGE_COMPLETE_TAPJOY) << true << free
            << QStringList{u"repro チャージ_【完了】無料でポイントGET"_s, u"repro チャージ_【完了】課金完了"_s, u"adjust AdjustFreePoint"_s,
                           u"facebook ChargeCompleteTapjoy"_s, u"firebase free_point"_s, u"repro チャージ_【完了】無料でポイントGET【ゲスト】"_s,
                           u"repro チャージ_【完了】課金完了【ゲスト】"_s, u"adjust AdjustFreePointGuest"_s, u"firebase free_point_guest"_s};
        // Goes to one service and has no guest form, even with a guest stored.
        QTest::newRow("initialized") << int(E::INIT) << true << QString() << QStringList{u"repro Initialized"_s};
        QTest::newRow("default") << int(E::DEFALUT) << true << QString() << QStringList{};
        // 99 matches no event and must send nothing, like the default value above it.
        QTest::newRow("out of range") << 99 << false << QString() << QStringList{};
    }
    void fanOut()
    {
        QFETCH(int, event);
        QFETCH(bool, guest);
        QFETCH(QString, property);
        QFETCH(QStringList, expected);
        // Has to be stored before SendEvent so that the event is sent on behalf of a guest.
        if (guest)
            Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, kGuest);
        ReproUtil::SendEvent(E(event), property);
        // Events leave through a queue, so the list is complete only once nothing is pending.
        QVERIFY(settle(rig.h));
        QCOMPARE(sentEvents(), expected);
        // Properties: as marketing event properties, and as one app-event parameter.
        const QJsonObject props = QJsonDocument::fromJson(property.toUtf8()).object();
        // Covers the guest forms and the second charge event too: each carries the full set of
        // properties. For a row without a property the parse yields an empty object, and the
        // events must then carry no parameters.
        for (const Analytics::Event &e : Analytics::Recorded(QStringLiteral("repro"), QStringLiteral("event")))
            QCOMPARE(e.params, props);
        // The text is wrapped unparsed. For the paid rows the expected parameter is named property
        // and its value is the whole string {"課金額":"¥120"}.
        const QJsonObject appEvent = property.isEmpty() ? QJsonObject() : QJsonObject{{QStringLiteral("property"), property}};
        for (const Analytics::Event &e : Analytics::Recorded(QStringLiteral("facebook"), QStringLiteral("event")))
            QCOMPARE(e.params, appEvent);
    }

    // A staging build reports no analytics events or screens; the other services still hear.
    void stagingKeepsTheAnalyticsQuiet()
    {
        // Removes the override from init(), so the next line sees what the environment itself
        // decides.
        FirebaseAnalyticsUtil::SetEnableLogEventOverride(std::nullopt);
        QVERIFY(!FirebaseAnalyticsUtil::EnableLogEvent()); // the tests run against the staging arcade
        ReproUtil::SendEvent(E::TOP_SHOW_PLIZE_ALL);
        FirebaseAnalyticsUtil::setScreen(QStringLiteral("ScenePrizeList"), QStringLiteral("ScenePrizeListClass"));
        FirebaseAnalyticsUtil::logTextSearchEvent(QStringLiteral("bear"));
        FirebaseAnalyticsUtil::logTagSearchEvent(QStringLiteral("Event"), 12);
        FirebaseAnalyticsUtil::logPurchaseEvent(120, QStringLiteral("JPY"), FirebaseAnalyticsUtil::PARAMETER_AFFILIATION_ANDROID);
        // A user property is not an event and is recorded even while event logging is off.
        FirebaseAnalyticsUtil::setUserProperty(QStringLiteral("言語"), QStringLiteral("英語"));
        QVERIFY(settle(rig.h));
        // Screen, searches and purchase have left no trace; only the three other services' records
        // of the first event remain. The extra parentheses keep the commas inside the braces from
        // splitting the macro's arguments.
        QCOMPARE(sentEvents(), (QStringList{u"repro TOP_【表示】すべて"_s, u"adjust AdjustTopShowPrizeAll"_s, u"facebook TopShowPlizeAll"_s}));
        QCOMPARE(recordedValue(QStringLiteral("firebase"), QStringLiteral("user_property"), QStringLiteral("言語")), QStringLiteral("英語"));

        // Logging on: the standard events with their parameters.
        FirebaseAnalyticsUtil::SetEnableLogEventOverride(true);
        // Drops the records of the silent half, so the indices below start at the first event
        // logged now.
        Analytics::ClearRecorded();
        FirebaseAnalyticsUtil::setScreen(QStringLiteral("TapjoyWindow"), QStringLiteral("TapjoyWindowClass"));
        FirebaseAnalyticsUtil::logTextSearchEvent(QStringLiteral("bear"));
        FirebaseAnalyticsUtil::logTagSearchEvent(QStringLiteral("Event"), 12);
        // The guest variant differs in the event name, purchase_guest; the affiliation constant is
        // recorded as sbps.
        FirebaseAnalyticsUtil::logGuestPurchaseEvent(120, QStringLiteral("JPY"), FirebaseAnalyticsUtil::PARAMETER_AFFILIATION_SBPS);
        const QList<Analytics::Event> logged = Analytics::Recorded(QStringLiteral("firebase"), QStringLiteral("event"));
        QCOMPARE(logged.size(), 4);
        QCOMPARE(logged[0].name, QStringLiteral("screen_view"));
        QCOMPARE(logged[0].params, (QJsonObject{{u"screen_name"_s, u"TapjoyWindow"_s}, {u"screen_class"_s, u"TapjoyWindowClass"_s}}));
        QCOMPARE(logged[1].params, (QJsonObject{{u"search_term"_s, u"bear"_s}}));
        // The item id joins the content type and the number with an underscore: "Event" and 12
        // give Event_12.
        QCOMPARE(logged[2].params, (QJsonObject{{u"content_type"_s, u"Event"_s}, {u"item_id"_s, u"Event_12"_s}}));
        QCOMPARE(logged[3].name, QStringLiteral("purchase_guest"));
        QCOMPARE(logged[3].params, (QJsonObject{{u"currency"_s, u"JPY"_s}, {u"value"_s, 120.0}, {u"affiliation"_s, u"sbps"_s}}));
    }

    // Events go out in order; the first one of a signed-in user without a stored id waits
    // for the id, which reaches the services first.
    void eventsWaitForTheUserId()
    {
        // An empty stored id together with the sign-in on the next line is what makes the first
        // event wait.
        Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, QString());
        AppUserAgent::Instance()->SetIsLogin(true);
        AuthUserIdHash::Install();
        AuthUserIdHash *a = AuthUserIdHash::Instance();
        int fetches = 0;
        // Stands in for the server call and counts how often it is made. It holds a reference to
        // the local counter, so it must not stay installed after this case.
        a->m_Fetch = [&](ApiCall<UserIdHashResult>) -> Routine<std::optional<UserIdHashResult>> {
            ++fetches;
            // Keeps the id away long enough to observe the queue while it is blocked.
            co_await waitSeconds(0.5);
            UserIdHashResult r;
            r.result = true;
            r.data = QStringLiteral("1004");
            co_return r;
        };
        // Installing and signing in may leave records of their own; the order checked below starts
        // from here.
        Analytics::ClearRecorded();
        ReproUtil::SendEvent(E::LOGIN_COMPLETE);
        ReproUtil::SendEvent(E::TOP_SHOW_PLIZE_ALL);
        // Ends while the fetch is still waiting out its half second, so neither event may have
        // gone out yet.
        rig.h.stepFor(250);
        QVERIFY(sentEvents().isEmpty());
        // The second event counts too: it stays behind the first instead of overtaking it.
        QCOMPARE(ReproUtil::PendingEvents(), 2);
        QVERIFY(settle(rig.h));
        // Two events, one fetch: the id is not asked for again for the second one.
        QCOMPARE(fetches, 1);
        // Takes the user id records of all services but the events of repro alone, which is enough
        // to show the order without listing the whole fan-out.
        QStringList kinds;
        for (const Analytics::Event &e : Analytics::RecordedEvents())
            if (e.type == QStringLiteral("user_id") || (e.service == QStringLiteral("repro") && e.type == QStringLiteral("event")))
                kinds << e.service + QLatin1Char(' ') + (e.type == QStringLiteral("user_id") ? QStringLiteral("user id") : e.name);
        QCOMPARE(kinds, (QStringList{u"firebase user id"_s, u"repro user id"_s, u"repro ログイン_【完了】ログイン"_s, u"repro TOP_【表示】すべて"_s}));
        // Reached after the queue has drained, when no event needs the fetch any more.
        a->m_Fetch = nullptr;
    }

    // The marketing SDK's start: its token (never written down), the OS and push profile.
    void marketingStart()
    {
        // Plays the platform's answer about push permission. It is taken away again after the
        // first start, so the second one below runs without an answer.
        ReproUtil::NotificationsEnabled = [] { return true; };
        ReproUtil::Initialzie();
        ReproUtil::NotificationsEnabled = nullptr;
        const QList<Analytics::Event> start = Analytics::Recorded(QStringLiteral("repro"), QStringLiteral("start"));
        QCOMPARE(start.size(), 1);
        // The record says only whether a token is set. Comparing with the build's own token lets
        // the case pass with or without one.
        QCOMPARE(start[0].params, (QJsonObject{{u"app_token_set"_s, !DF::ReproAppToken().isEmpty()}}));
        // The profile names Android even though the test runs on a desktop.
        QCOMPARE(recordedValue(QStringLiteral("repro"), QStringLiteral("profile"), QStringLiteral("OS種別")), QStringLiteral("Android"));
        // The version depends on the machine that runs the test, so it only has to be present;
        // osVersion covers how it is read from a description.
        QVERIFY(!recordedValue(QStringLiteral("repro"), QStringLiteral("profile"), QStringLiteral("version")).isEmpty());
        QCOMPARE(recordedValue(QStringLiteral("repro"), QStringLiteral("profile"), QStringLiteral("端末側のプッシュ通知許諾状態")), QStringLiteral("on"));
        // Without this the "on" of the first start would still be among the records, and an absent
        // second value would read as "on".
        Analytics::ClearRecorded();
        ReproUtil::Initialzie(); // no answer from the platform: off
        QCOMPARE(recordedValue(QStringLiteral("repro"), QStringLiteral("profile"), QStringLiteral("端末側のプッシュ通知許諾状態")), QStringLiteral("off"));
        // A push token goes to both services, its value to neither record.
        Analytics::ClearRecorded();
        ReproUtil::OnTokenReceived(QStringLiteral("push-token-abc"));
        // One record for each of the two services, and each holds just the flag that a token was
        // set.
        QCOMPARE(Analytics::RecordedEvents().size(), 2);
        for (const Analytics::Event &e : Analytics::RecordedEvents())
            QCOMPARE(e.params, (QJsonObject{{u"set"_s, true}}));
    }

    // The Windows row offers two candidates, 10 and 22H2, and expects the later one. The android
    // row must not pick up the API level or the build number. The Debian text comes back whole
    // although it contains a 12, and an empty description stays empty.
    void osVersion_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("version");
        QTest::newRow("android") << u"Android OS 13 / API-33 (TQ3A.230901.001/10750268)"_s << u"13"_s;
        QTest::newRow("ios") << u"iOS 17.2"_s << u"17.2"_s;
        QTest::newRow("last digit word") << u"Windows 10 Version 22H2"_s << u"22H2"_s;
        QTest::newRow("none") << u"Debian GNU/Linux 12 (bookworm)"_s << u"Debian GNU/Linux 12 (bookworm)"_s;
        QTest::newRow("empty") << u""_s << u""_s;
    }
    void osVersion()
    {
        QFETCH(QString, description);
        QFETCH(QString, version);
        QCOMPARE(ReproUtil::OsVersion(description), version);
    }

    // The server's profile and lifetime purchase amount as profile values of both services;
    // exactly 10,000 yen counts, 9,999 does not. A guest whom the server knows as a mail user
    // is stored as one.
    void profileUpload_data()
    {
        // One flag drives three account fields, with the subscription inverted. A value written
        // under the wrong key therefore shows up, as the three are never all equal.
        QTest::addColumn<bool>("flags");
        QTest::addColumn<int>("spent");
        QTest::addColumn<QString>("tenThousand");
        QTest::newRow("9999") << true << 9999 << QStringLiteral("未");
        QTest::newRow("10000") << false << 10000 << QStringLiteral("済");
        QTest::newRow("none") << false << 0 << QStringLiteral("未");
    }
    void profileUpload()
    {
        QFETCH(bool, flags);
        QFETCH(int, spent);
        QFETCH(QString, tenThousand);
        // The account as the server is to report it. The login type "normal" belongs to a mail
        // user and is what replaces the stored guest below.
        QJsonObject account{{u"sms_check"_s, flags}, {u"subscription"_s, !flags}, {u"first_delivery"_s, flags},
                            {u"earlier_spent_yen"_s, spent}, {u"login_type"_s, u"normal"_s}};
        // Must reach the arcade before the upload starts, because the upload reads the account
        // from there.
        QVERIFY(!rig.control("POST", QStringLiteral("/accounts/1004"), account).isEmpty());
        Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, kGuest);
        RoutineOwner owner;
        // The routine runs as the harness steps. The owner's count drops to 0 when it has
        // finished, and only then are both services' values complete.
        owner.start(ReproUtil::DoGetAndSendUserProfileSettings());
        QVERIFY(rig.h.stepUntil([&] { return owner.runningCount() == 0; }, 30000));
        // 済 stands for done and 未 for not yet.
        const QString yes = QStringLiteral("済"), no = QStringLiteral("未");
        // For the 10000 row, with flags false, this reads: SMS 未, subscription 済, first delivery
        // 未, ten thousand yen 済.
        const QList<std::pair<QString, QString>> expected = {{QStringLiteral("SMS認証ステータス"), flags ? yes : no},
                                                             {QStringLiteral("サブスクリプション登録ステータス"), flags ? no : yes},
                                                             {QStringLiteral("初回配送依頼完了"), flags ? yes : no},
                                                             {QStringLiteral("一万円以上課金"), tenThousand}};
        for (const auto &[key, value] : expected) {
            // Both services must hold the same text under the same key, one as a profile value and
            // the other as a user property.
            QCOMPARE(recordedValue(QStringLiteral("repro"), QStringLiteral("profile"), key), value);
            QCOMPARE(recordedValue(QStringLiteral("firebase"), QStringLiteral("user_property"), key), value);
        }
        // The SMS state is also kept locally, as 1 or 0.
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_SMS_CHECK), flags ? 1 : 0);
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE), kMail);
    }

    // The attribution SDK starts once, always in production, with the build's secret.
    void attributionStart()
    {
        // Called twice on purpose: the second call must not add another start record.
        AdjustSettingsUtil::Start();
        AdjustSettingsUtil::Start();
        const QList<Analytics::Event> start = Analytics::Recorded(QStringLiteral("adjust"), QStringLiteral("start"));
        // init() has cleared the list, so a start made before this case leaves it empty; hence 0
        // or 1 and not exactly 1.
        QVERIFY(start.size() <= 1); // started once per run, perhaps by an earlier case
        const AttributionConfig c = AdjustSettingsUtil::Config();
        QCOMPARE(c.environment, QStringLiteral("production"));
        QCOMPARE(c.logLevel, QStringLiteral("info"));
        QVERIFY(!c.allowSuppressLogLevel && c.sendInBackground && !c.eventBufferingEnabled && c.launchDeferredDeeplink);
        // The Android token is the one in use, on the desktop as well.
        QCOMPARE(c.appToken, DF::AdjustAppTokenAndroid());
        const SignatureVector build = SignatureVector::FromBuild();
        QCOMPARE(c.secretId, build.secretId);
        // The array counts from 0 and the build's fields from 1, so info[3] pairs with info4.
        QCOMPARE(c.info[3], build.info4);
        // The level is shared by the whole process. Config() reads it at each call, so the change
        // shows at once, and it is set back to Info afterwards for later cases.
        AdjustSettingsUtil::logLevel = AdjustSettingsUtil::LogLevel::Suppress;
        QVERIFY(AdjustSettingsUtil::Config().allowSuppressLogLevel);
        AdjustSettingsUtil::logLevel = AdjustSettingsUtil::LogLevel::Info;
        // A negative number and the largest signed 64-bit value must both print in full, without a
        // change of sign or rounding.
        QCOMPARE((SignatureVector{1, -2, 3, 4, 9223372036854775807LL}.ToString()), QStringLiteral("(1, -2, 3, 4, 9223372036854775807)"));
    }

    // Every record is one line of the file, in order, with the time it was made.
    void fileHoldsEveryRecord()
    {
        // The file would otherwise still hold the lines of earlier cases, while the list in memory
        // was emptied by init(). Both have to start empty for the line-by-line comparison.
        QFile::remove(RecordingServices::FilePath());
        // As a guest the event below produces nine event records, which gives the order something
        // to prove.
        Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, kGuest);
        ReproUtil::SendEvent(E::CHARGE_COMPLETE_TAPJOY, QStringLiteral("{\"無料ポイント\":\"30\"}"));
        ReproUtil::SetDateProfile(QStringLiteral("ゲーム開始日"), QDate(2024, 3, 9));
        QVERIFY(settle(rig.h));
        QFile f(RecordingServices::FilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Splitting text that ends in a newline leaves one empty piece at the end: two records
        // give three pieces. The next check uses this to show that the last line is complete, and
        // the count below subtracts it.
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.last(), QByteArray());
        const QList<Analytics::Event> &records = Analytics::RecordedEvents();
        QCOMPARE(lines.size() - 1, records.size());
        for (int i = 0; i < records.size(); ++i) {
            QJsonParseError error;
            // A broken line would parse to an empty object, so the parse error is checked before
            // the fields are compared.
            const QJsonObject line = QJsonDocument::fromJson(lines[i], &error).object();
            QCOMPARE(error.error, QJsonParseError::NoError);
            QCOMPARE(line.value(QStringLiteral("service")).toString(), records[i].service);
            QCOMPARE(line.value(QStringLiteral("type")).toString(), records[i].type);
            QCOMPARE(line.value(QStringLiteral("name")).toString(), records[i].name);
            QCOMPARE(line.value(QStringLiteral("params")).toObject(), records[i].params);
            // The time has no counterpart in the record in memory, so it only has to be a readable
            // ISO date.
            QVERIFY(QDateTime::fromString(line.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).isValid());
        }
        // The date profile was set last and is the last record; month and day are padded to two
        // digits.
        QCOMPARE(records.last().params, (QJsonObject{{u"value"_s, u"2024-03-09"_s}}));
    }
};

// Runs the cases in the order of their declaration, all in one process, which is why the
// once-per-run start of the attribution SDK can fall into an earlier case.
QTEST_MAIN(TstAnalytics)
#include "tst_analytics.moc"
