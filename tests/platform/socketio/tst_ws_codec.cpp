// The WebSocket wire byte by byte: what the reader makes of server frames (whole, and fed one
// byte at a time, as TLS records may cut them anywhere), the faults it must stop at, our
// masked frames, UTF-8 checking, and the upgrade request and its answer.
#include "platform/socketio/WsCodec.h"

#include <QTest>

using namespace ws;

namespace {

// A server frame (unmasked unless asked). `lengthForm`: 0 shortest, 16 or 64 to force one.
QByteArray frame(quint8 op, const QByteArray &payload, bool fin = true, quint8 rsv = 0, bool masked = false, int lengthForm = 0)
{
    QByteArray f;
    // The first byte is the final flag in the top bit, the reserved bits as given, and the opcode
    // in the low four. `rsv` has to arrive already in place: 0x40 with a final text frame gives
    // 0xC1.
    f.append(char((fin ? 0x80 : 0) | rsv | op));
    const quint8 maskBit = masked ? 0x80 : 0;
    const qsizetype n = payload.size();
    // A forced form skips this branch, which is how a row builds a length that is valid but not
    // the shortest. A length forced into 16 bits must fit them, since only the two low bytes are
    // written.
    if (lengthForm == 0 && n < 126) {
        f.append(char(maskBit | n));
    } else if (lengthForm == 16 || (lengthForm == 0 && n <= 0xFFFF)) {
        // Lengths go high byte first: 300 is 0x012C, so the bytes are 126, 01, 2C.
        f.append(char(maskBit | 126)).append(char(n >> 8)).append(char(n & 0xFF));
    } else {
        f.append(char(maskBit | 127));
        // Eight bytes, highest first: 70000 is 0x11170 and goes out as 00 00 00 00 00 01 11 70.
        for (int shift = 56; shift >= 0; shift -= 8)
            f.append(char((quint64(n) >> shift) & 0xFF));
    }
    if (masked)
        f.append(QByteArray(4, '\0')); // a zero key leaves the payload as it is
    return f + payload;
}

// Turns each event into one line, so a whole stream compares as a string list and a failure prints
// readably. Binary payloads appear as hex, and a fault shows its code alone.
QString describe(const Incoming &in)
{
    switch (in.kind) {
    case Incoming::Kind::None:
        return QStringLiteral("none");
    case Incoming::Kind::Message:
        return (in.binary ? QStringLiteral("binary ") + QString::fromLatin1(in.data.toHex()) : QStringLiteral("text ") + QString::fromUtf8(in.data));
    case Incoming::Kind::Ping:
        return QStringLiteral("ping ") + QString::fromUtf8(in.data);
    case Incoming::Kind::Pong:
        return QStringLiteral("pong ") + QString::fromUtf8(in.data);
    case Incoming::Kind::Close:
        return QStringLiteral("close %1 %2").arg(in.code).arg(QString::fromUtf8(in.data));
    case Incoming::Kind::Fault:
        return QStringLiteral("fault %1").arg(in.code);
    }
    // The switch has no default, so the compiler can warn when a kind is added; this return serves
    // only a value outside the enumerators.
    return {};
}

// Everything the reader hands out for `bytes` fed in pieces of `step` bytes (0: all at once),
// up to and including a fault.
QStringList readAll(const QByteArray &bytes, qsizetype step, qsizetype max)
{
    Reader r(max);
    QStringList out;
    qsizetype at = 0;
    while (at < bytes.size()) {
        // Step 0 takes everything in one round. Otherwise the last piece is cut to what is left,
        // so the copy never runs past the input.
        const qsizetype n = step == 0 ? bytes.size() : qMin(step, bytes.size() - at);
        // The bytes are written straight into the reader's own buffer: reserve gives the room, and
        // commit says how much of it was filled. The pointer is used at once, before any other
        // call on the reader.
        char *dst = r.reserve(n);
        std::memcpy(dst, bytes.constData() + at, size_t(n));
        r.commit(n);
        at += n;
        // One piece may finish several frames or none, so the reader is drained until it says None
        // before more bytes go in.
        for (Incoming in = r.next(); in.kind != Incoming::Kind::None; in = r.next()) {
            out.append(describe(in));
            // After a fault a well-formed frame is added and the reader asked once more. Every
            // expected list that ends in a fault therefore names it twice.
            if (in.kind == Incoming::Kind::Fault) {
                // A broken stream stays broken, whatever comes after.
                r.append(frame(0x1, "more"));
                out.append(describe(r.next()));
                return out;
            }
        }
    }
    return out;
}

// The status code comes first, high byte before low, then the reason text: 4001 is 0x0FA1, so
// "bye" follows the bytes 0F A1.
QByteArray closeBody(quint16 code, const QByteArray &reason = {})
{
    QByteArray b;
    b.append(char(code >> 8)).append(char(code & 0xFF));
    return b + reason;
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data is not a test
// itself: it fills the table whose rows the slot of the same name then runs through.
class TstWsCodec : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void reader_data();
    void reader();
    void oversizedRefusedBeforeItsBytes();
    void maskedFrames_data();
    void maskedFrames();
    void utf8_data();
    void utf8();
    void upgradeRequest();
    void upgradeAnswer_data();
    void upgradeAnswer();
};

void TstWsCodec::reader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("max");
    QTest::addColumn<QStringList>("expected");
    // Far above the largest payload that uses it (70000 bytes), so the limit cannot be what stops
    // those rows.
    const qsizetype big = 1 << 20;
    const QByteArray ja = QStringLiteral("ベア").toUtf8(); // E3 83 99 E3 82 A2
    // A literal turned into a QByteArray ends at its first zero byte. Payloads that hold zeros
    // need an explicit size, as in the 64-bit row below.
    QTest::newRow("text and binary") << frame(0x1, "hello") + frame(0x2, "\x01\x02") << big
                                     << QStringList{QStringLiteral("text hello"), QStringLiteral("binary 0102")};
    QTest::newRow("16-bit length") << frame(0x1, QByteArray(300, 'a')) << big
                                   << QStringList{QStringLiteral("text ") + QString(300, QLatin1Char('a'))};
    // 70000 is past 65535, so the shortest form is the 64-bit one. Each zero byte prints as two
    // hex digits, hence 140000 characters.
    QTest::newRow("64-bit length") << frame(0x2, QByteArray(70000, '\0')) << big
                                   << QStringList{QStringLiteral("binary ") + QString(140000, QLatin1Char('0'))};
    // The six bytes are cut as E3 83, then 99 E3 82, then A2, so both cuts fall inside a character
    // and no piece is valid UTF-8 alone. The ping and pong are expected before the text because
    // control frames are handed out as they come, while the message waits for its final piece.
    QTest::newRow("fragments with a ping and a pong between, a character split")
        << frame(0x1, ja.left(2), false) + frame(0x9, "p1") + frame(0x0, ja.mid(2, 3), false) + frame(0xA, "q")
               + frame(0x0, ja.mid(5), true)
        << big << QStringList{QStringLiteral("ping p1"), QStringLiteral("pong q"), QStringLiteral("text ベア")};
    QTest::newRow("close with code and reason") << frame(0x8, closeBody(4001, "bye")) << big
                                                << QStringList{QStringLiteral("close 4001 bye")};
    // With no body there is no code to read, and the reader reports 0. The trailing space is where
    // describe puts the empty reason.
    QTest::newRow("close without a body") << frame(0x8, {}) << big << QStringList{QStringLiteral("close 0 ")};
    QTest::newRow("empty text") << frame(0x1, {}) << big << QStringList{QStringLiteral("text ")};

