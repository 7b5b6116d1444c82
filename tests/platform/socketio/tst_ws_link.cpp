// The WebSocket link against the real npm ws server over TLS on loopback (and upgrade answers
// ws would never give): messages of every length form both ways, fragments with pings between
// them, both close handshakes, the faults that close with a code, refused upgrades, and writes
// made from inside the reading of a burst.
#include "SioPeers.h"

#include "platform/socketio/WsLink.h"
#include "platform/tls/TlsTrust.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QTest>

namespace {

struct Received {
    QByteArray data;
    bool binary = false;
};

// One link and what it reported.
class Probe
{
public:
    // The default configuration is built anew at each construction, so it holds the extra CA only
    // because initTestCase set that first. The default message limit is 1 << 24 bytes, 16 MiB,
    // well over the longest message sent here.
    Probe(const QUrl &url, qsizetype maxMessage = 1 << 24, const QSslConfiguration &ssl = TlsTrust::configuration())
    {
        // The callbacks capture this Probe's address, so a Probe must stay where it was built for
        // as long as its link can report.
        WsLink::Callbacks cb;
        cb.opened = [this] { opened = true; };
        cb.message = [this](const QByteArray &m, bool binary) {
            // The message is recorded before onMessage runs, so the list keeps arrival order even
            // when the handler writes to the link from in here.
            messages.append({m, binary});
            if (onMessage)
                onMessage(m);
        };
        cb.ended = [this](WsLink::End e, const QString &why) {
            end = e;
            endWhy = why;
            ended = true;
        };
        link = new WsLink(std::move(cb), maxMessage);
        link->open(url, ssl);
    }
    ~Probe()
    {
        // The link can be gone before its Probe, as in ourCloseIsGraceful; the QPointer is null
        // then and there is nothing to release.
        if (link)
            link->release(false);
        // A deleteLater waits for an event loop, and the test may not enter one again. Running the
        // queued deletes here lets them happen while the members the callbacks write to still
        // exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void send(const QByteArray &m, bool binary = false)
    {
        link->send(m, binary);
        link->push();
    }
    void command(const QJsonObject &o) { send(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

    QPointer<WsLink> link;
    bool opened = false;
    bool ended = false;
    // This value means something only once ended is true, so the tests wait for ended before they
    // compare it.
    WsLink::End end = WsLink::End::Failed;
    QString endWhy;
    QList<Received> messages;
    std::function<void(const QByteArray &)> onMessage;
};

} // namespace

// Needed for WsLink::End to be a test data column and to be read with QFETCH in upgradeRefusals.
// It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(WsLink::End)

class TstWsLink : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void messagesBothWays_data();
    void messagesBothWays();
    void fragmentsWithPingsBetween_data();
    void fragmentsWithPingsBetween();
    void serverPingAnswered();
    void serverCloseAnswered();
    void ourCloseIsGraceful();
    void faultsCloseWithCode_data();
    void faultsCloseWithCode();
    void upgradeRefusals_data();
    void upgradeRefusals();
    void writesFromInsideReading();
    void untrustedCertificateRefused();
    void slowUpgradeAnswerTimesOut();
    void floodOfEmptyFragmentsYields();

private:
    // Each link names itself, so the server's reports can be told apart.
    QUrl url(const char *path)
    {
        // Every call takes a new id, and closedCode() looks for the latest one. A test that wants
        // the close code must therefore not ask for another url between opening its link and
        // calling closedCode().
        return QUrl(QStringLiteral("wss://127.0.0.1:%1%2?id=%3").arg(m_server.port()).arg(QLatin1String(path)).arg(++m_lastId));
    }
    // The close code the server saw on the latest link (waits for it).
    int closedCode();
    int m_lastId = 0;
    TestCa m_ca;
    NodePeer m_server;
    QList<QJsonObject> m_lines;
};

void TstWsLink::initTestCase()
{
    // The order matters: the CA has to exist before its file can be trusted and before the server
    // can be given the certificate and key, and the trust has to be set before the first link
    // takes its configuration.
    QString error;
    QVERIFY2(m_ca.create(&error), qPrintable(error));
    QVERIFY(TlsTrust::setExtraCaFile(m_ca.caPem()));
    QVERIFY2(NodePeer::npmPeersInstalled(&error), qPrintable(error));
    QVERIFY2(m_server.start(QStringLiteral("tests/platform/socketio/ws_server.js"),
                            {m_ca.certPem(), m_ca.keyPem(), NodePeer::npmDir()}, &error),
             qPrintable(error));
}

int TstWsLink::closedCode()
{
    // Taking the lines uses them up: reports of other types and of earlier links are dropped here,
    // and a test cannot look for them afterwards. -1 stands for "not seen yet", so the wait below
    // goes on until a code of 0 or more is found.
    const auto take = [this] {
        for (const QByteArray &l : m_server.takeLines()) {
            const QJsonObject o = QJsonDocument::fromJson(l).object();
            if (o.value(QLatin1String("type")) == QLatin1String("closed")
                && o.value(QLatin1String("id")).toString() == QString::number(m_lastId))
                return o.value(QLatin1String("code")).toInt();
        }
        return -1;
    };
    int code = -1;
    // The wait runs the event loop, and the link needs that to finish its side of the close
    // handshake. On a time-out the code stays -1, which matches none of the expected codes, so the
    // caller's comparison fails.
    if (!QTest::qWaitFor([&] { return (code = take()) >= 0; }, 10000))
        qWarning("the server reported no closed link");
    return code;
}

// Lengths on both sides of each length form (7-bit, 16-bit, 64-bit), text and binary.
void TstWsLink::messagesBothWays_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("binary");
    QByteArray bytes(300, Qt::Uninitialized);
    // 7 has no factor in common with 256, so the first 256 entries take every byte value once:
    // entry 36 is 252, entry 37 is 259 - 256 = 3. With 300 bytes the row also uses the 16-bit
    // length form.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QTest::newRow("short text") << QByteArray("hello") << false;
    QTest::newRow("125-byte text, the longest short form") << QByteArray(125, 'a') << false;
    QTest::newRow("126-byte text, the shortest 16-bit form") << QByteArray(126, 'b') << false;
    // Each of the two characters takes 3 bytes in UTF-8, so 12000 repeats make 72000 bytes, past
    // the 65535 that a 16-bit length can hold.
    QTest::newRow("Japanese text over 64 KiB") << QStringLiteral("ベア").repeated(12000).toUtf8() << false;
    QTest::newRow("empty binary") << QByteArray() << true;
    QTest::newRow("binary with every byte value") << bytes << true;
    // 65536 is the first length that needs the 64-bit form. A run of 0x80 bytes is not valid
    // UTF-8, so it also shows that binary data is not checked as text.
    QTest::newRow("binary of 65536 bytes") << QByteArray(65536, '\x80') << true;
}

void TstWsLink::messagesBothWays()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, binary);
    Probe p(url("/ws"));
    QTRY_VERIFY_WITH_TIMEOUT(p.opened, 10000);
    p.send(message, binary);
    QTRY_COMPARE_WITH_TIMEOUT(int(p.messages.size()), 1, 10000);
    QCOMPARE(p.messages.at(0).binary, binary);
    QCOMPARE(p.messages.at(0).data, message);
    QVERIFY(!p.ended);
}

