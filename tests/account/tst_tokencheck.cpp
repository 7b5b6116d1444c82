// The token gate in front of the play screen and the signed-in web pages, the check before
// an action, and the account reset, against a scripted loopback server.
#include "AppHarness.h"
#include "platform/secrets/SecretStore.h"
#include "LoopbackHttpServer.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "dialogs/DialogManager.h"
#include "frame/Environment.h"
#include "dialogs/MultiButtonDialog.h"
#include "storage/Preferences.h"
#include "frame/SceneManager.h"
#include "account/TokenCheck.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Answer = LoopbackHttpServer::Answer;

// The cases share one pattern: script what the server says on checkPath, start a transition or an
// action, step the harness until the state of interest appears, then compare the scene, the
// navigation lock, the stored preferences and the number of checks sent. SceneManager,
// DialogManager, NetworkManager, TokenCheck and Preferences are shared by the cases, so init() and
// cleanup() have to put back whatever a case may have changed.
class TstTokenCheck : public QObject
{
    Q_OBJECT
    AppHarness h;
    // Lives as long as the test object, so the cases write the same settings.json again; init()
    // therefore opens it with Truncate.
    QTemporaryDir dir;
    // Replaced for each case, which starts requests() empty and lets checks() count from zero.
    std::unique_ptr<LoopbackHttpServer> server;
    // The 1.0 segment has to agree with m_BaseApiVersion in the settings that init() writes.
    const QByteArray checkPath = "/1.0/auth/checkToken/";

    SceneManager *sm() { return SceneManager::Instance(); }
    MultiButtonDialog *plainDialog() { return DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(); }
    // Empty while there is no scene, which is how the cases assert that a gated transition has not
    // gone through.
    QString current() { return sm()->CurrentScene() ? sm()->CurrentScene()->Name() : QString(); }
    // With hold set, the server keeps the answer back until release(). A case can wait for
    // heldCount() to reach 1 and then look at the app in the middle of a check.
    static Answer answer(const QByteArray &body, bool hold = false)
    {
        Answer a;
        a.body = body;
        a.hold = hold;
        return a;
    }
    // The login type is pasted in without escaping, so pass plain words: accepted("normal") gives
    // {"result":true,"status":"ok","login_type":"normal"}.
    static QByteArray accepted(const char *loginType = "guest")
    {
        return QByteArray("{\"result\":true,\"status\":\"ok\",\"login_type\":\"") + loginType + "\"}";
    }
    // Compares by prefix because the target goes on after the path with the token and other
    // parameters.
    int checks() const
    {
        int n = 0;
        for (const auto &r : server->requests())
            n += r.target.startsWith(checkPath) ? 1 : 0;
        return n;
    }
    // Waits until the navigation lock and the request turn are both free in the same step. A
    // failing QVERIFY returns from this helper only, so the calling case still runs on to its own
    // comparisons.
    void settle() { QVERIFY(h.stepUntil([&] { return !sm()->IsTransition() && !NetworkManager::Instance()->IsSendRequest(); })); }

private Q_SLOTS:
    // The order matters: the server must exist before its address goes into the settings file, and
    // the file must be complete and closed before Environment is pointed at it.
    void init()
    {
        h.setUp();
        server = std::make_unique<LoopbackHttpServer>();
        QFile f(dir.filePath(QStringLiteral("settings.json")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Only the API address leads to the loopback server; the web address is a reserved test
        // name.
        f.write(QStringLiteral("{\"m_UrlApi\":\"%1\",\"m_BaseApiVersion\":\"1.0\",\"m_UrlWWW\":\"https://www.example.test\",\"m_SessionKey\":\"catchova_session\"}")
                    .arg(server->baseUrl()).toUtf8());
        f.close();
        Environment::SetSettingsOverride(f.fileName());
        Environment::Instance()->GetProductFlavors(true);
        // Cases look for this value again, in the request target and through Secrets::ApiToken().
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok123"));
        Preferences::SetString(DF::PREFS_KEY_USER_AGENT, QStringLiteral("CatchovaTest/1.0"));
        // Starts without a stored login type; cases that depend on one write it themselves.
        Preferences::DeleteKey(DF::PREFS_KEY_LOGIN_TYPE);
        Preferences::Save();
        // An empty function in place of the quit hook, so a path that calls it leaves the test
        // process running.
        NetworkManager::Instance()->m_QuitApp = [] {};
        TokenCheck::Install();
    }
    void cleanup()
    {
        // Routines stop first, while the server and the harness they may be waiting on still
        // exist; the server goes last.
        TokenCheck::Instance()->Routines().stopAll();
        Environment::SetSettingsOverride({});
        h.tearDown();
        server.reset();
    }

    // These paths are compared as a whole: /users/remind is open here, while
    // gatedTargetsCheckFirst expects /users/remind/x to be checked.
    void publicWebPagesOpenWithoutCheck_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("apply") << QStringLiteral("/users/apply");
        QTest::newRow("remind") << QStringLiteral("/users/remind");
        QTest::newRow("inquiry") << QStringLiteral("/inquiry");
        QTest::newRow("inquiry index") << QStringLiteral("/inquiry/index");
    }
    void publicWebPagesOpenWithoutCheck()
    {
        QFETCH(QString, page);
        Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, page);
        sm()->Transition(QStringLiteral("SceneCustomWebView"));
        QVERIFY(sm()->IsTransition()); // the transition itself started at once
        settle();
        QCOMPARE(current(), QStringLiteral("SceneCustomWebView"));
        QCOMPARE(checks(), 0);
    }

