// The client against the real npm servers on loopback, over TLS with a CA made for the run:
// socket.io 2.x (Engine.IO 3), socket.io 4.x with allowEIO3, and 4.x natively (Engine.IO 4).
#include "SioPeers.h"
#include "frame/App.h"

#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/tls/TlsTrust.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QSemaphore>
#include <QThread>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

using Kind = NodeSioServer::Kind;
// QTest::addColumn and QFETCH move values by their meta type, so both enums used as test data are
// declared to Qt here. The macro works only at global scope, hence outside the namespace below.
Q_DECLARE_METATYPE(NodeSioServer::Kind)
Q_DECLARE_METATYPE(sio::Revision)

namespace {

// Collects events from the socket thread for the test thread to look at.
class Probe
{
public:
    // The handlers for the given names append to one shared list, so the order of arrival between
    // different names is kept as well. Tests call this before Connect(), so that the first connect
    // or error cannot slip by.
    void watch(SocketIoClient &c, const QStringList &names)
    {
        for (const QString &n : names)
            c.On(n, [this](const SioEvent &e) {
                std::lock_guard lock(m_mutex);
                m_events.append(e);
            });
    }
    // Takes the lock for one look, so the QTRY macros can poll it while the socket thread keeps
    // adding events.
    int count(const QString &name) const
    {
        std::lock_guard lock(m_mutex);
        return int(std::count_if(m_events.begin(), m_events.end(), [&](const SioEvent &e) { return e.name == name; }));
    }
    // Returns copies, which lets the caller go through the events without holding the lock while
    // more of them arrive.
    QList<SioEvent> all(const QString &name) const
    {
        std::lock_guard lock(m_mutex);
        QList<SioEvent> out;
        for (const SioEvent &e : m_events)
            if (e.name == name)
                out.append(e);
        return out;
    }
    // Takes no lock of its own: all() does, and locking a std::mutex twice on one thread is
    // undefined. With no such event yet the result is a default SioEvent.
    SioEvent last(const QString &name) const
    {
        const auto a = all(name);
        return a.isEmpty() ? SioEvent{} : a.last();
    }
    // Order of arrival with repeats kept, so one comparison proves both what came and that nothing
    // else among the watched names did.
    QStringList names() const
    {
        std::lock_guard lock(m_mutex);
        QStringList out;
        for (const SioEvent &e : m_events)
            out.append(e.name);
        return out;
    }

private:
    // Mutable because the const readers have to lock it too.
    mutable std::mutex m_mutex;
    QList<SioEvent> m_events;
};

// Events the client raises about its own connection. They come through On() like the server's
// events, so a probe can watch both kinds together.
const QStringList kLifecycle{QStringLiteral("connect"), QStringLiteral("disconnect"), QStringLiteral("connect_error"),
                             QStringLiteral("reconnect_attempt"), QStringLiteral("reconnect"), QStringLiteral("reconnect_failed")};

// Byte i is (i * 31 + seed) mod 256. With seed 1 the bytes run 1, 32, 63 and so on; byte 9 is 280,
// which wraps to 24. As 31 is odd the run repeats after 256 bytes, so a block lost or shifted by
// another distance shows up in a comparison.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, Qt::Uninitialized);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 31 + seed) & 0xff);
    return b;
}

// A QJsonDocument holds just an array or an object at the top, so the value is wrapped in an array
// first. Argument lists therefore print with two pairs of brackets: the single argument 120 gives
// [[120]].
QString compact(const QJsonValue &v)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
}

} // namespace

