// The mail panel of the login screen against the real local arcade: the account handover with
// the right and a wrong password, missing inputs, the stored (encrypted) address and password
// prefilling the panel, a device the server no longer knows, and no password in any log.
#include "AppHarness.h"
#include "platform/secrets/SecretStore.h"
#include "ArcadeControl.h"
#include "TestIsolation.h"
#include "account/AppUserAgent.h"
#include "analytics/Analytics.h"
#include "api/NetworkManager.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/crypto/AesCrypto.h"
#include "startup/LoginUseMail.h"
#include "startup/SceneLogin.h"
#include "startup/SceneSplash.h"
#include "storage/Preferences.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QQuickTextDocument>
#include <QTest>

namespace {
// Bob's password has the characters a form body would split on.
const QString kBobMail = QStringLiteral("bob@example.com");
// In a form body "&" ends a field, "=" parts name from value, "+" decodes to a space and "%"
// starts an escape, here with no digits after it. One missing encoding step anywhere changes the
// password the server sees.
const QString kBobPassword = QStringLiteral("pass&word=1 +%");
// Well formed, so it passes as a device id, but the arcade does not know it.
const QString kStaleUuid = QStringLiteral("99999999-9999-4999-8999-999999999999");

// Qt calls a message handler on whichever thread logs, so the list needs a lock.
QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previous = nullptr;

// Keeps every message but passes on only those above debug level, which spares the test's own
// output. The lock is released before the previous handler is called, because a message logged
// from in there would come back and wait on the same mutex.
void captureMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_logMutex);
        g_log.append(message);
    }
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, message);
}
}

