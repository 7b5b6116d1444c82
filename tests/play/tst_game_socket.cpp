// GameSocket against a scripted booth server: the real npm socket.io 2.x, over TLS with a CA
// made for the run, that the test drives over stdin and that reports every packet it receives
// as raw text. Callbacks reach the test on the main thread; virtual frames drive the poll.
#include "SioPeers.h"
#include "AppHarness.h"
#include "NodePeer.h"

#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "storage/Preferences.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/tls/TlsTrust.h"
#include "play/GameSocket.h"

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

namespace {

// Waits (bounded) for a real peer while the main thread takes the socket thread's hand-offs;
// virtual time does not move.
#define SETTLE(expr) QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().drainQueue(), bool(expr)), 10000)

// QJsonDocument parses only an object or an array at the top level, so the text is wrapped in
// brackets and the first element taken out: 120 is parsed as [120] and comes back as the number.
// Text that does not parse gives an undefined value.
QJsonValue json(const QString &text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + "]").array().at(0);
}

// Drives the Node process that plays the server. Commands go out as JSON objects and its reports
// come back as JSON lines, but nothing is read in the background: a getter first pumps the waiting
// lines, so its answer is current only at the moment of the call. Tests therefore poll the getters
// inside SETTLE.
class BoothServer
{
public:
    // On failure the reason is left in error and the result is false. A peer that runs but reports
    // port 0 counts as a failure too, since there would be nothing to connect to.
    bool start(const TestCa &ca, QString *error)
    {
        if (!m_peer.start(QStringLiteral("tests/play/booth_server.js"), {ca.certPem(), ca.keyPem(), NodePeer::npmDir()}, error, 15000))
            return false;
        m_port = m_peer.port();
        if (m_port == 0)
            *error = QStringLiteral("booth server did not start");
        return m_port != 0;
    }

    int port() const { return m_port; }
    void emitEvent(const QString &event, const QJsonValue &arg)
    {
        command(QJsonObject{{QStringLiteral("op"), QStringLiteral("emit")}, {QStringLiteral("event"), event}, {QStringLiteral("arg"), arg}});
    }
    void kick() { command(QJsonObject{{QStringLiteral("op"), QStringLiteral("kick")}}); }
    // Every [event, arg] pair at once, in order, in one turn of the server.
    void burst(const QJsonArray &events)
    {
        command(QJsonObject{{QStringLiteral("op"), QStringLiteral("burst")}, {QStringLiteral("events"), events}});
    }

    // Raw Socket.IO texts received, e.g. 2["user_token","t"].
    QStringList received()
    {
        pump();
        // The list grows for the life of the server and is never cleared. After open() its first
        // three entries are the opening exchange, which is why tests look at mid(3).
        return m_in;
    }
    // Counts whole packets that are equal to the text, so a different key order or one extra field
    // in the JSON makes no match.
    int countOf(const QString &text) { return int(received().count(text)); }
    int connections()
    {
        pump();
        return m_connections;
    }
    int disconnects()
    {
        pump();
        return m_disconnects;
    }
    QString url()
    {
        pump();
        return m_url;
    }

private:
    void command(const QJsonObject &o)
    {
        m_peer.send(o);
    }
    // Sorts each waiting line into the counters and lists above. A line with a port is recognised
    // by that key alone, before its type is looked at; a line of an unknown type is dropped.
    void pump()
    {
        for (const QByteArray &line : m_peer.takeLines()) {
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            const QString type = o.value(QLatin1String("type")).toString();
            if (o.contains(QLatin1String("port")))
                m_port = o.value(QLatin1String("port")).toInt();
            else if (type == QLatin1String("in"))
                m_in.append(o.value(QLatin1String("text")).toString());
            else if (type == QLatin1String("connection")) {
                // The server numbers its connections itself, so the value is taken over and not
                // counted up here; the url is that of the latest connection. Disconnects carry no
                // number and are counted on this side.
                m_connections = o.value(QLatin1String("n")).toInt();
                m_url = o.value(QLatin1String("url")).toString();
            } else if (type == QLatin1String("disconnect"))
                ++m_disconnects;
        }
    }

    NodePeer m_peer;
    QStringList m_in;
    int m_port = 0;
    int m_connections = 0;
    int m_disconnects = 0;
    QString m_url;
};

// The record most tests start from. Branch "2", prize 345 and the token reappear in the expected
// packets, and the stock rows of incoming_data depend on the branch, so a change here has to be
// carried over there. The host is left out because open() knows the port only once the server
// runs.
BoothResultData booth()
{
    BoothResultData b;
    b.booth_id = 12;
    b.prize_id = 345;
    b.branch_num = QStringLiteral("2");
    b.machine_id = 1;
    b.stream = QStringLiteral("wss://video.test/12");
    b.token = QStringLiteral("booth-token");
    b.data_service = QStringLiteral("arcade");
    return b;
}

} // namespace

// Every test gets a fresh server and a fresh GameSocket from open(), which plays the opening
// exchange and leaves three packets on the server's list. What the socket reports is written as
// short texts into m_trace by the callbacks of record(), and what it sends is read back from the
// server, so both directions are compared as plain strings. Hand-offs from the socket thread run
// only when the main thread drains the FrameDriver queue, and timers move only when frames are
// stepped. To prove that something was not sent or not fired, a test sends a later marker and
// waits for that one.
class TstGameSocket : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void handshake_data();
    void handshake();
    void reserveGuards_data();
    void reserveGuards();
    void continueGuard();
    void outgoingMessages();
    void incoming_data();
    void incoming();
    void incomingClearsReserve_data();
    void incomingClearsReserve();
    void playStart_data();
    void playStart();
    void pointPollEveryTwoSeconds();
    void pointPollOncePerBurst();
    void burstKeepsOrderAndLastValue_data();
    void burstKeepsOrderAndLastValue();
    void serverEndIsFinal_data();
    void serverEndIsFinal();
    void ownDisconnectFiresOnce();
    void nothingRunsAfterDisconnect();
    void destroyedInsideCallback();