// Qt Test runs a slot once per row of the _data slot with the same name, with init() and cleanup()
// around each run. The tests make their own server before the client, so at the end of the scope
// the client goes first and does not see its server vanish.
class TstSioClient : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init() { m_app = std::make_unique<App>(); }
    void cleanup();

    void jsonEventsBothWays_data() { servers(); }
    void jsonEventsBothWays();
    void binaryBothWays_data() { servers(); }
    void binaryBothWays();
    void acksBothWays_data() { servers(); }
    void acksBothWays();
    void serverDisconnectDoesNotReconnect_data() { servers(); }
    void serverDisconnectDoesNotReconnect();
    void pingTimeoutWhenServerGoesSilent_data() { servers(); }
    void pingTimeoutWhenServerGoesSilent();
    void reconnectsAfterLostLink_data() { servers(); }
    void reconnectsAfterLostLink();
    void endForGoodAfterLostLink_data() { servers(); }
    void endForGoodAfterLostLink();
    void emitsFromThreeThreads_data() { servers(); }
    void emitsFromThreeThreads();
    void oversizedFrameDropped_data() { servers(); }
    void oversizedFrameDropped();
    void revisionMismatchReported_data();
    void revisionMismatchReported();
    void untrustedCertificateRefused();
    void closeWhileHandlerWaitsOnMainThread();
    void destroyInsideHandler();

private:
    void servers();
    // By default a ping is due after 25 s, longer than a single 10 s wait in these tests, so the
    // heartbeat stays out of the way. The test for a silent server passes short times instead.
    std::unique_ptr<NodeSioServer> serve(Kind kind, int pingInterval = 25000, int pingTimeout = 20000);
    static SocketIoOptions optionsFor(Kind kind);
    TestCa m_ca;
    int m_baseThreads = 0;
    std::unique_ptr<App> m_app; // a fresh application per test: frames and queues start anew
};

// Runs once, before the first client exists. The CA has to be registered before a client connects,
// and the thread count is the level that cleanup() waits to see again.
void TstSioClient::initTestCase()
{
    QString error;
    QVERIFY2(m_ca.create(&error), qPrintable(error));
    // Clients without ssl options of their own accept the test servers through this extra CA;
    // untrustedCertificateRefused passes its own options to get round it.
    QVERIFY(TlsTrust::setExtraCaFile(m_ca.caPem()));
    m_baseThreads = SocketIoClient::liveThreads();
}

void TstSioClient::cleanup()
{
    // Every client's thread is gone once the test that made it is over.
    QTRY_COMPARE_WITH_TIMEOUT(SocketIoClient::liveThreads(), m_baseThreads, 10000);
    // Comes after the wait above, so no socket thread is still running when the application object
    // goes.
    m_app.reset();
}

// Rows shared by the tests that must behave alike on the three servers. The first two are spoken
// to in revision 3, the last in revision 4; see optionsFor().
void TstSioClient::servers()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("socket.io 2") << Kind::Sio2;
    QTest::newRow("socket.io 4 allowEIO3") << Kind::Sio4Eio3;
    QTest::newRow("socket.io 4 native") << Kind::Sio4;
}

