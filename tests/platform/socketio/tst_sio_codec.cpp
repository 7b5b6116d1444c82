// Byte-exact frames of both revisions, as real servers send and expect them, and the bad
// input the decoder must drop without harm.
#include "platform/socketio/SioBackoff.h"
#include "platform/socketio/SioCodec.h"
#include "platform/socketio/SocketIoClient.h"

#include <QJsonDocument>
#include <QTest>

using namespace sio;

// Checks the Socket.IO codec byte for byte in both directions, then the open-packet parser, the
// decoder's size limits, the retry delay and the client's URL building and emit checks. Qt Test
// pairs each slot with the slot of the same name plus _data, runs it once per row, and QFETCH
// looks columns up by name and type, so both sides must change together. Encoding runs from
// encodeEventArray, which collects attachments, to encodeMessage, which yields the frames.
// Decoding pushes a row's frames through one Decoder in order and judges the last outcome. The
// metatype declarations let the codec's own types travel as table columns.
Q_DECLARE_METATYPE(sio::Frame)
Q_DECLARE_METATYPE(sio::Revision)
Q_DECLARE_METATYPE(sio::SioPacket)
Q_DECLARE_METATYPE(QList<sio::Frame>)
Q_DECLARE_METATYPE(QList<sio::Arg>)

