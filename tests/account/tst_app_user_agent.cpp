// The user-agent string and install id, the sign-in flag's profile records, and the
// user-id hash hand-over.
#include "analytics/Analytics.h"
#include "frame/App.h"
#include "platform/secrets/SecretStore.h"
#include "account/AppUserAgent.h"
#include "account/AuthUserIdHash.h"
#include "analytics/ReproUtil.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "storage/Preferences.h"

#include <QRegularExpression>
#include <QCoreApplication>
#include <QStandardPaths>
#include <QTest>
#include <QUuid>

namespace {
// The stored keys these tests write or depend on. Preferences outlive a single test, so init
// deletes each of them.
const QStringList kTouched = {DF::PREFS_KEY_UUID, DF::PREFS_KEY_USER_AGENT, DF::PREFS_KEY_APP_VERSION,
                              DF::PREFS_KEY_FIRST_LOGIN_DATE, DF::PREFS_KEY_TAPJOY_USER_ID, DF::PREFS_KEY_API_TOKEN};

// The records of one service and type as (name, value).
QList<std::pair<QString, QString>> recorded(const QString &service, const QString &type)
{
    QList<std::pair<QString, QString>> out;
    // The value parameter goes through a variant to a string, so expectations can be written as
    // plain text; a record without that parameter yields an empty string. The order of recording
    // is kept, and the tests compare it.
    for (const Analytics::Event &e : Analytics::RecordedEvents())
        if (e.service == service && e.type == type)
            out.append({e.name, e.params.value(QStringLiteral("value")).toVariant().toString()});
    return out;
}

QList<std::pair<QString, QString>> userProperties()
{
    return recorded(QStringLiteral("firebase"), QStringLiteral("user_property"));
}
}