    // The first entry is the fault itself, the second what readAll gets when it asks again after a
    // good frame.
    const QStringList protocol{QStringLiteral("fault 1002"), QStringLiteral("fault 1002")};
    QTest::newRow("reserved bit") << frame(0x1, "x", true, 0x40) << big << protocol;
    QTest::newRow("masked by the server") << frame(0x1, "x", true, 0, true) << big << protocol;
    // The length 1 is sent as 126, 00, 01. The protocol demands the shortest form, so a length
    // that could be read perfectly well is still a fault.
    QTest::newRow("16-bit form for a short length") << frame(0x1, "x", true, 0, false, 16) << big << protocol;
    QTest::newRow("64-bit form for a 16-bit length") << frame(0x1, QByteArray(300, 'a'), true, 0, false, 64) << big << protocol;
    QTest::newRow("fragmented ping") << frame(0x9, "p", false) << big << protocol;
    // Control frames may carry at most 125 bytes; 126 is the first length that breaks the rule,
    // and the first to need the 16-bit form.
    QTest::newRow("ping over 125 bytes") << frame(0x9, QByteArray(126, 'p')) << big << protocol;
    QTest::newRow("continuation without a start") << frame(0x0, "x") << big << protocol;
    // The first frame leaves its message open, so only a continuation or a control frame may
    // follow. A second text opcode is a fault even though the frame is well formed.
    QTest::newRow("new message inside a fragmented one") << frame(0x1, "a", false) + frame(0x1, "b") << big << protocol;
    QTest::newRow("unknown opcode") << frame(0x3, "x") << big << protocol;
    // A close body is either empty or at least two bytes long, because the code takes two.
    QTest::newRow("close with a one-byte body") << frame(0x8, "\x03") << big << protocol;
    // 1005 stands for "no code was received" and exists for local reporting only, so it is a fault
    // on the wire.
    QTest::newRow("close with a code that may not be sent") << frame(0x8, closeBody(1005)) << big << protocol;
    // What came whole before the fault is still handed out, then the two faults.
    QTest::newRow("good message, then a fault") << frame(0x1, "ok") + frame(0x1, "x", true, 0x10) << big
                                                << QStringList{QStringLiteral("text ok")} + protocol;