// Returns null on failure and logs the reason: QVERIFY does a plain return, which a function with
// a result cannot use. Callers must check the pointer before asking for the url.
std::unique_ptr<NodeSioServer> TstSioClient::serve(Kind kind, int pingInterval, int pingTimeout)
{
    auto s = std::make_unique<NodeSioServer>();
    QString error;
    if (!s->start(kind, m_ca, pingInterval, pingTimeout, &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return s;
}

SocketIoOptions TstSioClient::optionsFor(Kind kind)
{
    SocketIoOptions o;
    // Sio4Eio3 also gets V3: it is a 4.x server that still accepts the older protocol, and this
    // row is there to exercise that.
    o.revision = kind == Kind::Sio4 ? sio::Revision::V4 : sio::Revision::V3;
    o.path = QStringLiteral("/socketio");
    // Off by default, so a lost link ends in Closed and event counts stay exact. Tests about
    // reconnection turn it on themselves.
    o.reconnection = false;
    return o;
}

void TstSioClient::jsonEventsBothWays()
{
    QFETCH(Kind, kind);
    auto server = serve(kind);
    QVERIFY(server);
    SocketIoOptions o = optionsFor(kind);
    // Characters that break a query string when not escaped: a bare & would end the value and a
    // bare + can be read as a space. The server's welcome event hands back what it received, so
    // the comparison below covers the whole trip.
    const QString token = QStringLiteral("t0k+en/=&? x\u00e9");
    o.query = {{QStringLiteral("token"), token}};
    SocketIoClient c(server->url(), o);
    Probe p;
    p.watch(c, kLifecycle + QStringList{QStringLiteral("welcome"), QStringLiteral("echo")});
    // Queued before the connection exists: sent in order once the namespace is joined.
    QVERIFY(c.Emit(QStringLiteral("echo"), {QJsonObject{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QJsonArray{true, QJsonValue()}}}}));
    QVERIFY(c.Emit(QStringLiteral("echo"), {QStringLiteral("point")}));
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    QVERIFY(c.isConnected());
    QVERIFY(c.Emit(QStringLiteral("echo"), {120}));
    // The raw argument is ready-made JSON text. It has to arrive as an object, not as a quoted
    // string, which is why its event field is read further down.
    QVERIFY(c.Emit(QStringLiteral("echo"), {sio::Arg::raw("{\"event\":\"reserve\",\"prizeId\":3}"), 2.5, QStringLiteral("\u30c6\u30b9\u30c8")}));
    // Two echoes from the queue and two sent on the live connection.
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("echo")), 4, 10000);
    QCOMPARE(p.last(QStringLiteral("welcome")).arg(0).toObject().value(QLatin1String("token")).toString(), token);
    const auto echoes = p.all(QStringLiteral("echo"));
    // The default QJsonValue in the array travels as null. The outer brackets come from compact(),
    // the next pair is the argument list.
    QCOMPARE(compact(echoes[0].args), QStringLiteral("[[{\"a\":1,\"b\":[true,null]}]]"));
    QCOMPARE(compact(echoes[1].args), QStringLiteral("[[\"point\"]]"));
    QCOMPARE(compact(echoes[2].args), QStringLiteral("[[120]]"));
    QCOMPARE(echoes[3].arg(0).toObject().value(QLatin1String("event")).toString(), QStringLiteral("reserve"));
    QCOMPARE(echoes[3].arg(1).toDouble(), 2.5);
    QCOMPARE(echoes[3].arg(2).toString(), QStringLiteral("\u30c6\u30b9\u30c8"));
    QCOMPARE(p.count(QStringLiteral("connect_error")), 0);
}

void TstSioClient::binaryBothWays()
{
    QFETCH(Kind, kind);
    auto server = serve(kind);
    QVERIFY(server);
    SocketIoClient c(server->url(), optionsFor(kind));
    Probe p;
    p.watch(c, kLifecycle + QStringList{QStringLiteral("echo"), QStringLiteral("bin")});
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    // A TLS record carries at most 16384 bytes, so 70000 bytes need at least five and the receiver
    // has to put them together again.
    const QByteArray a = pattern(70000, 1); // bigger than one TLS record
    // The length is given because of the zero in the middle: without it the array would stop after
    // the first byte.
    const QByteArray b = QByteArray("\x04\x00\x01", 3); // starts like a revision-3 prefix
    // The text between the two blobs checks that positions survive: arguments 0 and 2 must resolve
    // to their own attachments, not to each other's.
    QVERIFY(c.Emit(QStringLiteral("echo"), {sio::Arg::binary(a), QStringLiteral("mid"), sio::Arg::binary(b)}));
    QVERIFY(c.Emit(QStringLiteral("bin_request"), {4096}));
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("echo")), 1, 10000);
    const SioEvent e = p.last(QStringLiteral("echo"));
    QCOMPARE(e.attachments.size(), 2);
    QCOMPARE(e.binaryArg(0).value_or(QByteArray()), a);
    QCOMPARE(e.arg(1).toString(), QStringLiteral("mid"));
    QCOMPARE(e.binaryArg(2).value_or(QByteArray()), b);
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("bin")), 1, 10000);
    const SioEvent s = p.last(QStringLiteral("bin"));
    // These bytes sit inside an object within the argument, so the test walks down to the nested
    // value and resolves its placeholder against the event's attachments.
    const QJsonValue nested = s.arg(0).toObject().value(QLatin1String("nested")).toObject().value(QLatin1String("data"));
    // The server is asked for 4096 bytes that count up and wrap at 256, so byte 300 is 44.
    QByteArray expected(4096, Qt::Uninitialized);
    for (int i = 0; i < 4096; ++i)
        expected[i] = char(i & 0xff);
    QCOMPARE(sio::resolvePlaceholder(nested, s.attachments).value_or(QByteArray()), expected);
    QCOMPARE(s.arg(1).toString(), QStringLiteral("tail"));
    QCOMPARE(s.binaryArg(2).value_or(QByteArray()), QByteArray("\x09\x08\x07"));
}

