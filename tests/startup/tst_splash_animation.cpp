// The splash's visual side: when the loading image lets the splash leave (the logo, the
// minimum time, the server's picture), the loading image asked for early, and the splash
// against the real arcade leaving for the login screen only after both.
#include "AppHarness.h"
#include "platform/secrets/SecretStore.h"
#include "ArcadeControl.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "startup/SceneSplash.h"
#include "startup/SplashAnimation.h"
#include "storage/Preferences.h"

#include <QTest>

class TstSplashAnimation : public QObject
{
    Q_OBJECT
    AppHarness h;
    ArcadeControl arcade;

    static double now() { return FrameDriver::instance().time(); }
    QString current() const
    {
        SceneBase *s = SceneManager::Instance()->CurrentScene();
        return s ? s->Name() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QString error;
        QVERIFY2(arcade.start(&error), qPrintable(error));
        SceneSplash::s_DeviceLocale = [] { return QLocale(QLocale::Japanese, QLocale::Japan); };
    }
    void cleanupTestCase() { arcade.stop(); }
    void init() { h.setUp(); }
    void cleanup()
    {
        Environment::SetSettingsOverride({});
        h.tearDownApp({QStringLiteral("ScenePrizeList"), QStringLiteral("SceneLogin"), QStringLiteral("SceneSplash")});
    }

    // Without a picture: the earliest leave is max(logo end + 0.5 s, 2 s after the start).
    void enableTransitionWithoutPicture_data()
    {
        QTest::addColumn<double>("logoSeconds");
        QTest::addColumn<double>("earliest");
        QTest::newRow("short logo: the minimum time") << 1.2 << 2.0;
        QTest::newRow("long logo: logo end + delay") << 3.0 << 3.5;
    }
    void enableTransitionWithoutPicture()
    {
        QFETCH(double, logoSeconds);
        QFETCH(double, earliest);
        SplashLoadingImage loading;
        SplashAnimation animation;
        animation.m_LogoSeconds = logoSeconds;
        animation.m_SplashLoadingImage = &loading;
        loading.ShowLoadingImage(); // asked for before the logo ends
        const double start = now();
        animation.StartAnimation();
        double logoEnd = -1, shownAt = -1, enabledAt = -1;
        QVERIFY(h.stepUntil([&] {
            if (logoEnd < 0 && animation.isFinishLogoAnimation)
                logoEnd = now();
            if (shownAt < 0 && loading.IsShown())
                shownAt = now();
            if (enabledAt < 0 && loading.EnableTransition())
                enabledAt = now();
            return enabledAt >= 0;
        }, 10000, 10));
        QVERIFY2(qAbs(logoEnd - start - logoSeconds) < 0.02, qPrintable(QString::number(logoEnd - start)));
        // The early request is served right when the logo ends.
        QVERIFY(qAbs(shownAt - logoEnd) < 0.02);
        QVERIFY2(enabledAt - start >= earliest - 1e-6, qPrintable(QString::number(enabledAt - start)));
        QVERIFY2(enabledAt - start < earliest + 0.03, qPrintable(QString::number(enabledAt - start)));
    }

    // With a picture to show, the minimum counts from the logo's fade into it.
    void enableTransitionWithPicture()
    {
        SplashLoadingImage loading;
        SplashTutorial tutorial;
        SplashAnimation animation;
        animation.m_SplashLoadingImage = &loading;
        animation.m_SplashTutorial = &tutorial;
        SplashTutorial::m_DownloadImage = [](const QString &, std::function<void(QUrl)> done) {
            done(QUrl(QStringLiteral("qrc:/picture.png")));
        };
        Preferences::SetString(DF::PREFS_KEY_USER_AGENT, QStringLiteral("test-agent"));
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        const double start = now();
        animation.StartAnimation();
        double fadedAt = -1, enabledAt = -1;
        QVERIFY(h.stepUntil([&] {
            if (fadedAt < 0 && animation.IconFade() >= 1.0)
                fadedAt = now();
            if (enabledAt < 0 && loading.EnableTransition())
                enabledAt = now();
            return enabledAt >= 0;
        }));
        SplashTutorial::m_DownloadImage = nullptr;
        QVERIFY(tutorial.IsEnbleShowImage);
        QCOMPARE(tutorial.Image(), QUrl(QStringLiteral("qrc:/picture.png")));
        QVERIFY(fadedAt - start >= animation.m_LogoSeconds);
        QVERIFY2(enabledAt - fadedAt >= animation.m_MininumLoadingSecond - 0.02, qPrintable(QString::number(enabledAt - fadedAt)));
    }

    // The whole splash against the arcade on its way to the login screen: it stays until the
    // loading image allows it, however early the start-up work is done.
    void splashLeavesOnlyWhenAllowed()
    {
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        for (const QString &key : {DF::PREFS_KEY_APP_LOGIN_KEY, DF::PREFS_KEY_LOGIN_TYPE})
            Preferences::DeleteKey(key);
        Secrets::ForgetApiToken();
        Preferences::Save();
        SceneManager::Instance()->CreateBootScene(QStringLiteral("SceneSplash"));
        SplashAnimation *animation = nullptr;
        SplashLoadingImage *loading = nullptr;
        double startedAt = -1, enabledAt = -1, leftAt = -1;
        bool leftEarly = false;
        // Paced frames: game time runs with the wall clock, so the arcade's answers come in
        // well before the minimum time.
        QVERIFY(h.stepUntil([&] {
            if (!animation) {
                if (SceneBase *splash = SceneManager::Instance()->FindScene(QStringLiteral("SceneSplash"))) {
                    animation = splash->findChild<SplashAnimation *>();
                    loading = splash->findChild<SplashLoadingImage *>();
                }
            }
            if (animation && startedAt < 0 && (animation->enableLogoAnimation || animation->LogoProgress() > 0))
                startedAt = now();
            if (loading && enabledAt < 0 && loading->EnableTransition())
                enabledAt = now();
            if (leftAt < 0 && current() == QStringLiteral("SceneLogin")) {
                leftAt = now();
                leftEarly = enabledAt < 0;
            }
            return leftAt >= 0;
        }, 30000));
        QVERIFY(startedAt >= 0);
        QVERIFY(!leftEarly);
        QVERIFY(leftAt >= enabledAt);
        QVERIFY2(enabledAt - startedAt >= animation->m_MininumLoadingSecond - 0.05, qPrintable(QString::number(enabledAt - startedAt)));
    }

    // Signed in, the server's picture is downloaded and shown after the logo.
    void serverPictureIsDownloaded()
    {
        arcade.applyToApp();
        QVERIFY(arcade.reset());
        Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
        Preferences::Save();
        SceneManager::Instance()->CreateBootScene(QStringLiteral("SceneSplash"));
        SplashTutorial *tutorial = nullptr;
        QVERIFY(h.stepUntil([&] {
            if (SceneBase *splash = SceneManager::Instance()->FindScene(QStringLiteral("SceneSplash")))
                tutorial = splash->findChild<SplashTutorial *>();
            return tutorial && tutorial->IsDownloadImage;
        }, 20000));
        QVERIFY(tutorial->IsEnbleShowImage);
        QVERIFY2(tutorial->Image().toString().startsWith(QStringLiteral("image://catchova/")), qPrintable(tutorial->Image().toString()));
        QVERIFY(tutorial->Image().toString().contains(QStringLiteral("tutorial.png")));
        QVERIFY(h.stepUntil([&] { return current() == QStringLiteral("ScenePrizeList"); }, 20000));
    }
};

QTEST_MAIN(TstSplashAnimation)
#include "tst_splash_animation.moc"