private:
    // Starts a server and connects a GameSocket to it; returns after the get_init exchange.
    bool open(BoothResultData b, bool wssFromSettings = false);
    void record();
    // The server sends a marker and the test waits for it: everything before it has arrived.
    bool fence();

    TestCa m_ca;
    AppHarness m_h;
    // Socket threads alive before the first test. Tests compare with this number to see that the
    // threads of their own connections have ended.
    int m_baseThreads = 0;
    std::unique_ptr<BoothServer> m_server;
    std::unique_ptr<GameSocket> m_gs;
    // Callbacks in the order they fired, as "name:value"; flags are written as 1 or 0.
    QStringList m_trace;
    // Gives every fence within a test a number of its own.
    int m_fences = 0;
};

// The run's own CA has to be known to the TLS layer before the first connection, or the handshake
// with the test server would be refused. The thread count is taken while no test has connected
// yet.
void TstGameSocket::initTestCase()
{
    QString error;
    QVERIFY2(m_ca.create(&error), qPrintable(error));
    QVERIFY(TlsTrust::setExtraCaFile(m_ca.caPem()));
    m_baseThreads = SocketIoClient::liveThreads();
}

void TstGameSocket::init()
{
    m_h.setUp();
    Preferences::SetInt(DF::PREFS_KEY_APP_LANGUAGE, 1); // English: "en" on the wire
    m_trace.clear();
    m_fences = 0;
}

void TstGameSocket::cleanup()
{
    // The client goes before the server, so its connection closes from its own side while the peer
    // is still there. The server is stopped only when the threads are back to the starting number.
    m_gs.reset();
    // Handlers of a closed connection may still wait on the main thread: let them finish.
    QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().drainQueue(), SocketIoClient::liveThreads() == m_baseThreads), 10000);
    m_server.reset();
    m_h.tearDown();
}

// Takes the record by value, because the host is filled in here. False means that the server did
// not start or that one of the two packets it waits for did not arrive exactly once within 10 s.
bool TstGameSocket::open(BoothResultData b, bool wssFromSettings)
{
    m_server = std::make_unique<BoothServer>();
    QString error;
    if (!m_server->start(m_ca, &error)) {
        qWarning() << error;
        return false;
    }
    const QString host = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    // Two ways to name the host: the settings carry a full https address and are used when the
    // record's wss is empty, while the record carries only host and port.
    if (wssFromSettings) {
        ProductFlavors f;
        f.m_UrlWs = QStringLiteral("https://") + host;
        Environment::Instance()->m_ProductFlavorsInstance = f;
        b.wss.clear();
    } else {
        b.wss = host;
    }
    m_gs = std::make_unique<GameSocket>();
    // The callbacks are in place before the connection starts, so even the earliest event is
    // traced.
    record();
    m_gs->Initialize(b);
    const QString token = QStringLiteral("2[\"user_token\",\"%1\"]").arg(b.token);
    if (!QTest::qWaitFor([&] { FrameDriver::instance().drainQueue(); return m_server->countOf(token) == 1; }, 10000))
        return false;
    // The client sends its user_token unasked, but its get_init and the first balance request only
    // as an answer to this event. Waiting for the balance request, the last of the three, means
    // the opening is complete.
    m_server->emitEvent(QStringLiteral("get_init"), QJsonValue(QJsonValue::Null));
    return QTest::qWaitFor([&] { FrameDriver::instance().drainQueue(); return m_server->countOf(QStringLiteral("2[\"data_info\",\"point\"]")) == 1; }, 10000);
}

// Gives each callback a recorder that writes to m_trace. A test that needs to act inside a
// callback replaces that one afterwards, and has to write the trace itself if it still waits for
// the entry.
void TstGameSocket::record()
{
    GameSocket &g = *m_gs;
    QStringList &t = m_trace;
    // QJsonObject keeps its keys sorted, so the text does not depend on the order in which the
    // server wrote them. Expected traces have to list the keys alphabetically.
    const auto obj = [](const QJsonObject &o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); };
    g.OnEntryEvent = [&t](int n) { t << QStringLiteral("entry:%1").arg(n); };
    g.OnAudienceEvent = [&t](int n) { t << QStringLiteral("audience:%1").arg(n); };
    g.OnPointEvent = [&t](int n) { t << QStringLiteral("point:%1").arg(n); };
    g.OnStateEvent = [&t](GameState s) { t << QStringLiteral("state:") + GameStateName(s); };
    g.OnContinueLimitEvent = [&t](int n) { t << QStringLiteral("continueLimit:%1").arg(n); };
    g.OnAssistRatioEvent = [&t, obj](const QJsonObject &o) { t << QStringLiteral("assistRatio:") + obj(o); };
    g.OnVipStateEvent = [&t, obj](const QJsonObject &o) { t << QStringLiteral("vip:") + obj(o); };
    g.OnCameraErrorEvent = [&t](int n) { t << QStringLiteral("cameraError:%1").arg(n); };
    g.OnCameraSuccessEvent = [&t](int n) { t << QStringLiteral("cameraSuccess:%1").arg(n); };
    g.OnStockEvent = [&t](int n) { t << QStringLiteral("stock:%1").arg(n); };
    g.OnPlayStartEvent = [&t](bool b) { t << QStringLiteral("start:%1").arg(b); };
    g.OnPlayStartingEvent = [&t](bool b) { t << QStringLiteral("starting:%1").arg(b); };
    g.OnSuccessEvent = [&t] { t << QStringLiteral("success"); };
    g.OnEndEvent = [&t] { t << QStringLiteral("end"); };
    g.OnTimeoutEvent = [&t] { t << QStringLiteral("timeout"); };
    g.OnReserveChanged = [&t](bool b) { t << QStringLiteral("reserve:%1").arg(b); };
    g.OnGameAssist = [&t](bool b) { t << QStringLiteral("assist:%1").arg(b); };
    g.OnAlertEvent = [&t](const QString &s) { t << QStringLiteral("alert:") + s; };
    g.OnButtonEvent = [&t, obj](const QJsonObject &o) { t << QStringLiteral("button:") + obj(o); };
    g.OnDisconnect = [&t] { t << QStringLiteral("disconnect"); };
    g.OnBoothKeep = [&t](bool b) { t << QStringLiteral("keep:%1").arg(b); };
    g.OnPlayStartingErrorEvent = [&t] { t << QStringLiteral("startingError"); };
    g.OnContinueTimeEvent = [&t](float f) { t << QStringLiteral("continueTime:%1").arg(double(f)); };
    g.OnBoothKeepTimeEvent = [&t](float f) { t << QStringLiteral("keepTime:%1").arg(double(f)); };
}