void TstSioClient::acksBothWays()
{
    QFETCH(Kind, kind);
    auto server = serve(kind);
    QVERIFY(server);
    SocketIoClient c(server->url(), optionsFor(kind));
    Probe p;
    p.watch(c, kLifecycle + QStringList{QStringLiteral("answer")});
    // Starts at -1 so that the check for an id of at least 0 fails if the question came without
    // one.
    std::atomic<qint64> askedId{-1};
    // The server's half of the exchange: it asks with an ack id, the handler replies from the
    // socket thread, and the server reports that reply back as the answer event.
    c.On(QStringLiteral("question"), [&](const SioEvent &e) {
        askedId = e.ackId;
        c.Ack(e.ackId, {QStringLiteral("yes")});
    });
    std::mutex m;
    QList<SioEvent> acks;
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    QVERIFY(c.EmitWithAck(QStringLiteral("ackme"), {7}, [&](const SioEvent &e) {
        std::lock_guard lock(m);
        acks.append(e);
    }));
    QVERIFY(c.Emit(QStringLiteral("ask_client")));
    // The ackme request went out before ask_client, so its acknowledgement is expected to be in by
    // the time the answer arrives. That is why acks is read below without a wait of its own.
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("answer")), 1, 10000);
    QVERIFY(askedId >= 0);
    QCOMPARE(p.last(QStringLiteral("answer")).arg(0).toString(), QStringLiteral("yes"));
    // The ack callback fills the list on the socket thread, so the reading side locks as well.
    std::lock_guard lock(m);
    QCOMPARE(acks.size(), 1);
    QCOMPARE(compact(acks[0].args), QStringLiteral("[[\"got\",7]]"));
}

void TstSioClient::serverDisconnectDoesNotReconnect()
{
    QFETCH(Kind, kind);
    auto server = serve(kind);
    QVERIFY(server);
    SocketIoOptions o = optionsFor(kind);
    o.reconnection = true; // the client default: still no reconnection after the server's own disconnect
    // Short, so that a wrongly scheduled attempt would come quickly.
    o.reconnectionDelayMs = 10;
    SocketIoClient c(server->url(), o);
    Probe p;
    p.watch(c, kLifecycle);
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    QVERIFY(c.Emit(QStringLiteral("kick")));
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("disconnect")), 1, 10000);
    QCOMPARE(p.last(QStringLiteral("disconnect")).arg(0).toString(), QStringLiteral("io server disconnect"));
    // Compared without waiting: the client must already count as Closed once its disconnect event
    // can be seen, not be waiting for another attempt.
    QCOMPARE(c.state(), SocketIoClient::State::Closed);
    QCOMPARE(p.count(QStringLiteral("reconnect_attempt")), 0);
}

void TstSioClient::pingTimeoutWhenServerGoesSilent()
{
    QFETCH(Kind, kind);
    // With 150 ms for both interval and time-out, silence is noticed after roughly 300 ms, far
    // inside the 10 s wait.
    auto server = serve(kind, 150, 150);
    QVERIFY(server);
    SocketIoClient c(server->url(), optionsFor(kind));
    Probe p;
    p.watch(c, kLifecycle + QStringList{QStringLiteral("echo")});
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    // Traffic alone must not postpone the heartbeat: keep sending while the server is silent.
    QVERIFY(c.Emit(QStringLiteral("freeze")));
    // The results of these calls are ignored on purpose; what counts is the outgoing traffic, not
    // whether it gets through.
    for (int i = 0; i < 50; ++i)
        c.Emit(QStringLiteral("echo"), {i});
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("disconnect")), 1, 10000);
    QCOMPARE(p.last(QStringLiteral("disconnect")).arg(0).toString(), QStringLiteral("ping timeout"));
    QCOMPARE(c.state(), SocketIoClient::State::Closed);
}