// Each test gets a new App over emptied preferences and an empty record of analytics events.
// Clocks, fetches and the offerwall hand-over are replaced through the objects' function members,
// so no test needs a network or the real date.
class TstAppUserAgent : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Stored keys, the API token and recorded events are removed before App is built, so a new App
    // doesn't start from what the previous test left.
    void init()
    {
        for (const QString &k : kTouched)
            Preferences::DeleteKey(k);
        Secrets::ForgetApiToken();
        Analytics::ClearRecorded();
        app = std::make_unique<App>();
    }
    // Destroys the App here rather than on the next assignment: make_unique would build the new
    // one while the old one still existed.
    void cleanup() { app.reset(); }

    void userAgentFormat()
    {
        QVERIFY(!AppUserAgent::isCreatedUserAgent());
        // Mixed case on purpose: the agent must begin with the lower-case form, "catchova/".
        Environment::Instance()->m_AppUserAgent = QStringLiteral("CatchOva");
        const QString web = QStringLiteral("Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 QtWebEngine/6.4.2");
        const QString agent = AppUserAgent::Instance()->CreateUserAgent(web);

        // Captures the version (no spaces), the browser's own agent and the install id. The middle
        // group is allowed spaces, and the anchors make sure nothing precedes or follows the three
        // parts.
        const QRegularExpression shape(QStringLiteral("^catchova/(\\S+) (.+) UUID:([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})$"));
        const QRegularExpressionMatch m = shape.match(agent);
        QVERIFY2(m.hasMatch(), qPrintable(agent));
        QCOMPARE(m.captured(1), AppUserAgent::GetBuildVersion());
        QCOMPARE(m.captured(1), QStringLiteral(CATCHOVA_VERSION));
        QCOMPARE(m.captured(2), web);
        // The pattern checks only the shape; parsing also rejects the all-zero id, which would
        // match the pattern but is null.
        QVERIFY(!QUuid::fromString(m.captured(3)).isNull());

        // Built once, kept: the agent, the install id it names and the version it was built with.
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_USER_AGENT), agent);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_UUID), m.captured(3));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_APP_VERSION), AppUserAgent::GetBuildVersion());
        QVERIFY(AppUserAgent::isCreatedUserAgent());
        QCOMPARE(AppUserAgent::GetUuid(), m.captured(3));

        // A rebuild keeps the install id; an emptied agent counts as none.
        QCOMPARE(AppUserAgent::Instance()->CreateUserAgent(QStringLiteral("W")), QStringLiteral("catchova/") + AppUserAgent::GetBuildVersion()
                     + QStringLiteral(" W UUID:") + m.captured(3));
        Preferences::SetString(DF::PREFS_KEY_USER_AGENT, QString());
        QVERIFY(!AppUserAgent::isCreatedUserAgent());
    }

    void storedInstallIdIsUsedAndAnEmptyOneReplaced()
    {
        // Deliberately not in UUID form: a stored id is used as it stands, without being checked
        // or replaced.
        Preferences::SetString(DF::PREFS_KEY_UUID, QStringLiteral("kept-id"));
        QVERIFY(AppUserAgent::Instance()->CreateUserAgent(QStringLiteral("W")).endsWith(QStringLiteral(" W UUID:kept-id")));

        Preferences::SetString(DF::PREFS_KEY_UUID, QString());
        const QString made = AppUserAgent::GetUuid();
        // 32 hex digits and 4 hyphens make 36 characters; the braces that QUuid writes by default
        // would make it 38.
        QCOMPARE(made.size(), 36);
        QVERIFY(!made.startsWith(QLatin1Char('{')));
        QCOMPARE(made, made.toLower());
        // Asking again must give the same id, which shows that the replacement was stored and
        // isn't made anew on each call.
        QCOMPARE(AppUserAgent::GetUuid(), made);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_UUID), made);
    }

    void signInRecordsTheProfile()
    {
        AppUserAgent *ua = AppUserAgent::Instance();
        const QDateTime when(QDate(2024, 3, 9), QTime(21, 5, 7));
        // Fixes the clock so that the recorded start date can be compared exactly. Single-digit
        // month, day and time parts also show that zero padding is kept.
        ua->m_Now = [when] { return when; };

        QVERIFY(!ua->IsLogin());
        ua->SetIsLogin(true);
        QVERIFY(ua->IsLogin());
        // The order counts as well: registration first, then the start date. 9 March 2024 becomes
        // "20240309" here and "2024-03-09" in the marketing profile.
        const QList<std::pair<QString, QString>> expected = {{QStringLiteral("登録完了"), QStringLiteral("済")},
                                                              {QStringLiteral("ゲーム開始日"), QStringLiteral("20240309")}};
        QCOMPARE(userProperties(), expected);
        // The marketing profile has the start as a date.
        const QList<std::pair<QString, QString>> profile = {{QStringLiteral("登録完了"), QStringLiteral("済")},
                                                             {QStringLiteral("ゲーム開始日"), QStringLiteral("2024-03-09")}};
        QCOMPARE(recorded(QStringLiteral("repro"), QStringLiteral("profile")), profile);
        // The preference holds the full moment in ISO form, so 21:05:07 survives too, not just the
        // day.
        QCOMPARE(QDateTime::fromString(Preferences::GetString(DF::PREFS_KEY_FIRST_LOGIN_DATE), Qt::ISODate), when);

        // Every later sign-in records the registration again, never a new start date.
        Analytics::ClearRecorded();
        // Moves the clock to another year, so a start date written a second time would differ from
        // the stored one.
        ua->m_Now = [] { return QDateTime(QDate(2025, 1, 1), QTime(0, 0)); };
        ua->SetIsLogin(true);
        QCOMPARE(userProperties(), (QList<std::pair<QString, QString>>{{QStringLiteral("登録完了"), QStringLiteral("済")}}));
        QCOMPARE(QDateTime::fromString(Preferences::GetString(DF::PREFS_KEY_FIRST_LOGIN_DATE), Qt::ISODate), when);

        // Signing out records nothing.
        Analytics::ClearRecorded();
        ua->SetIsLogin(false);
        QVERIFY(!ua->IsLogin());
        QVERIFY(Analytics::RecordedEvents().isEmpty());
    }

    // Both rows apply the same hash, "h-42". Only the id expected by the marketing service
    // differs: a debug build reports the fixed "debugUser" there, while the other receivers still
    // get the real hash.
    void userIdHashIsHandedOn_data()
    {
        QTest::addColumn<bool>("debugBuild");
        QTest::addColumn<QString>("marketingId");
        QTest::newRow("release") << false << QStringLiteral("h-42");
        QTest::newRow("debug") << true << QStringLiteral("debugUser");
    }
    void userIdHashIsHandedOn()
    {
        QFETCH(bool, debugBuild);
        QFETCH(QString, marketingId);
        Environment::Instance()->m_isDebugBuild = debugBuild;
        AuthUserIdHash *a = AuthUserIdHash::Instance();
        QStringList offerwall;
        a->OnOfferwallUserId = [&](const QString &id) { offerwall << id; };
        Analytics::ClearRecorded();
        // Picks the user_id records of one service, so that the two analytics services can be
        // checked separately.
        const auto ids = [](const QString &service) {
            QStringList out;
            for (const auto &[name, value] : recorded(service, QStringLiteral("user_id")))
                out << value;
            return out;
        };

        // The result flag is left unset while data is filled, so this shows that the flag decides:
        // no offerwall call, no analytics record and no stored id, whatever the data holds.
        UserIdHashResult refused;
        refused.data = QStringLiteral("ignored");
        a->Apply(refused);
        QVERIFY(offerwall.isEmpty() && Analytics::RecordedEvents().isEmpty());
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID).isEmpty());

        UserIdHashResult ok;
        ok.result = true;
        ok.data = QStringLiteral("h-42");
        // One accepted answer reaches four places: the stored preference, the offerwall callback
        // and both analytics services.
        a->Apply(ok);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID), QStringLiteral("h-42"));
        QCOMPARE(offerwall, QStringList{QStringLiteral("h-42")});
        QCOMPARE(ids(QStringLiteral("firebase")), QStringList{QStringLiteral("h-42")});
        QCOMPARE(ids(QStringLiteral("repro")), QStringList{marketingId});
    }

    // The routine sends the user-id hash call, waits for the pipeline across frames, and
    // clears Result at the start without filling it.
    void userIdHashRoutine()
    {
        // The token must be stored before the call is made, since the request address is expected
        // to end with it: "/?token=t0k".
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("t0k"));
        AuthUserIdHash *a = AuthUserIdHash::Instance();
        // Set to true beforehand, so that the clearing at the start of the routine can be seen.
        a->Result.result = true;
        RequestSpec sent;
        int frames = 0;
        // Stands in for the network pipeline. The request is copied before the first wait, so it
        // can be examined as soon as the routine has started; the answer comes only after two
        // frames.
        a->m_Fetch = [&](ApiCall<UserIdHashResult> call) -> Routine<std::optional<UserIdHashResult>> {
            sent = call.spec;
            co_await nextFrame();
            co_await nextFrame();
            // Counts completed fetches, not frames: it's reached once, after both waits, hence the
            // 1 expected below.
            ++frames;
            UserIdHashResult r;
            r.result = true;
            r.data = QStringLiteral("h-7");
            co_return r;
        };
        RoutineOwner owner;
        // Starting runs the routine up to its first wait. The request has then been made and
        // Result cleared, but no id is stored yet.
        owner.start(a->GetUserIdHash());
        QVERIFY(!a->Result.result);
        QCOMPARE(int(sent.type), int(ApiTypes::AUTH_USER_ID_HASH));
        QVERIFY(sent.url.endsWith(QStringLiteral("/?token=t0k")));
        QVERIFY(!sent.opts.hideIndicator);
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID).isEmpty());
        // Steps at most three frames and stops as soon as the routine ends, so a routine that
        // never finishes fails the checks below instead of hanging the test.
        for (int i = 0; i < 3 && owner.runningCount() > 0; ++i)
            FrameDriver::instance().step();
        QCOMPARE(frames, 1);
        QCOMPARE(owner.runningCount(), 0);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID), QStringLiteral("h-7"));
        QVERIFY(!a->Result.result);

        // No answer (the pipeline gave no record): nothing changes.
        Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, QStringLiteral("before"));
        // Answers without waiting, so the whole routine ends inside start and no frame step is
        // needed before the checks.
        a->m_Fetch = [](ApiCall<UserIdHashResult>) -> Routine<std::optional<UserIdHashResult>> {
            co_return std::nullopt;
        };
        // The id stored beforehand must survive: a missing record neither clears nor overwrites
        // it.
        owner.start(a->GetUserIdHash());
        QCOMPARE(owner.runningCount(), 0);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID), QStringLiteral("before"));
    }

    // Marketing events of a signed-in user without a stored id fetch it first (an install
    // that signed in before the id was fetched at login); once stored, or signed out, none.
    void userIdFetchedBeforeEvents_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("fetches");
        // The only row that expects a fetch: it needs both a signed-in user and an empty stored
        // id. Each of the other rows changes one of these conditions and expects none.
        QTest::newRow("signed in, none stored") << true << QString() << 1;
        QTest::newRow("signed in, stored") << true << QStringLiteral("1001") << 0;
        QTest::newRow("signed out") << false << QString() << 0;
    }
    void userIdFetchedBeforeEvents()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, stored);
        QFETCH(int, fetches);
        // In two of the rows this writes an empty string, which must count the same as having no
        // id.
        Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, stored);
        AppUserAgent::Instance()->SetIsLogin(signedIn);
        AuthUserIdHash *a = AuthUserIdHash::Instance();
        int sent = 0;
        a->m_Fetch = [&](ApiCall<UserIdHashResult>) -> Routine<std::optional<UserIdHashResult>> {
            ++sent;
            // Holds the answer back for a frame, so the second event is sent while the first fetch
            // is still under way.
            co_await nextFrame();
            UserIdHashResult r;
            r.result = true;
            r.data = QStringLiteral("1001");
            co_return r;
        };
        AuthUserIdHash::Install();
        // Two events before the answer: one fetch.
        ReproUtil::SendEvent(ReproUtil::Repro_Event::LOGIN_COMPLETE);
        ReproUtil::SendEvent(ReproUtil::Repro_Event::TOP_SHOW_PLIZE_ALL);
        // Gives the pending fetch time to finish; the answer is due after one frame.
        for (int i = 0; i < 3; ++i)
            FrameDriver::instance().step();
        QCOMPARE(sent, fetches);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID), fetches ? QStringLiteral("1001") : stored);
        // A third event after the answer must not raise the count: in the first row the id is now
        // stored, in the others no fetch was due.
        ReproUtil::SendEvent(ReproUtil::Repro_Event::LOGIN_COMPLETE);
        QCOMPARE(sent, fetches);
        // The hook isn't a member of the App, so it's removed by hand. Left in place, a later
        // event could start a fetch that refers to this test's local counter.
        ReproUtil::BeforeEvent = nullptr;
        AppUserAgent::Instance()->SetIsLogin(false);
    }

private:
    std::unique_ptr<App> app; // a fresh application per test
};

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TstAppUserAgent)
#include "tst_app_user_agent.moc"