// The tests drive the real login scene: they boot through the splash, open the mail panel, fill
// its fields and press its buttons. They then compare three places: the requests the arcade
// counted, the preferences and the secret store. Those two stores outlive a restart() within a
// test, so init() has to empty both.
class TstMail : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;

    QString current() const
    {
        SceneBase *s = SceneManager::Instance()->CurrentScene();
        return s ? s->Name() : QString();
    }
    MultiButtonDialog *visibleDialog() const
    {
        // Null when nothing is open and also when the open dialog is of another kind, so a wait
        // for this one does not stop at the wrong dialog.
        return qobject_cast<MultiButtonDialog *>(DialogManager::Instance()->VisibleDialog());
    }
    // The dialog exposes its labels as properties that hold items, so the text is two lookups
    // away. A missing dialog or label gives an empty string instead of a crash, and the comparison
    // then fails with a readable message.
    static QString textOf(QObject *dialog, const char *field)
    {
        auto *item = dialog ? dialog->property(field).value<QQuickItem *>() : nullptr;
        return item ? item->property("text").toString() : QString();
    }
    // Null while the panel has not been built; call openMailPanel() before using a field.
    QQuickItem *field(const char *name) const { return h.find(QString::fromLatin1(name)); }
    LoginUseMail *panel() const { return qobject_cast<LoginUseMail *>(h.find(QStringLiteral("mailPanel"))); }
    // Finds the item afresh after settling, and reports its name when it is not there.
    void click(const char *name)
    {
        h.settle();
        QQuickItem *item = h.find(QString::fromLatin1(name));
        QVERIFY2(item, name);
        h.click(item);
    }
    // From a fresh start to the open mail panel.
    void openMailPanel()
    {
        SceneManager::Instance()->CreateBootScene(QStringLiteral("SceneSplash"));
        // The scene's name changes before the transition is over, so both are awaited before the
        // button is pressed.
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin") && !SceneManager::Instance()->IsTransition(); }, 20000));
        click("mailButton");
        // An open panel is not enough: InputShown() tells that the fields take input, and type()
        // relies on that.
        QVERIFY(h.stepUntil([&] { return panel() && panel()->isVisible() && panel()->InputShown(); }, 2000));
    }
    // Sets the text directly instead of sending keys, so keyboard layout and input methods have no
    // part in what is tested.
    void type(const QString &address, const QString &password)
    {
        field("mailAddressField")->setProperty("text", address);
        field("mailPasswordField")->setProperty("text", password);
    }
    void shot(const QString &name)
    {
        h.settle();
        QVERIFY(h.window()->grabWindow().save(TestIsolation::outputPath(name + QStringLiteral(".png"))));
    }
    void restart()
    {
        // Tears the app down without going through init(), so the preferences, the secrets and the
        // arcade's state are still there for the second start.
        cleanup();
        // A new start reads its secrets from the store again.
        Secrets::UseStore(nullptr);
        h.setUp();
        arcade.applyToApp();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
    }
    void cleanupTestCase() { arcade.stop(); }
    void init()
    {
        h.setUp();
        arcade.applyToApp();
        // Puts the arcade back to its first state and empties its request log, which the exact
        // request counts below need.
        QVERIFY(arcade.reset());
        // A left-over token or login key would carry the start past the login screen, and a stored
        // address or password would prefill the panel.
        for (const QString &key : {DF::PREFS_KEY_API_TOKEN, DF::PREFS_KEY_APP_LOGIN_KEY, DF::PREFS_KEY_USER_AGENT, DF::PREFS_KEY_UUID,
                                   DF::PREFS_KEY_LOGIN_TYPE, DF::PREFS_KEY_USER_ID, DF::PREFS_KEY_USER_PW, DF::PREFS_KEY_FIRST_INSTALL})
            Preferences::DeleteKey(key);
        Preferences::Save();
        // The secrets live outside the preferences, so deleting the keys above does not touch
        // them.
        Secrets::ForgetApiToken();
        Secrets::ForgetMailPassword();
        Analytics::ClearRecorded();
    }
    void cleanup()
    {
        Environment::SetSettingsOverride({});
        h.tearDownApp({QStringLiteral("SceneLogin"), QStringLiteral("ScenePrizeList"), QStringLiteral("SceneSplash")});
    }

    void passwordFieldHidesWhatIsTyped()
    {
        openMailPanel();
        // The numbers are Qt Quick's echo modes; the address field's 0 is the normal, readable
        // one.
        QCOMPARE(field("mailPasswordField")->property("echoMode").toInt(), 2 /* TextInput.Password */);
        QCOMPARE(field("mailAddressField")->property("echoMode").toInt(), 0);
        type(kBobMail, kBobPassword);
        // displayText is what is drawn, while text keeps the real value. The typed password
        // contains "&", so its absence here shows that the characters are masked.
        QCOMPARE(field("mailPasswordField")->property("displayText").toString().contains(QLatin1Char('&')), false);
        shot(QStringLiteral("mail_panel_ja"));
    }

    // The right password signs in (the "&", "=", "+" and "%" reach the server intact); the
    // address and the password are kept for the next visit, the password as a secret.
    void handoverWithTheRightPassword()
    {
        openMailPanel();
        type(kBobMail, kBobPassword);
        click("mailLoginButton");
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        // One handover and then one login: the handover is accepted at the first attempt and
        // nothing is sent twice.
        QCOMPARE(arcade.requestsTo(QStringLiteral("/users/old_app_handover")), 1);
        QCOMPARE(arcade.requestsTo(QStringLiteral("/auth/login")), 1);
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE), 3);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_USER_ID), kBobMail);
        // The password must not land under the old preference key; only the secret store holds it.
        QVERIFY(!Preferences::HasKey(DF::PREFS_KEY_USER_PW));
        QCOMPARE(Secrets::MailPassword(), kBobPassword);
        QVERIFY(!Preferences::GetString(DF::PREFS_KEY_APP_LOGIN_KEY).isEmpty());
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_APP_LOGIN_KEY) != QStringLiteral("bobkey0002")); // a new key for this device
        QVERIFY(!Secrets::ApiToken().isEmpty());
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_LINE_LOGIN), 0);
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_FACEBOOK_LOGIN), 0);
        QVERIFY(!Analytics::ReproRecords(QStringLiteral("NOT_GUEST_LOGIN_COMPLETE")).isEmpty());

        // After a logout (the token is gone) the panel opens prefilled, from the secret store.
        Secrets::ForgetApiToken();
        Preferences::SetString(DF::PREFS_KEY_APP_LOGIN_KEY, QString());
        Preferences::Save();
        restart();
        openMailPanel();
        QCOMPARE(field("mailAddressField")->property("text").toString(), kBobMail);
        // The address is compared at once, whereas the password gets up to a second to arrive in
        // its field.
        QVERIFY(h.stepUntil([&] { return field("mailPasswordField")->property("text").toString() == kBobPassword; }, 1000));
        shot(QStringLiteral("mail_panel_prefilled_ja"));
    }

    void handoverWithAWrongPassword()
    {
        openMailPanel();
        type(kBobMail, QStringLiteral("not-the-password"));
        click("mailLoginButton");
        // Checked straight after the click with no wait for the answer: the fields must go away as
        // soon as the request starts.
        QVERIFY(!panel()->InputShown()); // no typing behind the request and its dialog
        QVERIFY(h.stepUntil([&] { return visibleDialog() != nullptr; }, 20000));
        // Compared with literal strings, unlike the missing-input dialog below, whose texts are
        // looked up in the app's table.
        QCOMPARE(textOf(visibleDialog(), "m_Caption"), QStringLiteral("LOGIN_FAILED"));
        QCOMPARE(textOf(visibleDialog(), "m_Description"), QStringLiteral("メールアドレスまたはパスワードが正しくありません。"));
        QVERIFY(!panel()->InputShown());
        h.stepFor(600);
        shot(QStringLiteral("mail_handover_refused_ja"));
        visibleDialog()->CloseDialog(true);
        // Closing the dialog gives the fields back, so the user can correct the password without
        // reopening the panel.
        QVERIFY(h.stepUntil([&] { return !visibleDialog() && panel()->InputShown(); }, 2000));
        QCOMPARE(current(), QStringLiteral("SceneLogin"));
        // A refused handover must stop there. No login follows, and neither the address, the
        // password nor a key is kept from the failed attempt.
        QCOMPARE(arcade.requestsTo(QStringLiteral("/auth/login")), 0);
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_USER_ID).isEmpty());
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_USER_PW).isEmpty());
        QVERIFY(Secrets::MailPassword().isEmpty());
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_APP_LOGIN_KEY).isEmpty());
    }

    void missingInputs_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        // Each combination of empty fields has its own message; with both empty a single dialog
        // names both instead of two in a row.
        QTest::newRow("both") << QString() << QString() << QStringLiteral("activity_main_003");
        QTest::newRow("address") << QString() << QStringLiteral("x") << QStringLiteral("activity_main_001");
        QTest::newRow("password") << kBobMail << QString() << QStringLiteral("activity_main_002");
    }
    void missingInputs()
    {
        QFETCH(QString, address);
        QFETCH(QString, password);
        QFETCH(QString, message);
        openMailPanel();
        type(address, password);
        click("mailLoginButton");
        // Two seconds are plenty, because the check happens in the app and no request is sent.
        QVERIFY(h.stepUntil([&] { return visibleDialog() != nullptr; }, 2000));
        QCOMPARE(textOf(visibleDialog(), "m_Caption"), UiText::Get(QStringLiteral("login_error")));
        QCOMPARE(textOf(visibleDialog(), "m_Description"), UiText::Get(message));
        // The three dialogs differ only in their text, so one picture will do.
        if (message == QStringLiteral("activity_main_003")) {
            h.stepFor(600);
            shot(QStringLiteral("mail_inputs_missing_ja"));
        }
        visibleDialog()->CloseDialog(true);
        QVERIFY(h.stepUntil([&] { return !visibleDialog() && panel()->InputShown(); }, 2000));
        QCOMPARE(arcade.requestsTo(QStringLiteral("/users/old_app_handover")), 0);
    }

    // The prefill with only an address stored, with the password an older version kept in the
    // preferences under its cipher (it moves into the secret store), and with one that does not
    // decrypt (left where it is, the field empty).
    void prefill_data()
    {
        QTest::addColumn<QString>("oldCipher");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("moved");
        QTest::newRow("address only") << QString() << QString() << false;
        // Encrypted here with the default key and IV, so the row follows the cipher code if that
        // changes and needs no stored sample.
        QTest::newRow("older version's cipher") << AesCrypto::Encrypt(kBobPassword, AesCrypto::DefaultIv(), AesCrypto::DefaultKey())
                                                << kBobPassword << true;
        // "%" is not in the base64 alphabet, so this fails at decoding, before any decryption.
        QTest::newRow("not decryptable") << QStringLiteral("%%not base64%%") << QString() << false;
    }
    void prefill()
    {
        QFETCH(QString, oldCipher);
        QFETCH(QString, shown);
        QFETCH(bool, moved);
        Preferences::SetString(DF::PREFS_KEY_USER_ID, kBobMail);
        // An empty column means that the key is absent, not that it holds an empty string; the
        // HasKey() check below tells the two apart.
        if (!oldCipher.isEmpty())
            Preferences::SetString(DF::PREFS_KEY_USER_PW, oldCipher);
        Preferences::Save();
        restart();
        openMailPanel();
        h.stepFor(200);
        QCOMPARE(field("mailAddressField")->property("text").toString(), kBobMail);
        QCOMPARE(field("mailPasswordField")->property("text").toString(), shown);
        // The old entry may remain only if it could not be read. "address only" has none, so
        // false; the older cipher was moved, so true and not true gives false; the undecryptable
        // one stays, so true.
        QCOMPARE(Preferences::HasKey(DF::PREFS_KEY_USER_PW), !oldCipher.isEmpty() && !moved);
        QCOMPARE(Secrets::MailPassword(), shown);
        if (moved) {
            // And it is read from the store at the next start.
            restart();
            // The old preference is gone by now, so the password can only come from the secret
            // store.
            QCOMPARE(Secrets::MailPassword(), kBobPassword);
        }
    }

    // The server no longer matches this device's id: the device starts over with a new id and
    // the handover is sent exactly once more.
    void unmatchedDeviceIdStartsOverOnce()
    {
        // Stored before the boot, so the app starts up with this id and puts it into its user
        // agent, as the check after opening the panel confirms.
        Preferences::SetString(DF::PREFS_KEY_UUID, kStaleUuid);
        Preferences::Save();
        openMailPanel();
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_USER_AGENT).contains(kStaleUuid));
        type(kBobMail, kBobPassword);
        click("mailLoginButton");
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        // Two: the refused first attempt and the single repeat under the new id.
        QCOMPARE(arcade.requestsTo(QStringLiteral("/users/old_app_handover")), 2);
        const QString uuid = Preferences::GetString(DF::PREFS_KEY_UUID);
        QVERIFY(!uuid.isEmpty());
        QVERIFY(uuid != kStaleUuid);
        // The user agent is stored as well and carries the id. If it were not rebuilt, the repeat
        // would go out with the old one.
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_USER_AGENT).contains(uuid));
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG), 0);
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_USER_ID), kBobMail);
    }

    // The repeated handover is refused too: no dialog, the panel takes input again.
    void unmatchedDeviceIdTwiceStopsQuietly()
    {
        const QString refusal = QStringLiteral(R"({"result":false,"app_key":"","error_code":"UNMATCHED_UUID","error_message":"x"})");
        // The count of 2 makes the arcade refuse the first attempt and the repeat alike. As the
        // status is 200, the app has to recognise the case by the error code in the body.
        arcade.call("POST", QStringLiteral("/faults"), {{QStringLiteral("path"), QStringLiteral("/1.0/users/old_app_handover")},
                                                          {QStringLiteral("count"), 2}, {QStringLiteral("status"), 200},
                                                          {QStringLiteral("body"), refusal}});
        openMailPanel();
        type(kBobMail, kBobPassword);
        click("mailLoginButton");
        // Waits for the second request and for the fields together. They are hidden from the click
        // onwards, so seeing them again means that the app has given up.
        QVERIFY(h.stepUntil([&] { return arcade.requestsTo(QStringLiteral("/users/old_app_handover")) >= 2 && panel()->InputShown(); }, 20000));
        // Time for a third request or a late dialog to show itself before both are ruled out.
        h.stepFor(1000);
        QCOMPARE(arcade.requestsTo(QStringLiteral("/users/old_app_handover")), 2);
        QVERIFY(!visibleDialog());
        // The busy indicator may not have been created at all, which counts as hidden.
        QVERIFY(!SceneManager::Instance()->Indicator() || !SceneManager::Instance()->Indicator()->IsVisible());
        QCOMPARE(current(), QStringLiteral("SceneLogin"));
        QVERIFY(Preferences::GetString(DF::PREFS_KEY_USER_PW).isEmpty());
        QVERIFY(Secrets::MailPassword().isEmpty());
    }

    // Every message of the app, debug included, during a sign-in and a refusal.
    void noPasswordInAnyLog()
    {
        // Debug messages are switched on for all categories, because a leak would most likely sit
        // in those that are normally silent.
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        g_previous = qInstallMessageHandler(captureMessage);
        openMailPanel();
        type(kBobMail, QStringLiteral("wrong-Secret-1"));
        click("mailLoginButton");
        QVERIFY(h.stepUntil([&] { return visibleDialog() != nullptr; }, 20000));
        visibleDialog()->CloseDialog(true);
        QVERIFY(h.stepUntil([&] { return panel()->InputShown(); }, 2000));
        type(kBobMail, kBobPassword);
        click("mailLoginButton");
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        // The old handler goes back before the lock is taken. With captureMessage() still
        // installed, a message logged during the loop would wait on the mutex this very thread
        // holds.
        qInstallMessageHandler(g_previous);
        QLoggingCategory::setFilterRules(QString());
        QMutexLocker lock(&g_logMutex);
        for (const QString &line : std::as_const(g_log)) {
            QVERIFY2(!line.contains(QStringLiteral("wrong-Secret-1")), qPrintable(line));
            // Looks for the password as typed and with "&" percent-encoded, as it appears in a
            // form body. Only its first part is searched, so the encoding of the space or the "+"
            // after it makes no difference.
            QVERIFY2(!line.contains(QStringLiteral("pass&word")) && !line.contains(QStringLiteral("pass%26word")), qPrintable(line));
        }
    }

    void loginDoesNothingDuringATransition()
    {
        openMailPanel();
        type(kBobMail, kBobPassword);
        // Set by hand, since a real transition would be over too soon to click in.
        SceneManager::Instance()->SetIsTransition(true);
        click("mailLoginButton");
        click("mailSignUpButton");
        h.stepFor(300);
        // Cleared before the checks, so a failing one does not leave the scene manager stuck in a
        // transition.
        SceneManager::Instance()->SetIsTransition(false);
        QCOMPARE(arcade.requestsTo(QStringLiteral("/users/old_app_handover")), 0);
        // Still empty, so the sign-up button did not ask for its web page either.
        QVERIFY(Preferences::GetString(DF::PREFS_RREQUEST_WEBVIEW).isEmpty());
        QCOMPARE(current(), QStringLiteral("SceneLogin"));
        QVERIFY(panel()->InputShown()); // still takes input
    }
};

QTEST_MAIN(TstMail)
#include "tst_mail.moc"