void TstSioClient::reconnectsAfterLostLink()
{
    QFETCH(Kind, kind);
    auto server = serve(kind);
    QVERIFY(server);
    SocketIoOptions o = optionsFor(kind);
    o.reconnection = true;
    o.reconnectionDelayMs = 20;
    o.reconnectionDelayMaxMs = 100;
    SocketIoClient c(server->url(), o);
    Probe p;
    p.watch(c, kLifecycle + QStringList{QStringLiteral("echo")});
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    // Makes the server drop the link without a Socket.IO disconnect. The reason is then transport
    // close, which, unlike the server's own disconnect, allows a reconnection.
    QVERIFY(c.Emit(QStringLiteral("cut")));
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("reconnect")), 1, 10000);
    // Two connects: the first and the one after the cut. There is no wait here, so the second has
    // to be reported before the reconnect event.
    QCOMPARE(p.count(QStringLiteral("connect")), 2);
    QCOMPARE(p.last(QStringLiteral("disconnect")).arg(0).toString(), QStringLiteral("transport close"));
    // The argument is the number of the attempt that succeeded, here the first.
    QCOMPARE(p.last(QStringLiteral("reconnect")).arg(0).toInt(), 1);
    // Shows that the new connection carries events, not just that it was opened.
    QVERIFY(c.Emit(QStringLiteral("echo"), {QStringLiteral("again")}));
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("echo")), 1, 10000);
    c.Close();
    QTRY_COMPARE_WITH_TIMEOUT(c.state(), SocketIoClient::State::Closed, 10000);
    QCOMPARE(p.last(QStringLiteral("disconnect")).arg(0).toString(), QStringLiteral("io client disconnect"));
}

void TstSioClient::endForGoodAfterLostLink()
{
    QFETCH(Kind, kind);
    auto server = serve(kind);
    QVERIFY(server);
    SocketIoOptions o = optionsFor(kind);
    // Reconnection is on with a delay of 1 ms, so endForGood has to win over it: an attempt would
    // soon add a name to the list compared below.
    o.reconnection = true;
    o.reconnectionDelayMs = 1;
    o.endForGood = true;
    SocketIoClient c(server->url(), o);
    Probe p;
    p.watch(c, kLifecycle);
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    QVERIFY(c.Emit(QStringLiteral("cut")));
    QTRY_COMPARE_WITH_TIMEOUT(c.state(), SocketIoClient::State::Ended, 10000);
    QCOMPARE(p.names(), (QStringList{QStringLiteral("connect"), QStringLiteral("disconnect")}));
    // An ended client refuses the event. Before the first Connect() the same call returns true and
    // queues it, as jsonEventsBothWays shows.
    QVERIFY(!c.Emit(QStringLiteral("echo")));
    c.Connect(); // refused
    QCOMPARE(c.state(), SocketIoClient::State::Ended);
}

void TstSioClient::emitsFromThreeThreads()
{
    QFETCH(Kind, kind);
    auto server = serve(kind);
    QVERIFY(server);
    SocketIoClient c(server->url(), optionsFor(kind));
    Probe p;
    p.watch(c, kLifecycle + QStringList{QStringLiteral("seq_report")});
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    constexpr int N = 400;
    // Refusals are counted rather than checked on the spot: a failed QVERIFY in a worker would
    // return from the lambda alone and not from the test.
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    // The thread number is captured by value because the loop changes it while earlier threads are
    // still running.
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < N; ++i)
                if (!c.Emit(QStringLiteral("seq"), {QJsonObject{{QStringLiteral("t"), t}, {QStringLiteral("i"), i}}}))
                    ++refused;
        });
    // Joined before the report is requested, so that request is queued behind the 1200 events and
    // the server has them when it answers.
    for (auto &th : threads)
        th.join();
    QCOMPARE(refused.load(), 0);
    QVERIFY(c.Emit(QStringLiteral("seq_report")));
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("seq_report")), 1, 10000);
    // The server files the numbers it got under the sending thread, with the thread number as a
    // string key. How the three threads mix is left open; just the order within a thread is
    // checked.
    const QJsonObject report = p.last(QStringLiteral("seq_report")).arg(0).toObject();
    for (int t = 0; t < 3; ++t) {
        const QJsonArray got = report.value(QString::number(t)).toArray();
        QCOMPARE(got.size(), N);
        for (int i = 0; i < N; ++i)
            QCOMPARE(got.at(i).toInt(), i); // complete and in each thread's order
    }
}

