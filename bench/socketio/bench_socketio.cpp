// Socket.IO figures against one npm socket.io 2.x server (Engine.IO 3, TLS, loopback, no
// relay), every client through the same server in the same round:
//   - the floor: a raw WebSocket client (npm ws) speaking the protocol text by hand;
//   - the node socket.io-client 2.x, as a second baseline;
//   - our SocketIoClient: ~100 B JSON and 4 KiB binary events decoded per second (the best of
//     five floods after a warm-up, for every client), emits made
//     on the main thread -> echo round trips, and server-timed round trips answered inside a
//     handler (the wire);
//   - the app path: server emit -> GameSocket callback on the main thread (its event loop
//     running, frames at 60 Hz) -> reply emitted there -> server; and bursts of 1000 events
//     to the callbacks, the last one answered (the median of several, as for the floor).
// Three rounds; each ratio is taken within its round, and the medians over rounds printed.
//   bench_socketio [--busy] [--app-bursts N] SOURCE_DIR [events] [round trips] [rounds]
#include "SioPeers.h"

#include "frame/FrameDriver.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/tls/TlsTrust.h"
#include "play/GameSocket.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <map>
#include <thread>
#include <mutex>
#include <optional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Served {
    double median = 0, p99 = 0;
};

struct Figures {
    double json = 0, bin = 0, median = 0, p99 = 0;
    Served wire;          // server-timed: "audience" out, the answer back
    double burstMs = 0;   // server-timed: 1000 events out, the answer to the last back
    double spreadMs = 0;  // app: first to last callback of the burst
    int offMain = 0;      // app: callbacks that ran on another thread
};

Served servedOf(const QJsonObject &o)
{
    return {o.value(QLatin1String("median")).toDouble(), o.value(QLatin1String("p99")).toDouble()};
}

// Waits (bounded) until `pred` holds; the handlers notify `cv`.
template <class P>
bool waitFor(std::mutex &m, std::condition_variable &cv, P pred, int seconds = 60)
{
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(seconds), pred);
}

std::pair<double, double> quantiles(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const auto q = [&](double p) { return v[std::min(v.size() - 1, size_t(p * double(v.size())))]; };
    return {q(0.5), q(0.99)};
}