namespace {
// Reads up to the first NUL, so a text frame built here cannot hold a zero byte; binary data with
// zeros goes through bin() with an explicit length.
Frame text(const char *s) { return {QByteArray(s), false}; }
Frame bin(const QByteArray &b) { return {b, true}; }
// QJsonDocument holds an array or object at its top level, so a bare value is wrapped in a
// one-element array and the two brackets are cut off again: 123 becomes [123], then 123. Object
// keys come out sorted, which expected strings must follow.
QByteArray json(const QJsonValue &v)
{
    // Inside a QJsonArray an undefined value turns into null, so a missing payload needs its own
    // word to stay distinct from a real null.
    if (v.isUndefined())
        return "undefined";
    const QByteArray w = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return w.mid(1, w.size() - 2);
}
// An id of -1 stands for no ack id. The attachment count is left alone, so a caller building a
// binary packet has to set it.
SioPacket packet(SioType t, const QString &nsp = QStringLiteral("/"), qint64 id = -1)
{
    SioPacket p;
    p.type = t;
    p.nsp = nsp;
    p.id = id;
    return p;
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order; the
// _data slots only fill tables and are not tests themselves.
class TstSioCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void encodeEvents_data();
    void encodeEvents();
    void encodeControl_data();
    void encodeControl();
    void decode_data();
    void decode();
    void openPacket_data();
    void openPacket();
    void malformedDoesNotWedge();
    void oversizedFrame();
    void backoff_data();
    void backoff();
    void endpoint();
};

// Events built through the emit path: ["name", args…] with attachments behind placeholders.
void TstSioCodec::encodeEvents_data()
{
    QTest::addColumn<Revision>("rev");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<Arg>>("args");
    QTest::addColumn<qint64>("ackId");
    QTest::addColumn<QList<Frame>>("frames");

    // QJsonObject writes its keys sorted, and boothId already sorts before branch, so the expected
    // text matches whatever order is typed here.
    const QJsonObject obj{{QStringLiteral("boothId"), 12}, {QStringLiteral("branch"), QStringLiteral("a")}};
    // Frames without attachments are identical in both revisions, so each of these rows is added
    // twice, with the revision in its tag to keep tags distinct.
    for (Revision rev : {Revision::V3, Revision::V4}) {
        const char *r = rev == Revision::V3 ? "eio3" : "eio4";
        QTest::addRow("%s object", r) << rev << QStringLiteral("get_init") << QList<Arg>{obj} << qint64(-1)
                                     << QList<Frame>{text("42[\"get_init\",{\"boothId\":12,\"branch\":\"a\"}]")};
        QTest::addRow("%s string", r) << rev << QStringLiteral("data_info") << QList<Arg>{QStringLiteral("point")} << qint64(-1)
                                     << QList<Frame>{text("42[\"data_info\",\"point\"]")};
        QTest::addRow("%s number", r) << rev << QStringLiteral("point") << QList<Arg>{120} << qint64(-1)
                                     << QList<Frame>{text("42[\"point\",120]")};
        QTest::addRow("%s fraction", r) << rev << QStringLiteral("t") << QList<Arg>{1.5} << qint64(-1)
                                       << QList<Frame>{text("42[\"t\",1.5]")};
        QTest::addRow("%s no args", r) << rev << QStringLiteral("ping_me") << QList<Arg>{} << qint64(-1)
                                      << QList<Frame>{text("42[\"ping_me\"]")};
        // The ack id sits between the type digits and the array: 4 for message, 2 for event, 7 for
        // the id.
        QTest::addRow("%s with ack", r) << rev << QStringLiteral("name") << QList<Arg>{1} << qint64(7)
                                       << QList<Frame>{text("427[\"name\",1]")};
        // These keys are deliberately unsorted. Passing the text through QJsonObject would put
        // branch first, so the row fails if raw text is ever parsed and written again.
        QTest::addRow("%s raw keeps key order", r)
            << rev << QStringLiteral("play")
            << QList<Arg>{Arg::raw("{\"event\":\"reserve\",\"tickets\":[4,5],\"prizeId\":3,\"branch\":\"b\"}")} << qint64(-1)
            << QList<Frame>{text("42[\"play\",{\"event\":\"reserve\",\"tickets\":[4,5],\"prizeId\":3,\"branch\":\"b\"}]")};
        QTest::addRow("%s unicode", r) << rev << QStringLiteral("alert") << QList<Arg>{QStringLiteral("\u30e1\u30f3\u30c6")} << qint64(-1)
                                      << QList<Frame>{text("42[\"alert\",\"\xe3\x83\xa1\xe3\x83\xb3\xe3\x83\x86\"]")};
    }
    // In 451- the digits are message, binary event and one attachment. The older revision puts a
    // 0x04 type byte before each attachment. The literal is split because a hex escape swallows
    // following hex digits, so "\x04abc" would not mean 0x04 followed by abc.
    QTest::newRow("eio3 binary") << Revision::V3 << QStringLiteral("buf") << QList<Arg>{Arg::binary("abc")} << qint64(-1)
                                 << QList<Frame>{text("451-[\"buf\",{\"_placeholder\":true,\"num\":0}]"), bin(QByteArray("\x04" "abc"))};
    // The newer revision sends the attachment bare; the text frame is the same as above.
    QTest::newRow("eio4 binary") << Revision::V4 << QStringLiteral("buf") << QList<Arg>{Arg::binary("abc")} << qint64(-1)
                                 << QList<Frame>{text("451-[\"buf\",{\"_placeholder\":true,\"num\":0}]"), bin("abc")};
    // Placeholders are numbered by attachment, not by argument position: the string in between
    // takes no number, so the third argument gets num 1. In 452-3 the 2 is the count and the 3 the
    // ack id. An empty attachment still produces a frame, holding just the prefix byte.
    QTest::newRow("eio3 two binaries and json") << Revision::V3 << QStringLiteral("b2")
        << QList<Arg>{Arg::binary(QByteArray("\x00\x01", 2)), QStringLiteral("x"), Arg::binary("")} << qint64(3)
        << QList<Frame>{text("452-3[\"b2\",{\"_placeholder\":true,\"num\":0},\"x\",{\"_placeholder\":true,\"num\":1}]"),
                        bin(QByteArray("\x04\x00\x01", 3)), bin(QByteArray("\x04"))};
}

void TstSioCodec::encodeEvents()
{
    QFETCH(Revision, rev);
    QFETCH(QString, name);
    QFETCH(QList<Arg>, args);
    QFETCH(qint64, ackId);
    QFETCH(QList<Frame>, frames);
    QList<QByteArray> attachments;
    // The body comes back only if the event could be encoded, so it is verified before it is
    // dereferenced below. Attachments are collected in placeholder order.
    const auto body = encodeEventArray(name, args, &attachments);
    QVERIFY(body);
    // The packet type depends on what encodeEventArray collected: one attachment is enough to turn
    // an event into a binary event, and the count set next has to agree with the list for the
    // header to be right.
    SioPacket p = packet(attachments.isEmpty() ? SioType::Event : SioType::BinaryEvent, QStringLiteral("/"), ackId);
    p.attachments = int(attachments.size());
    p.json = *body;
    const QList<Frame> got = encodeMessage(rev, p, attachments);
    // QCOMPARE leaves the method on a mismatch, so the loop can index both lists with one counter.
    QCOMPARE(got.size(), frames.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].binary, frames[i].binary);
        QCOMPARE(got[i].bytes, frames[i].bytes);
    }
}

