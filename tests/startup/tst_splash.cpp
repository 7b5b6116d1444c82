// The start-up flow and the login screen against the real local arcade: every way out of the
// splash, the update dialogs, and a new guest account.
#include "AppHarness.h"
#include "platform/secrets/SecretStore.h"
#include "ArcadeControl.h"
#include "account/AppUserAgent.h"
#include "analytics/Analytics.h"
#include "api/NetworkManager.h"
#include "chrome/SafeAreaPlugin.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "i18n/SelectLanguageDialog.h"
#include "platform/tls/TlsTrust.h"
#include "startup/SceneLogin.h"
#include "startup/SceneSplash.h"
#include "startup/SignInServices.h"
#include "platform/signin/HeadlessConsent.h"
#include "storage/Preferences.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSslConfiguration>
#include <QTest>

#include <algorithm>

namespace {
// The two silent-login tests share this id: with the key "alicekey0001" the login succeeds, with
// "not-a-key" it is refused.
const QString kAliceUuid = QStringLiteral("11111111-1111-4111-8111-111111111111");
}

// Tests seed Preferences, boot the splash, step frames until a scene or dialog appears, then check
// the scene, the stored values and the number of requests the arcade received. QTest calls init()
// before and cleanup() after each test function and each data row, so every row starts from the
// same state.
class TstSplash : public QObject
{
    Q_OBJECT
    AppHarness h;
    // Started once for the whole run and reset in init() before each test, so tests share the
    // server process but not its state.
    ArcadeControl arcade;
    // Counts calls of the store hook set in initTestCase(). The hook outlives a single test, so
    // init() has to zero this counter and the quit counter.
    int opened = 0;
    int quits = 0;
    // Owner handed to the sandbox sign-in services and the consent opener. It is replaced in
    // init() and released in cleanup() before the harness is torn down.
    std::unique_ptr<QObject> signInOwner;

    // A failed QVERIFY in here returns from this helper only. The test is marked as failed, but
    // the caller still goes on with its next statement.
    void toLoginScreen()
    {
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        h.stepFor(600);
    }

    QJsonDocument control(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        return arcade.call(verb, path, body).json;
    }
    // The trailing slash matters to callers: the silent login with the device key is counted with
    // "/auth/login", the social sign-ins with "/auth/login/".
    int requestsTo(const QString &part) { return arcade.requestsTo(part); }

    // Gives an empty string while there is no scene, so the stepUntil conditions can call it from
    // the first frame and simply stay false.
    QString current() const
    {
        SceneBase *s = SceneManager::Instance()->CurrentScene();
        return s ? s->Name() : QString();
    }
    // Null when nothing is shown, and also when the visible dialog is of another type. That is why
    // the language test casts to SelectLanguageDialog itself.
    MultiButtonDialog *visibleDialog() const
    {
        return qobject_cast<MultiButtonDialog *>(DialogManager::Instance()->VisibleDialog());
    }
    // Runs the app from the boot: the splash is the first screen.
    void boot()
    {
        SceneManager::Instance()->CreateBootScene(QStringLiteral("SceneSplash"));
    }
    // Checks the lookup first, so a missing item fails the test with its name instead of passing a
    // null item to the click.
    void clickObject(const QString &name)
    {
        QQuickItem *item = h.find(name);
        QVERIFY2(item, qPrintable(name));
        h.click(item);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        // These hooks are static and stay set for the whole run. The store and quit hooks only
        // count, so a test can check that the app wanted to leave without the test process ending.
        SceneSplash::s_OpenStore = [this](const QUrl &) { ++opened; };
        SceneSplash::s_QuitApp = [this] { ++quits; };
        // Japanese is the device language the other tests run with. The test that switches to
        // French sets this value again at its end.
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
    }
    void cleanupTestCase()
    {
        arcade.stop();
    }
    void init()
    {
        h.setUp();
        // The harness is set up first, then the app is pointed at the arcade. The tests that
        // simulate a restart repeat these two calls but not the rest of init(), so that stored
        // values carry over.
        arcade.applyToApp();
        // Several tests compare exact request counts, such as 1 for "/users/add", so nothing
        // counted for an earlier test may remain.
        QVERIFY(arcade.reset());
        // A fresh install: nothing stored but the language the harness picked.
        for (const QString &key : {DF::PREFS_KEY_API_TOKEN, DF::PREFS_KEY_APP_LOGIN_KEY, DF::PREFS_KEY_USER_AGENT,
                                   DF::PREFS_KEY_LOGIN_TYPE, DF::PREFS_KEY_FIRST_INSTALL, DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG,
                                   DF::PREFS_KEY_SHOW_NOTFORCE_VERSION, DF::PREFS_KEY_FACEBOOK_LOGIN, DF::PREFS_KEY_LINE_LOGIN})
            Preferences::DeleteKey(key);
        // Tests store the token through Preferences but read it back through Secrets, so both are
        // cleared.
        Secrets::ForgetApiToken();
        Preferences::Save();
        opened = quits = 0;
        Analytics::ClearRecorded();
        // The sandbox identity pages consent at once; the test follows the redirect itself.
        signInOwner = std::make_unique<QObject>();
        // The owner must exist before this call, since both the services and the opener are given
        // its raw pointer.
        SignInServices::InstallSandbox(signInOwner.get(), HeadlessConsent::Opener(signInOwner.get()));
        arcade.call("POST", QStringLiteral("/signin"), {{QStringLiteral("auto_approve"), true}});
    }
    // Two tests also call this by hand in the middle to simulate a restart, and QTest calls it
    // again at their end. It therefore has to work when signInOwner is already empty.
    void cleanup()
    {
        signInOwner.reset();
        Environment::SetSettingsOverride({});
        h.tearDown();
    }