std::optional<Figures> measureOurs(const QUrl &url, int events, int trips)
{
    SocketIoOptions o;
    o.path = QStringLiteral("/socketio");
    o.reconnection = false;
    SocketIoClient c(url, o);
    std::mutex m;
    std::condition_variable cv;
    int connected = 0;
    // Counted on the socket thread; the main thread is told only once the goal is reached, so
    // waking it is not counted against each event.
    std::atomic<int> got{0};
    std::atomic<int> goal{0};
    int echoes = 0;
    Clock::time_point echoAt;
    std::optional<QJsonObject> served;
    auto bump = [&](int &counter) {
        std::lock_guard lock(m);
        ++counter;
        cv.notify_all();
    };
    Clock::time_point lastAt;
    auto count = [&] {
        if (got.fetch_add(1) + 1 == goal.load()) {
            const auto now = Clock::now();
            std::lock_guard lock(m);
            lastAt = now;
            cv.notify_all();
        }
    };
    c.On(QStringLiteral("connect"), [&](const SioEvent &) { bump(connected); });
    c.On(QStringLiteral("fj"), [&](const SioEvent &e) {
        if (e.arg(0).isObject())
            count();
    });
    c.On(QStringLiteral("fb"), [&](const SioEvent &e) {
        if (e.binaryArg(0))
            count();
    });
    // The round trip ends where the echo is handled, as in the node clients.
    c.On(QStringLiteral("echo"), [&](const SioEvent &) {
        const auto now = Clock::now();
        std::lock_guard lock(m);
        echoAt = now;
        ++echoes;
        cv.notify_all();
    });
    // Answered inside the handler, on the socket thread.
    c.On(QStringLiteral("audience"), [&](const SioEvent &) { c.Emit(QStringLiteral("data_info"), {QStringLiteral("assist_ratio")}); });
    c.On(QStringLiteral("served"), [&](const SioEvent &e) {
        std::lock_guard lock(m);
        served = e.arg(0).toObject();
        cv.notify_all();
    });
    c.Connect();
    if (!waitFor(m, cv, [&] { return connected > 0; }, 15))
        return std::nullopt;

    Figures f;
    auto flood = [&](const char *kind, int size) -> double {
        got = 0;
        goal = events;
        const auto t0 = Clock::now();
        c.Emit(QStringLiteral("flood"), {QJsonObject{{QStringLiteral("n"), events}, {QStringLiteral("kind"), QLatin1String(kind)},
                                                     {QStringLiteral("size"), size}}});
        if (!waitFor(m, cv, [&] { return got.load() >= events; }))
            return 0;
        // Until the last event was handled, not until this thread noticed it.
        std::lock_guard lock(m);
        return events / std::chrono::duration<double>(lastAt - t0).count();
    };
    // The ceiling: the best of five floods after an untimed one, as for every client (one flood
    // lasts tens of milliseconds, so a single one mostly measures the server's collector).
    const auto ceiling = [&](const char *kind, int size) {
        flood(kind, size);
        double best = 0;
        for (int k = 0; k < 5; ++k)
            best = std::max(best, flood(kind, size));
        return best;
    };
    f.json = ceiling("json", 100);
    f.bin = ceiling("bin", 4096);
    std::vector<double> samples;
    samples.reserve(size_t(trips));
    const QString pad(64, QLatin1Char('p'));
    for (int i = 0; i < trips; ++i) {
        const auto t0 = Clock::now();
        c.Emit(QStringLiteral("echo"), {QJsonObject{{QStringLiteral("i"), i}, {QStringLiteral("pad"), pad}}});
        if (!waitFor(m, cv, [&] { return echoes > i; }, 10))
            return std::nullopt;
        std::lock_guard lock(m);
        samples.push_back(std::chrono::duration<double, std::micro>(echoAt - t0).count());
    }
    std::tie(f.median, f.p99) = quantiles(samples);
    c.Emit(QStringLiteral("serve_me"), {QJsonObject{{QStringLiteral("n"), trips}}});
    if (!waitFor(m, cv, [&] { return served.has_value(); }))
        return std::nullopt;
    f.wire = servedOf(*served);
    c.Close();
    return f;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs the main event loop until `pred` holds (bounded), as the app's main thread does.
template <class P>
bool spinUntil(P pred, int ms = 60000)
{
    const QDeadlineTimer deadline(ms);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (pred() || deadline.hasExpired())
            loop.quit();
    });
    poll.start(2);
    if (!pred())
        loop.exec();
    return pred();
}