bool TstGameSocket::fence()
{
    // Marks begin at 900001, far above the audience numbers the tests send, so a mark is not
    // mistaken for a real event. It is removed from the trace again, which leaves only what the
    // test caused. It needs the audience recorder of record() to be in place.
    const int n = 900000 + ++m_fences;
    m_server->emitEvent(QStringLiteral("audience"), n);
    const QString mark = QStringLiteral("audience:%1").arg(n);
    const bool ok = QTest::qWaitFor([&] { FrameDriver::instance().drainQueue(); return m_trace.contains(mark); }, 10000);
    m_trace.removeAll(mark);
    return ok;
}

// The test sets data_booth to 56 and data_branch to "b" in both rows. With data_prize 0 these are
// ignored and the packet carries 12, 345 and "2"; with 77 all three data values replace them.
void TstGameSocket::handshake_data()
{
    QTest::addColumn<int>("dataPrize");
    QTest::addColumn<bool>("wssFromSettings");
    QTest::addColumn<QString>("init");
    QTest::newRow("booth ids, wss of the record") << 0 << false
        << QStringLiteral("2[\"get_init\",{\"boothId\":12,\"languages\":\"en\",\"stream\":\"wss://video.test/12\",\"prizeId\":345,"
           "\"branch\":\"2\",\"fromService\":\"arcade\",\"platform\":2}]");
    QTest::newRow("data ids, wss of the settings") << 77 << true
        << QStringLiteral("2[\"get_init\",{\"boothId\":56,\"languages\":\"en\",\"stream\":\"wss://video.test/12\",\"prizeId\":77,"
           "\"branch\":\"b\",\"fromService\":\"arcade\",\"platform\":2}]");
}

void TstGameSocket::handshake()
{
    QFETCH(int, dataPrize);
    QFETCH(bool, wssFromSettings);
    QFETCH(QString, init);
    BoothResultData b = booth();
    b.data_booth = 56;
    b.data_prize = dataPrize;
    b.data_branch = QStringLiteral("b");
    QVERIFY(open(b, wssFromSettings));
    // Revision 3 of Engine.IO on the booth path, WebSocket only.
    QCOMPARE(m_server->url(), QStringLiteral("/socketio/?EIO=3&transport=websocket"));
    QCOMPARE(m_server->received(),
             (QStringList{QStringLiteral("2[\"user_token\",\"booth-token\"]"), init, QStringLiteral("2[\"data_info\",\"point\"]")}));
    // DataPrize holds the id really in use: 345 from prize_id in the first row, 77 in the second.
    QCOMPARE(m_gs->DataPrize, dataPrize ? dataPrize : 345);
}

// Each row is one way to ask, with the exact packet it must give. Without tickets the key is left
// out, not sent as an empty list, and the keep forms add the firstId.
void TstGameSocket::reserveGuards_data()
{
    QTest::addColumn<QList<int>>("tickets");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<QString>("wire");
    QTest::newRow("points") << QList<int>{} << false << QStringLiteral("2[\"play\",{\"event\":\"reserve\",\"prizeId\":345,\"branch\":\"2\"}]");
    QTest::newRow("tickets") << QList<int>{31, 7} << false
                             << QStringLiteral("2[\"play\",{\"event\":\"reserve\",\"tickets\":[31,7],\"prizeId\":345,\"branch\":\"2\"}]");
    QTest::newRow("keep, points") << QList<int>{} << true
                                  << QStringLiteral("2[\"play\",{\"event\":\"keep_reserve\",\"prizeId\":345,\"branch\":\"2\",\"firstId\":\"fp-9\"}]");
    QTest::newRow("keep, tickets") << QList<int>{5} << true
                                   << QStringLiteral("2[\"play\",{\"event\":\"keep_reserve\",\"tickets\":[5],\"prizeId\":345,\"branch\":\"2\",\"firstId\":\"fp-9\"}]");
}

