// The start-up flow and the login screen against the real local arcade: every way out of the
// splash, the update dialogs, and a new guest account.
#include "AppHarness.h"
#include "account/AppUserAgent.h"
#include "analytics/Analytics.h"
#include "api/NetworkManager.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "i18n/SelectLanguageDialog.h"
#include "platform/tls/TlsTrust.h"
#include "startup/SceneLogin.h"
#include "startup/SceneSplash.h"
#include "storage/Preferences.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString kAliceUuid = QStringLiteral("11111111-1111-4111-8111-111111111111");
}

class TstSplash : public QObject
{
    Q_OBJECT
    AppHarness h;
    QTemporaryDir data;
    QProcess arcade;
    QString origin;
    int opened = 0;
    int quits = 0;

    // One call to the arcade's control API; answers the parsed JSON.
    QJsonDocument control(const QByteArray &verb, const QString &path, const QJsonObject &body = {})
    {
        QNetworkAccessManager nam;
        QNetworkRequest req(QUrl(origin + QStringLiteral("/__control") + path));
        req.setSslConfiguration(TlsTrust::configuration());
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply *reply = nam.sendCustomRequest(req, verb, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray got = reply->readAll();
        if (reply->error() != QNetworkReply::NoError)
            qWarning("control %s %s: %s", verb.constData(), qPrintable(path), qPrintable(reply->errorString()));
        reply->deleteLater();
        return QJsonDocument::fromJson(got);
    }
    int requestsTo(const QString &part)
    {
        const QJsonDocument log = control("GET", QStringLiteral("/requests?contains=") + part);
        return int((log.isArray() ? log.array() : log.object().value(QStringLiteral("requests")).toArray()).size());
    }

    QString current() const
    {
        SceneBase *s = SceneManager::Instance()->CurrentScene();
        return s ? s->Name() : QString();
    }
    MultiButtonDialog *visibleDialog() const
    {
        return qobject_cast<MultiButtonDialog *>(DialogManager::Instance()->VisibleDialog());
    }
    // Runs the app from the boot: the splash is the first screen.
    void boot()
    {
        SceneManager::Instance()->CreateBootScene(QStringLiteral("SceneSplash"));
    }
    void clickObject(const QString &name)
    {
        QQuickItem *item = h.find(name);
        QVERIFY2(item, qPrintable(name));
        h.click(item);
    }

private Q_SLOTS:
    void initTestCase()
    {
        arcade.setProcessChannelMode(QProcess::MergedChannels);
        arcade.start(QStringLiteral("node"), {qEnvironmentVariable("CATCHOVA_SOURCE_DIR") + QStringLiteral("/arcade/main.js"),
                                              QStringLiteral("--data"), data.path(), QStringLiteral("--port"), QStringLiteral("0")});
        QVERIFY(arcade.waitForStarted(10000));
        QByteArray log;
        while (!log.contains("ready\n") && arcade.waitForReadyRead(30000))
            log += arcade.readAll();
        QVERIFY2(log.contains("ready"), log.constData());
        QFile settings(data.filePath(QStringLiteral("settings.json")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QJsonObject s = QJsonDocument::fromJson(settings.readAll()).object();
        const QUrl api(s.value(QStringLiteral("m_UrlApi")).toString());
        origin = api.scheme() + QStringLiteral("://") + api.authority();
        SceneSplash::s_OpenStore = [this](const QUrl &) { ++opened; };
        SceneSplash::s_QuitApp = [this] { ++quits; };
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
    }
    void cleanupTestCase()
    {
        arcade.terminate();
        arcade.waitForFinished(10000);
    }
    void init()
    {
        h.setUp();
        Environment::SetSettingsOverride(data.filePath(QStringLiteral("settings.json")));
        Environment::Instance()->GetProductFlavors(true);
        TlsTrust::applyEnvironment();
        control("POST", QStringLiteral("/reset"));
        // A fresh install: nothing stored but the language the harness picked.
        for (const QString &key : {DF::PREFS_KEY_API_TOKEN, DF::PREFS_KEY_APP_LOGIN_KEY, DF::PREFS_KEY_USER_AGENT,
                                   DF::PREFS_KEY_LOGIN_TYPE, DF::PREFS_KEY_FIRST_INSTALL, DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG,
                                   DF::PREFS_KEY_SHOW_NOTFORCE_VERSION, DF::PREFS_KEY_FACEBOOK_LOGIN, DF::PREFS_KEY_LINE_LOGIN})
            Preferences::DeleteKey(key);
        Preferences::Save();
        opened = quits = 0;
        Analytics::ClearRecorded();
    }
    void cleanup()
    {
        delete NetworkManager::Instance();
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
        QCOMPARE(Preferences::GetString(DF::PREFS_KEY_FIRST_INSTALL), QStringLiteral("Install Copmlete"));
        QVERIFY(!Preferences::GetString(DF::PREFS_KEY_USER_AGENT).isEmpty());
        QCOMPARE(requestsTo(QStringLiteral("/auth/login")), 0);
    }

    void expiredTokenLogsInSilentlyWithTheDeviceKey()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-dave-expired"));
        Preferences::SetString(DF::PREFS_KEY_UUID, kAliceUuid);
        Preferences::SetString(DF::PREFS_KEY_APP_LOGIN_KEY, QStringLiteral("alicekey0001"));
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        const QString token = Preferences::GetString(DF::PREFS_KEY_API_TOKEN);
        QVERIFY(!token.isEmpty());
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
        h.stepFor(2000);
        QCOMPARE(current(), QStringLiteral("SceneLogin"));
        QCOMPARE(requestsTo(QStringLiteral("/auth/login")), 1); // never a second silent attempt
    }

    void prizeListNoEarlierThanOneSecondAfterReady()
    {
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        boot();
        // Frames of 100 ms: the answers arrive within the first frames, the decision waits 1 s.
        int frames = 0;
        QVERIFY(h.stepUntil([&] { ++frames; return current() == QStringLiteral("ScenePrizeList"); }, 20000, 100));
        QVERIFY2(frames >= 10, qPrintable(QString::number(frames)));
    }

    void firstStartWithAForeignDeviceLanguageAsksForOne()
    {
        Preferences::DeleteKey(DF::PREFS_KEY_APP_LANGUAGE);
        Preferences::Save();
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::French, QLocale::France); };
        boot();
        QVERIFY(h.stepUntil([&] { return qobject_cast<SelectLanguageDialog *>(DialogManager::Instance()->VisibleDialog()); }, 20000));
        QCOMPARE(current(), QStringLiteral("SceneSplash"));
        auto *dialog = qobject_cast<SelectLanguageDialog *>(DialogManager::Instance()->VisibleDialog());
        dialog->SetSelectedIndex(1); // English
        dialog->setApplicationLanguage();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        QCOMPARE(Environment::StoredLanguage(), SystemLanguage::English);
        QVERIFY(requestsTo(QStringLiteral("/users/changeLangTheme")) >= 1);
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
    }