void TstSioClient::oversizedFrameDropped()
{
    QFETCH(Kind, kind);
    auto server = serve(kind);
    QVERIFY(server);
    SocketIoOptions o = optionsFor(kind);
    // The limit is 65536 bytes: the reply of 100000 characters is over it, the one of 1000 fits.
    o.limits.maxFrameBytes = 64 * 1024;
    SocketIoClient c(server->url(), o);
    Probe p;
    p.watch(c, kLifecycle + QStringList{QStringLiteral("big"), QStringLiteral("echo")});
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    QVERIFY(c.Emit(QStringLiteral("big"), {100000}));
    QVERIFY(c.Emit(QStringLiteral("big"), {1000}));
    QVERIFY(c.Emit(QStringLiteral("echo"), {1}));
    // Frames arrive in order: once the echo is here, the big frame was seen and dropped.
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("echo")), 1, 10000);
    QCOMPARE(p.count(QStringLiteral("big")), 1);
    // The size tells which of the two replies got through.
    QCOMPARE(p.last(QStringLiteral("big")).arg(0).toString().size(), 1000);
    // An oversized frame costs just that frame; the connection has to survive it.
    QVERIFY(c.isConnected());
}

// Pairs that cannot talk to each other, one in each direction, so the shared rows of servers() do
// not fit here.
void TstSioClient::revisionMismatchReported_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<sio::Revision>("rev");
    QTest::newRow("revision 4 client, socket.io 2") << Kind::Sio2 << sio::Revision::V4;
    QTest::newRow("revision 3 client, socket.io 4 without allowEIO3") << Kind::Sio4 << sio::Revision::V3;
}

void TstSioClient::revisionMismatchReported()
{
    QFETCH(Kind, kind);
    QFETCH(sio::Revision, rev);
    auto server = serve(kind);
    QVERIFY(server);
    SocketIoOptions o = optionsFor(kind);
    o.revision = rev;
    // A revision-4 client detects a 2.x server from its open packet: final even with reconnection.
    o.reconnection = rev == sio::Revision::V4;
    o.reconnectionDelayMs = 1;
    SocketIoClient c(server->url(), o);
    Probe p;
    p.watch(c, kLifecycle);
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect_error")), 1, 10000);
    QCOMPARE(p.count(QStringLiteral("connect")), 0);
    const QString why = p.last(QStringLiteral("connect_error")).arg(0).toString();
    // The text must point to the cause: the newer client names the server's protocol, the older
    // one speaks of the revision. The full message is printed when the check fails.
    QVERIFY2(why.contains(QLatin1String(rev == sio::Revision::V4 ? "Engine.IO 3" : "revision")), qPrintable(why));
    QTRY_COMPARE_WITH_TIMEOUT(c.state(), SocketIoClient::State::Closed, 10000);
    // Counted again once the client is Closed. In the row with reconnection on, a retry after 1 ms
    // would have added a second error.
    QCOMPARE(p.count(QStringLiteral("connect_error")), 1);
}

