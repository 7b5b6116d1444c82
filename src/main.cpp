// Catchova: play real crane games over the network.
#ifdef CATCHOVA_DEV_FLAGS
#include "Autoplay.h"
#include "DevFlags.h"
#endif
#include "frame/AppEngine.h"
#include "dialogs/StoreSave.h"
#include "platform/secrets/SecretStore.h"
#include "frame/App.h"
#include "frame/FrameDriver.h"
#include "frame/Initializer.h"
#include "account/TokenCheck.h"
#include "account/AuthUserIdHash.h"
#include "chrome/StatusBarController.h"
#include "i18n/ApplicationLanguageUtil.h"
#include "platform/tls/TlsTrust.h"
#include "purchase/PurchaseServices.h"
#include "purchase/TapjoyUtil.h"
#include "analytics/AdjustSettingsUtil.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "startup/LoginBonus.h"
#include "startup/LoginCompletion.h"
#include "startup/SceneSplash.h"
#include "platform/webview/WebEngineSetup.h"
#include "startup/SignInServices.h"
#include "platform/webview/WebViewUserAgent.h"
#include "web/DesktopLinks.h"
#include "web/UrlSchemeUtil.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <cstring>
#include <memory>
#include <utility>

namespace {
bool hasArg(int argc, char **argv, const char *name)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], name) == 0)
            return true;
    return false;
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
    // Owns the controllers (scene manager, dialogs, requests, the frame driver, …); declared
    // before the engine, so the screens go first and the controllers after them.
    App application;
    QCoreApplication::setOrganizationName(QStringLiteral("Catchova"));
    QCoreApplication::setApplicationName(QStringLiteral("Catchova"));
    QCoreApplication::setApplicationVersion(QStringLiteral(CATCHOVA_VERSION));
    // The desktop entry the window belongs to (its icon, the link scheme it claims).
    QGuiApplication::setDesktopFileName(QStringLiteral("app.catchova.Catchova"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Catchova"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption headless(QStringLiteral("headless"), QStringLiteral("Render offscreen."));
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, e.g. 450x975."), QStringLiteral("WxH"));
    parser.addOptions({headless, size});
    parser.addPositionalArgument(QStringLiteral("link"), QStringLiteral("A catchova: link or a link to the site's pages to open."), QStringLiteral("[link]"));
#ifdef CATCHOVA_DEV_FLAGS
    DevFlags::AddOptions(parser);
    Autoplay::AddOptions(parser);
#endif
    parser.process(app);
#ifdef CATCHOVA_DEV_FLAGS
    if (const std::optional<int> code = Autoplay::ApplyBeforeEngine(parser))
        return *code;
#endif
    // One app per user: a later start hands its link to the running one and ends here.
    if (const std::optional<int> code = DesktopLinks::Start(parser.positionalArguments()))
        return *code;
#ifdef CATCHOVA_DEV_FLAGS
    if (!DevFlags::ApplyBeforeEngine(parser))
        return 2;
#endif
    TlsTrust::applyEnvironment();
    Secrets::SetFileNotice(&StoreSave::TellSecretsInFile);

    ApplicationLanguageUtil::ApplyFont();
    QQmlApplicationEngine engine;
    AppEngine::setEngine(&engine);
    Initializer::Initialize();
    // The status bar stays visible over the app.
    StatusBarController::Show();
    TokenCheck::Install();
    PurchaseServices::Install();
    // The offerwall connects at start; each login hands it the user's id (InitTapjoySDK).
    TapjoyUtil::Instance();
    AuthUserIdHash::Install();
    LoginCompletion::InstallServices();
    // Analytics: screens reported as they are shown; the attribution SDK starts with the app.
    FirebaseAnalyticsUtil::Install();
    AdjustSettingsUtil::Start();
    // Desktop: the sign-in services are the sandbox identity pages, shown in the system browser.
    SignInServices::InstallSandbox(&app);
    SceneSplash::s_WebViewUserAgent = [] { return WebViewUserAgent::Desktop(); };
    LoginBonus::Install();
    UrlSchemeUtil::Install();

    engine.load(QUrl(QStringLiteral("qrc:/Catchova/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (window && parser.isSet(size)) {
        const QStringList wh = parser.value(size).split(QLatin1Char('x'));
        if (wh.size() == 2)
            window->resize(wh[0].toInt(), wh[1].toInt());
    }

#ifdef CATCHOVA_DEV_FLAGS
    DevFlags::ApplyAfterLoad(parser, app, window);
#endif
    FrameDriver &driver = FrameDriver::instance();
#ifdef CATCHOVA_DEV_FLAGS
    Autoplay::ApplyAfterLoad(parser, app, window);
#endif
    // Frames (and with them every routine of the start-up work) begin once the first one is on
    // screen: the splash is drawn before the first request, token read or disk write. A window
    // that never shows one starts them after a second all the same.
    auto started = std::make_shared<bool>(false);
    const auto start = [&driver, started] {
        if (std::exchange(*started, true))
            return;
        driver.startAuto();
    };
    if (window)
        QObject::connect(window, &QQuickWindow::frameSwapped, &app, start, Qt::SingleShotConnection);
    QTimer::singleShot(window ? 1000 : 0, &app, start);
    const int rc = app.exec();
    driver.stopAuto();
    driver.shutdown();
    return rc;
}