void TstSioCodec::encodeControl_data()
{
    QTest::addColumn<Revision>("rev");
    QTest::addColumn<SioPacket>("packet");
    QTest::addColumn<QByteArray>("frame");
    // A payload can be given as a JSON value in data, as the join packets do, or as ready-made
    // bytes in json, as the ack does.
    SioPacket authJoin = packet(SioType::Connect);
    authJoin.data = QJsonObject{{QStringLiteral("token"), QStringLiteral("t")}};
    SioPacket nspJoin = authJoin;
    nspJoin.nsp = QStringLiteral("/admin");
    SioPacket ack = packet(SioType::Ack, QStringLiteral("/"), 1);
    ack.json = "[\"ok\"]";
    // The root namespace is left out of the frame, so a plain join is just the two type digits.
    QTest::newRow("join /") << Revision::V4 << packet(SioType::Connect) << QByteArray("40");
    QTest::newRow("join with auth") << Revision::V4 << authJoin << QByteArray("40{\"token\":\"t\"}");
    // Any other namespace is written after the type digits and closed by a comma, which separates
    // it from the payload.
    QTest::newRow("join namespace with auth") << Revision::V4 << nspJoin << QByteArray("40/admin,{\"token\":\"t\"}");
    // The query travels as part of the namespace and is not decoded: %2B must stay as it is, since
    // a bare plus could be read as a space. The comma is there even with no payload behind it.
    QTest::newRow("eio3 join namespace with query") << Revision::V3 << packet(SioType::Connect, QStringLiteral("/admin?token=a%2Bb"))
                                                    << QByteArray("40/admin?token=a%2Bb,");
    QTest::newRow("leave /") << Revision::V3 << packet(SioType::Disconnect) << QByteArray("41");
    QTest::newRow("leave namespace") << Revision::V4 << packet(SioType::Disconnect, QStringLiteral("/admin")) << QByteArray("41/admin,");
    QTest::newRow("ack") << Revision::V3 << ack << QByteArray("431[\"ok\"]");
}

void TstSioCodec::encodeControl()
{
    QFETCH(Revision, rev);
    // This local hides the packet() helper for the rest of the method.
    QFETCH(SioPacket, packet);
    QFETCH(QByteArray, frame);
    // A packet without attachments must give exactly one text frame.
    const QList<Frame> got = encodeMessage(rev, packet);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0].bytes, frame);
    QVERIFY(!got[0].binary);
    // Engine.IO heartbeat and close are single digits in both revisions.
    QCOMPARE(encodeEio(rev, {EioType::Ping, {}, false}).bytes, QByteArray("2"));
    QCOMPARE(encodeEio(rev, {EioType::Pong, {}, false}).bytes, QByteArray("3"));
    QCOMPARE(encodeEio(rev, {EioType::Close, {}, false}).bytes, QByteArray("1"));
    // Data follows the type digit directly, with no separator.
    QCOMPARE(encodeEio(rev, {EioType::Pong, "probe", false}).bytes, QByteArray("3probe"));
}