// One reservation at a time: a second ask while one is outstanding sends nothing, until the
// server refuses it or the user cancels.
void TstGameSocket::reserveGuards()
{
    QFETCH(QList<int>, tickets);
    QFETCH(bool, keep);
    QFETCH(QString, wire);
    QVERIFY(open(booth()));
    // The firstId in the expected packet comes from the server: the accepted keep brings "fp-9" as
    // firstPlayId, and later keep reservations send it back.
    if (keep) {
        m_server->emitEvent(QStringLiteral("play"), json(QStringLiteral("{\"event\":\"keep\",\"result\":true,\"firstPlayId\":\"fp-9\"}")));
        SETTLE(m_trace.contains(QStringLiteral("keep:1")));
        QVERIFY(m_gs->IsKeep());
    }
    const auto ask = [&] {
        if (keep)
            tickets.isEmpty() ? m_gs->GameKeepReserve() : m_gs->GameKeepReserve(tickets);
        else
            tickets.isEmpty() ? m_gs->GameReserve() : m_gs->GameReserve(tickets);
    };
    // Four asks of mixed kinds, and only the first may go out: plain and keep reservations share
    // one guard.
    ask();
    ask();
    m_gs->GameReserve();
    m_gs->GameKeepReserve({1});
    m_gs->EmitBoothKeepTime(); // emits keep their order: this one marks the end
    SETTLE(m_server->countOf(QStringLiteral("2[\"data_info\",\"keep_time\"]")) == 1);
    QCOMPARE(m_server->countOf(wire), 1);
    // The filter finds "reserve" inside "keep_reserve" as well, so one hit rules out a packet of
    // either kind, not just a repeat of the same text.
    QCOMPARE(m_server->received().filter(QStringLiteral("reserve")).size(), 1);

    // The server refuses: the next ask goes out.
    m_server->emitEvent(QStringLiteral("play"), json(QStringLiteral("{\"event\":\"reserve\",\"result\":false}")));
    SETTLE(m_trace.contains(QStringLiteral("reserve:0")));
    ask();
    SETTLE(m_server->countOf(wire) == 2);
    // A local cancel frees it too, without a message.
    m_gs->SetReserveCancel();
    ask();
    SETTLE(m_server->countOf(wire) == 3);
    // An accepted reservation keeps blocking.
    m_server->emitEvent(QStringLiteral("play"), json(QStringLiteral("{\"event\":\"reserve\",\"result\":true}")));
    SETTLE(m_trace.contains(QStringLiteral("reserve:1")));
    ask();
    // A marker of another kind than before: keep_time is already on the list once, while the first
    // assist_ratio shows that any reservation sent by the ask above would have arrived.
    m_gs->EmitAssistRatio();
    SETTLE(m_server->countOf(QStringLiteral("2[\"data_info\",\"assist_ratio\"]")) == 1);
    QCOMPARE(m_server->countOf(wire), 3);
}

// Five calls give three packets. The ask with tickets 4 and 2 goes out and blocks the next one;
// the cancel, which unlike the reserve cancel is sent to the server, frees the guard; the plain
// ask goes out and blocks the one with ticket 9. The guard is still set at the end.
void TstGameSocket::continueGuard()
{
    QVERIFY(open(booth()));
    m_gs->GameContinue({4, 2});
    m_gs->GameContinue();
    m_gs->ContinueCancel();
    m_gs->GameContinue();
    m_gs->GameContinue({9});
    m_gs->EmitContinueTime();
    SETTLE(m_server->countOf(QStringLiteral("2[\"data_info\",\"continue_time\"]")) == 1);
    QStringList sent = m_server->received().mid(3);
    QCOMPARE(sent, (QStringList{QStringLiteral("2[\"play\",{\"event\":\"continue\",\"tickets\":[4,2]}]"),
                                QStringLiteral("2[\"play\",{\"event\":\"continue_cancel\"}]"),
                                QStringLiteral("2[\"play\",{\"event\":\"continue\"}]"),
                                QStringLiteral("2[\"data_info\",\"continue_time\"]")}));
    QVERIFY(m_gs->IsContinue());
}

// One call for each packet that no guard holds back. Twelve packets are awaited, three of the
// opening and nine from here, and the comparison covers their order as well as their text.
void TstGameSocket::outgoingMessages()
{
    QVERIFY(open(booth()));
    m_gs->EmitButtonEvent(CraneButtonEvent::move, 1);
    m_gs->EmitButtonEvent(CraneButtonEvent::stop, 1);
    // The button may be a number or a name, and each keeps its JSON type on the wire: 1 without
    // quotes, "catch" with them.
    m_gs->EmitButtonEvent(CraneButtonEvent::move, QStringLiteral("catch"));
    m_gs->GameAssist();
    m_gs->Keep();
    m_gs->KeepCancel();
    m_gs->EmitAssistRatio();
    m_gs->EmitContinueTime();
    m_gs->EmitBoothKeepTime();
    SETTLE(m_server->received().size() == 3 + 9);
    QCOMPARE(m_server->received().mid(3),
             (QStringList{QStringLiteral("2[\"play\",{\"event\":\"move\",\"button\":1}]"),
                          QStringLiteral("2[\"play\",{\"event\":\"stop\",\"button\":1}]"),
                          QStringLiteral("2[\"play\",{\"event\":\"move\",\"button\":\"catch\"}]"),
                          QStringLiteral("2[\"play\",{\"event\":\"game_assist\"}]"),
                          QStringLiteral("2[\"play\",{\"event\":\"keep\"}]"),
                          QStringLiteral("2[\"play\",{\"event\":\"keep_cancel\"}]"),
                          QStringLiteral("2[\"data_info\",\"assist_ratio\"]"),
                          QStringLiteral("2[\"data_info\",\"continue_time\"]"),
                          QStringLiteral("2[\"data_info\",\"keep_time\"]")}));
}