std::optional<Figures> measureApp(NodePeer &server, int trips, int burst, int bursts, int round)
{
    const QString token = QStringLiteral("bench-%1").arg(round);
    std::map<QString, QJsonObject> lines;
    const auto line = [&](const char *type) {
        for (const QByteArray &l : server.takeLines()) {
            const QJsonObject o = QJsonDocument::fromJson(l).object();
            const QString t = o.value(QLatin1String("type")).toString();
            if (t != QLatin1String("token") || o.value(QLatin1String("token")).toString() == token)
                lines[t] = o;
        }
        return lines.count(QLatin1String(type)) > 0;
    };
    FrameDriver::instance().startAuto();
    GameSocket gs;
    const Qt::HANDLE mainThread = QThread::currentThreadId();
    bool answerEach = true;
    int got = 0;
    int offMain = 0;
    Clock::time_point first, last;
    gs.OnAudienceEvent = [&](int) {
        if (QThread::currentThreadId() != mainThread)
            ++offMain;
        last = Clock::now();
        if (got++ == 0)
            first = last;
        if (answerEach || got == burst)
            gs.EmitAssistRatio();
    };
    BoothResultData b;
    b.booth_id = 1;
    b.prize_id = 2;
    b.branch_num = QStringLiteral("1");
    b.token = token;
    b.wss = QStringLiteral("127.0.0.1:%1").arg(server.port());
    gs.Initialize(b);
    std::optional<Figures> result;
    if (spinUntil([&] { return line("token"); }, 15000)) {
        server.send(QJsonObject{{QStringLiteral("op"), QStringLiteral("serve")}, {QStringLiteral("n"), trips}});
        if (spinUntil([&] { return line("served"); })) {
            Figures f;
            f.wire = servedOf(lines[QStringLiteral("served")]);
            answerEach = false;
            // One untimed burst, then the median of `bursts` (as for the floor).
            std::vector<double> ms, spread;
            for (int k = 0; k <= bursts; ++k) {
                got = 0;
                lines.erase(QStringLiteral("burst_done"));
                server.send(QJsonObject{{QStringLiteral("op"), QStringLiteral("burst")}, {QStringLiteral("n"), burst}});
                if (!spinUntil([&] { return line("burst_done"); }))
                    break;
                if (k == 0)
                    continue;
                ms.push_back(lines[QStringLiteral("burst_done")].value(QLatin1String("ms")).toDouble());
                spread.push_back(std::chrono::duration<double, std::milli>(last - first).count());
            }
            if (int(ms.size()) == bursts) {
                f.burstMs = median(ms);
                f.spreadMs = median(spread);
                f.offMain = offMain;
                result = f;
            }
        }
    }
    if (!result)
        std::fprintf(stderr, "bench_socketio: app path stopped at %s (connected %d, callbacks %d)\n",
                     lines.count(QStringLiteral("token")) ? (lines.count(QStringLiteral("served")) ? "the burst" : "the round trips") : "the connection",
                     gs.HasSocket(), got);
    gs.Disconnect();
    FrameDriver::instance().stopAuto();
    spinUntil([] { return SocketIoClient::liveThreads() == 0; }, 5000);
    return result;
}

std::optional<QJsonObject> runNode(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("node"), args);
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return std::nullopt;
    return QJsonDocument::fromJson(p.readAllStandardOutput().trimmed()).object();
}

std::optional<Figures> measureWs(const QString &source, int port, const QString &ca, int events, int trips, int bursts)
{
    const auto o = runNode({source + QStringLiteral("/bench/socketio/ws_client.js"), QString::number(port), ca,
                            source + QStringLiteral("/tests/npm"), QString::number(events), QString::number(trips),
                            QString::number(bursts)});
    if (!o)
        return std::nullopt;
    Figures f{o->value(QLatin1String("json")).toDouble(), o->value(QLatin1String("bin")).toDouble(),
              o->value(QLatin1String("median")).toDouble(), o->value(QLatin1String("p99")).toDouble(), {}, 0, 0, 0};
    f.wire = servedOf(o->value(QLatin1String("wire")).toObject());
    f.burstMs = o->value(QLatin1String("burstMs")).toDouble();
    return f;
}