// Frames in, the last frame's outcome checked. kind: P pending, E engine, S socket, D dropped.
void TstSioCodec::decode_data()
{
    QTest::addColumn<Revision>("rev");
    QTest::addColumn<QList<Frame>>("frames");
    QTest::addColumn<QChar>("kind");
    QTest::addColumn<int>("type");      // Engine.IO or Socket.IO type of the last outcome
    QTest::addColumn<QString>("nsp");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QByteArray>("data"); // the payload as compact JSON
    QTest::addColumn<QByteArrayList>("attachments");

    const QByteArrayList none;
    // Engine.IO and Socket.IO types share one int column, so enum values are converted before they
    // are stored.
    auto S = [](SioType t) { return int(t); };
    for (Revision rev : {Revision::V3, Revision::V4}) {
        const char *r = rev == Revision::V3 ? "eio3" : "eio4";
        // Attachments in the shared rows start with this, which is empty for the newer revision,
        // so one row text serves both while the expected attachment bytes stay the same.
        const QByteArray pfx = rev == Revision::V3 ? QByteArray("\x04") : QByteArray();
        // Engine payloads are compared as raw bytes, so key order is kept here. The namespace and
        // id are fillers that the E branch of decode() does not look at.
        QTest::addRow("%s open", r) << rev << QList<Frame>{text("0{\"sid\":\"s1\",\"upgrades\":[],\"pingInterval\":25000,\"pingTimeout\":20000}")}
                                   << QChar(u'E') << int(EioType::Open) << QString() << qint64(-1)
                                   << QByteArray("{\"sid\":\"s1\",\"upgrades\":[],\"pingInterval\":25000,\"pingTimeout\":20000}") << none;
        QTest::addRow("%s ping", r) << rev << QList<Frame>{text("2")} << QChar(u'E') << int(EioType::Ping) << QString() << qint64(-1) << QByteArray() << none;
        QTest::addRow("%s pong", r) << rev << QList<Frame>{text("3")} << QChar(u'E') << int(EioType::Pong) << QString() << qint64(-1) << QByteArray() << none;
        QTest::addRow("%s close", r) << rev << QList<Frame>{text("1")} << QChar(u'E') << int(EioType::Close) << QString() << qint64(-1) << QByteArray() << none;
        // The word undefined is what json() gives for an absent payload, so this row also tells no
        // payload from null.
        QTest::addRow("%s connect", r) << rev << QList<Frame>{text("40")} << QChar(u'S') << S(SioType::Connect) << QStringLiteral("/") << qint64(-1) << QByteArray("undefined") << none;
        QTest::addRow("%s connect sid", r) << rev << QList<Frame>{text("40{\"sid\":\"x\"}")} << QChar(u'S') << S(SioType::Connect) << QStringLiteral("/") << qint64(-1) << QByteArray("{\"sid\":\"x\"}") << none;
        QTest::addRow("%s connect namespace", r) << rev << QList<Frame>{text("40/admin,")} << QChar(u'S') << S(SioType::Connect) << QStringLiteral("/admin") << qint64(-1) << QByteArray("undefined") << none;
        // Decoding cuts the query off, so the packet is matched by /admin alone, although encoding
        // keeps the query in the frame.
        QTest::addRow("%s connect namespace with query", r) << rev << QList<Frame>{text("40/admin?token=x,")} << QChar(u'S') << S(SioType::Connect) << QStringLiteral("/admin") << qint64(-1) << QByteArray("undefined") << none;
        QTest::addRow("%s server disconnect", r) << rev << QList<Frame>{text("41")} << QChar(u'S') << S(SioType::Disconnect) << QStringLiteral("/") << qint64(-1) << QByteArray("undefined") << none;
        QTest::addRow("%s refusal string", r) << rev << QList<Frame>{text("44/p,\"Not authorized\"")} << QChar(u'S') << S(SioType::ConnectError) << QStringLiteral("/p") << qint64(-1) << QByteArray("\"Not authorized\"") << none;
        // Expected keys are sorted, data before message, because the payload is parsed and written
        // again for the comparison.
        QTest::addRow("%s refusal object", r) << rev << QList<Frame>{text("44/p,{\"message\":\"Not authorized\",\"data\":{\"code\":42}}")} << QChar(u'S') << S(SioType::ConnectError) << QStringLiteral("/p") << qint64(-1) << QByteArray("{\"data\":{\"code\":42},\"message\":\"Not authorized\"}") << none;
        // Digits after a refusal are its payload, not an ack id: 44123 gives the value 123 and id
        // -1, whereas 421 in the ack row below gives id 1.
        QTest::addRow("%s refusal number", r) << rev << QList<Frame>{text("44123")} << QChar(u'S') << S(SioType::ConnectError) << QStringLiteral("/") << qint64(-1) << QByteArray("123") << none;
        QTest::addRow("%s event object", r) << rev << QList<Frame>{text("42[\"status\",{\"status\":\"error\",\"cameraNo\":2}]")} << QChar(u'S') << S(SioType::Event) << QStringLiteral("/") << qint64(-1) << QByteArray("[\"status\",{\"cameraNo\":2,\"status\":\"error\"}]") << none;
        QTest::addRow("%s event string", r) << rev << QList<Frame>{text("42[\"alert\",\"hi\"]")} << QChar(u'S') << S(SioType::Event) << QStringLiteral("/") << qint64(-1) << QByteArray("[\"alert\",\"hi\"]") << none;
        QTest::addRow("%s event number", r) << rev << QList<Frame>{text("42[\"entries\",3]")} << QChar(u'S') << S(SioType::Event) << QStringLiteral("/") << qint64(-1) << QByteArray("[\"entries\",3]") << none;
        QTest::addRow("%s event with ack id", r) << rev << QList<Frame>{text("421[\"q\",1]")} << QChar(u'S') << S(SioType::Event) << QStringLiteral("/") << qint64(1) << QByteArray("[\"q\",1]") << none;
        QTest::addRow("%s event in namespace", r) << rev << QList<Frame>{text("42/admin,5[\"q\"]")} << QChar(u'S') << S(SioType::Event) << QStringLiteral("/admin") << qint64(5) << QByteArray("[\"q\"]") << none;
        QTest::addRow("%s ack", r) << rev << QList<Frame>{text("431[\"ok\"]")} << QChar(u'S') << S(SioType::Ack) << QStringLiteral("/") << qint64(1) << QByteArray("[\"ok\"]") << none;
        // Only the pending state is checked here; the columns after the kind are fillers.
        QTest::addRow("%s binary pending", r) << rev << QList<Frame>{text("451-[\"stream-data\",{\"_placeholder\":true,\"num\":0}]")}
                                             << QChar(u'P') << 0 << QString() << qint64(-1) << QByteArray() << none;
        // The decoded event keeps its placeholder objects, and the bytes arrive separately with
        // any prefix removed. The explicit length keeps the leading zeros.
        QTest::addRow("%s binary event", r) << rev << QList<Frame>{text("451-[\"stream-data\",{\"_placeholder\":true,\"num\":0}]"), bin(pfx + QByteArray("\x00\x00\x01", 3))}
                                           << QChar(u'S') << S(SioType::BinaryEvent) << QStringLiteral("/") << qint64(-1)
                                           << QByteArray("[\"stream-data\",{\"_placeholder\":true,\"num\":0}]") << QByteArrayList{QByteArray("\x00\x00\x01", 3)};
        // Attachments are listed in order of arrival, not in the order placeholders appear: num 1
        // comes first in the JSON but means B, the second frame.
        QTest::addRow("%s binary nested out of order", r) << rev << QList<Frame>{text("452-[\"b\",{\"x\":[{\"_placeholder\":true,\"num\":1}]},{\"_placeholder\":true,\"num\":0}]"), bin(pfx + "A"), bin(pfx + "B")}
                                           << QChar(u'S') << S(SioType::BinaryEvent) << QStringLiteral("/") << qint64(-1)
                                           << QByteArray("[\"b\",{\"x\":[{\"_placeholder\":true,\"num\":1}]},{\"_placeholder\":true,\"num\":0}]") << QByteArrayList{"A", "B"};
        QTest::addRow("%s binary ack", r) << rev << QList<Frame>{text("461-9[{\"_placeholder\":true,\"num\":0}]"), bin(pfx + "z")}
                                         << QChar(u'S') << S(SioType::BinaryAck) << QStringLiteral("/") << qint64(9)
                                         << QByteArray("[{\"_placeholder\":true,\"num\":0}]") << QByteArrayList{"z"};
        // Malformed input.
        auto D = [&](const char *tag, QList<Frame> fr) {
            // The last frame has to be the one that is dropped; earlier frames in the list may be
            // accepted as pending.
            QTest::addRow("%s bad: %s", r, tag) << rev << fr << QChar(u'D') << 0 << QString() << qint64(-1) << QByteArray() << none;
        };
        D("empty frame", {text("")});
        D("unknown engine type", {text("9")});
        D("letter type", {text("b4AAEC")});
        D("empty message", {text("4")});
        D("unknown socket type", {text("47[\"a\"]")});
        D("event not an array", {text("42{\"a\":1}")});
        D("event name not a string", {text("42[1]")});
        D("event empty array", {text("42[]")});
        D("broken json", {text("42[\"a\",")});
        // The whole text has to be one value. Wrapped in brackets as json() does, ["a"],1 would
        // pass as a valid two-element array.
        D("trailing value", {text("42[\"a\"],1")});
        // Two brackets open and two close, so a mere count would accept this; the order is what
        // makes it invalid.
        D("bracket injection", {text("42[\"a\"]],[\"b\"")});
        // 0xd0 starts a two-byte sequence and must be followed by a continuation byte, which
        // another 0xd0 is not.
        D("namespace not UTF-8", {text("42/\xd0\xd0,[\"a\"]")});
        D("ack without id", {text("43[1]")});
        D("ack not an array", {text("431\"x\"")});
        // A join accepts no string payload, unlike a refusal, where a string is valid.
        D("connect payload a string", {text("40\"x\"")});
        D("binary without count", {text("45-[\"a\"]")});
        D("binary without dash", {text("451[\"a\"]")});
        // The count is well formed but far too large, so it is refused before any attachment is
        // awaited.
        D("too many attachments", {text("45999999-[\"a\"]")});
        // The count reads 12345678901, which is more than a 32-bit int can hold.
        D("count too long", {text("4512345678901-[\"a\"]")});
        // These 16 digits would still fit in a qint64, so the refusal is a bound on the id itself
        // and not just an overflow check.
        D("ack id too long", {text("421234567890123456[\"a\"]")});
        D("attachment without packet", {bin(pfx + "abc")});
        D("placeholder out of range", {text("451-[\"b\",{\"_placeholder\":true,\"num\":3}]"), bin(pfx + "x")});
        // The count of two is right, but both placeholders name attachment 0 and nothing refers to
        // attachment 1.
        D("placeholder repeated", {text("452-[\"b\",{\"_placeholder\":true,\"num\":0},{\"_placeholder\":true,\"num\":0}]"), bin(pfx + "x"), bin(pfx + "y")});
        // The mismatch shows up as a drop once the attachments are in; oversizedFrame() relies on
        // such a header still being reported as pending.
        D("fewer placeholders than attachments", {text("452-[\"b\",{\"_placeholder\":true,\"num\":0}]"), bin(pfx + "x"), bin(pfx + "y")});
        // Truncated to an integer, 0.5 would become 0, a valid index, so the fraction has to be
        // noticed first.
        D("placeholder not an integer", {text("451-[\"b\",{\"_placeholder\":true,\"num\":0.5}]"), bin(pfx + "x")});
        D("placeholder with extra keys", {text("451-[\"b\",{\"_placeholder\":true,\"num\":0,\"k\":1}]"), bin(pfx + "x")});
        // Placeholder numbers far outside any integer: checked before they are converted.
        D("placeholder 1e300", {text("451-[\"b\",{\"_placeholder\":true,\"num\":1e300}]"), bin(pfx + "x")});
        D("placeholder -1e300", {text("451-[\"b\",{\"_placeholder\":true,\"num\":-1e300}]"), bin(pfx + "x")});
        // This is 2^63, one more than the largest qint64; in C++, converting a double that is out
        // of range is undefined behaviour.
        D("placeholder just past 2^63", {text("451-[\"b\",{\"_placeholder\":true,\"num\":9223372036854775808}]"), bin(pfx + "x")});
        D("placeholder 2^64", {text("451-[\"b\",{\"_placeholder\":true,\"num\":18446744073709551616}]"), bin(pfx + "x")});
        // This is 2^32, whose low 32 bits are zero, so narrowing to int too early would turn it
        // into the valid index 0.
        D("placeholder past int range", {text("451-[\"b\",{\"_placeholder\":true,\"num\":4294967296}]"), bin(pfx + "x")});
        D("placeholder negative", {text("451-[\"b\",{\"_placeholder\":true,\"num\":-1}]"), bin(pfx + "x")});
        // A count of zero means no attachment will follow, so the packet is judged at once and its
        // placeholder has nothing to refer to.
        D("zero count with a placeholder", {text("450-[\"b\",{\"_placeholder\":true,\"num\":0}]")});
        // The first attachment completes the packet, so the second one finds nothing waiting and
        // is dropped.
        D("second attachment after completion", {text("451-[\"b\",{\"_placeholder\":true,\"num\":0}]"), bin(pfx + "x"), bin(pfx + "y")});
    }
    // The first byte is the letter a instead of 0x04. The newer revision would take the same bytes
    // as a valid attachment, so this row is not shared.
    QTest::newRow("eio3 bad: binary without the 4 prefix") << Revision::V3 << QList<Frame>{text("451-[\"b\",{\"_placeholder\":true,\"num\":0}]"), bin("abc")}
                                                          << QChar(u'D') << 0 << QString() << qint64(-1) << QByteArray() << QByteArrayList{};
    QTest::newRow("eio3 bad: empty binary frame") << Revision::V3 << QList<Frame>{bin("")}
                                                 << QChar(u'D') << 0 << QString() << qint64(-1) << QByteArray() << QByteArrayList{};
    // With no prefix in this revision, a frame of zero bytes is a complete, empty attachment.
    QTest::newRow("eio4 empty attachment") << Revision::V4 << QList<Frame>{text("451-[\"b\",{\"_placeholder\":true,\"num\":0}]"), bin("")}
                                          << QChar(u'S') << int(SioType::BinaryEvent) << QStringLiteral("/") << qint64(-1)
                                          << QByteArray("[\"b\",{\"_placeholder\":true,\"num\":0}]") << QByteArrayList{""};
    // A text frame where an attachment was due: the held packet is lost, the new one is read.
    QTest::newRow("eio3 text interrupts attachments") << Revision::V3 << QList<Frame>{text("451-[\"b\",{\"_placeholder\":true,\"num\":0}]"), text("42[\"next\"]")}
                                                     << QChar(u'S') << int(SioType::Event) << QStringLiteral("/") << qint64(-1)
                                                     << QByteArray("[\"next\"]") << QByteArrayList{};
}

