#pragma once
// Bytes <-> packets for Engine.IO (revisions 3 and 4) and the Socket.IO packet protocol on top
// (revision 4 over Engine.IO 3, revision 5 over Engine.IO 4). Pure functions plus one small
// reassembly state machine for binary attachments; no I/O, no threads, Qt Core only, so the
// fuzzer can build it alone.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace sio {

// The Engine.IO revision; it also fixes the Socket.IO packet revision (3 -> 4, 4 -> 5).
enum class Revision { V3 = 3, V4 = 4 };

// What a peer may make us hold. Frames beyond these are dropped, never buffered.
struct Limits {
    qsizetype maxFrameBytes = qsizetype(16) * 1024 * 1024;
    int maxAttachments = 64;
    qsizetype maxPendingBinaryBytes = qsizetype(32) * 1024 * 1024;
    int maxNamespaceLength = 256;
};

// One WebSocket message.
struct Frame {
    QByteArray bytes;
    bool binary = false;
    bool operator==(const Frame &o) const { return binary == o.binary && bytes == o.bytes; }
};

enum class EioType { Open = 0, Close = 1, Ping = 2, Pong = 3, Message = 4, Upgrade = 5, Noop = 6 };

struct EioPacket {
    EioType type = EioType::Noop;
    QByteArray data;     // the text after the type digit, or an attachment's bytes
    bool binary = false; // a binary Message: one attachment
};

Frame encodeEio(Revision rev, const EioPacket &packet);
// One received frame; nullopt (with `error` set) for anything that is not a valid packet.
std::optional<EioPacket> decodeEio(Revision rev, const QByteArray &frame, bool binaryFrame,
                                   const Limits &limits, QString *error = nullptr);

// The handshake the server sends in its open packet.
struct OpenInfo {
    QString sid;
    int pingIntervalMs = 25000;
    int pingTimeoutMs = 20000;
    qint64 maxPayload = -1; // absent: -1 (a socket.io 2.x server never sends it)
    QStringList upgrades;
};
std::optional<OpenInfo> parseOpen(const QByteArray &data, QString *error = nullptr);

enum class SioType { Connect = 0, Disconnect = 1, Event = 2, Ack = 3, ConnectError = 4, BinaryEvent = 5, BinaryAck = 6 };

struct SioPacket {
    SioType type = SioType::Event;
    QString nsp = QStringLiteral("/");
    qint64 id = -1;        // ack id; -1 for none
    int attachments = 0;   // binary types only
    QJsonValue data = QJsonValue(QJsonValue::Undefined); // decoded payload
    // On encode: the payload's JSON text as is (keeps object key order); when empty `data`
    // is serialised instead.
    QByteArray json;
};

// The Socket.IO text (without the Engine.IO "4" in front).
QByteArray encodeSio(const SioPacket &packet);
std::optional<SioPacket> decodeSio(const QByteArray &text, const Limits &limits, QString *error = nullptr);

// A whole outgoing Socket.IO packet as WebSocket frames: the text frame, then one binary frame
// per attachment (revision 3 prefixes each with the byte 4, revision 4 sends them raw).
QList<Frame> encodeMessage(Revision rev, const SioPacket &packet, const QList<QByteArray> &attachments = {});

// An event argument for encodeEvent: a JSON value, JSON text kept as is, or binary bytes
// that travel as an attachment behind a placeholder.
class Arg
{
public:
    enum class Kind { Json, Raw, Binary };
    Arg(const QJsonValue &v) : m_kind(Kind::Json), m_value(v) {}
    Arg(const QJsonObject &v) : m_kind(Kind::Json), m_value(v) {}
    Arg(const QJsonArray &v) : m_kind(Kind::Json), m_value(v) {}
    Arg(const QString &v) : m_kind(Kind::Json), m_value(v) {}
    Arg(int v) : m_kind(Kind::Json), m_value(v) {}
    Arg(qint64 v) : m_kind(Kind::Json), m_value(v) {}
    Arg(double v) : m_kind(Kind::Json), m_value(v) {}
    Arg(bool v) : m_kind(Kind::Json), m_value(v) {}
    static Arg raw(const QByteArray &jsonText) { Arg a; a.m_kind = Kind::Raw; a.m_bytes = jsonText; return a; }
    static Arg binary(const QByteArray &bytes) { Arg a; a.m_kind = Kind::Binary; a.m_bytes = bytes; return a; }
    Kind kind() const { return m_kind; }
    const QJsonValue &value() const { return m_value; }
    const QByteArray &bytes() const { return m_bytes; }

private:
    Arg() = default;
    Kind m_kind = Kind::Json;
    QJsonValue m_value;
    QByteArray m_bytes;
};

// The JSON text of ["name", args...]; binary args become placeholders and their bytes are
// appended to `attachments`. nullopt when a raw argument is not valid JSON.
std::optional<QByteArray> encodeEventArray(const QString &name, const QList<Arg> &args,
                                           QList<QByteArray> *attachments, QString *error = nullptr);
// The same for an ack's argument list.
std::optional<QByteArray> encodeArgArray(const QList<Arg> &args, QList<QByteArray> *attachments,
                                         QString *error = nullptr);

QJsonObject placeholder(int num);
// The attachment a placeholder value stands for; nullopt when `v` is no valid placeholder.
std::optional<QByteArray> resolvePlaceholder(const QJsonValue &v, const QList<QByteArray> &attachments);

// What one received frame amounts to.
struct Incoming {
    enum class Kind {
        Pending, // accepted, waiting for more attachments
        Engine,  // an Engine.IO packet other than a message (open, ping, pong, close, noop…)
        Socket,  // a complete Socket.IO packet with its attachments
        Dropped, // bad input; `error` says why
    };
    Kind kind = Kind::Pending;
    EioPacket engine;
    SioPacket socket;
    QList<QByteArray> attachments;
    QString error;
};

// Receiving side: frames in, packets out. Binary packets are held until all their
// attachments have arrived and their placeholders check out.
class Decoder
{
public:
    explicit Decoder(Revision rev, Limits limits = {}) : m_rev(rev), m_limits(limits) {}
    Incoming feed(const QByteArray &frame, bool binaryFrame);
    bool waitingForAttachments() const { return m_pending.has_value(); }
    void reset();
    Revision revision() const { return m_rev; }

private:
    Incoming finish();
    Revision m_rev;
    Limits m_limits;
    std::optional<SioPacket> m_pending;
    QList<QByteArray> m_attachments;
    qsizetype m_pendingBytes = 0;
};

} // namespace sio