void TstWsLink::fragmentsWithPingsBetween_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QByteArray>("whole");
    // The pieces are written in hex, so that one can hold half a character: 68 65 6c is "hel" and
    // 6c 6f is "lo".
    QTest::newRow("two pieces") << QStringList{QStringLiteral("68656c"), QStringLiteral("6c6f")} << QByteArray("hello");
    // ベ is E3 83 99: only the whole message is UTF-8.
    QTest::newRow("a character split between pieces") << QStringList{QStringLiteral("e383"), QStringLiteral("99")}
                                                       << QStringLiteral("ベ").toUtf8();
    QTest::newRow("an empty piece in the middle")
        << QStringList{QStringLiteral("61"), QString(), QStringLiteral("62")} << QByteArray("ab");
}

void TstWsLink::fragmentsWithPingsBetween()
{
    QFETCH(QStringList, parts);
    QFETCH(QByteArray, whole);
    Probe p(url("/ws"));
    QTRY_VERIFY_WITH_TIMEOUT(p.opened, 10000);
    p.command({{QStringLiteral("cmd"), QStringLiteral("fragments")}, {QStringLiteral("parts"), QJsonArray::fromStringList(parts)}});
    // The message, then the server's word on each pong we gave between the pieces.
    QTRY_COMPARE_WITH_TIMEOUT(int(p.messages.size()), int(parts.size()), 10000);
    QCOMPARE(p.messages.at(0).data, whole);
    // A ping goes between each two pieces, so n pieces bring n - 1 pong reports after the message.
    // The row with three pieces expects the message at index 0, then pong:p1 and pong:p2.
    for (int i = 1; i < parts.size(); ++i)
        QCOMPARE(p.messages.at(i).data, "pong:p" + QByteArray::number(i));
    QVERIFY(!p.ended);
}

