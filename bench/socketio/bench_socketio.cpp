// Our client against the npm socket.io 2.x server (Engine.IO 3, TLS, loopback): ~100 B JSON
// and 4 KiB binary events decoded per second, and emit -> echo round trips; then the node
// socket.io-client 2.x does the same against the same server, and the ratios are printed.
//   bench_socketio SOURCE_DIR [events] [round trips]
#include "SioPeers.h"

#include "platform/socketio/SocketIoClient.h"
#include "platform/tls/TlsTrust.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double json = 0, bin = 0, median = 0, p99 = 0;
};

// Waits (bounded) until `pred` holds; the handlers notify `cv`.
template <class P>
bool waitFor(std::mutex &m, std::condition_variable &cv, P pred, int seconds = 60)
{
    std::unique_lock lock(m);
    return cv.wait_for(lock, std::chrono::seconds(seconds), pred);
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
    int got = 0;
    int echoes = 0;
    auto bump = [&](int &counter) {
        std::lock_guard lock(m);
        ++counter;
        cv.notify_all();
    };
    c.On(QStringLiteral("connect"), [&](const SioEvent &) { bump(connected); });
    c.On(QStringLiteral("fj"), [&](const SioEvent &e) {
        if (e.arg(0).isObject())
            bump(got);
    });
    c.On(QStringLiteral("fb"), [&](const SioEvent &e) {
        if (e.binaryArg(0))
            bump(got);
    });
    c.On(QStringLiteral("echo"), [&](const SioEvent &) { bump(echoes); });
    c.Connect();
    if (!waitFor(m, cv, [&] { return connected > 0; }, 15))
        return std::nullopt;

    Figures f;
    auto flood = [&](const char *kind, int size) -> double {
        {
            std::lock_guard lock(m);
            got = 0;
        }
        const auto t0 = Clock::now();
        c.Emit(QStringLiteral("flood"), {QJsonObject{{QStringLiteral("n"), events}, {QStringLiteral("kind"), QLatin1String(kind)},
                                                     {QStringLiteral("size"), size}}});
        if (!waitFor(m, cv, [&] { return got >= events; }))
            return 0;
        return events / std::chrono::duration<double>(Clock::now() - t0).count();
    };
    f.json = flood("json", 100);
    f.bin = flood("bin", 4096);
    std::vector<double> samples;
    samples.reserve(trips);
    const QString pad(64, QLatin1Char('p'));
    for (int i = 0; i < trips; ++i) {
        const auto t0 = Clock::now();
        c.Emit(QStringLiteral("echo"), {QJsonObject{{QStringLiteral("i"), i}, {QStringLiteral("pad"), pad}}});
        if (!waitFor(m, cv, [&] { return echoes > i; }, 10))
            return std::nullopt;
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    std::sort(samples.begin(), samples.end());
    f.median = samples[samples.size() / 2];
    f.p99 = samples[std::min(samples.size() - 1, size_t(0.99 * double(samples.size())))];
    c.Close();
    return f;
}

std::optional<Figures> measureNode(const QString &source, const QUrl &url, const QString &ca, int events, int trips)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("node"), {source + QStringLiteral("/bench/socketio/node_client.js"), url.toString(), ca,
                                     source + QStringLiteral("/tests/npm"), QString::number(events), QString::number(trips)});
    if (!p.waitForFinished(180000) || p.exitCode() != 0)
        return std::nullopt;
    const QJsonObject o = QJsonDocument::fromJson(p.readAllStandardOutput().trimmed()).object();
    return Figures{o.value(QLatin1String("json")).toDouble(), o.value(QLatin1String("bin")).toDouble(),
                   o.value(QLatin1String("median")).toDouble(), o.value(QLatin1String("p99")).toDouble()};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_socketio SOURCE_DIR [events] [round trips]\n");
        return 2;
    }
    const QString source = args.at(1);
    const int events = args.size() > 2 ? args.at(2).toInt() : 20000;
    const int trips = args.size() > 3 ? args.at(3).toInt() : 2000;
    QString error;
    TestCa ca;
    if (!ca.create(&error) || !TlsTrust::setExtraCaFile(ca.caPem())) {
        std::fprintf(stderr, "bench_socketio: %s\n", qPrintable(error));
        return 1;
    }
    NodeSioServer server;
    if (!server.start(NodeSioServer::Kind::Sio2, ca, 25000, 20000, &error, source)) {
        std::fprintf(stderr, "bench_socketio: %s\n", qPrintable(error));
        return 1;
    }
    const auto ours = measureOurs(server.url(), events, trips);
    const auto node = measureNode(source, server.url(), ca.caPem(), events, trips);
    if (!ours || !node) {
        std::fprintf(stderr, "bench_socketio: a run failed (ours %d, node %d)\n", bool(ours), bool(node));
        return 1;
    }
    std::printf("socket.io 2.x server, loopback TLS, %d events, %d round trips\n", events, trips);
    std::printf("%-28s %12s %12s %12s %10s\n", "", "JSON ev/s", "4KiB bin ev/s", "rt median us", "rt p99 us");
    std::printf("%-28s %12.0f %12.0f %12.0f %10.0f\n", "catchova SocketIoClient", ours->json, ours->bin, ours->median, ours->p99);
    std::printf("%-28s %12.0f %12.0f %12.0f %10.0f\n", "node socket.io-client 2.x", node->json, node->bin, node->median, node->p99);
    std::printf("%-28s %12.2f %12.2f %12.2f %10.2f\n", "ratio (ours / node)", ours->json / node->json, ours->bin / node->bin,
                ours->median / node->median, ours->p99 / node->p99);
    std::printf("(events/s: higher is better; round trip: lower is better)\n");
    return 0;
}
