#pragma once
// The client side of the WebSocket wire (RFC 6455) as pure functions plus one reading state
// machine: the upgrade request and the check of its answer, masked frames out, frames in.
// No I/O and Qt Core only, so the fuzzer can build it alone. No extensions are offered, so a
// frame with a reserved bit set is a protocol fault.
#include <QByteArray>
#include <QString>
#include <QUrl>

namespace ws {

enum class Opcode : quint8 { Continuation = 0x0, Text = 0x1, Binary = 0x2, Close = 0x8, Ping = 0x9, Pong = 0xA };

// Close codes we send.
enum CloseCode : quint16 {
    kNormal = 1000,
    kProtocolError = 1002,
    kInvalidPayload = 1007,
    kTooBig = 1009,
};

// Appends one final, masked client frame carrying `size` bytes at `data`.
void appendFrame(QByteArray &out, Opcode op, const char *data, qsizetype size, quint32 mask);
// The payload of a close frame: the code, big-endian, then the reason.
QByteArray closePayload(quint16 code, const QByteArray &reason = {});

bool isValidUtf8(const char *s, qsizetype n);

// wss (or https): the link runs over TLS, port 443 unless given.
bool isSecure(const QUrl &url);
// The request line and headers of the upgrade for `url` (ws or wss, path and query as they
// stand); `key` is the base64 of 16 random bytes.
QByteArray upgradeRequest(const QUrl &url, const QByteArray &key);
// What the server must answer in Sec-WebSocket-Accept for `key`.
QByteArray acceptFor(const QByteArray &key);
// Where the answer's head ends (just past the blank line) in `buf`; -1 while incomplete.
qsizetype headEnd(const QByteArray &buf);

struct UpgradeAnswer {
    int status = 0;   // the HTTP status; 0 when the head is no HTTP answer at all
    QString error;    // empty when the server took the upgrade
    bool accepted() const { return error.isEmpty(); }
};
// Checks the server's answer head (status 101, upgrade to websocket, the accept for `key`,
// no extension or subprotocol we did not ask for).
UpgradeAnswer checkUpgradeAnswer(const QByteArray &head, const QByteArray &key);

// One thing read off the wire.
struct Incoming {
    enum class Kind {
        None,    // more bytes needed
        Message, // a whole text or binary message
        Ping,
        Pong,
        Close,   // the peer's close frame; `code` 0 when it carried none
        Fault,   // the stream is broken; `code` is what to close with, `error` why
    };
    Kind kind = Kind::None;
    QByteArray data;
    bool binary = false;
    quint16 code = 0;
    QString error;
};

// Frames from the server in, messages and control frames out. Fragmented messages are put
// together (control frames may come between their pieces); text is checked to be UTF-8.
// After a fault every call returns the same fault.
class Reader
{
public:
    explicit Reader(qsizetype maxMessageBytes) : m_max(maxMessageBytes) {}
    // Room for `n` more bytes at the end of what is held; write them there, then commit().
    char *reserve(qsizetype n);
    void commit(qsizetype n);
    void append(const QByteArray &bytes);
    Incoming next();
    // The same, taking one from `frameBudget` per frame read; at none left it stops between
    // frames and gives None, the bytes kept for the next call.
    Incoming next(int &frameBudget);
    void reset();
    qsizetype buffered() const { return m_buf.size() - m_pos; }

private:
    Incoming fault(quint16 code, const char *why);
    QByteArray m_buf;
    qsizetype m_pos = 0;
    qsizetype m_reserved = 0;
    QByteArray m_message; // the pieces of a fragmented message so far
    bool m_inMessage = false;
    bool m_messageBinary = false;
    Incoming m_fault;
    qsizetype m_max;
};

} // namespace ws