void TstWsLink::serverPingAnswered()
{
    Probe p(url("/ws"));
    QTRY_VERIFY_WITH_TIMEOUT(p.opened, 10000);
    p.command({{QStringLiteral("cmd"), QStringLiteral("ping")}, {QStringLiteral("data"), QStringLiteral("are you there")}});
    QTRY_COMPARE_WITH_TIMEOUT(int(p.messages.size()), 1, 10000);
    QCOMPARE(p.messages.at(0).data, QByteArray("pong:are you there"));
}

void TstWsLink::serverCloseAnswered()
{
    Probe p(url("/ws"));
    QTRY_VERIFY_WITH_TIMEOUT(p.opened, 10000);
    p.command({{QStringLiteral("cmd"), QStringLiteral("close")}, {QStringLiteral("code"), 4001}});
    QTRY_VERIFY_WITH_TIMEOUT(p.ended, 10000);
    // A close begun by the server counts as HungUp, even with the handshake done in full; Failed
    // is for faults the link itself finds. The server's code is only in the text.
    QCOMPARE(p.end, WsLink::End::HungUp);
    QVERIFY2(p.endWhy.contains(QLatin1String("4001")), qPrintable(p.endWhy));
    // Our answer carried the server's code back.
    QCOMPARE(closedCode(), 4001);
}

void TstWsLink::ourCloseIsGraceful()
{
    auto p = std::make_unique<Probe>(url("/ws"));
    QTRY_VERIFY_WITH_TIMEOUT(p->opened, 10000);
    QPointer<WsLink> link = p->link;
    // With true the link says goodbye first: the server sees code 1000, a normal close. The
    // Probe's destructor passes false. After the release the link reports nothing more, which the
    // last check relies on.
    link->release(true);
    QCOMPARE(closedCode(), 1000);
    // The link goes by itself once the server's close came; no callback reported anything.
    QTRY_VERIFY_WITH_TIMEOUT(link.isNull(), 10000);
    QVERIFY(!p->ended);
}

void TstWsLink::faultsCloseWithCode_data()
{
    QTest::addColumn<QJsonObject>("cmd");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("why");
    QTest::newRow("text that is not UTF-8") << QJsonObject{{QStringLiteral("cmd"), QStringLiteral("badutf8")}} << 1007
                                            << QStringLiteral("UTF-8");
    QTest::newRow("message over the limit")
        << QJsonObject{{QStringLiteral("cmd"), QStringLiteral("big")}, {QStringLiteral("n"), 5000}} << 1009 << QStringLiteral("limit");
}

