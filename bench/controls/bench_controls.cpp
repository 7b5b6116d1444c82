// Touch -> `move` frame written to the socket, with the real play channel and the local arcade.
// The drawn lever is pressed with touches handed to the window system as a platform hands
// them over (QWindowSystemInterface, delivered at once); the booth socket
// runs through a loopback relay that stamps every chunk the client writes, so a sample is the
// time from handing the touch to the window until the first bytes after it reach the relay
// (written by the socket thread, through the kernel, and read by the relay: an upper bound).
// Also: touch -> EmitButtonEvent returned, inside the touch handler.
//   bench_controls [presses]
#include "AppHarness.h"
#include "ArcadeControl.h"
#include "CraneRig.h"

#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/FrameDriver.h"
#include "platform/audio/SilentSoundBackend.h"
#include "platform/socketio/SocketIoClient.h"
#include "play/GameSocket.h"
#include "play/controls/LeverController.h"
#include "sound/SoundManager.h"
#include "storage/Preferences.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QQuickWindow>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Stamps the moment a touch press reaches the window object.
class WindowStamp : public QObject
{
public:
    // Overwritten by each press, so it has to be read before the next one.
    Clock::time_point at;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::TouchBegin)
            at = Clock::now();
        // False lets the event go on to the window; the filter only watches.
        return false;
    }
};

// One TCP connection at a time from 127.0.0.1:port() to 127.0.0.1:upstream, both ways;
// each chunk from the client is stamped on arrival.
class Relay
{
public:
    struct Chunk {
        Clock::time_point at;
        ssize_t bytes;
    };
    // Port 0 in the zeroed address lets the kernel pick a free port, which `getsockname` then
    // reads back. The thread starts last, once the descriptor and both ports that it or the caller
    // reads are set.
    bool start(int upstream)
    {
        m_upstream = upstream;
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(m_listen, 4) != 0)
            return false;
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { run(); });
        return true;
    }
    void stop()
    {
        // The flag ends `pump` within one poll timeout, and the shutdown wakes a thread blocked in
        // `accept`. The descriptor is closed only after the join, so the thread cannot use a
        // number that has been handed out again.
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listen);
    }
    int port() const { return m_port; }
    size_t count()
    {
        std::lock_guard l(m_mutex);
        return m_chunks.size();
    }
    // Returns a copy, so the caller can read it without the lock while the relay thread appends.
    // The index is clamped: with 5 chunks, `since(3)` gives the last two and `since(9)` gives
    // none.
    std::vector<Chunk> since(size_t index)
    {
        std::lock_guard l(m_mutex);
        return {m_chunks.begin() + qsizetype(std::min(index, m_chunks.size())), m_chunks.end()};
    }

private:
    void run()
    {
        while (!m_stop) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            // The way out of the loop after `stop` has shut the listening socket down.
            if (client < 0)
                return;
            const int up = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(uint16_t(m_upstream));
            // If the upstream does not accept, the client is dropped and the relay waits for the
            // next one.
            if (::connect(up, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
                ::close(client);
                ::close(up);
                continue;
            }
            // Nagle's algorithm is switched off on both sides, so small frames are passed on at
            // once and do not wait for an acknowledgement.
            const int one = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            ::setsockopt(up, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            pump(client, up);
            ::close(client);
            ::close(up);
        }
    }
    // Copies in both directions until either side closes or fails, or `stop` is called. The
    // descriptors stay the caller's to close.
    void pump(int client, int up)
    {
        char buf[65536];
        pollfd fds[2] = {{client, POLLIN, 0}, {up, POLLIN, 0}};
        while (!m_stop) {
            // The timeout of 200 ms is there so that `m_stop` is looked at again on a quiet
            // connection. After a timeout no `revents` are set, and both sides are skipped.
            if (::poll(fds, 2, 200) < 0)
                return;
            for (int i = 0; i < 2; ++i) {
                // A hang-up or an error is read as well: `read` then returns what is left, 0 or
                // -1, and the last two end the connection.
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
                if (n <= 0)
                    return;
                if (i == 0) {
                    // The chunk is stamped and counted before it is forwarded, so by the time the
                    // arcade can answer it, `count` already includes it. The lock is not held
                    // during the write.
                    std::lock_guard l(m_mutex);
                    m_chunks.push_back({Clock::now(), n});
                }
                // `write` may take only part of the data, so it repeats from the offset reached.
                // `1 - i` is the opposite side.
                for (ssize_t off = 0; off < n;) {
                    const ssize_t w = ::write(fds[1 - i].fd, buf + off, size_t(n - off));
                    if (w <= 0)
                        return;
                    off += w;
                }
            }
        }
    }

    int m_listen = -1;
    int m_upstream = 0;
    int m_port = 0;
    // Atomic because the main thread sets it while the relay thread reads it.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Chunk> m_chunks;
};