// Each row is one event, its payload as JSON text and the full list of callbacks it must cause. An
// empty list means that the event is ignored without a sound.
void TstGameSocket::incoming_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("trace");
    const auto row = [](const char *name, const char *event, const char *payload, std::initializer_list<const char *> trace) {
        QStringList t;
        for (const char *e : trace)
            t << QString::fromUtf8(e);
        QTest::newRow(name) << QString::fromLatin1(event) << QString::fromUtf8(payload) << t;
    };
    // The balance may come bare, in an object or as text. What cannot be read still fires the
    // callback, with 0, so a missing point is not the same as no event.
    row("point, bare number", "point", "120", {"point:120"});
    row("point, object", "point", "{\"point\":120}", {"point:120"});
    row("point, object with text", "point", "{\"point\":\"120\"}", {"point:120"});
    row("point, not numeric", "point", "\"lots\"", {"point:0"});
    row("point, object not numeric", "point", "{\"point\":\"lots\"}", {"point:0"});
    row("point, object without point", "point", "{\"balance\":5}", {"point:0"});
    row("entries", "entries", "4", {"entry:4"});
    row("entries as text", "entries", "\"4\"", {"entry:4"});
    row("entries not numeric", "entries", "{}", {"entry:0"});
    row("audience", "audience", "9", {"audience:9"});
    // The booth is on branch "2", so the stock is 5 and not the 9 of branch "1". Without a stock
    // for the own branch nothing fires, and the number shown before is not replaced by a 0.
    row("count, own branch", "count", "{\"branch_prize\":{\"1\":{\"prize_stock\":9},\"2\":{\"prize_stock\":5}}}", {"stock:5"});
    row("count, other branch only", "count", "{\"branch_prize\":{\"1\":{\"prize_stock\":9}}}", {});
    row("count, no stock", "count", "{\"branch_prize\":{\"2\":{}}}", {});
    row("count, no branches", "count", "{\"other\":1}", {});
    // The states that close the booth first set the entries to 0 and then report the state; the
    // order is part of the check.
    row("status sys_maintenance", "status", "{\"status\":\"sys_maintenance\"}", {"entry:0", "state:MAINTENANCE"});
    row("status maintenance", "status", "{\"status\":\"maintenance\"}", {"entry:0", "state:MAINTENANCE"});
    row("status sold_out", "status", "{\"status\":\"sold_out\"}", {"entry:0", "state:SOLD_OUT"});
    row("status replenish", "status", "{\"status\":\"replenish\"}", {"entry:0", "state:REPLENISH"});
    // Camera number 0 is not reported, whether it succeeded or failed. Numbers from the other rows
    // are, also when they come as text.
    row("camera success 0", "status", "{\"status\":\"success\",\"data\":\"camera\",\"cameraNo\":0}", {});
    row("camera error 0", "status", "{\"status\":\"error\",\"data\":\"camera\",\"cameraNo\":0}", {});
    row("camera success 3", "status", "{\"status\":\"success\",\"data\":\"camera\",\"cameraNo\":3}", {"cameraSuccess:3"});
    row("camera error 2 as text", "status", "{\"status\":\"error\",\"data\":\"camera\",\"cameraNo\":\"2\"}", {"cameraError:2"});
    // An error counts as a camera error only if data says "camera". Any other one is treated like
    // an unknown status and gives the state NONE.
    row("error of something else", "status", "{\"status\":\"error\",\"data\":\"motor\",\"cameraNo\":2}", {"state:NONE"});
    row("status open", "status", "{\"status\":\"open\"}", {"state:NONE"});
    row("status without status", "status", "{\"data\":\"camera\"}", {});
    row("status not an object", "status", "\"sold_out\"", {});
    row("booth in maintenance", "booth_status", "{\"maintenance\":true}", {"entry:0", "state:MAINTENANCE"});
    row("booth open", "booth_status", "{\"maintenance\":false}", {"state:NONE"});
    row("booth_status without the flag", "booth_status", "{}", {});
    row("alert text", "alert", "\"Come back later\"", {"alert:Come back later"});
    row("alert number", "alert", "5", {"alert:5"});
    // Two known keys in one packet, but only one callback: the limit is reported and the keep_time
    // beside it is not.
    row("continue limit", "data_info", "{\"continue_limit\":\"3\",\"keep_time\":1}", {"continueLimit:3"});
    row("assist ratio", "data_info", "{\"assist_ratio\":40}", {"assistRatio:{\"assist_ratio\":40}"});
    row("continue time", "data_info", "{\"continue_time\":15000.5}", {"continueTime:15000.5"});
    row("keep time", "data_info", "{\"keep_time\":60000}", {"keepTime:60000"});
    row("data_info not an object", "data_info", "\"point\"", {});
    row("vip status", "changed_status", "{\"vip_booth_status\":true,\"vip_user_id\":[3,\"4\"]}",
        {"vip:{\"vip_booth_status\":true,\"vip_user_id\":[3,\"4\"]}"});
    row("play starting", "play", "{\"event\":\"starting\",\"result\":true}", {"starting:1"});
    row("play starting error", "play", "{\"event\":\"starting_error\"}", {"startingError"});
    row("play success, end", "play", "{\"event\":\"success\"}", {"success"});
    row("play end", "play", "{\"event\":\"end\"}", {"end"});
    row("play timeout", "play", "{\"event\":\"play_timeout\"}", {"timeout"});
    // The result may be the text "true" as well as the JSON value.
    row("play assist", "play", "{\"event\":\"game_assist\",\"result\":\"true\"}", {"assist:1"});
    row("play move echo", "play", "{\"event\":\"move\",\"button\":2,\"result\":true}", {"button:{\"button\":2,\"event\":\"move\",\"result\":true}"});
    row("play time", "play", "{\"event\":\"time\",\"value\":7}", {"button:{\"event\":\"time\",\"value\":7}"});
    row("play move_timeout", "play", "{\"event\":\"move_timeout\"}", {"button:{\"event\":\"move_timeout\"}"});
    // A play packet with an unknown event, no event or no object at all must not reach any
    // callback, not even the general button one.
    row("play unknown event", "play", "{\"event\":\"dance\",\"result\":true}", {});
    row("play without event", "play", "{\"result\":true}", {});
    row("play not an object", "play", "\"start\"", {});
}