void TstWsLink::faultsCloseWithCode()
{
    QFETCH(QJsonObject, cmd);
    QFETCH(int, code);
    QFETCH(QString, why);
    // The limit of 4096 lies below the 5000 asked for by the "message over the limit" row, so that
    // message has to be turned down with 1009.
    Probe p(url("/ws"), 4096);
    QTRY_VERIFY_WITH_TIMEOUT(p.opened, 10000);
    p.command(cmd);
    QTRY_VERIFY_WITH_TIMEOUT(p.ended, 10000);
    QCOMPARE(p.end, WsLink::End::Failed);
    QVERIFY2(p.endWhy.contains(why), qPrintable(p.endWhy));
    // A message with a fault must not reach the callback, not even in part.
    QVERIFY(p.messages.isEmpty());
    QCOMPARE(closedCode(), code);
}

void TstWsLink::upgradeRefusals_data()
{
    QTest::addColumn<QString>("path");
    // The rows tell three ends apart: an HTTP error answer is Refused, an answer that breaks the
    // rules of the upgrade is Failed, and a connection lost before any verdict is HungUp.
    QTest::addColumn<WsLink::End>("end");
    QTest::addColumn<QString>("why");
    QTest::newRow("HTTP 400") << QStringLiteral("/refuse") << WsLink::End::Refused << QStringLiteral("HTTP 400");
    QTest::newRow("wrong accept") << QStringLiteral("/badaccept") << WsLink::End::Failed << QStringLiteral("Accept");
    QTest::newRow("extension not offered") << QStringLiteral("/extension") << WsLink::End::Failed << QStringLiteral("extension");
    QTest::newRow("hang-up during the upgrade") << QStringLiteral("/drop") << WsLink::End::HungUp << QString();
}

void TstWsLink::upgradeRefusals()
{
    QFETCH(QString, path);
    QFETCH(WsLink::End, end);
    QFETCH(QString, why);
    // The Latin-1 copy is a temporary that lives until the whole declaration has been evaluated,
    // so the pointer is good for as long as url() reads it.
    Probe p(url(path.toLatin1().constData()));
    QTRY_VERIFY_WITH_TIMEOUT(p.ended, 10000);
    QVERIFY(!p.opened);
    QCOMPARE(p.end, end);
    QVERIFY2(p.endWhy.contains(why), qPrintable(p.endWhy));
}

// Each message of a burst is answered from inside its callback and pushed at once, while the
// rest of the burst is still being read: nothing is lost, doubled or reordered either way.
void TstWsLink::writesFromInsideReading()
{
    constexpr int kBurst = 3000;
    Probe p(url("/ws"));
    QTRY_VERIFY_WITH_TIMEOUT(p.opened, 10000);
    // Only messages that begin with 'm' are answered, with the same number behind an 'r': m7 gives
    // r7. The send enters the link again while it is still delivering the burst.
    p.onMessage = [&p](const QByteArray &m) {
        if (m.startsWith('m'))
            p.send("r" + m.mid(1));
    };
    // The "replies" line is matched by type alone, without a link id, so whatever earlier tests
    // left in the queue is thrown away before the burst starts.
    m_server.takeLines();
    p.command({{QStringLiteral("cmd"), QStringLiteral("burst")}, {QStringLiteral("n"), kBurst}});
    QJsonObject replies;
    // The macro evaluates its expression again and again, so each try takes the lines that have
    // come since the last one. The result is kept outside the lambda because a line can be taken
    // only once.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
        for (const QByteArray &l : m_server.takeLines()) {
            const QJsonObject o = QJsonDocument::fromJson(l).object();
            if (o.value(QLatin1String("type")) == QLatin1String("replies"))
                replies = o;
        }
        return !replies.isEmpty();
    }()), 20000);
    QCOMPARE(replies.value(QLatin1String("n")).toInt(), kBurst);
    QVERIFY(replies.value(QLatin1String("inOrder")).toBool());
    QCOMPARE(int(p.messages.size()), kBurst);
    for (int i = 0; i < kBurst; ++i)
        QCOMPARE(p.messages.at(i).data, "m" + QByteArray::number(i));
    QVERIFY(!p.ended);
}