void TstSioCodec::decode()
{
    QFETCH(Revision, rev);
    QFETCH(QList<Frame>, frames);
    QFETCH(QChar, kind);
    QFETCH(int, type);
    QFETCH(QString, nsp);
    QFETCH(qint64, id);
    QFETCH(QByteArray, data);
    QFETCH(QByteArrayList, attachments);
    Decoder d(rev);
    Incoming in;
    // Each outcome overwrites the one before, so a row can only state what its last frame leads
    // to.
    for (const Frame &f : frames)
        in = d.feed(f.bytes, f.binary);
    const char k = kind.toLatin1();
    switch (k) {
    case 'P':
        QCOMPARE(in.kind, Incoming::Kind::Pending);
        QVERIFY(d.waitingForAttachments());
        return;
    case 'D':
        QCOMPARE(in.kind, Incoming::Kind::Dropped);
        QVERIFY(!in.error.isEmpty());
        // A drop must not leave a half-collected packet behind, or the next attachment would be
        // added to it.
        QVERIFY(!d.waitingForAttachments());
        // Still usable afterwards.
        QCOMPARE(d.feed("42[\"after\"]", false).kind, Incoming::Kind::Socket);
        return;
    case 'E':
        QCOMPARE(in.kind, Incoming::Kind::Engine);
        QCOMPARE(int(in.engine.type), type);
        QCOMPARE(in.engine.data, data);
        return;
    // Every kind other than P, D and E lands here, S among them.
    default:
        QCOMPARE(in.kind, Incoming::Kind::Socket);
        QCOMPARE(int(in.socket.type), type);
        QCOMPARE(in.socket.nsp, nsp);
        QCOMPARE(in.socket.id, id);
        QCOMPARE(json(in.socket.data), data);
        QCOMPARE(QByteArrayList(in.attachments.begin(), in.attachments.end()), attachments);
        if (!attachments.isEmpty()) {
            // Every placeholder resolves to its own attachment.
            const QJsonArray arr = in.socket.data.toArray();
            // Only the last argument is resolved, so a row with attachments has to end in a
            // placeholder. The result is checked for presence, not content, and an empty
            // attachment must count as present too.
            const QJsonValue last = arr.last();
            const auto b = resolvePlaceholder(last, in.attachments);
            QVERIFY(b);
        }
    }
}

