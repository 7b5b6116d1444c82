// Catchova: play real crane games over the network.
#include "Autoplay.h"
#include "DevFlags.h"
#include "frame/AppEngine.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "storage/Preferences.h"
#include "frame/FrameDriver.h"
#include "frame/LatencyOverlay.h"
#include "frame/Initializer.h"
#include "frame/SceneBase.h"
#include "frame/SceneManager.h"
#include "account/TokenCheck.h"
#include "account/AuthUserIdHash.h"
#include "chrome/SafeAreaPlugin.h"
#include "chrome/StatusBarController.h"
#include "i18n/ApplicationLanguageUtil.h"
#include "play/DevCovers.h"
#include "catalogue/SelectPrizeData.h"
#include "play/SceneGame.h"
#include "play/controls/DevControls.h"
#include "platform/tls/TlsTrust.h"
#include "startup/SceneSplash.h"
#include "platform/webview/WebEngineSetup.h"
#include "startup/SignInServices.h"
#include "platform/webview/WebViewUserAgent.h"

#include <QCommandLineParser>
#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
bool hasArg(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
}

// The boot screen has handed over to the first real screen.
bool firstScreenUp()
{
    SceneBase *current = SceneManager::Instance()->CurrentScene();
    return current && current->Name() != QStringLiteral("SceneBootApp");
}

// Runs `action` once, on the first frame where the first screen is up.
void onceFirstScreenUp(FrameDriver &driver, const std::function<void()> &action)
{
    auto id = std::make_shared<int>(0);
    *id = driver.addFrameCallback([&driver, id, action] {
        if (!firstScreenUp())
            return;
        driver.removeFrameCallback(*id);
        action();
    }, 999);
}
}