double us(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Stats {
    double median = 0, p99 = 0, max = 0;
};
Stats stats(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    // Nearest rank, no interpolation: with 400 samples, 0.99 gives 0.99 * 399 + 0.5 = 395.51, so
    // index 395.
    const auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    return {at(0.5), at(0.99), v.back()};
}

// Runs the main-thread queue (the socket's hand-offs) without advancing game time.
bool spinUntil(const std::function<bool()> &pred, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    // The condition is tested before the time limit, so one that already holds returns true
    // without handling any events.
    while (!pred()) {
        if (t.elapsed() > ms)
            return false;
        FrameDriver::instance().drainQueue();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Both are read while the application and its first window are being set up, so they have to
    // be in place before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    // At least 10 presses. An argument that is not a number reads as 0 and is raised to 10 as
    // well.
    const int presses = argc > 1 ? std::max(10, atoi(argv[1])) : 400;

    AppHarness h;
    AppHarness::engine();
    h.setUp();
    ArcadeControl arcade;
    QString error;
    if (!arcade.start(&error)) {
        std::fprintf(stderr, "arcade: %s\n", qPrintable(error));
        return 1;
    }
    Preferences::SetString(DF::PREFS_KEY_API_TOKEN, QStringLiteral("tok-alice"));
    SoundManager::Instance()->UseBackend(std::make_unique<SilentSoundBackend>());
    // A lever booth whose play outlasts the run.
    arcade.call("POST", QStringLiteral("/booths/105"), {{QStringLiteral("play_time_ms"), 3600000}, {QStringLiteral("win_chance"), 0}});

    // `answered` is kept apart from `record` because a failed call also answers, with an empty
    // optional. Waiting on `record` alone would then last the full 30 s.
    std::optional<BoothResult> record;
    bool answered = false;
    NetworkManager *net = NetworkManager::Instance();
    net->Routines().start(net->Run(ApiCalls::BoothsIndex(105, 205), [&](std::optional<BoothResult> r) {
        answered = true;
        record = r;
    }));
    if (!h.stepUntil([&] { return answered; }, 30000) || !record || !record->Result()) {
        std::fprintf(stderr, "no booth record\n");
        return 1;
    }
    BoothResultData booth = record->BoothData();
    Relay relay;
    // The upstream port is the text after the last colon of the booth's socket address; the booth
    // is then pointed at the relay, so the play channel passes through it.
    if (!relay.start(booth.wss.section(QLatin1Char(':'), -1).toInt())) {
        std::fprintf(stderr, "relay failed\n");
        return 1;
    }
    booth.wss = QStringLiteral("127.0.0.1:%1").arg(relay.port());

    CraneRig rig;
    if (!rig.make(h.screens()))
        return 1;
    auto *lever = qobject_cast<LeverController *>(rig.sets()->GetControllerFromId(booth.machine_id));
    lever->Initialize(rig.camera());
    h.settle();

    GameSocket socket;
    rig.sets()->ConnectSocket(&socket);
    Clock::time_point reached, entered, emitted;
    {
        // The button's own handler is copied into the new one, which stamps the time first and
        // then calls it. The lever therefore behaves as before.
        const auto pressed = lever->armMove()->OnPressed;
        lever->armMove()->OnPressed = [&reached, pressed](const CraneTouch &t) {
            reached = Clock::now();
            pressed(t);
        };
    }
    // Wrapped the same way, with a stamp on either side of the real send. `emitted - entered` is
    // then the cost of the send alone.
    const auto send = lever->OnMoveEvent;
    lever->OnMoveEvent = [&](const QJsonValue &b) {
        entered = Clock::now();
        send(b);
        emitted = Clock::now();
    };
    int echoes = 0;
    const auto toSet = socket.OnButtonEvent;
    socket.OnButtonEvent = [&](const QJsonObject &o) {
        // `time` events arrive without a press, so counting them would end the wait for an echo
        // too early.
        if (o.value(QStringLiteral("event")).toString() != QLatin1String("time"))
            ++echoes;
        toSet(o);
    };
    bool playing = false;
    socket.OnPlayStartingEvent = [&](bool ok) {
        if (ok) {
            lever->GameStart();
            playing = true;
        }
    };
    // -1 means that no entry event has come yet, since 0 is a count the event could carry. The
    // first event is taken as the sign that the connection is up.
    int entries = -1;
    socket.OnEntryEvent = [&](int n) { entries = n; };
    socket.Initialize(booth);
    if (!h.stepUntil([&] { return entries >= 0; }, 30000)) {
        std::fprintf(stderr, "no connection\n");
        return 1;
    }
    socket.GameReserve();
    if (!h.stepUntil([&] { return playing; }, 30000)) {
        std::fprintf(stderr, "no play\n");
        return 1;
    }
    h.settle();

    // The touch as the platform hands it over (QTest's own touch sequence sleeps 1 ms first).
    QPointingDevice *touchScreen = QTest::createTouchDevice();
    const auto touch = [&](QEventPoint::State state, QPointF at) {
        // Press and release share the point id 0, which makes them one touch sequence.
        const QEventPoint point(0, state, at, h.window()->mapToGlobal(at));
        qt_handleTouchEventv2(h.window(), touchScreen, {point});
    };
    WindowStamp windowStamp;
    h.window()->installEventFilter(&windowStamp);
    CraneButton *stick = lever->armMove();
    // 150 units to the right of the button's centre, so that the lever leans to one side.
    const QPointF right = CraneRig::scenePoint(stick, QPointF(stick->width() / 2 + 150, stick->height() / 2));
    std::vector<double> toWire, toEmit, toHandler, inEmit, toButton, toWindow;
    int discarded = 0;
    for (int i = 0; i < presses; ++i) {
        const size_t mark = relay.count();
        const int echoesBefore = echoes;
        const Clock::time_point t0 = Clock::now();
        touch(QEventPoint::Pressed, right);
        const Clock::time_point handled = Clock::now();
        // Both are needed: the echo shows that the arcade has handled the press, and the count
        // shows that the relay has stamped a chunk for it.
        if (!spinUntil([&] { return echoes > echoesBefore && relay.count() > mark; })) {
            std::fprintf(stderr, "no echo for press %d\n", i);
            return 1;
        }
        // A chunk of its own before the move (an Engine.IO ping) makes the sample unclear.
        const std::vector<Relay::Chunk> after = relay.since(mark);
        // Counts only when exactly one chunk arrived and the send happened inside this touch call.
        // An `emitted` left over from an earlier press would lie before `t0`.
        if (after.size() == 1 && emitted >= t0 && emitted <= handled) {
            toWire.push_back(us(after.front().at - t0));
            toEmit.push_back(us(emitted - t0));
            toHandler.push_back(us(entered - t0));
            toButton.push_back(us(reached - t0));
            toWindow.push_back(us(windowStamp.at - t0));
            inEmit.push_back(us(emitted - entered));
        } else {
            ++discarded;
        }
        touch(QEventPoint::Released, right);
        // The press brought one echo and the release brings the next, hence the + 1. Waiting for
        // it keeps the release's bytes from landing after the next `mark` and spoiling that
        // sample. A timeout here does not end the run.
        spinUntil([&] { return echoes > echoesBefore + 1; });
    }

    // Each row is ranked on its own, so the medians of the stages need not add up to the median of
    // the whole.
    const Stats wire = stats(toWire), emit = stats(toEmit), set = stats(toHandler), call = stats(inEmit), button = stats(toButton), window = stats(toWindow);
    std::printf("crane controls, lever press -> move (%zu samples, %d discarded)\n", toWire.size(), discarded);
    std::printf("  touch -> the window gets it (QGuiApplication): median %.1f us, p99 %.1f us\n", window.median, window.p99);
    std::printf("  touch -> the button reports it (window delivery): median %.1f us, p99 %.1f us\n", button.median, button.p99);
    std::printf("  touch -> the set sends the move (window delivery, lever handler): median %.1f us, p99 %.1f us\n", set.median, set.p99);
    std::printf("  EmitButtonEvent itself: median %.1f us, p99 %.1f us\n", call.median, call.p99);
    std::printf("  touch -> EmitButtonEvent returned (in the touch handler): median %.1f us, p99 %.1f us, max %.1f us\n",
                emit.median, emit.p99, emit.max);
    std::printf("  touch -> move bytes at the relay (written to the socket): median %.1f us, p99 %.1f us, max %.1f us\n",
                wire.median, wire.p99, wire.max);
    std::printf("  goal p99 <= 1000 us: %s (p99 / goal = %.2f)\n", wire.p99 <= 1000 ? "met" : "not met", wire.p99 / 1000.0);

    // The client goes first and its socket threads are waited for; only then does the relay that
    // carried the connection stop.
    socket.Disconnect();
    h.stepUntil([] { return SocketIoClient::liveThreads() == 0; }, 30000);
    relay.stop();
    rig.destroy();
    delete SoundManager::Instance();
    delete NetworkManager::Instance();
    h.tearDown();
    arcade.stop();
    return 0;
}