std::optional<Figures> measureNode(const QString &source, const QUrl &url, const QString &ca, int events, int trips)
{
    const auto o = runNode({source + QStringLiteral("/bench/socketio/node_client.js"), url.toString(), ca,
                            source + QStringLiteral("/tests/npm"), QString::number(events), QString::number(trips)});
    if (!o)
        return std::nullopt;
    return Figures{o->value(QLatin1String("json")).toDouble(), o->value(QLatin1String("bin")).toDouble(),
                   o->value(QLatin1String("median")).toDouble(), o->value(QLatin1String("p99")).toDouble(), {}, 0, 0, 0};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // --busy: every core over-subscribed for the whole run (two spinning threads per core).
    const bool busy = args.removeAll(QStringLiteral("--busy")) > 0;
    // --app-bursts N: only the app path's bursts, N of them (for a profiler).
    int appBursts = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--app-bursts")); at > 0 && at + 1 < args.size()) {
        appBursts = args.at(at + 1).toInt();
        args.remove(at, 2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_socketio [--busy] [--app-bursts N] SOURCE_DIR [events] [round trips] [rounds]\n");
        return 2;
    }
    std::atomic<bool> stopBusy{false};
    std::vector<std::thread> spinners;
    if (busy) {
        const unsigned n = 2 * std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            spinners.emplace_back([&stopBusy] {
                volatile unsigned long x = 0;
                while (!stopBusy.load(std::memory_order_relaxed))
                    x = x + 1;
            });
    }
    struct Joiner {
        std::atomic<bool> &stop;
        std::vector<std::thread> &threads;
        ~Joiner()
        {
            stop = true;
            for (auto &t : threads)
                t.join();
        }
    } joiner{stopBusy, spinners};
    const QString source = args.at(1);
    // A flood of 100 000 lasts long enough that one pause of the server's collector is not the figure.
    const int events = args.size() > 2 ? args.at(2).toInt() : 100000;
    const int trips = args.size() > 3 ? args.at(3).toInt() : 2000;
    const int rounds = args.size() > 4 ? args.at(4).toInt() : 3;
    constexpr int kBurst = 1000;
    // Bursts per client and round, the median taken: one burst lasts a few milliseconds, so a
    // single one mostly measures whatever else the machine did then.
    constexpr int kBursts = 9;
    QString error;
    TestCa ca;
    if (!ca.create(&error) || !TlsTrust::setExtraCaFile(ca.caPem())) {
        std::fprintf(stderr, "bench_socketio: %s\n", qPrintable(error));
        return 1;
    }
    NodePeer server;
    if (!server.start(source + QStringLiteral("/bench/socketio/bench_server.js"),
                      {ca.certPem(), ca.keyPem(), source + QStringLiteral("/tests/npm")}, &error, 15000)) {
        std::fprintf(stderr, "bench_socketio: %s\n", qPrintable(error));
        return 1;
    }
    const QUrl url(QStringLiteral("https://127.0.0.1:%1").arg(server.port()));

    if (appBursts > 0) {
        const auto f = measureApp(server, 10, kBurst, appBursts, 0);
        if (!f)
            return 1;
        std::printf("app path: %d bursts of %d, median %.2f ms, callbacks spread over %.2f ms\n", appBursts, kBurst, f->burstMs,
                    f->spreadMs);
        return 0;
    }
    // Per figure, its value in each round.
    std::map<std::string, std::vector<double>> fig;
    std::printf("socket.io 2.x server, loopback TLS, no relay; %d events per flood, %d round trips, burst %d (median of %d), %d rounds%s\n",
                events, trips, kBurst, kBursts, rounds, busy ? qPrintable(QStringLiteral("; every core busy (%1 spinning threads)").arg(spinners.size())) : "");
    for (int r = 0; r < rounds; ++r) {
        // The floor and ours take turns going first, so neither always meets the server fresh.
        std::optional<Figures> ours, ws;
        if (r % 2)
            ws = measureWs(source, server.port(), ca.caPem(), events, trips, kBursts);
        ours = measureOurs(url, events, trips);
        const auto appPath = measureApp(server, trips, kBurst, kBursts, r);
        if (!(r % 2))
            ws = measureWs(source, server.port(), ca.caPem(), events, trips, kBursts);
        const auto node = measureNode(source, url, ca.caPem(), events, trips);
        if (!ours || !appPath || !ws || !node) {
            std::fprintf(stderr, "bench_socketio: a run failed (ours %d, app %d, ws %d, node %d)\n", bool(ours), bool(appPath),
                         bool(ws), bool(node));
            return 1;
        }
        std::printf("\nround %d\n", r + 1);
        std::printf("%-34s %12s %13s %12s %10s %14s %10s\n", "", "JSON ev/s", "4KiB bin ev/s", "rt median us", "rt p99 us",
                    "wire median us", "wire p99 us");
        const auto row = [](const char *name, const Figures &f) {
            std::printf("%-34s %12.0f %13.0f %12.1f %10.1f %14.1f %10.1f\n", name, f.json, f.bin, f.median, f.p99, f.wire.median,
                        f.wire.p99);
        };
        row("raw WebSocket client (ws, floor)", *ws);
        row("node socket.io-client 2.x", *node);
        row("catchova SocketIoClient", *ours);
        std::printf("  (ours: rt = emit on the main thread -> echo; wire = answered inside the handler)\n");
        std::printf("app path (GameSocket, main thread): round trip median %.1f us, p99 %.1f us\n", appPath->wire.median,
                    appPath->wire.p99);
        std::printf("burst of %d: app %.2f ms (%.0f ev/s, callbacks spread over %.2f ms, %d off the main thread); floor %.2f ms\n",
                    kBurst, appPath->burstMs, kBurst / (appPath->burstMs / 1000.0), appPath->spreadMs, appPath->offMain, ws->burstMs);
        fig["json_ratio"].push_back(ours->json / ws->json);
        fig["bin_ratio"].push_back(ours->bin / ws->bin);
        fig["rt_median_ratio"].push_back(ours->median / ws->median);
        fig["rt_p99_ratio"].push_back(ours->p99 / ws->p99);
        fig["handler_wire_ratio"].push_back(ours->wire.median / ws->wire.median);
        fig["app_ratio"].push_back(appPath->wire.median / ws->wire.median);
        fig["app_p99_ratio"].push_back(appPath->wire.p99 / ws->wire.p99);
        fig["burst_ms"].push_back(appPath->burstMs);
        fig["burst_ratio"].push_back(appPath->burstMs / ws->burstMs);
        fig["burst_evs"].push_back(kBurst / (appPath->burstMs / 1000.0));
        fig["node_rt_ratio"].push_back(node->median / ws->median);
        fig["ws_rt"].push_back(ws->median);
        fig["ours_rt"].push_back(ours->median);
        fig["app_rt"].push_back(appPath->wire.median);
        fig["wire_rt"].push_back(ws->wire.median);
        std::printf("ratios: JSON ev/s ours/floor %.2f, bin ev/s %.2f; main-thread emit rt median %.2f, p99 %.2f; "
                    "handler wire %.2f; app path / wire %.2f (p99 %.2f); node client rt / floor %.2f\n",
                    fig["json_ratio"].back(), fig["bin_ratio"].back(), fig["rt_median_ratio"].back(), fig["rt_p99_ratio"].back(),
                    fig["handler_wire_ratio"].back(), fig["app_ratio"].back(), fig["app_p99_ratio"].back(), fig["node_rt_ratio"].back());
    }
    const auto med = [&](const char *k) { return median(fig[k]); };
    std::printf("\nmedians over %d rounds (each ratio within its round)\n", rounds);
    std::printf("  floor rt %.1f us, ours main-thread rt %.1f us, wire (server-timed) %.1f us, app path %.1f us\n", med("ws_rt"),
                med("ours_rt"), med("wire_rt"), med("app_rt"));
    const auto goal = [](const char *what, double v, bool met) { std::printf("  %-52s %8.2f  %s\n", what, v, met ? "met" : "NOT met"); };
    if (busy) {
        goal("app path rt / wire rt, every core busy (<= 1.5)", med("app_ratio"), med("app_ratio") <= 1.5);
        goal("burst of 1000 app / floor, every core busy (<= 3)", med("burst_ratio"), med("burst_ratio") <= 3.0);
    } else {
        goal("app path rt / wire rt (<= 1.3)", med("app_ratio"), med("app_ratio") <= 1.3);
        goal("burst of 1000 app / floor (<= 1.3)", med("burst_ratio"), med("burst_ratio") <= 1.3);
    }
    goal("burst of 1000 to the callbacks, ms (<= 50)", med("burst_ms"), med("burst_ms") <= 50);
    goal("main-thread emit rt median / floor (<= 1.1)", med("rt_median_ratio"), med("rt_median_ratio") <= 1.1);
    goal("main-thread emit rt p99 / floor p99 (<= 1.5)", med("rt_p99_ratio"), med("rt_p99_ratio") <= 1.5);
    goal("JSON ev/s / floor (>= 0.9)", med("json_ratio"), med("json_ratio") >= 0.9);
    goal("4 KiB binary ev/s / floor (>= 0.9)", med("bin_ratio"), med("bin_ratio") >= 0.9);
    std::printf("  burst events/s to the main-thread callbacks: %.0f\n", med("burst_evs"));
    return 0;
}