// Each incoming event fires exactly the callbacks listed, with the values read leniently.
void TstGameSocket::incoming()
{
    QFETCH(QString, event);
    QFETCH(QString, payload);
    QFETCH(QStringList, trace);
    QVERIFY(open(booth()));
    m_server->emitEvent(event, json(payload));
    // Without the fence the rows with an empty trace would pass before the event had even arrived.
    QVERIFY(fence());
    QCOMPARE(m_trace, trace);
}

// Tells which events end an outstanding reservation. A closed booth in a status event and an alert
// do; a camera error, an open status and the maintenance flag of booth_status leave it standing.
void TstGameSocket::incomingClearsReserve_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("reserveAfter");
    QTest::newRow("sys_maintenance") << QStringLiteral("status") << "{\"status\":\"sys_maintenance\"}" << false;
    QTest::newRow("sold_out") << QStringLiteral("status") << "{\"status\":\"sold_out\"}" << false;
    QTest::newRow("replenish") << QStringLiteral("status") << "{\"status\":\"replenish\"}" << false;
    QTest::newRow("alert") << QStringLiteral("alert") << "\"x\"" << false;
    QTest::newRow("camera error") << QStringLiteral("status") << "{\"status\":\"error\",\"data\":\"camera\",\"cameraNo\":1}" << true;
    QTest::newRow("open") << QStringLiteral("status") << "{\"status\":\"open\"}" << true;
    QTest::newRow("booth maintenance") << QStringLiteral("booth_status") << "{\"maintenance\":true}" << true;
}

void TstGameSocket::incomingClearsReserve()
{
    QFETCH(QString, event);
    QFETCH(QString, payload);
    QFETCH(bool, reserveAfter);
    QVERIFY(open(booth()));
    // The server never answers this ask, so if the flag is gone afterwards, the event of the row
    // has cleared it.
    m_gs->GameReserve();
    m_server->emitEvent(event, json(payload));
    QVERIFY(fence());
    QCOMPARE(m_gs->IsReserve(), reserveAfter);
}

// The same start packet with mode "free" goes to two machines: number 7 takes it over, number 4
// keeps the "before" that the test put there.
void TstGameSocket::playStart_data()
{
    QTest::addColumn<int>("machine");
    QTest::addColumn<QString>("mode");
    QTest::newRow("SweetLand takes the mode") << 7 << QStringLiteral("free");
    QTest::newRow("other models keep theirs") << 4 << QStringLiteral("before");
}

void TstGameSocket::playStart()
{
    QFETCH(int, machine);
    QFETCH(QString, mode);
    BoothResultData b = booth();
    b.machine_id = machine;
    QVERIFY(open(b));
    m_gs->GameMode = QStringLiteral("before");
    QString modeAtCallback;
    // Replaces the recorder to read the mode at the moment of the call, which shows that it is set
    // before the screen hears of the start. It still writes the trace entry that the wait below
    // needs.
    m_gs->OnPlayStartEvent = [&](bool r) {
        modeAtCallback = m_gs->GameMode;
        m_trace << QStringLiteral("start:%1").arg(r);
    };
    // Both guards are set, so that the start can be seen to clear each of them.
    m_gs->GameReserve();
    m_gs->GameContinue();
    m_server->emitEvent(QStringLiteral("play"), json(QStringLiteral("{\"event\":\"start\",\"result\":true,\"mode\":\"free\"}")));
    SETTLE(m_trace.contains(QStringLiteral("start:1")));
    QCOMPARE(m_gs->GameMode, mode);
    QCOMPARE(modeAtCallback, mode);
    QVERIFY(!m_gs->IsReserve());
    QVERIFY(!m_gs->IsContinue());
    SETTLE(m_server->countOf(QStringLiteral("2[\"play\",{\"event\":\"starting\"}]")) == 1);
    // The starting answer follows the reserve and continue asked before the start.
    QCOMPARE(m_server->received().last(), QStringLiteral("2[\"play\",{\"event\":\"starting\"}]"));
}

