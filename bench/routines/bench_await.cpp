// Routines that wait for a request's answer, with frames at 60 Hz as in the app:
//   - the answer's arrival (the network manager's finished signal) → the awaiting routine
//     running again: median, p90 and worst over many requests;
//   - the start-up chain (configuration, version, token check, tutorial picture, prize list:
//     one after the other, as the splash and the prize list ask), wall time per chain;
// each with routines woken by the reply's signal and, in the same run, with routines that
// look once a frame (how waits worked before), rounds interleaved.
#include "../BenchArcade.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/AppEngine.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "frame/Initializer.h"
#include "frame/Routine.h"
#include "storage/Preferences.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
QElapsedTimer g_wall;
double g_arrived = -1;

double nowMs() { return double(g_wall.nsecsElapsed()) / 1e6; }

double quantile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))];
}

struct Figures {
    std::vector<double> resume; // arrival → resumed, ms
    std::vector<double> chain;  // one start-up chain, ms
};

Routine<> oneRound(bool wake, int requests, Figures *fig, bool *done)
{
    detail::setSignalsWake(wake);
    NetworkManager *nm = NetworkManager::Instance();
    const QString config = Environment::Instance()->GetProductFlavors().m_UrlApi + QStringLiteral("/configuration.json");
    RequestOptions plain;
    plain.retryCount = 0;
    plain.errorRetry = false;
    for (int i = 0; i < requests; ++i) {
        g_arrived = -1;
        const HttpOutcome out = co_await nm->Request(false, -1, config, {}, plain);
        const double resumed = nowMs();
        if (out.status == 200 && g_arrived >= 0)
            fig->resume.push_back(resumed - g_arrived);
        // Requests start at varied points of a frame, as answers do.
        co_await waitRealtime(0.001 * double(i % 17));
    }
    for (int i = 0; i < 4; ++i) {
        const double start = nowMs();
        co_await nm->GetConfiguration();
        co_await nm->Run(ApiCalls::Version());
        co_await nm->Run(ApiCalls::AuthIsValidToken());
        co_await nm->Run(ApiCalls::GetSplashTutorial());
        co_await nm->Run(ApiCalls::Prizes());
        fig->chain.push_back(nowMs() - start);
        co_await nextFrame();
    }
    *done = true;
}
}

int main(int argc, char **argv)
{
    // No dialog layer here: the pipeline's dialog is asked for and not needed.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (!msg.startsWith(QLatin1String("no dialog asset")))
            std::fprintf(stderr, "%s%s\n", type == QtWarningMsg ? "warning: " : "", qPrintable(msg));
    });
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", (home.path() + QStringLiteral("/cache")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toLocal8Bit());
    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("CatchovaBench"));
    QCoreApplication::setApplicationName(QStringLiteral("CatchovaBench"));
    const QString root = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    BenchArcade arcade;
    if (!arcade.start(root))
        return 1;
    Environment::SetSettingsOverride(arcade.settingsPath);
    Environment::Instance()->GetProductFlavors(true);
    TlsTrust::applyEnvironment();
    QQmlEngine engine;
    AppEngine::setEngine(&engine);
    Initializer::Initialize();
    Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
    Preferences::SetString(DF::PREFS_KEY_USER_AGENT, QStringLiteral("catchova/bench"));
    Preferences::Save();

    g_wall.start();
    QObject::connect(NetworkManager::Instance()->Network(), &QNetworkAccessManager::finished, [](QNetworkReply *) { g_arrived = nowMs(); });
    FrameDriver &driver = FrameDriver::instance();
    driver.startAuto(16);

    Figures woken, polled;
    RoutineOwner owner;
    constexpr int kRounds = 6;
    for (int round = 0; round < kRounds; ++round) {
        for (const bool wake : {true, false}) {
            bool done = false;
            owner.start(oneRound(wake, 40, wake ? &woken : &polled, &done));
            while (!done)
                app.processEvents(QEventLoop::WaitForMoreEvents);
        }
    }
    driver.stopAuto();
    detail::setSignalsWake(true);

    arcade.process.kill();
    arcade.process.waitForFinished(5000);
    std::printf("await: answer arrival -> routine resumed (60 Hz frames, %zu answers each)\n", woken.resume.size());
    std::printf("  woken by the signal   median %7.3f ms  p90 %7.3f ms  worst %7.3f ms   (goal: median <= 0.2 ms)\n",
                quantile(woken.resume, 0.5), quantile(woken.resume, 0.9), quantile(woken.resume, 1.0));
    std::printf("  looked at per frame   median %7.3f ms  p90 %7.3f ms  worst %7.3f ms\n",
                quantile(polled.resume, 0.5), quantile(polled.resume, 0.9), quantile(polled.resume, 1.0));
    std::printf("await: start-up chain of 5 requests (configuration, version, token, tutorial, prizes), %zu chains each\n", woken.chain.size());
    const double cw = quantile(woken.chain, 0.5), cp = quantile(polled.chain, 0.5);
    std::printf("  woken by the signal   median %7.2f ms\n  looked at per frame   median %7.2f ms   (woken/per frame %.2fx, %.1f ms saved)\n",
                cw, cp, cp > 0 ? cw / cp : 0.0, cp - cw);
    return 0;
}