void TstSioClient::untrustedCertificateRefused()
{
    auto server = serve(Kind::Sio2);
    QVERIFY(server);
    SocketIoOptions o = optionsFor(Kind::Sio2);
    QSslConfiguration systemOnly = QSslConfiguration::defaultConfiguration();
    // Replaces the whole CA list with the system's, so the CA made for this run is not in it and
    // the handshake has to fail.
    systemOnly.setCaCertificates(QSslConfiguration::systemCaCertificates());
    o.ssl = systemOnly;
    SocketIoClient c(server->url(), o);
    Probe p;
    p.watch(c, kLifecycle + QStringList{QStringLiteral("welcome")});
    c.Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect_error")), 1, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(c.state(), SocketIoClient::State::Closed, 10000);
    QCOMPARE(p.count(QStringLiteral("connect")), 0);
    // No welcome means that the server did not get as far as greeting this client.
    QCOMPARE(p.count(QStringLiteral("welcome")), 0);
}

// A handler is blocked in SendMainThread when the main thread closes and destroys the
// client: neither may wait on the other.
void TstSioClient::closeWhileHandlerWaitsOnMainThread()
{
    auto server = serve(Kind::Sio2);
    QVERIFY(server);
    // Held by pointer so that the test can destroy the client halfway through.
    auto c = std::make_unique<SocketIoClient>(server->url(), optionsFor(Kind::Sio2));
    Probe p;
    p.watch(*c, kLifecycle);
    // The three flags mark the handler's progress: about to block, its action run by the main
    // thread, and back from the blocking call.
    std::atomic<bool> inSend{false};
    std::atomic<bool> ran{false};
    std::atomic<bool> returned{false};
    c->On(QStringLiteral("echo"), [&](const SioEvent &) {
        inSend = true;
        SceneManager::SendMainThread([&] { ran = true; });
        returned = true;
    });
    c->Connect();
    QTRY_COMPARE_WITH_TIMEOUT(p.count(QStringLiteral("connect")), 1, 10000);
    QVERIFY(c->Emit(QStringLiteral("echo"), {1}));
    // Without turning the event loop, which would run the handler's action at once.
    const QDeadlineTimer deadline(10000);
    while (!inSend.load() && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    QVERIFY(inSend.load());
    c->Close();
    c.reset(); // returns although the handler still waits for this thread
    // Neither Close() nor the destructor may run the waiting action on the side; it is still
    // pending here.
    QVERIFY(!ran);
    // Each poll steps one frame and then reads the flag, as the main thread has to turn for the
    // queued action to run.
    QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().step(), ran.load()), 10000);
    // The handler ends after its client is gone. It writes to locals of this test, so the test
    // must not return before it does.
    QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 10000);
}

void TstSioClient::destroyInsideHandler()
{
    auto server = serve(Kind::Sio4);
    QVERIFY(server);
    std::unique_ptr<SocketIoClient> c = std::make_unique<SocketIoClient>(server->url(), optionsFor(Kind::Sio4));
    std::atomic<bool> destroyed{false};
    std::atomic<bool> connected{false};
    // Without it the handler could reset the pointer while the main thread is still using it for
    // the second Emit.
    QSemaphore bothSent; // the first echo may come back before the main thread sent the second
    c->On(QStringLiteral("connect"), [&](const SioEvent &) { connected = true; });
    c->On(QStringLiteral("echo"), [&](const SioEvent &) {
        bothSent.tryAcquire(1, 10000);
        // The destructor runs on the thread it would normally wait for, and a thread cannot join
        // itself. The next line still uses the lambda's captures, so the client has to keep a
        // running handler alive until it returns.
        c.reset(); // from the socket thread, inside the client's own handler
        destroyed = true;
    });
    c->Connect();
    QTRY_VERIFY_WITH_TIMEOUT(connected.load(), 10000);
    QVERIFY(c->Emit(QStringLiteral("echo"), {1}));
    QVERIFY(c->Emit(QStringLiteral("echo"), {2})); // must find no handler: the client is gone
    bothSent.release();
    QTRY_VERIFY_WITH_TIMEOUT(destroyed.load(), 10000);
    // Nobody is left to wait for the socket thread, so it has to finish by itself once the handler
    // returns.
    QTRY_COMPARE_WITH_TIMEOUT(SocketIoClient::liveThreads(), m_baseThreads, 10000);
}

// Runs on a QCoreApplication: there is an event loop for the QTRY waits, but no display is needed.
QTEST_GUILESS_MAIN(TstSioClient)
#include "tst_sio_client.moc"