void TstWsLink::untrustedCertificateRefused()
{
    QSslConfiguration systemOnly = QSslConfiguration::defaultConfiguration();
    // This replaces the whole CA list, so the extra CA set for the process is not in it and the
    // server's chain has no trusted root.
    systemOnly.setCaCertificates(QSslConfiguration::systemCaCertificates());
    Probe p(url("/ws"), 1 << 24, systemOnly);
    QTRY_VERIFY_WITH_TIMEOUT(p.ended, 10000);
    QVERIFY(!p.opened);
    QCOMPARE(p.end, WsLink::End::Failed);
}

// A right 101 answer at one byte a second: the link ends on its own handshake time-out, long
// before the answer would be complete.
void TstWsLink::slowUpgradeAnswerTimesOut()
{
    // Probe opens its link in the constructor, which leaves no room to set the handshake time-out
    // first, so this test builds the link by hand.
    WsLink::Callbacks cb;
    bool ended = false;
    bool opened = false;
    // It starts at a value other than the expected one, so the comparison with Failed can pass
    // only if the callback has set it.
    WsLink::End end = WsLink::End::HungUp;
    QString why;
    cb.opened = [&] { opened = true; };
    cb.message = [](const QByteArray &, bool) {};
    cb.ended = [&](WsLink::End e, const QString &w) {
        ended = true;
        end = e;
        why = w;
    };
    QPointer<WsLink> link = new WsLink(std::move(cb), 1 << 20);
    link->setHandshakeTimeout(1500);
    QElapsedTimer clock;
    clock.start();
    link->open(url("/slow"), TlsTrust::configuration());
    QTRY_VERIFY_WITH_TIMEOUT(ended, 15000);
    QVERIFY(!opened);
    QCOMPARE(end, WsLink::End::Failed);
    QVERIFY2(why.contains(QLatin1String("did not finish")), qPrintable(why));
    // At one byte a second, 12 s bring about a dozen bytes, less than the status line of a 101
    // answer. An end within that time cannot come from a finished answer.
    QVERIFY2(clock.elapsed() < 12000, "ended by the time-out, not by the answer");
    // The callbacks refer to locals of this function, so the link is released and its queued
    // delete run before they go out of scope.
    if (link)
        link->release(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A message in 200 000 empty pieces, all at once: the link hands its thread back between
// passes of a bounded size, and the message still arrives whole.
void TstWsLink::floodOfEmptyFragmentsYields()
{
    Probe p(url("/ws"));
    QTRY_VERIFY_WITH_TIMEOUT(p.opened, 10000);
    int ticks = 0;
    QTimer ticker;
    // A timer with interval 0 fires each time the event loop gets a turn, so ticks counts how
    // often the thread was free during the flood.
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    p.command({{QStringLiteral("cmd"), QStringLiteral("flood")}, {QStringLiteral("n"), 200000}});
    QTRY_COMPARE_WITH_TIMEOUT(int(p.messages.size()), 1, 20000);
    ticker.stop();
    QCOMPARE(p.messages.first().data, QByteArray("ab"));
    // longestPass() is compared with both bounds. Empty pieces carry next to no payload, so here
    // the frame count is the bound that matters; a limit on bytes alone would hardly cut the flood
    // up.
    QVERIFY2(p.link->longestPass().frames <= WsLink::kFramesPerPass, qPrintable(QString::number(p.link->longestPass().frames)));
    QVERIFY(p.link->longestPass().bytes <= WsLink::kBytesPerPass);
    // The thread ran other work between the passes.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QVERIFY(!p.ended);
}

QTEST_GUILESS_MAIN(TstWsLink)
#include "tst_ws_link.moc"