    const QStringList payload{QStringLiteral("fault 1007"), QStringLiteral("fault 1007")};
    QTest::newRow("text that is not UTF-8") << frame(0x1, "\xC0\x80") << big << payload;
    // The message ends after E3 83 with a character still open. The last frame adds no bytes, so
    // the check has to happen at the end of the message and not just when data arrives.
    QTest::newRow("fragments that end mid-character") << frame(0x1, ja.left(2), false) + frame(0x0, {}, true) << big << payload;
    QTest::newRow("close reason that is not UTF-8") << frame(0x8, closeBody(1000, "\xFF")) << big << payload;

    const QStringList tooBig{QStringLiteral("fault 1009"), QStringLiteral("fault 1009")};
    QTest::newRow("message over the limit") << frame(0x2, QByteArray(101, 'a')) << qsizetype(100) << tooBig;
    // Each piece is under the limit, but 60 + 41 = 101 is not: the limit counts the message as
    // joined. With the row below it fixes the edge, 100 accepted and 101 refused.
    QTest::newRow("fragments over the limit together") << frame(0x2, QByteArray(60, 'a'), false) + frame(0x0, QByteArray(41, 'a'))
                                                       << qsizetype(100) << tooBig;
    QTest::newRow("message at the limit") << frame(0x2, QByteArray(100, 'a')) << qsizetype(100)
                                          << QStringList{QStringLiteral("binary ") + QString::fromLatin1(QByteArray(100, 'a').toHex())};
}

// Whatever the cut, the same messages in the same order.
void TstWsCodec::reader()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, max);
    QFETCH(QStringList, expected);
    // Whole input tests several frames in one buffer. Single bytes cut every header and payload,
    // and sevens give pieces that can hold the end of one frame and the start of the next.
    QCOMPARE(readAll(bytes, 0, max), expected);
    QCOMPARE(readAll(bytes, 1, max), expected);
    QCOMPARE(readAll(bytes, 7, max), expected);
}

// A peer cannot make the reader hold a message larger than the limit: its header alone is
// refused.
void TstWsCodec::oversizedRefusedBeforeItsBytes()
{
    Reader r(1024);
    // A length of 1 << 20 needs the 64-bit form, so the header is 2 + 8 = 10 bytes and left(10)
    // keeps it without a single payload byte.
    r.append(frame(0x2, QByteArray(1 << 20, 'a')).left(10));
    QCOMPARE(describe(r.next()), QStringLiteral("fault 1009"));
    // After the fault nothing is kept, not even the header.
    QVERIFY(r.buffered() == 0);
}