int main(int argc, char *argv[])
{
    // Headless runs must pick their platform before the application object exists.
    if (hasArg(argc, argv, "--headless")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
    }
    // Touch moves are delivered as they come, not held for the next frame: a new lever
    // direction goes out on the play channel from inside the touch handler.
    if (!qEnvironmentVariableIsSet("QML_NO_TOUCH_COMPRESSION"))
        qputenv("QML_NO_TOUCH_COMPRESSION", "1");
    WebEngineSetup::InitializeBeforeApp();
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Catchova"));
    QCoreApplication::setApplicationName(QStringLiteral("Catchova"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CATCHOVA_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Catchova"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption settings(QStringLiteral("settings"), QStringLiteral("Settings file replacing the built-in asset."), QStringLiteral("FILE"));
    QCommandLineOption headless(QStringLiteral("headless"), QStringLiteral("Render offscreen."));
    QCommandLineOption screenshot(QStringLiteral("screenshot"), QStringLiteral("Save a PNG once the first screen is up, then quit."), QStringLiteral("FILE"));
    QCommandLineOption screenshotScreen(QStringLiteral("screenshot-screen"), QStringLiteral("With --screenshot: wait for this screen (e.g. SceneLogin)."), QStringLiteral("NAME"));
    QCommandLineOption screenshotFrames(QStringLiteral("screenshot-frames"), QStringLiteral("With --screenshot: frames to wait once the screen is up (default 30)."), QStringLiteral("N"), QStringLiteral("30"));
    QCommandLineOption traceFrames(QStringLiteral("trace-first-frames"), QStringLiteral("Development: print when each screen's first frame is shown (ms since the epoch); quit after the first screen past the splash."));
    QCommandLineOption booth(QStringLiteral("booth"), QStringLiteral("Development: once the prize list is up, open this booth (its prize is the booth + 100, as the arcade seeds them)."), QStringLiteral("ID"));
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, e.g. 450x975."), QStringLiteral("WxH"));
    QCommandLineOption showDialog(QStringLiteral("show-dialog"), QStringLiteral("Development: show a dialog over the first screen (%1).").arg(DevFlags::DialogNames().join(QStringLiteral(", "))), QStringLiteral("NAME"));
    QCommandLineOption language(QStringLiteral("language"), QStringLiteral("Development: store this UI language first (ja, en, zh, zh-TW)."), QStringLiteral("CODE"));
    QCommandLineOption showCover(QStringLiteral("show-cover"), QStringLiteral("Development: show a play cover (%1).").arg(DevCovers::Names().join(QStringLiteral(", "))), QStringLiteral("TYPE"));
    QCommandLineOption showControls(QStringLiteral("show-controls"), QStringLiteral("Development: show a crane control set (%1).").arg(DevControls::Names().join(QStringLiteral(", "))), QStringLiteral("NAME"));
    QCommandLineOption safeArea(QStringLiteral("safe-area"), QStringLiteral("Development: safe-area insets of the device held upright, in window pixels (e.g. 47,0,34,0 for a notch)."), QStringLiteral("TOP,RIGHT,BOTTOM,LEFT"));
    parser.addOptions({settings, headless, screenshot, screenshotScreen, screenshotFrames, traceFrames, booth, size, showDialog, language, showCover, showControls});
    QCommandLineOption autoplay(QStringLiteral("autoplay"), QStringLiteral("Development: play the scenario table through the screens against the arcade; pictures and transcript.txt go to DIR. Exits non-zero naming the first step that did not happen."), QStringLiteral("DIR"));
    QCommandLineOption autoplayScenario(QStringLiteral("autoplay-scenario"), QStringLiteral("Development: with --autoplay, play only this scenario (repeatable)."), QStringLiteral("NAME"));
    QCommandLineOption autoplayList(QStringLiteral("autoplay-list"), QStringLiteral("Development: print the scenario table and quit."));
    QCommandLineOption waitLimit(QStringLiteral("wait-limit"), QStringLiteral("Development: seconds --screenshot-screen and --booth wait before giving up (default 90)."), QStringLiteral("S"), QStringLiteral("90"));
    parser.addOption(safeArea);
    QCommandLineOption latencyOverlay(QStringLiteral("latency-overlay"), QStringLiteral("Development: show the play screen's connection figures (the side menu also switches them)."));
    parser.addOptions({autoplay, autoplayScenario, autoplayList, waitLimit, latencyOverlay});
    parser.process(app);
    if (parser.isSet(autoplayList)) {
        for (const QString &line : Autoplay::Describe())
            std::printf("%s\n", qPrintable(line));
        return 0;
    }
    for (const QString &name : parser.values(autoplayScenario)) {
        if (!Autoplay::ScenarioNames().contains(name)) {
            qCritical("unknown scenario %s (--autoplay-list names them)", qPrintable(name));
            return 2;
        }
    }
    // Headless waits of the development flags end with a reason instead of hanging.
    const double waitSeconds = std::max(1.0, parser.value(waitLimit).toDouble());

    if (parser.isSet(settings))
        Environment::SetSettingsOverride(parser.value(settings));
    TlsTrust::applyEnvironment();

    if (parser.isSet(language)) {
        const QStringList codes = {QStringLiteral("ja"), QStringLiteral("en"), QStringLiteral("zh"), QStringLiteral("zh-TW")};
        const qsizetype index = codes.indexOf(parser.value(language));
        if (index < 0) {
            qCritical("unknown language %s", qPrintable(parser.value(language)));
            return 2;
        }
        Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, int(index));
        Preferences::Save();
    }

    if (parser.isSet(latencyOverlay))
        LatencyOverlay::instance()->setEnabled(true);
    ApplicationLanguageUtil::ApplyFont();
    if (parser.isSet(safeArea)) {
        const std::optional<QMarginsF> insets = SafeAreaPlugin::ParseInsets(parser.value(safeArea));
        if (!insets) {
            qCritical("--safe-area wants four numbers 0..400: top,right,bottom,left");
            return 2;
        }
        SafeAreaPlugin::Instance()->SetDevInsets(*insets);
    }

    QQmlApplicationEngine engine;
    AppEngine::setEngine(&engine);
    Initializer::Initialize();
    // The status bar stays visible over the app.
    StatusBarController::Show();
    TokenCheck::Install();
    AuthUserIdHash::Install();
    // Desktop: the sign-in services are the sandbox identity pages, shown in the system browser.
    SignInServices::InstallSandbox(&app);
    SceneSplash::s_WebViewUserAgent = [] { return WebViewUserAgent::Desktop(); };

    engine.load(QUrl(QStringLiteral("qrc:/Catchova/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window && parser.isSet(size)) {
        const QStringList wh = parser.value(size).split(QLatin1Char('x'));
        if (wh.size() == 2)
            window->resize(wh[0].toInt(), wh[1].toInt());
    }

    FrameDriver &driver = FrameDriver::instance();
    if (parser.isSet(showDialog)) {
        const QString name = parser.value(showDialog);
        onceFirstScreenUp(driver, [name] {
            if (!DevFlags::ShowDialog(name))
                qCritical("unknown dialog %s", qPrintable(name));
        });
    }
    if (parser.isSet(booth)) {
        const int id = parser.value(booth).toInt();
        auto opened = std::make_shared<bool>(false);
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        driver.addFrameCallback([id, opened, since, waitSeconds, &app] {
            SceneManager *sm = SceneManager::Instance();
            if (!*opened && since->elapsed() > waitSeconds * 1000) {
                *opened = true;
                const QString at = sm->CurrentScene() ? sm->CurrentScene()->Name() : QStringLiteral("no screen");
                std::fprintf(stderr, "--booth %d: the prize list was not shown within %.0f s (still on %s)\n", id, waitSeconds, qPrintable(at));
                app.exit(3);
                return;
            }
            if (*opened || !sm->CurrentScene() || sm->CurrentScene()->Name() != QStringLiteral("ScenePrizeList") || sm->IsTransition())
                return;
            *opened = true;
            PrizesResultData prize;
            prize.booth_id = id;
            prize.prize_id = id + 100;
            SelectPrizeData::Instance().PrizeData = prize;
            sm->Transition(QStringLiteral("SceneGame"));
        }, 998);
    }
    if (parser.isSet(showCover)) {
        const QString name = parser.value(showCover);
        onceFirstScreenUp(driver, [name] {
            if (!DevCovers::Show(name))
                qCritical("unknown cover %s", qPrintable(name));
        });
    }
    if (parser.isSet(showControls)) {
        const QString name = parser.value(showControls);
        onceFirstScreenUp(driver, [name] {
            if (!DevControls::Show(name))
                qCritical("unknown control set %s", qPrintable(name));
        });
    }
    if (parser.isSet(screenshot) && window) {
        const QString file = parser.value(screenshot);
        const QString wanted = parser.value(screenshotScreen);
        const int frames = std::max(1, parser.value(screenshotFrames).toInt());
        // Wait for the first screen after the boot screen, let it settle, then save.
        auto framesShown = std::make_shared<int>(0);
        auto since = std::make_shared<QElapsedTimer>();
        since->start();
        driver.addFrameCallback([=, &app] {
            if (*framesShown >= frames)
                return;
            if (since->elapsed() > waitSeconds * 1000) {
                *framesShown = frames;
                SceneBase *current = SceneManager::Instance()->CurrentScene();
                const QString at = current ? current->Name() : QStringLiteral("no screen");
                std::fprintf(stderr, "--screenshot: %s was not shown within %.0f s (still on %s)\n",
                             qPrintable(wanted.isEmpty() ? QStringLiteral("the first screen") : wanted), waitSeconds, qPrintable(at));
                app.exit(3);
                return;
            }
            if (!firstScreenUp() || SceneManager::Instance()->IsTransition())
                return;
            if (!wanted.isEmpty() && SceneManager::Instance()->CurrentScene()->Name() != wanted)
                return;
            if (++*framesShown == frames) {
                const QImage image = window->grabWindow();
                const bool ok = !image.isNull() && image.save(file);
                if (!ok)
                    qCritical("cannot save screenshot to %s", qPrintable(file));
                app.exit(ok ? 0 : 2);
            }
        }, 1000);
    }
    if (parser.isSet(traceFrames) && window) {
        // The start-up benchmark's clock: the first frame shown with each screen current.
        auto traced = std::make_shared<QStringList>();
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, [traced, &app] {
            SceneBase *current = SceneManager::Instance()->CurrentScene();
            if (!current || !current->isVisible() || traced->contains(current->Name()))
                return;
            traced->append(current->Name());
            std::printf("first-frame %s %lld\n", qPrintable(current->Name()), QDateTime::currentMSecsSinceEpoch());
            std::fflush(stdout);
            if (current->Name() != QStringLiteral("SceneSplash") && current->Name() != QStringLiteral("SceneBootApp"))
                app.exit(0);
        });
    }
    if (parser.isSet(autoplay) && window) {
        Autoplay::Options options;
        options.dir = parser.value(autoplay);
        options.scenarios = parser.values(autoplayScenario);
        options.settingsFile = parser.value(settings);
        options.slow = !parser.isSet(headless);
        Autoplay::Start(window, options, [&app](int code) { app.exit(code); });
    }
    driver.startAuto();
    const int rc = app.exec();
    driver.stopAuto();
    driver.shutdown();
    return rc;
}