    // The two web rows sit on either side of the open page /users/remind, one shorter and one
    // longer, so a prefix match in either direction would fail. The game row stores an open page
    // on purpose: the stored page must not exempt another scene.
    void gatedTargetsCheckFirst_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QString>("page");
        QTest::newRow("web /users") << QStringLiteral("SceneCustomWebView") << QStringLiteral("/users");
        QTest::newRow("web /users/remind/x") << QStringLiteral("SceneCustomWebView") << QStringLiteral("/users/remind/x");
        QTest::newRow("game") << QStringLiteral("SceneGame") << QStringLiteral("/users/remind");
    }
    // The held answer stretches the check long enough to try a second transition and an action
    // against it.
    void gatedTargetsCheckFirst()
    {
        QFETCH(QString, scene);
        QFETCH(QString, page);
        Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, page);
        server->script(checkPath, {answer(accepted(), true)});
        sm()->Transition(scene);
        QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }));
        // Navigation is locked while the answer is out; a second request is dropped.
        QVERIFY(sm()->IsTransition());
        sm()->Transition(scene);
        bool acted = false;
        // An action is refused as well while the gate is checking. It is dropped, not queued:
        // acted is still false after the answer has come and the scene has opened.
        TokenCheck::Instance()->CheckTokenBeforeAction([&] { acted = true; });
        // Gives a wrongly sent second request time to reach the server; without the wait, the
        // count of 1 would prove little.
        h.stepFor(300);
        QCOMPARE(checks(), 1);
        QVERIFY(current().isEmpty());
        // Both the token and the user agent are expected in the request target itself, not in the
        // headers.
        const QByteArray target = server->requests().constFirst().target;
        QVERIFY2(target.contains("token=tok123"), target.constData());
        QVERIFY2(target.contains("User-Agent"), target.constData());
        server->release();
        settle();
        QCOMPARE(current(), scene);
        QVERIFY(!acted);
        QCOMPARE(checks(), 1);
    }

    // Stopping the gate's routines mid-check gives back the navigation lock and the request
    // turn; the next check runs and lets the user through.
    void stoppedCheckReleasesTheNavigationLock_data()
    {
        QTest::addColumn<bool>("inRetryDialog");
        QTest::newRow("waiting for the answer") << false;
        QTest::newRow("retry dialog up") << true;
    }
    // Stops the routines at one of two points, with the answer held or with the retry dialog up,
    // and expects the same state after both.
    void stoppedCheckReleasesTheNavigationLock()
    {
        QFETCH(bool, inRetryDialog);
        Answer failing;
        failing.status = 404;
        failing.body = "{}";
        // In the dialog row the script is four 404 answers: the first request and three silent
        // retries use them up, and then the dialog appears. In the other row the held acceptance
        // comes first.
        server->script(checkPath, {inRetryDialog ? failing : answer(accepted(), true), failing, failing, failing});
        sm()->Transition(QStringLiteral("SceneGame"));
        if (inRetryDialog)
            QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
        else
            QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }));
        QVERIFY(sm()->IsTransition());
        TokenCheck::Instance()->Routines().stopAll();
        // A single step is all the gate gets to hand back the lock and the request turn.
        h.step();
        QVERIFY(!sm()->IsTransition());
        QVERIFY(!NetworkManager::Instance()->IsSendRequest());
        QVERIFY(current().isEmpty());

        // Lets the held answer go out after its check was stopped. The steps that follow give it
        // time to arrive before the next transition, which must work all the same.
        server->release();
        server->script(checkPath, {answer(accepted())});
        h.stepFor(300);
        sm()->Transition(QStringLiteral("SceneGame"));
        settle();
        QCOMPARE(current(), QStringLiteral("SceneGame"));
    }

    // The stored numbers are 4 for guest, 3 for mail and 2 for line. Only the pair of a stored 4
    // and an answered "normal" changes the value; the other rows alter one half of that pair each.
    void guestUpgradedToMailOnNormalAccount_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QByteArray>("answered");
        QTest::addColumn<int>("expected");
        QTest::newRow("guest, normal -> mail") << 4 << QByteArray("normal") << 3;
        QTest::newRow("guest, guest stays") << 4 << QByteArray("guest") << 4;
        QTest::newRow("line, normal stays") << 2 << QByteArray("normal") << 2;
    }
    void guestUpgradedToMailOnNormalAccount()
    {
        QFETCH(int, stored);
        QFETCH(QByteArray, answered);
        QFETCH(int, expected);
        Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, stored);
        server->script(checkPath, {answer(accepted(answered.constData()))});
        sm()->Transition(QStringLiteral("SceneGame"));
        settle();
        QCOMPARE(current(), QStringLiteral("SceneGame"));
        // The fallback 20 is none of the expected values, so a missing key cannot pass for a kept
        // one.
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE, 20), expected);
    }

    // Fills three groups of keys with old values, resets, and checks that each group ends in its
    // own way: present but empty, present and 0, or gone.
    void accountResetKeepsTokenAndCookie()
    {
        const QStringList emptied = {DF::PREFS_KEY_UUID, DF::PREFS_KEY_USER_ID, DF::PREFS_KEY_USER_PW,
                                     DF::PREFS_KEY_APP_LOGIN_KEY, DF::PREFS_KEY_FIRST_LOGIN_DATE};
        const QStringList zeroed = {DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG, DF::PREFS_KEY_FACEBOOK_LOGIN,
                                    DF::PREFS_KEY_LINE_LOGIN, DF::PREFS_KEY_FIRST_TICKET_PLAY};
        const QStringList deleted = {DF::PREFS_KEY_APPLE_USER_ID, DF::PREFS_KEY_SHOW_NOTFORCE_VERSION, DF::PREFS_KEY_LOGIN_TYPE};
        for (const QString &k : emptied + deleted)
            Preferences::SetString(k, QStringLiteral("old"));
        for (const QString &k : zeroed)
            Preferences::SetInt(k, 1);
        Preferences::SetString(DF::PREFS_SESSION_COOKIE, QStringLiteral("cookie=1"));
        Preferences::SetString(DF::PREFS_KEY_APP_LANGUAGE, QStringLiteral("2"));
        Preferences::Save();

        // Called directly, without a refused check before it; refusedTokenShowsServerMessage
        // covers the way there through the dialog.
        TokenCheck::DeleteStoredAccountOnQuit();

        for (const QString &k : emptied) {
            QVERIFY2(Preferences::HasKey(k), qPrintable(k));
            // The fallback "x" would come back for a missing key, so an empty result means that an
            // empty string is stored. The 7 below does the same for the zeroed keys.
            QCOMPARE(Preferences::GetString(k, QStringLiteral("x")), QString());
        }
        for (const QString &k : zeroed)
            QCOMPARE(Preferences::GetInt(k, 7), 0);
        for (const QString &k : deleted)
            QVERIFY2(!Preferences::HasKey(k), qPrintable(k));
        // The token, the session cookie and the language belong to none of the three groups and
        // must survive.
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("tok123"));
        QCOMPARE(Preferences::GetString(DF::PREFS_SESSION_COOKIE), QStringLiteral("cookie=1"));
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_APP_LANGUAGE), QStringLiteral("2"));
    }

    // Both rows get the same code and message; the status word alone decides whether the account
    // is forgotten.
    void refusedTokenShowsServerMessage_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("forgets");
        QTest::newRow("quit forgets the account") << QByteArray("quit") << true;
        QTest::newRow("other status keeps it") << QByteArray("ng") << false;
    }
    // Follows a refusal from the answer through the dialog to the click on OK, reading the stored
    // account before and after the click.
    void refusedTokenShowsServerMessage()
    {
        QFETCH(QByteArray, status);
        QFETCH(bool, forgets);
        // Gives the reset something to remove; init() leaves no login type behind.
        Preferences::SetString(DF::PREFS_KEY_USER_ID, QStringLiteral("me@example.test"));
        Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, 3);
        server->script(checkPath, {answer("{\"result\":false,\"status\":\"" + status
                                          + "\",\"error_code\":\"E-401\",\"error_message\":\"このアカウントは退会済みです\"}")});
        sm()->Transition(QStringLiteral("SceneGame"));
        QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
        // A refusal ends the check, so the lock is free while the message is up. The retry dialog
        // after a network failure keeps it.
        QVERIFY(!sm()->IsTransition());
        QCOMPARE(plainDialog()->Caption(), QStringLiteral("E-401"));
        QCOMPARE(plainDialog()->Description(), QStringLiteral("このアカウントは退会済みです"));
        // One button and no visible close button leave OK as the way out of the dialog that the
        // case can rely on.
        QCOMPARE(plainDialog()->Buttons().size(), 1);
        QCOMPARE(plainDialog()->Buttons()[0].ButtonText, QStringLiteral("OK"));
        QVERIFY(!plainDialog()->m_CloseButton || !plainDialog()->m_CloseButton->isVisible());
        if (IBusyIndicator *ind = sm()->Indicator())
            QVERIFY(!ind->IsVisible());
        // Nothing is forgotten while the dialog is still up.
        h.stepFor(300);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_USER_ID), QStringLiteral("me@example.test"));
        h.click(plainDialog()->Buttons()[0].Button);
        QVERIFY(h.stepUntil([&] { return !plainDialog()->IsActive(); }));
        // The account is cleared after the dialog has closed, so a few more steps are needed
        // before reading the preferences.
        h.stepFor(100);
        // For "quit" the user id reads empty and the login type key is gone; for "ng" both are
        // still there.
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_USER_ID).isEmpty(), forgets);
        QCOMPARE(Preferences::HasKey(DF::PREFS_KEY_LOGIN_TYPE), !forgets);
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("tok123"));
        QVERIFY(current().isEmpty()); // stayed where it was
        QVERIFY(!sm()->IsTransition());
    }

    // Three ways to miss the expected object: no JSON, no body at all, and valid JSON whose top
    // level is an array.
    void unreadableAnswerLeavesNavigationUnlocked_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("html") << QByteArray("<html>maintenance</html>");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("array") << QByteArray("[1,2]");
    }
    // The bodies go out through answer() just as an acceptance does, so the content alone makes
    // the check fail.
    void unreadableAnswerLeavesNavigationUnlocked()
    {
        QFETCH(QByteArray, body);
        server->script(checkPath, {answer(body)});
        sm()->Transition(QStringLiteral("SceneGame"));
        QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
        QVERIFY(!sm()->IsTransition());
        QVERIFY(current().isEmpty());
        // These bodies carry no error code or message, so the caption has to come from the app.
        QCOMPARE(plainDialog()->Caption(), QStringLiteral("ログインエラー"));
        QCOMPARE(Secrets::ApiToken(), QStringLiteral("tok123"));
        h.stepFor(300);
        h.click(plainDialog()->Buttons()[0].Button);
        QVERIFY(h.stepUntil([&] { return !plainDialog()->IsActive(); }));
        // The user can try again.
        server->script(checkPath, {answer(accepted())});
        sm()->Transition(QStringLiteral("SceneGame"));
        settle();
        QCOMPARE(current(), QStringLiteral("SceneGame"));
    }

    void networkFailureRetriesThroughTheDialogThenProceeds()
    {
        Answer down;
        down.status = 404;
        down.body = "{}";
        // A default answer, unlike a script of fixed length, does not run out, so the number of
        // requests is set by the app's own retry limit.
        server->setDefault(down);
        sm()->Transition(QStringLiteral("SceneGame"));
        QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
        QCOMPARE(checks(), 4); // one request and three silent retries
        QVERIFY(sm()->IsTransition()); // still checking: the user decides in the dialog
        // Changed before the click, so the request that the button starts is the first to be
        // accepted.
        server->setDefault(answer(accepted()));
        h.stepFor(300);
        h.click(plainDialog()->Buttons()[0].Button);
        settle();
        QCOMPARE(current(), QStringLiteral("SceneGame"));
        // The four failed requests plus the one from the dialog.
        QCOMPARE(checks(), 5);
    }

    // The lock must come back from the stop alone: the server releases its answer only after the
    // comparison.
    void cancelledCheckUnlocksNavigation()
    {
        server->script(checkPath, {answer(accepted(), true)});
        sm()->Transition(QStringLiteral("SceneGame"));
        QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }));
        QVERIFY(sm()->IsTransition());
        TokenCheck::Instance()->Routines().stopAll();
        h.step();
        QVERIFY(!sm()->IsTransition());
        server->release();
    }

    // Three calls share one counter: the first is dropped, the second accepted, the third refused.
    // It must end at 1.
    void checkBeforeActionRunsOnlyOnAcceptance()
    {
        // Dropped while a transition runs.
        Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, QStringLiteral("/inquiry"));
        // /inquiry needs no token check, so the transition runs without a request and the count
        // below stays 0.
        sm()->Transition(QStringLiteral("SceneCustomWebView"));
        int acted = 0;
        TokenCheck::Instance()->CheckTokenBeforeAction([&] { ++acted; });
        settle();
        QCOMPARE(checks(), 0);

        // Accepted: runs, and leaves the navigation lock alone while it waits.
        server->script(checkPath, {answer(accepted(), true), answer("{\"result\":false,\"status\":\"ng\",\"error_code\":\"E1\",\"error_message\":\"m\"}")});
        // Takes the first scripted answer, which is held; the refusal behind it is left for the
        // next call.
        TokenCheck::Instance()->CheckTokenBeforeAction([&] { ++acted; });
        QVERIFY(h.stepUntil([&] { return server->heldCount() == 1; }));
        QVERIFY(!sm()->IsTransition());
        server->release();
        QVERIFY(h.stepUntil([&] { return acted == 1; }));

        // Refused: the message, no action.
        TokenCheck::Instance()->CheckTokenBeforeAction([&] { ++acted; });
        QVERIFY(h.stepUntil([&] { return plainDialog()->IsActive(); }));
        QCOMPARE(plainDialog()->Caption(), QStringLiteral("E1"));
        // Also proves that the call dropped at the start was not run later.
        QCOMPARE(acted, 1);
        QCOMPARE(current(), QStringLiteral("SceneCustomWebView"));
    }
};

// Supplies main() with an application object and runs init() and cleanup() around every row. The
// moc file is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TstTokenCheck)
#include "tst_tokencheck.moc"