void TstWsCodec::maskedFrames_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("headerBytes");
    // The header is two bytes, the longer length if there is one, and the four-byte key: 2 + 4 =
    // 6, 2 + 2 + 4 = 8, 2 + 8 + 4 = 14. The sizes stand on both sides of each change of form.
    for (const auto &[size, header] : std::initializer_list<std::pair<int, int>>{{0, 6}, {7, 6}, {125, 6}, {126, 8}, {65535, 8}, {65536, 14}})
        QTest::addRow("%d bytes", size) << size << header;
}

// Our frames: final, masked with the key given, the right length form, and the payload back
// when unmasked.
void TstWsCodec::maskedFrames()
{
    QFETCH(int, size);
    QFETCH(int, headerBytes);
    QByteArray payload(size, Qt::Uninitialized);
    // The pattern repeats only after 256 bytes, not every four like the key, so a key applied at
    // the wrong offset shows up.
    for (int i = 0; i < size; ++i)
        payload[i] = char(i * 13 + 1);
    const quint32 mask = 0xA1B2C3D4;
    // The text already there proves that the frame is appended and earlier output left alone;
    // mid(6) then takes it off.
    QByteArray out("prefix");
    appendFrame(out, Opcode::Binary, payload.constData(), payload.size(), mask);
    QVERIFY(out.startsWith("prefix"));
    const QByteArray f = out.mid(6);
    QCOMPARE(f.size(), headerBytes + size);
    // 0x80 for final plus opcode 2 for binary, with no reserved bit set.
    QCOMPARE(uchar(f[0]), uchar(0x82));
    QVERIFY(uchar(f[1]) & 0x80);
    // The key is the last four bytes of the header, whatever the length form, and is written
    // highest byte first.
    const QByteArray key = f.mid(headerBytes - 4, 4);
    QCOMPARE(key, QByteArray::fromHex("A1B2C3D4"));
    // XOR with the same key byte undoes the masking, each index taking key byte i % 4 counted from
    // the start of the payload.
    QByteArray unmasked = f.mid(headerBytes);
    for (int i = 0; i < unmasked.size(); ++i)
        unmasked[i] = char(unmasked[i] ^ key[i % 4]);
    QCOMPARE(unmasked, payload);
    // An empty payload is equal to itself masked, so the check is left out for size 0. No key byte
    // is zero, so any other payload must differ.
    if (size > 0)
        QVERIFY(f.mid(headerBytes) != payload);
}

void TstWsCodec::utf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("valid");
    QTest::newRow("ASCII") << QByteArray("{\"seq\":1,\"text\":\"yyyy\"}") << true;
    QTest::newRow("two, three and four bytes") << QByteArray("\xC3\xA9 \xE3\x83\x99 \xF0\x9F\x8E\xAE") << true;
    QTest::newRow("the largest code point") << QByteArray("\xF4\x8F\xBF\xBF") << true;
    // C0 80 would be code point 0 spread over two bytes. A value must use its shortest encoding,
    // so this is refused although the bit pattern fits.
    QTest::newRow("overlong two bytes") << QByteArray("\xC0\x80") << false;
    QTest::newRow("overlong three bytes") << QByteArray("\xE0\x80\xAF") << false;
    // ED A0 80 would decode to U+D800, which belongs to UTF-16 and has no place in UTF-8.
    QTest::newRow("a surrogate") << QByteArray("\xED\xA0\x80") << false;
    QTest::newRow("past U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << false;
    QTest::newRow("cut short at the end") << QByteArray("abc\xE3\x83") << false;
    QTest::newRow("a stray continuation byte") << QByteArray("ab\x80") << false;
    // The bad byte stands right after sixteen plain ones, where a check that takes ASCII in blocks
    // would have to go back to single bytes. The next row puts a valid character at the same
    // place.
    QTest::newRow("a bad byte after sixteen ASCII") << QByteArray("0123456789abcdef\xFF" "gh") << false;
    QTest::newRow("a good character after sixteen ASCII") << QByteArray("0123456789abcdef\xE3\x83\x99" "gh") << true;
}

void TstWsCodec::utf8()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, valid);
    QCOMPARE(isValidUtf8(bytes.constData(), bytes.size()), valid);
}

