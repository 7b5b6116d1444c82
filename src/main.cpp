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
#include "startup/LoginBonus.h"
#include "startup/SceneSplash.h"
#include "platform/webview/WebEngineSetup.h"
#include "startup/SignInServices.h"
#include "platform/webview/WebViewUserAgent.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstring>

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

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Catchova"));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption headless(QStringLiteral("headless"), QStringLiteral("Render offscreen."));
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, e.g. 450x975."), QStringLiteral("WxH"));
    parser.addOptions({headless, size});
#ifdef CATCHOVA_DEV_FLAGS
    DevFlags::AddOptions(parser);
    Autoplay::AddOptions(parser);
#endif
    parser.process(app);
#ifdef CATCHOVA_DEV_FLAGS
    if (const std::optional<int> code = Autoplay::ApplyBeforeEngine(parser))
        return *code;
#endif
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
    // Desktop: the sign-in services are the sandbox identity pages, shown in the system browser.
    SignInServices::InstallSandbox(&app);
    SceneSplash::s_WebViewUserAgent = [] { return WebViewUserAgent::Desktop(); };
    LoginBonus::Install();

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
    driver.startAuto();
    const int rc = app.exec();
    driver.stopAuto();
    driver.shutdown();
    return rc;
}
