/*
 * Builds and checks the client's half of a WebSocket conversation in memory, leaving the socket to
 * the caller. A connection starts with upgradeRequest(); headEnd() tells when the answer's head is
 * complete, and checkUpgradeAnswer() tests it against the key that was sent. From then on
 * appendFrame() produces outgoing frames, while Reader takes raw bytes through append() or
 * reserve() and commit(), and next() turns them into messages, control frames or a fault. Reader
 * keeps unread bytes, a half-built message and its fault between calls, so it serves one
 * connection until reset().
 */
#include "platform/socketio/WsCodec.h"

#include <limits>
#include <QCryptographicHash>
#include <QList>

#include <cstring>

namespace ws {

namespace {

// The top bit of each of eight bytes; a non-zero AND means at least one of them is not ASCII.
constexpr quint64 kHighBits = 0x8080808080808080ULL;

// Going through memcpy frees src and dst from alignment and gives the same bytes on either byte
// order. With mask 0x01020304 the first four bytes are XORed with 01, 02, 03 and 04, then the key
// starts over.
void xorMask(char *dst, const char *src, qsizetype n, quint32 mask)
{
    // The key repeats every four bytes; eight at a time with the key doubled.
    uchar key[4] = {uchar(mask >> 24), uchar(mask >> 16), uchar(mask >> 8), uchar(mask)};
    quint64 wide;
    uchar w[8] = {key[0], key[1], key[2], key[3], key[0], key[1], key[2], key[3]};
    std::memcpy(&wide, w, 8);
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 v;
        std::memcpy(&v, src + i, 8);
        v ^= wide;
        std::memcpy(dst + i, &v, 8);
    }
    // Here i is a multiple of eight, so i & 3 begins at key[0] again and the tail stays in step
    // with the wide loop.
    for (; i < n; ++i)
        dst[i] = char(uchar(src[i]) ^ key[i & 3]);
}

// Compares whole comma-separated items: "keep-alive, Upgrade" holds the token "upgrade",
// "upgrade-x" does not.
bool hasToken(const QByteArray &list, const char *token)
{
    for (const QByteArray &part : list.split(','))
        if (part.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

// Adds behind what `out` already holds, so several frames can be gathered for one write. `data`
// must not point into `out`, since the resize may move its storage.
void appendFrame(QByteArray &out, Opcode op, const char *data, qsizetype size, quint32 mask)
{
    // The longest head: two fixed bytes, eight of length and four of mask.
    uchar head[14];
    qsizetype h = 0;
    head[h++] = uchar(0x80 | quint8(op));
    if (size < 126) {
        // In this byte 0x80 is the mask bit, which a client has to set; the low seven bits carry
        // the length itself up to 125.
        head[h++] = uchar(0x80 | size);
    } else if (size <= 0xFFFF) {
        // 126 announces a 16-bit big-endian length: 300 bytes give FE 01 2C.
        head[h++] = 0x80 | 126;
        head[h++] = uchar(size >> 8);
        head[h++] = uchar(size);
    } else {
        // 127 announces a 64-bit big-endian length, used from 65536 bytes on.
        head[h++] = 0x80 | 127;
        for (int shift = 56; shift >= 0; shift -= 8)
            head[h++] = uchar(quint64(size) >> shift);
    }
    // The same byte order as the key in xorMask(); if the two differed, the server would unmask to
    // garbage.
    head[h++] = uchar(mask >> 24);
    head[h++] = uchar(mask >> 16);
    head[h++] = uchar(mask >> 8);
    head[h++] = uchar(mask);
    const qsizetype at = out.size();
    out.resize(at + h + size);
    std::memcpy(out.data() + at, head, size_t(h));
    xorMask(out.data() + at + h, data, size, mask);
}

QByteArray closePayload(quint16 code, const QByteArray &reason)
{
    QByteArray p;
    // Code 1000 becomes 03 E8. The reason is cut at 123 bytes because a control frame carries at
    // most 125 and the code takes two.
    p.append(char(code >> 8)).append(char(code & 0xFF)).append(reason.left(123));
    return p;
}

// Decodes each character and rejects stray or missing continuation bytes, overlong forms,
// surrogates and values past 0x10FFFF. Empty input is valid.
bool isValidUtf8(const char *s, qsizetype n)
{
    const auto *p = reinterpret_cast<const uchar *>(s);
    qsizetype i = 0;
    while (i < n) {
        // JSON is nearly all ASCII: skip it eight bytes at a time.
        while (i + 8 <= n) {
            quint64 v;
            std::memcpy(&v, p + i, 8);
            if (v & kHighBits)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const uchar c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        uint cp;
        // The smallest code point that needs this many bytes; anything below it is an overlong
        // form, such as C0 80 for zero.
        uint min;
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra and must lie inside the buffer, so a
        // character cut off at the end is invalid.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            const uchar cc = p[i + k];
            if ((cc & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

bool isSecure(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("wss") || scheme == QLatin1String("https");
}

QByteArray upgradeRequest(const QUrl &url, const QByteArray &key)
{
    // The encoded form is pure ASCII, so toLatin1() loses nothing. An empty path becomes "/"
    // because the request line needs a target.
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target.append('?').append(url.query(QUrl::FullyEncoded).toLatin1());
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    // A colon inside the host means an IPv6 literal, which needs brackets to keep it apart from
    // the port.
    if (host.contains(':'))
        host = '[' + host + ']';
    const int port = url.port(-1);
    // Only a port other than the scheme's default is named: wss with 8443 adds ":8443", wss with
    // 443 adds nothing.
    if (port != -1 && port != (isSecure(url) ? 443 : 80))
        host.append(':').append(QByteArray::number(port));
    QByteArray r;
    r.reserve(256 + target.size());
    r.append("GET ").append(target).append(" HTTP/1.1\r\nHost: ").append(host);
    r.append("\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: ").append(key);
    r.append("\r\nSec-WebSocket-Version: 13\r\n\r\n");
    return r;
}

QByteArray acceptFor(const QByteArray &key)
{
    // The fixed GUID comes from RFC 6455. The hash is taken over the base64 text of the key, not
    // its decoded bytes, and the raw digest is encoded, not its hex form.
    const QByteArray joined = key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    return QCryptographicHash::hash(joined, QCryptographicHash::Sha1).toBase64();
}

qsizetype headEnd(const QByteArray &buf)
{
    const qsizetype at = buf.indexOf("\r\n\r\n");
    return at < 0 ? -1 : at + 4;
}

// `key` must be the one sent in the request. A non-empty error means refusal, and status tells an
// HTTP refusal from an answer that could not be read, which leaves it 0.
UpgradeAnswer checkUpgradeAnswer(const QByteArray &head, const QByteArray &key)
{
    UpgradeAnswer a;
    const QList<QByteArray> lines = head.split('\n');
    // Splitting at LF leaves a CR on each line; trimming removes it here and for the headers
    // below.
    const QByteArray status = lines.value(0).trimmed();
    const QList<QByteArray> parts = status.split(' ');
    if (parts.size() < 2 || !parts.at(0).startsWith("HTTP/1.")) {
        a.error = QStringLiteral("the server's answer to the WebSocket upgrade is not HTTP");
        return a;
    }
    bool ok = false;
    a.status = parts.at(1).toInt(&ok);
    if (!ok) {
        a.status = 0;
        a.error = QStringLiteral("the server's answer to the WebSocket upgrade has no status");
        return a;
    }
    if (a.status != 101) {
        a.error = QStringLiteral("the server answered HTTP %1 instead of switching to WebSocket").arg(a.status);
        return a;
    }
    QByteArray upgrade, connection, accept, extensions, protocol;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "upgrade")
            upgrade = value;
        else if (name == "connection")
            connection += connection.isEmpty() ? value : "," + value;
        else if (name == "sec-websocket-accept")
            accept = value;
        else if (name == "sec-websocket-extensions")
            extensions += value;
        else if (name == "sec-websocket-protocol")
            protocol += value;
    }
    if (upgrade.compare("websocket", Qt::CaseInsensitive) != 0 || !hasToken(connection, "upgrade"))
        a.error = QStringLiteral("the server's 101 answer does not upgrade to WebSocket");
    else if (accept != acceptFor(key))
        a.error = QStringLiteral("the server's Sec-WebSocket-Accept does not match our key");
    else if (!extensions.isEmpty() || !protocol.isEmpty())
        a.error = QStringLiteral("the server chose an extension or subprotocol that was not offered");
    return a;
}

// The pointer holds only until the buffer changes again, so commit() has to follow before append()
// or next().
char *Reader::reserve(qsizetype n)
{
    m_reserved = m_buf.size();
    m_buf.resize(m_reserved + n);
    return m_buf.data() + m_reserved;
}

void Reader::commit(qsizetype n)
{
    // Cuts off the room that was not filled: with 10 bytes held, reserve(100) and commit(40) leave
    // 50, and commit(0) undoes the reservation.
    m_buf.resize(m_reserved + n);
}

void Reader::append(const QByteArray &bytes)
{
    m_buf.append(bytes);
}

void Reader::reset()
{
    m_buf.clear();
    m_pos = 0;
    m_message.clear();
    m_inMessage = false;
    m_fault = {};
}

// Stores the fault so that next() keeps returning it, and drops the held bytes, since frame
// boundaries can't be found again after a broken frame.
Incoming Reader::fault(quint16 code, const char *why)
{
    m_fault.kind = Incoming::Kind::Fault;
    m_fault.code = code;
    m_fault.error = QString::fromLatin1(why);
    m_buf.clear();
    m_pos = 0;
    m_message.clear();
    return m_fault;
}

Incoming Reader::next()
{
    int unlimited = std::numeric_limits<int>::max();
    return next(unlimited);
}

// Walks over complete frames from m_pos. A whole message or control frame is returned at once; a
// non-final piece is stored and the loop goes on. The budget is tested only after such a piece, so
// a finished message is still delivered when it used the last unit.
Incoming Reader::next(int &frameBudget)
{
    if (m_fault.kind == Incoming::Kind::Fault)
        return m_fault;
    for (;;) {
        const qsizetype avail = m_buf.size() - m_pos;
        const auto *p = reinterpret_cast<const uchar *>(m_buf.constData()) + m_pos;
        if (avail < 2)
            break;
        const bool fin = p[0] & 0x80;
        const quint8 op = p[0] & 0x0F;
        if (p[0] & 0x70)
            return fault(kProtocolError, "reserved bit set (no extension was agreed)");
        if (p[1] & 0x80)
            return fault(kProtocolError, "masked frame from the server");
        quint64 len = p[1] & 0x7F;
        qsizetype head = 2;
        if (len == 126) {
            // A head that is not complete yet leaves m_pos alone, so the next call parses the
            // frame again from its first byte.
            if (avail < 4)
                break;
            // 01 2C gives 300. A value under 126 would have fitted the short form and is refused.
            len = quint64(p[2]) << 8 | p[3];
            head = 4;
            if (len < 126)
                return fault(kProtocolError, "frame length not in its shortest form");
        } else if (len == 127) {
            if (avail < 10)
                break;
            len = 0;
            for (int k = 0; k < 8; ++k)
                len = len << 8 | p[2 + k];
            head = 10;
            if (len >> 63)
                return fault(kProtocolError, "frame length with its top bit set");
            if (len <= 0xFFFF)
                return fault(kProtocolError, "frame length not in its shortest form");
        }
        const bool control = op & 0x8;
        if (control && !fin)
            return fault(kProtocolError, "fragmented control frame");
        if (control && len > 125)
            return fault(kProtocolError, "control frame longer than 125 bytes");
        // Refused before its bytes are held: a peer cannot make us buffer more than the limit.
        if (!control && len + quint64(m_inMessage ? m_message.size() : 0) > quint64(m_max))
            return fault(kTooBig, "message larger than the limit");
        // From here on len fits in the held bytes, which makes the cast to qsizetype below
        // lossless.
        if (quint64(avail - head) < len)
            break;
        const char *payload = reinterpret_cast<const char *>(p) + head;
        const auto n = qsizetype(len);
        m_pos += head + n;
        --frameBudget;
        const bool spent = frameBudget <= 0;
        switch (Opcode(op)) {
        case Opcode::Text:
        case Opcode::Binary: {
            if (m_inMessage)
                return fault(kProtocolError, "new message before the last one was finished");
            const bool binary = Opcode(op) == Opcode::Binary;
            if (!fin) {
                m_inMessage = true;
                m_messageBinary = binary;
                m_message = QByteArray(payload, n);
                if (spent)
                    goto budgetSpent; // out of the loop, not only the switch
                continue;
            }
            if (!binary && !isValidUtf8(payload, n))
                return fault(kInvalidPayload, "text message is not UTF-8");
            Incoming in;
            in.kind = Incoming::Kind::Message;
            in.data = QByteArray(payload, n);
            in.binary = binary;
            return in;
        }
        case Opcode::Continuation: {
            if (!m_inMessage)
                return fault(kProtocolError, "continuation frame outside a message");
            m_message.append(payload, n);
            if (!fin) {
                if (spent)
                    goto budgetSpent; // out of the loop, not only the switch
                continue;
            }
            // Checked only once the message is whole, because a character may be split between two
            // pieces.
            if (!m_messageBinary && !isValidUtf8(m_message.constData(), m_message.size()))
                return fault(kInvalidPayload, "text message is not UTF-8");
            Incoming in;
            in.kind = Incoming::Kind::Message;
            in.data = std::exchange(m_message, {});
            in.binary = m_messageBinary;
            m_inMessage = false;
            return in;
        }
        case Opcode::Ping:
        case Opcode::Pong: {
            // m_message is left alone, so a ping between two pieces does not disturb the message
            // being built.
            Incoming in;
            in.kind = Opcode(op) == Opcode::Ping ? Incoming::Kind::Ping : Incoming::Kind::Pong;
            in.data = QByteArray(payload, n);
            return in;
        }
        case Opcode::Close: {
            Incoming in;
            in.kind = Incoming::Kind::Close;
            // The body is either empty or starts with a two-byte code.
            if (n == 1)
                return fault(kProtocolError, "close frame with a one-byte body");
            if (n >= 2) {
                in.code = quint16(uchar(payload[0]) << 8 | uchar(payload[1]));
                // Leaves out 1004 to 1006 and 1015, which are reserved and must not appear in a
                // frame.
                const bool sendable = (in.code >= 1000 && in.code <= 1003) || (in.code >= 1007 && in.code <= 1014)
                    || (in.code >= 3000 && in.code <= 4999);
                if (!sendable)
                    return fault(kProtocolError, "close code that may not be sent");
                if (!isValidUtf8(payload + 2, n - 2))
                    return fault(kInvalidPayload, "close reason is not UTF-8");
                in.data = QByteArray(payload + 2, n - 2);
            }
            return in;
        }
        }
        return fault(kProtocolError, "unknown opcode");
    }
// Reached when bytes are lacking as well as when the budget is spent. With 500 bytes held and 480
// read, the last 20 move to the front, so the buffer doesn't grow with bytes already consumed.
budgetSpent:
    // Keep only the unread tail, at the front.
    if (m_pos > 0) {
        m_buf.remove(0, m_pos);
        m_pos = 0;
    }
    return {};
}

} // namespace ws