void TstSioCodec::openPacket_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<qint64>("maxPayload");
    QTest::newRow("socket.io 2.x") << QByteArray("{\"sid\":\"a\",\"upgrades\":[],\"pingInterval\":25000,\"pingTimeout\":5000}") << true << 25000 << 5000 << qint64(-1);
    QTest::newRow("socket.io 4.x") << QByteArray("{\"sid\":\"a\",\"upgrades\":[],\"pingInterval\":300,\"pingTimeout\":200,\"maxPayload\":1000000}") << true << 300 << 200 << qint64(1000000);
    // Times are clamped rather than refused: 1e300 becomes 3600000 ms, one hour, and -5 becomes 1.
    // A missing upgrades list is accepted, and a missing maxPayload reads as -1.
    QTest::newRow("absurd interval clamped") << QByteArray("{\"sid\":\"a\",\"pingInterval\":1e300,\"pingTimeout\":-5}") << true << 3600000 << 1 << qint64(-1);
    // Unlike the times, a maxPayload that is out of range, negative or fractional makes the whole
    // open packet invalid.
    QTest::newRow("maxPayload 1e300") << QByteArray("{\"sid\":\"a\",\"pingInterval\":1,\"pingTimeout\":1,\"maxPayload\":1e300}") << false << 0 << 0 << qint64(-1);
    QTest::newRow("maxPayload negative") << QByteArray("{\"sid\":\"a\",\"pingInterval\":1,\"pingTimeout\":1,\"maxPayload\":-1e300}") << false << 0 << 0 << qint64(-1);
    QTest::newRow("maxPayload a fraction") << QByteArray("{\"sid\":\"a\",\"pingInterval\":1,\"pingTimeout\":1,\"maxPayload\":0.5}") << false << 0 << 0 << qint64(-1);
    // JSON numbers are held as doubles here, and up to 2^53 a double represents every integer
    // exactly, so this value must come through unchanged.
    QTest::newRow("maxPayload 2^53") << QByteArray("{\"sid\":\"a\",\"pingInterval\":1,\"pingTimeout\":1,\"maxPayload\":9007199254740992}") << true << 1 << 1 << (qint64(1) << 53);
    QTest::newRow("no sid") << QByteArray("{\"pingInterval\":1,\"pingTimeout\":1}") << false << 0 << 0 << qint64(-1);
    // A number in quotes is not converted; it makes the packet invalid.
    QTest::newRow("interval a string") << QByteArray("{\"sid\":\"a\",\"pingInterval\":\"1\",\"pingTimeout\":1}") << false << 0 << 0 << qint64(-1);
    QTest::newRow("not json") << QByteArray("{\"sid\"") << false << 0 << 0 << qint64(-1);
    QTest::newRow("array") << QByteArray("[]") << false << 0 << 0 << qint64(-1);
}