// The balance is asked for again 2 s (frame time) after each answer, and only then.
void TstGameSocket::pointPollEveryTwoSeconds()
{
    QVERIFY(open(booth()));
    const QString poll = QStringLiteral("2[\"data_info\",\"point\"]");
    for (int round = 1; round <= 2; ++round) {
        m_server->emitEvent(QStringLiteral("point"), QJsonObject{{QStringLiteral("point"), 100 + round}});
        SETTLE(m_trace.contains(QStringLiteral("point:%1").arg(100 + round)));
        FrameDriver::instance().step(); // the posted scheduling runs at the next frame
        // 1800 ms after the answer the poll must still be missing, and the 300 ms further down
        // bring the time to 2100, just past the 2 s. In round 1 the count goes from 1, the request
        // of the opening, to 2, and in round 2 from 2 to 3.
        FrameDriver::instance().stepFor(1800, 100);
        m_gs->EmitAssistRatio(); // any poll sent by now would arrive before this
        // One marker is sent per round, so the round number is also the number of markers to wait
        // for.
        SETTLE(m_server->countOf(QStringLiteral("2[\"data_info\",\"assist_ratio\"]")) == round);
        QCOMPARE(m_server->countOf(poll), round);
        FrameDriver::instance().stepFor(300, 100);
        SETTLE(m_server->countOf(poll) == round + 1);
    }
    // Without an answer there is no further poll.
    FrameDriver::instance().stepFor(5000, 100);
    m_gs->EmitAssistRatio();
    SETTLE(m_server->countOf(QStringLiteral("2[\"data_info\",\"assist_ratio\"]")) == 3);
    QCOMPARE(m_server->countOf(poll), 3);
    // After the end of the connection a pending poll sends nothing.
    m_server->emitEvent(QStringLiteral("point"), 1);
    SETTLE(m_trace.contains(QStringLiteral("point:1")));
    FrameDriver::instance().step();
    m_gs->Disconnect();
    FrameDriver::instance().stepFor(3000, 100);
    QVERIFY(!m_gs->HasSocket());
}

// Balance answers that come many at once leave one poll, 2 s after the last of them.
void TstGameSocket::pointPollOncePerBurst()
{
    QVERIFY(open(booth()));
    const QString poll = QStringLiteral("2[\"data_info\",\"point\"]");
    QJsonArray events;
    // The values run from 201 to 220, so point:220 shows that the whole burst has been taken.
    for (int i = 1; i <= 20; ++i)
        events.append(QJsonArray{QStringLiteral("point"), 200 + i});
    m_server->burst(events);
    SETTLE(m_trace.contains(QStringLiteral("point:220")));
    FrameDriver::instance().step();
    FrameDriver::instance().stepFor(1800, 100);
    m_gs->EmitAssistRatio(); // any poll sent by now would arrive before this
    SETTLE(m_server->countOf(QStringLiteral("2[\"data_info\",\"assist_ratio\"]")) == 1);
    QCOMPARE(m_server->countOf(poll), 1); // only the one of the get_init
    FrameDriver::instance().stepFor(5000, 100);
    m_gs->EmitAssistRatio();
    SETTLE(m_server->countOf(QStringLiteral("2[\"data_info\",\"assist_ratio\"]")) == 2);
    // One poll from the opening and one for the burst. If each of the 20 answers had started a
    // wait of its own, there would be 21.
    QCOMPARE(m_server->countOf(poll), 2);
}

void TstGameSocket::burstKeepsOrderAndLastValue_data()
{
    QTest::addColumn<int>("answerEvery");
    QTest::newRow("events only") << 0;
    // A get_init makes the socket thread answer from inside the burst, twice.
    QTest::newRow("answers from inside the burst") << 25;
}

// Thousands of events in one go, taken while frames are stepped and the event loop turns
// between them (as a screen sees a flood): every one reaches its callback, in arrival order,
// the last value is the one that stays, and the connection lives on.
void TstGameSocket::burstKeepsOrderAndLastValue()
{
    QFETCH(int, answerEvery);
    QVERIFY(open(booth()));
    m_trace.clear();
    constexpr int kEvents = 3000;
    QStringList expected;
    QJsonArray events;
    int answers = 0;
    for (int i = 1; i <= kEvents; ++i) {
        // The test for 0 comes first and keeps the row without answers from dividing by zero. A
        // get_init adds nothing to the expected trace, since it has no callback; it is only
        // counted for the check at the end.
        if (answerEvery > 0 && i % answerEvery == 0) {
            events.append(QJsonArray{QStringLiteral("get_init"), QJsonObject{}});
            ++answers;
        } else if (i % 7 == 0) {
            events.append(QJsonArray{QStringLiteral("point"), i});
            expected << QStringLiteral("point:%1").arg(i);
        } else {
            // A payload of some size, so the burst spans many TLS records.
            events.append(QJsonArray{QStringLiteral("changed_status"), QJsonObject{{QStringLiteral("n"), i},
                                                                                    {QStringLiteral("pad"), QString(200, QLatin1Char('x'))}}});
            expected << QStringLiteral("vip:{\"n\":%1,\"pad\":\"%2\"}").arg(i).arg(QString(200, QLatin1Char('x')));
        }
    }
    // The end mark lies above the 3000 loop values, so it cannot be confused with an earlier
    // balance. With 25 the trace holds 3000 - 120 + 1 = 2881 entries, without answers 3001.
    events.append(QJsonArray{QStringLiteral("point"), 4321});
    expected << QStringLiteral("point:4321");
    m_server->burst(events);
    const QString last = expected.last();
    // A lost connection ends the wait as well, so the test fails at once with the last entry as
    // its message and does not sit out the 60 s.
    QVERIFY2(m_h.stepUntil([&] { return m_trace.contains(last) || m_trace.contains(QStringLiteral("disconnect")); }, 60000),
             qPrintable(m_trace.isEmpty() ? QString() : m_trace.last()));
    // The sizes are compared first, which keeps the index of the loop below inside both lists. The
    // message is cut to 40 characters because most entries carry 200 of padding.
    QCOMPARE(m_trace.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(m_trace.at(i) == expected.at(i), qPrintable(QStringLiteral("%1: %2").arg(i).arg(m_trace.at(i).left(40))));
    // The last balance stays: nothing overtook it, and its poll is not due yet.
    m_h.stepFor(1000);
    QCOMPARE(m_trace.last(), last);
    QVERIFY(m_gs->HasSocket());
    // Each get_init was answered (the one of the opening included).
    const auto inits = [&] {
        // Only the beginning of the packet is compared, as the ids behind it do not matter here.
        // With 25 the sum is 1 + 120 = 121.
        int n = 0;
        for (const QString &t : m_server->received())
            n += t.startsWith(QLatin1String("2[\"get_init\",")) ? 1 : 0;
        return n;
    };
    SETTLE(inits() == 1 + answers);
}

// The first row is a real disconnect by the server. The other two are ordinary events with those
// names, sent over a connection that is still open, and the client itself has to end it.
void TstGameSocket::serverEndIsFinal_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("server disconnect") << QStringLiteral("kick");
    QTest::newRow("close event") << QStringLiteral("close");
    QTest::newRow("reconnect event") << QStringLiteral("reconnect");
}