    void forcedUpdateBlocks()
    {
        control("POST", QStringLiteral("/version"), {{QStringLiteral("mode"), QStringLiteral("force")}});
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return visibleDialog() != nullptr; }, 20000));
        h.stepFor(3000);
        QCOMPARE(current(), QStringLiteral("SceneSplash")); // nothing goes on behind the dialog
        QVERIFY(h.find(QStringLiteral("dialogButton0")) || visibleDialog());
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
        h.setUp();
        Environment::SetSettingsOverride(data.filePath(QStringLiteral("settings.json")));
        Environment::Instance()->GetProductFlavors(true);
        boot();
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
        visibleDialog()->CloseDialog(true);
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
        QVERIFY(!Preferences::GetString(DF::PREFS_KEY_APP_LOGIN_KEY).isEmpty());
        QVERIFY(!Preferences::GetString(DF::PREFS_KEY_API_TOKEN).isEmpty());
        QCOMPARE(Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE), 4);
        QCOMPARE(requestsTo(QStringLiteral("/users/add")), 1);

        // Restart: the new account's token opens the prize list directly.
        cleanup();
        h.setUp();
        Environment::SetSettingsOverride(data.filePath(QStringLiteral("settings.json")));
        Environment::Instance()->GetProductFlavors(true);
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
    }

    void loginButtonsDoNothingDuringATransition()
    {
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        SceneManager::Instance()->SetIsTransition(true);
        clickObject(QStringLiteral("guestButton"));
        h.stepFor(300);
        QVERIFY(!visibleDialog());
        SceneManager::Instance()->SetIsTransition(false);
    }

    void previousLoginMethodIsHighlighted()
    {
        Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, 4);
        Preferences::Save();
        boot();
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("SceneLogin"); }, 20000));
        QVERIFY(h.find(QStringLiteral("previousLoginPanel"))->isVisible());
        QVERIFY(h.find(QStringLiteral("prevGuest"))->isVisible());
        QVERIFY(!h.find(QStringLiteral("prevLine"))->isVisible());
    }

    void rawLineIdToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("raw");
        QTest::newRow("serialised") << QStringLiteral("{\"rawString\":\"abc.def.ghi\",\"subject\":\"u1\"}") << QStringLiteral("abc.def.ghi");
        QTest::newRow("no markers") << QStringLiteral("plain") << QString();
        QTest::newRow("subject first") << QStringLiteral("\"subject\":\"u\",\"rawString\":\"x\"") << QString();
    }
    void rawLineIdToken()
    {
        QFETCH(QString, text);
        QFETCH(QString, raw);
        QCOMPARE(SceneLogin::CutRawIdToken(text), raw);
    }
};

QTEST_MAIN(TstSplash)
#include "tst_splash.moc"