void TstSioCodec::openPacket()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, ok);
    // Rows expected to fail stop after this check, so their interval, timeout and payload columns
    // are never compared.
    const auto info = parseOpen(data);
    QCOMPARE(info.has_value(), ok);
    if (!ok)
        return;
    QTEST(info->pingIntervalMs, "interval");
    QTEST(info->pingTimeoutMs, "timeout");
    QTEST(info->maxPayload, "maxPayload");
}

// A long run of bad frames mixed with good ones: every good one still comes out.
void TstSioCodec::malformedDoesNotWedge()
{
    // One decoder serves all 200 rounds, so any state a bad frame leaves behind would carry over
    // and lower the count.
    Decoder d(Revision::V3);
    int good = 0;
    // The first frame opens a packet that waits for an attachment, and the broken text after it
    // interrupts that wait. The rest are a wrong prefix byte, a missing count, an attachment
    // nobody awaits and an empty frame.
    const QList<Frame> noise{text("451-[\"b\",{\"_placeholder\":true,\"num\":0}]"), text("42[\"x\""), bin("\x05zz"),
                             text("45-"), bin(QByteArray("\x04", 1)), text("")};
    for (int i = 0; i < 200; ++i) {
        for (const Frame &f : noise)
            d.feed(f.bytes, f.binary);
        if (d.feed("42[\"ok\",1]", false).kind == Incoming::Kind::Socket)
            ++good;
    }
    QCOMPARE(good, 200);
}