// Whatever ends the connection from the server side, the screen hears it once and nothing
// comes back: the socket is gone and its thread ends.
void TstGameSocket::serverEndIsFinal()
{
    QFETCH(QString, how);
    QVERIFY(open(booth()));
    if (how == QLatin1String("kick"))
        m_server->kick();
    else
        m_server->emitEvent(how, QJsonValue(QJsonValue::Null));
    SETTLE(m_trace.contains(QStringLiteral("disconnect")));
    QVERIFY(!m_gs->HasSocket());
    QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().drainQueue(), SocketIoClient::liveThreads() == m_baseThreads), 10000);
    SETTLE(m_server->disconnects() == 1);
    // Five seconds of frame time give a reconnect the chance to happen; the server's count must
    // still be 1 afterwards.
    FrameDriver::instance().stepFor(5000, 100);
    QCOMPARE(m_trace.count(QStringLiteral("disconnect")), 1);
    QCOMPARE(m_server->connections(), 1);
    // Later operations have nothing to send on and fire nothing.
    m_gs->GameReserve();
    m_gs->Disconnect();
    QCOMPARE(m_trace.count(QStringLiteral("disconnect")), 1);
}

// Events reach the callbacks as they arrive, while more wait behind them on the socket
// thread; a callback that disconnects stops every one still on its way.
void TstGameSocket::nothingRunsAfterDisconnect()
{
    QVERIFY(open(booth()));
    m_trace.clear();
    // The entry is written before the disconnect, so the expected trace is audience:1 and then
    // disconnect. None of the other 39 numbers may follow.
    m_gs->OnAudienceEvent = [this](int n) {
        m_trace << QStringLiteral("audience:%1").arg(n);
        if (n == 1)
            m_gs->Disconnect();
    };
    for (int i = 1; i <= 40; ++i)
        m_server->emitEvent(QStringLiteral("audience"), i);
    SETTLE(m_server->disconnects() == 1);
    QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().drainQueue(), SocketIoClient::liveThreads() == m_baseThreads), 10000);
    FrameDriver::instance().stepFor(3000, 100);
    // Work could also wait in Qt's own event queue and not in the frame queue, so that is emptied
    // too before the trace is compared.
    QCoreApplication::processEvents();
    QCOMPARE(m_trace, (QStringList{QStringLiteral("audience:1"), QStringLiteral("disconnect")}));
}

// Our own Disconnect: the client's own "disconnect" that follows must not fire a second one.
void TstGameSocket::ownDisconnectFiresOnce()
{
    QVERIFY(open(booth()));
    m_gs->Disconnect();
    // Compared without any wait: the callback has to fire inside Disconnect() itself.
    QCOMPARE(m_trace, QStringList{QStringLiteral("disconnect")});
    SETTLE(m_server->disconnects() == 1);
    QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().drainQueue(), SocketIoClient::liveThreads() == m_baseThreads), 10000);
    FrameDriver::instance().stepFor(3000, 100);
    QCOMPARE(m_trace, QStringList{QStringLiteral("disconnect")});
    // A new visit connects afresh and ends once more.
    BoothResultData b = booth();
    b.wss = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    m_gs->Initialize(b);
    SETTLE(m_server->connections() == 2);
    m_server->kick();
    SETTLE(m_trace.count(QStringLiteral("disconnect")) == 2);
}

// The object may go inside one of its callbacks, while the socket thread waits on that
// hand-off and more events of the connection are on their way.
void TstGameSocket::destroyedInsideCallback()
{
    QVERIFY(open(booth()));
    int entries = 0;
    // The count goes up before the reset, because the callback belongs to the object that is
    // destroyed there; nothing may be touched after it.
    m_gs->OnEntryEvent = [&](int) {
        ++entries;
        m_gs.reset();
    };
    m_server->emitEvent(QStringLiteral("entries"), 3);
    // These three were sent behind the first event and must find no object to act on. The start is
    // the telling one, since a living socket would answer it with a starting packet.
    m_server->emitEvent(QStringLiteral("play"), json(QStringLiteral("{\"event\":\"start\",\"result\":true}")));
    m_server->emitEvent(QStringLiteral("point"), 5);
    m_server->emitEvent(QStringLiteral("entries"), 4);
    SETTLE(entries == 1 && !m_gs);
    QTRY_VERIFY_WITH_TIMEOUT((FrameDriver::instance().drainQueue(), SocketIoClient::liveThreads() == m_baseThreads), 10000);
    FrameDriver::instance().stepFor(3000, 100);
    QCOMPARE(entries, 1);
    // Nothing was sent for the start that came after the end.
    SETTLE(m_server->disconnects() == 1);
    // Read only after the server has seen the disconnect, so an answer sent before the end would
    // already be on its list.
    QCOMPARE(m_server->countOf(QStringLiteral("2[\"play\",{\"event\":\"starting\"}]")), 0);
}

QTEST_MAIN(TstGameSocket)
#include "tst_game_socket.moc"