    void storedTokenGoesStraightToThePrizeList()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        QVERIFY(AppUserAgent::Instance()->IsLogin());
        // Compared letter by letter, so the spelling here has to stay the same as in the value the
        // app stores.
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_FIRST_INSTALL), QStringLiteral("Install Copmlete"));
        QVERIFY(!Preferences::GetString(DF::PREFS_KEY_USER_AGENT).isEmpty());
        // Zero logins shows that the stored token itself was accepted and the device key was not
        // used.
        QCOMPARE(requestsTo(QStringLiteral("/auth/login")), 0);
    }

    // The stored token is refused, so the splash falls back to the uuid and login key. One login
    // request must bring a new token and lead on to the prize list without the login screen.
    void expiredTokenLogsInSilentlyWithTheDeviceKey()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-dave-expired"));
        Preferences::SetString(DF::PREFS_KEY_UUID, kAliceUuid);
        Preferences::SetString(DF::PREFS_KEY_APP_LOGIN_KEY, QStringLiteral("alicekey0001"));
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        const QString token = Secrets::ApiToken();
        QVERIFY(!token.isEmpty());
        // A token that is merely not empty could still be the expired one, hence the second check.
        QVERIFY(token != QStringLiteral("tok-dave-expired"));
        QCOMPARE(requestsTo(QStringLiteral("/auth/login")), 1);
    }

    void refusedSilentLoginShowsTheLoginScreenOnce()
    {
        Preferences::SetString(DF::PREFS_KEY_UUID, kAliceUuid);
        Preferences::SetString(DF::PREFS_KEY_APP_LOGIN_KEY, QStringLiteral("not-a-key"));
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        // Keeps running after the login screen appears, so that a late second attempt would be
        // counted or would change the scene before the checks below.
        h.stepFor(2000);
        QCOMPARE(current(), QStringLiteral("SceneLogin"));
        QCOMPARE(requestsTo(QStringLiteral("/auth/login")), 1); // never a second silent attempt
    }

    // The stored login was Facebook's, but no Facebook user is signed in on this start: the
    // token is dropped and checked again, so the user signs in anew.
    void facebookFlagWithoutAFacebookUserDropsTheToken()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-dave"));
        Preferences::SetInt(DF::PREFS_KEY_FACEBOOK_LOGIN, 1);
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_FACEBOOK_LOGIN), 0);
        QVERIFY(Secrets::ApiToken().isEmpty());
        // init() deleted the login type, so the 1 can only have been written during this start. It
        // is the same value the Facebook row of socialSignIn_data() expects.
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE), 1); // migrated from the old flag
    }

    void prizeListNoEarlierThanOneSecondAfterReady()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        boot();
        // Frames of 100 ms: the answers arrive within the first frames, the decision waits 1 s.
        int frames = 0;
        // The condition counts its own calls, one for each check of the scene. With steps of 100
        // ms, 10 calls correspond to about 1 s.
        QVERIFY(h.stepUntil([&] { ++frames; return current() == QStringLiteral("ScenePrizeList"); }, 20000, 100));
        QVERIFY2(frames >= 10, qPrintable(QString::number(frames)));
    }

    // The first catalogue loads under the splash, which shows its loading picture meanwhile and
    // lets it show no earlier than its minimum of 2 s.
    void prizeListLoadsUnderTheSplash()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        boot();
        // Measured on the frame clock, which the harness steps, and not on wall time, so the 2.0 s
        // limit does not depend on the speed of the machine.
        const double start = FrameDriver::instance().time();
        // A QPointer turns null when the item is destroyed with the splash, so the last check
        // holds whether the picture was deleted or only hidden.
        QPointer<QQuickItem> loading;
        bool loadingShown = false;
        QVERIFY(h.stepUntil([&] {
            if (!loading)
                loading = h.find(QStringLiteral("splashLoading"));
            // Remembers that the picture was visible at least once, because it must be gone again
            // by the time the loop ends.
            loadingShown = loadingShown || (loading && loading->isVisible());
            return current() == QStringLiteral("ScenePrizeList");
        }, 20000, 100));
        const double shownAfter = FrameDriver::instance().time() - start;
        QVERIFY2(shownAfter >= 2.0, qPrintable(QString::number(shownAfter)));
        QVERIFY(loadingShown);
        QVERIFY(!loading || !loading->isVisible());
    }

    void firstStartWithAForeignDeviceLanguageAsksForOne()
    {
        // init() leaves the language the harness picked in place. Without deleting it here, the
        // splash would have a stored language and no reason to ask.
        Preferences::DeleteKey(DF::PREFS_KEY_APP_LANGUAGE);
        Preferences::Save();
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::French, QLocale::France); };
        boot();
        QVERIFY(h.stepUntil([&] { return qobject_cast<SelectLanguageDialog *>(DialogManager::Instance()->VisibleDialog()); }, 20000));
        // The start must wait for the answer: the splash is still the current scene while the
        // dialog is open.
        QCOMPARE(current(), QStringLiteral("SceneSplash"));
        auto *dialog = qobject_cast<SelectLanguageDialog *>(DialogManager::Instance()->VisibleDialog());
        dialog->SetSelectedIndex(1); // English
        dialog->setApplicationLanguage();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        QCOMPARE(Environment::StoredLanguage(), SystemLanguage::English);
        // The choice is sent to the server as well as stored. At least one request is enough here;
        // the exact number is left open.
        QVERIFY(requestsTo(QStringLiteral("/users/changeLangTheme")) >= 1);
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
    }

    void forcedUpdateBlocks()
    {
        control("POST", QStringLiteral("/version"), {{QStringLiteral("mode"), QStringLiteral("force")}});
        // This token opens the prize list in the other tests, so staying on the splash here can
        // only come from the update dialog.
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return visibleDialog() != nullptr; }, 20000));
        // Longer than the splash's 2 s minimum, so a start that went on behind the dialog would
        // have reached the next scene by now.
        h.stepFor(3000);
        QCOMPARE(current(), QStringLiteral("SceneSplash")); // nothing goes on behind the dialog
        QVERIFY(h.find(QStringLiteral("dialogButton0")) || visibleDialog());
        // Even closing with false opens the store and quits, once each. In the optional update
        // test the same call leaves the store unopened.
        visibleDialog()->CloseDialog(false);
        h.stepFor(500);
        QCOMPARE(opened, 1);
        QCOMPARE(quits, 1);
        QCOMPARE(current(), QStringLiteral("SceneSplash"));
    }

    void optionalUpdateIsShownOncePerVersion()
    {
        control("POST", QStringLiteral("/version"), {{QStringLiteral("mode"), QStringLiteral("optional")},
                                                     {QStringLiteral("notForceVersion"), QStringLiteral("9.9.9")}});
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return visibleDialog() != nullptr; }, 20000));
        visibleDialog()->CloseDialog(false); // "no"
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        QCOMPARE(opened, 0);
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG), 1);

        // The next start of the same build: the same version is not offered again.
        cleanup();
        // Only the harness and the arcade address are set up again. Skipping init() keeps the
        // stored dialog flag and the arcade's version mode, which this second start depends on.
        h.setUp();
        arcade.applyToApp();
        boot();
        // Collected over the whole start, so a dialog that was shown and closed before the prize
        // list appeared would also be noticed.
        bool shown = false;
        QVERIFY(h.stepUntil([&] { shown = shown || visibleDialog(); return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        QVERIFY(!shown);
    }

    void guestLoginMakesADeviceAccount()
    {
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        h.stepFor(600);
        clickObject(QStringLiteral("guestButton"));
        QVERIFY(h.stepUntil([&] { return visibleDialog() != nullptr; }, 5000));
        h.stepFor(600);
        // Closing with true confirms the guest login; the account is made only after this.
        visibleDialog()->CloseDialog(true);
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        QVERIFY(!Preferences::GetString(DF::PREFS_KEY_APP_LOGIN_KEY).isEmpty());
        QVERIFY(!Secrets::ApiToken().isEmpty());
        // 4 is the login type of a guest. previousLoginMethodIsHighlighted() stores the same
        // number and expects the guest mark.
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE), 4);
        QCOMPARE(requestsTo(QStringLiteral("/users/add")), 1);

        // Restart: the new account's token opens the prize list directly.
        cleanup();
        // The sandbox sign-in is not installed again after the cleanup. This start does not need
        // it, since the stored token is enough.
        h.setUp();
        arcade.applyToApp();
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
    }

    // Each row gives the button and the three values stored after success. For LINE that is type 2
    // with the LINE flag 1 and the Facebook flag 0; Apple leaves all three at 0.
    void socialSignIn_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("loginType");
        QTest::addColumn<int>("lineFlag");
        QTest::addColumn<int>("facebookFlag");
        QTest::newRow("LINE") << QStringLiteral("lineButton") << 2 << 1 << 0;
        QTest::newRow("Facebook") << QStringLiteral("facebookButton") << 1 << 0 << 1;
        QTest::newRow("Apple") << QStringLiteral("appleButton") << 0 << 0 << 0;
    }
    void socialSignIn()
    {
        QFETCH(QString, button);
        QFETCH(int, loginType);
        QFETCH(int, lineFlag);
        QFETCH(int, facebookFlag);
        // The services are installed in init(), which has run before this row, so a null apple
        // entry means the button is not offered.
        if (button == QStringLiteral("appleButton") && !SignInServices::Instance().apple)
            QSKIP("this build does not offer Sign in with Apple");
        toLoginScreen();
        clickObject(button);
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE), loginType);
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_LINE_LOGIN), lineFlag);
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_FACEBOOK_LOGIN), facebookFlag);
        QVERIFY(!Secrets::ApiToken().isEmpty());
        QCOMPARE(requestsTo(QStringLiteral("/auth/login/")), 1);
    }

    // The outcome column is sent to the arcade's sign-in page, and the message column is a UiText
    // key, not the text on screen. Cancelling and an error give the same message for LINE, while
    // Apple has its own for cancelling.
    void socialSignInRefused_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("message");
        QTest::newRow("LINE cancelled") << QStringLiteral("lineButton") << QStringLiteral("cancel") << QStringLiteral("line_login_failed");
        QTest::newRow("LINE error") << QStringLiteral("lineButton") << QStringLiteral("error") << QStringLiteral("line_login_failed");
        QTest::newRow("Apple cancelled") << QStringLiteral("appleButton") << QStringLiteral("cancel") << QStringLiteral("dialog_login_cancel");
    }
    void socialSignInRefused()
    {
        QFETCH(QString, button);
        QFETCH(QString, outcome);
        QFETCH(QString, message);
        if (button == QStringLiteral("appleButton") && !SignInServices::Instance().apple)
            QSKIP("this build does not offer Sign in with Apple");
        // Has to be set before the button is clicked, because it decides how the next sign-in
        // ends.
        arcade.call("POST", QStringLiteral("/signin"), {{QStringLiteral("next"), outcome}});
        toLoginScreen();
        clickObject(button);
        QVERIFY(h.stepUntil([&] { return visibleDialog() != nullptr; }, 20000));
        // The dialog's text is read through its m_Description item. If that property holds no
        // item, an empty string is compared, so the test fails with a message instead of
        // dereferencing null.
        QCOMPARE(visibleDialog()->property("m_Description").value<QQuickItem *>()
                     ? visibleDialog()->property("m_Description").value<QQuickItem *>()->property("text").toString()
                     : QString(),
                 UiText::Get(message));
        QCOMPARE(current(), QStringLiteral("SceneLogin"));
        // A refused sign-in must stop at the provider: no login request may reach the arcade.
        QCOMPARE(requestsTo(QStringLiteral("/auth/login/")), 0);
    }

    void loginButtonsDoNothingDuringATransition()
    {
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        // Set by hand to hold the app in the transition state for as long as the click needs. The
        // flag lives in the SceneManager singleton, so it is cleared again at the end.
        SceneManager::Instance()->SetIsTransition(true);
        clickObject(QStringLiteral("guestButton"));
        h.stepFor(300);
        QVERIFY(!visibleDialog());
        SceneManager::Instance()->SetIsTransition(false);
    }

    // With a notch and a home indicator, upright and turned: the brand and the sheet with the ways
    // in stay clear of both.
    void loginScreenKeepsOutOfTheNotch_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("portrait") << QSize(450, 975);
        QTest::newRow("landscape") << QSize(975, 450);
    }
    void loginScreenKeepsOutOfTheNotch()
    {
        QFETCH(QSize, size);
        // Runs on every way out, including the early return of a failed check, so the insets do
        // not leak into later tests.
        const auto noInsets = qScopeGuard([] { SafeAreaPlugin::Instance()->SetDevInsets({}); });
        SafeAreaPlugin::Instance()->SetDevInsets(QMarginsF(0, 47, 0, 34)); // held upright
        h.resize(size);
        toLoginScreen();
        const bool wide = size.width() > size.height();
        // Turned, the 47 at the top moves to the left edge and the 34 at the bottom to the right.
        // For 975 x 450 the safe area starts at x = 47 and is 975 - 47 - 34 = 894 wide; upright it
        // starts at y = 47 and is 894 high.
        QCOMPARE(h.safeArea(), wide ? QRectF(47, 0, size.width() - 47 - 34, size.height())
                                    : QRectF(0, 47, size.width(), size.height() - 47 - 34));
        // The sheet clips its list of ways in, which may scroll: the sheet and the brand are what
        // must stay clear.
        const std::initializer_list<const char *> names{"loginBrand", "loginSheet", "loginTitle"};
        const auto inside = [&](const char *name) {
            QQuickItem *item = h.find(QString::fromLatin1(name));
            return item && item->isVisible() && h.insideSafeArea(item);
        };
        // The result is not checked on purpose: this only gives the layout time to settle, and the
        // loop below then reports which item is outside and where.
        h.stepUntil([&] { return std::all_of(names.begin(), names.end(), inside); }, 5000);
        for (const char *name : names) {
            QQuickItem *item = h.find(QString::fromLatin1(name));
            // A missing item gives an empty rectangle, so the message can still be built while
            // inside() fails the check.
            const QRectF r = item ? AppHarness::sceneRect(item) : QRectF();
            QVERIFY2(inside(name), qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(QLatin1String(name)).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
        }
    }

    void previousLoginMethodIsHighlighted()
    {
        Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, 4);
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        QVERIFY(h.find(QStringLiteral("previousLoginPanel"))->isVisible());
        QVERIFY(h.find(QStringLiteral("prevGuest"))->isVisible());
        // The LINE mark has to exist and be hidden: the lookup result is dereferenced, so a mark
        // that is absent altogether is not covered by this check.
        QVERIFY(!h.find(QStringLiteral("prevLine"))->isVisible());
    }

};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included below, after the class.
QTEST_MAIN(TstSplash)
#include "tst_splash.moc"