void TstSioCodec::oversizedFrame()
{
    Limits l;
    // The sizes are chosen around this limit: the event with 35 x's is 45 bytes and too long, the
    // one with 20 is 30 and fits, and the header announcing three attachments is 39.
    l.maxFrameBytes = 40;
    l.maxPendingBinaryBytes = 50;
    Decoder d(Revision::V4, l);
    QCOMPARE(d.feed("42[\"a\",\"" + QByteArray(35, 'x') + "\"]", false).kind, Incoming::Kind::Dropped);
    QCOMPARE(d.feed("42[\"a\",\"" + QByteArray(20, 'x') + "\"]", false).kind, Incoming::Kind::Socket);
    // Attachments within the frame limit but over the total limit spoil their packet.
    QCOMPARE(d.feed("453-[\"b\",{\"_placeholder\":true,\"num\":0}]", false).kind, Incoming::Kind::Pending);
    QCOMPARE(d.feed(QByteArray(30, 'a'), true).kind, Incoming::Kind::Pending);
    // Each attachment fits the frame limit, but 30 + 30 exceeds the total of 50, so the packet is
    // dropped although a third attachment is still due.
    QCOMPARE(d.feed(QByteArray(30, 'b'), true).kind, Incoming::Kind::Dropped);
    QVERIFY(!d.waitingForAttachments());
    QCOMPARE(d.feed(QByteArray(30, 'c'), true).kind, Incoming::Kind::Dropped); // no packet waits for it
}

void TstSioCodec::backoff_data()
{
    QTest::addColumn<int>("attempt");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("random");
    QTest::addColumn<int>("expected");
    // base 1000 ms, cap 5000 ms (the client's defaults).
    QTest::newRow("first, mid draw") << 0 << 0.5 << 0.5 << 1000;
    // The results follow base × 2^attempt × (1 + factor × (2 × random − 1)), then the cap. A draw
    // of 0 gives 1000 × (1 − 0.5) = 500.
    QTest::newRow("first, low draw") << 0 << 0.5 << 0.0 << 500;
    QTest::newRow("first, high draw") << 0 << 0.5 << 0.999 << 1499;
    QTest::newRow("second doubles") << 1 << 0.0 << 0.3 << 2000;
    QTest::newRow("third") << 2 << 0.0 << 0.3 << 4000;
    QTest::newRow("capped") << 3 << 0.5 << 0.9 << 5000;
    // The cap comes after the random spread: 1000 × 32 × 0.5 = 16000 is cut to 5000. Capping first
    // would give 2500.
    QTest::newRow("cap holds with low draw") << 5 << 0.5 << 0.0 << 5000;
    // Doubling this many times exceeds any integer or double, yet the result must still be the
    // cap.
    QTest::newRow("no overflow far out") << 100000 << 0.5 << 0.999 << 5000;
    // A negative attempt counts as the first one, giving 1000 instead of a fraction of the base.
    QTest::newRow("negative attempt") << -3 << 0.0 << 0.5 << 1000;
    // A factor of 7 is treated as 1, so the lowest draw gives 1000 × (1 − 1) = 0; without the
    // clamp it would give −6000.
    QTest::newRow("factor above one clamped") << 0 << 7.0 << 0.0 << 0;
}

void TstSioCodec::backoff()
{
    QFETCH(int, attempt);
    QFETCH(double, factor);
    QFETCH(double, random);
    // The random draw is passed in as an argument, which makes each result repeatable.
    QTEST(backoffDelayMs(attempt, 1000, 5000, factor, random), "expected");
}

void TstSioCodec::endpoint()
{
    SocketIoOptions o;
    o.path = QStringLiteral("/socketio");
    // The query is set to show that endpoint() leaves it out: the expected URL has no query part.
    o.query = {{QStringLiteral("token"), QStringLiteral("secret")}};
    SocketIoClient c(QUrl(QStringLiteral("https://booth.example:8443")), o);
    // https turns into wss, the port is kept and a slash is added at the end of the path.
    QCOMPARE(c.endpoint().toString(), QStringLiteral("wss://booth.example:8443/socketio/"));
    // A path without a leading slash gets one, and http turns into ws.
    o.path = QStringLiteral("stream/3");
    SocketIoClient s(QUrl(QStringLiteral("http://127.0.0.1:9")), o);
    QCOMPARE(s.endpoint().toString(), QStringLiteral("ws://127.0.0.1:9/stream/3/"));
    QCOMPARE(c.state(), SocketIoClient::State::Idle);
    // Reserved names and invalid raw JSON never reach the queue.
    QVERIFY(!c.Emit(QStringLiteral("connect")));
    QVERIFY(!c.Emit(QStringLiteral("x"), {Arg::raw("{bad")}));
    QVERIFY(!c.Emit(QStringLiteral("x"), {Arg::raw("")}));
    // Valid raw JSON is accepted even though the client is still idle and has no connection.
    QVERIFY(c.Emit(QStringLiteral("x"), {Arg::raw("{\"a\":1}")}));
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TstSioCodec)
#include "tst_sio_codec.moc"