void TstWsCodec::upgradeRequest()
{
    const QByteArray key = "dGhlIHNhbXBsZSBub25jZQ==";
    // The ws:: is needed: inside the class the test method of the same name hides the free
    // function. The token's %2B must go out still escaped, since a bare plus is often read as a
    // space in a query.
    const QByteArray r = ws::upgradeRequest(QUrl(QStringLiteral("wss://127.0.0.1:8443/socketio/?EIO=3&token=a%2Bb")), key);
    QVERIFY2(r.startsWith("GET /socketio/?EIO=3&token=a%2Bb HTTP/1.1\r\nHost: 127.0.0.1:8443\r\n"), r.constData());
    QVERIFY(r.contains("\r\nUpgrade: websocket\r\n"));
    QVERIFY(r.contains("\r\nConnection: Upgrade\r\n"));
    QVERIFY(r.contains("\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"));
    QVERIFY(r.contains("\r\nSec-WebSocket-Version: 13\r\n"));
    QVERIFY(r.endsWith("\r\n\r\n"));
    // Nothing is offered here, which is why an answer that names an extension is an error in the
    // rows further down.
    QVERIFY(!r.contains("Extensions"));
    // The default port is left out; an IPv6 host is bracketed; no path is "/".
    QVERIFY(ws::upgradeRequest(QUrl(QStringLiteral("wss://booth.example:443")), key).startsWith("GET / HTTP/1.1\r\nHost: booth.example\r\n"));
    QVERIFY(ws::upgradeRequest(QUrl(QStringLiteral("ws://[::1]:81/x")), key).startsWith("GET /x HTTP/1.1\r\nHost: [::1]:81\r\n"));
    // The example in the protocol's own text.
    QCOMPARE(acceptFor(key), QByteArray("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
}

void TstWsCodec::upgradeAnswer_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error"); // a word of the error; empty when accepted
    const QByteArray accept = "Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n";
    // The blank line that ends a head is missing on purpose, so that rows can add headers; each
    // must then close with its own \r\n.
    const QByteArray ok = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n";
    QTest::newRow("accepted") << ok + accept + "\r\n" << 101 << QString();
    QTest::newRow("header names in any case, tokens in a list")
        << QByteArray("HTTP/1.1 101 OK\r\nupgrade: WebSocket\r\nCONNECTION: keep-alive, Upgrade\r\nsec-websocket-accept: "
                      "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n\r\n")
        << 101 << QString();
    QTest::newRow("refused") << QByteArray("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n") << 400 << QStringLiteral("HTTP 400");
    // The status is still 101, so the status alone does not mean the upgrade was accepted.
    QTest::newRow("wrong accept") << ok + "Sec-WebSocket-Accept: AAAA\r\n\r\n" << 101 << QStringLiteral("Accept");
    QTest::newRow("no accept") << ok + "\r\n" << 101 << QStringLiteral("Accept");
    QTest::newRow("no upgrade header") << QByteArray("HTTP/1.1 101 OK\r\nConnection: Upgrade\r\n") + accept + "\r\n" << 101
                                       << QStringLiteral("upgrade");
    QTest::newRow("an extension not offered") << ok + accept + "Sec-WebSocket-Extensions: permessage-deflate\r\n\r\n" << 101
                                              << QStringLiteral("extension");
    // Without an HTTP status line the status is 0. The row still ends in a blank line, because
    // headEnd is checked on every head.
    QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH\r\n\r\n") << 0 << QStringLiteral("not HTTP");
}

void TstWsCodec::upgradeAnswer()
{
    QFETCH(QByteArray, head);
    QFETCH(int, status);
    QFETCH(QString, error);
    // The end is the offset just past the blank line, so bytes that came along behind it can be
    // treated as frames. With the last byte missing, the answer is -1: not complete yet.
    QCOMPARE(headEnd(head + "frames"), head.size());
    QCOMPARE(headEnd(head.left(head.size() - 1)), qsizetype(-1));
    const UpgradeAnswer a = checkUpgradeAnswer(head, "dGhlIHNhbXBsZSBub25jZQ==");
    QCOMPARE(a.status, status);
    if (error.isEmpty())
        QVERIFY2(a.accepted(), qPrintable(a.error));
    else
        QVERIFY2(a.error.contains(error, Qt::CaseInsensitive), qPrintable(a.error));
}

QTEST_GUILESS_MAIN(TstWsCodec)
#include "tst_ws_codec.moc"
