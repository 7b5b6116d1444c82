/*
 * Turns Socket.IO packets into text and binary frames and back, in two layers: an Engine.IO packet
 * wraps each frame, and message packets carry Socket.IO text or a raw attachment. Going out, the
 * array encoders build the JSON payload and pull binary arguments into a side list, then
 * encodeMessage emits the packet's text frame followed by one frame per attachment. Coming in,
 * Decoder::feed takes frames in arrival order, holds a binary packet until its announced
 * attachments have come, and finish checks them against the placeholders. Parsing failures come
 * back as nullopt with a reason, which feed reports as a dropped item.
 */
#include "platform/socketio/SioCodec.h"

#include "log/Log.h"

#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSet>

namespace sio {
namespace {

void setError(QString *error, const QString &text)
{
    // The reason is optional: with a null pointer the caller learns of the failure from the return
    // value alone.
    if (error)
        *error = text;
}

// JSON text of a single value (QJsonDocument holds only arrays and objects).
QByteArray jsonText(const QJsonValue &v)
{
    if (v.isObject())
        return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
    if (v.isArray())
        return QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact);
    // Any other value is written as a one-element array and loses its two brackets: the string hi
    // becomes ["hi"], then "hi" with quotes and escapes intact.
    QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// Parses one JSON value of any kind; empty text is Undefined.
std::optional<QJsonValue> parseValue(QByteArrayView text)
{
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Undefined);
    // Wrapping the text in brackets lets the document parser take bare numbers, strings and
    // literals: 42 is parsed as [42] and element 0 is returned.
    QByteArray wrapped;
    wrapped.reserve(text.size() + 2);
    wrapped.append('[').append(text.data(), text.size()).append(']');
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return std::nullopt;
    const QJsonArray arr = doc.array();
    // The brackets would also let a list through: 1,2 parses as two elements and is refused here,
    // as is text of nothing but blanks, which gives none.
    if (arr.size() != 1)
        return std::nullopt;
    return arr.at(0);
}

bool isPlaceholderObject(const QJsonObject &o)
{
    // Exactly two keys are required, so an object with _placeholder, num and anything else is not
    // a placeholder. Whether num is whole and in range is left to the callers.
    return o.size() == 2 && o.value(QLatin1String("_placeholder")) == QJsonValue(true)
        && o.value(QLatin1String("num")).isDouble();
}

// Collects the placeholder numbers in `v`; false for a malformed one or too deep a tree.
bool collectPlaceholders(const QJsonValue &v, QList<double> *nums, int depth)
{
    // Bounds the recursion, since the tree comes from the peer: the root is depth 0, and a value
    // nested at depth 65 fails the whole packet.
    if (depth > 64)
        return false;
    if (v.isArray()) {
        for (const auto &e : v.toArray())
            if (!collectPlaceholders(e, nums, depth + 1))
                return false;
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        // The key is reserved: an object that has it but not the exact placeholder shape fails the
        // packet instead of passing as ordinary data.
        if (o.contains(QLatin1String("_placeholder"))) {
            if (!isPlaceholderObject(o))
                return false;
            nums->append(o.value(QLatin1String("num")).toDouble());
            return true;
        }
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!collectPlaceholders(it.value(), nums, depth + 1))
                return false;
    }
    return true;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// A JSON number as a whole number within [lo, hi], checked before any conversion: casting a
// double outside the target's range is undefined.
std::optional<qint64> wholeNumber(double d, qint64 lo, qint64 hi)
{
    // A range with hi below lo admits nothing. Callers count on that when they pass size - 1 for
    // an empty list, giving 0 to -1.
    if (!(d >= double(lo) && d <= double(hi)))
        return std::nullopt; // also NaN
    const auto k = static_cast<qint64>(d);
    // The cast drops the fraction, so 2.5 becomes 2, no longer equals the input and is refused.
    if (double(k) != d)
        return std::nullopt;
    return k;
}

// Decimal digits already known to be short enough for qint64.
std::optional<qint64> digitsValue(const QByteArray &digits)
{
    bool ok = false;
    const qint64 v = digits.toLongLong(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

// Builds the JSON array as text, led by the name when there is one. Each binary argument moves to
// `attachments` and leaves a placeholder in its place. When a later argument fails, the list still
// holds what earlier ones added, so it must not be sent after a nullopt.
std::optional<QByteArray> encodeArgs(const QString *name, const QList<Arg> &args,
                                     QList<QByteArray> *attachments, QString *error)
{
    QByteArray out;
    out.append('[');
    bool first = true;
    if (name) {
        out.append(jsonText(QJsonValue(*name)));
        first = false;
    }
    for (const Arg &a : args) {
        if (!first)
            out.append(',');
        first = false;
        switch (a.kind()) {
        case Arg::Kind::Json:
            out.append(jsonText(a.value()));
            break;
        case Arg::Kind::Raw: {
            // Parsed only as a check that this is exactly one JSON value; text such as 1,2 would
            // otherwise slip in as two arguments. The original bytes are what gets sent, so number
            // spelling and key order stay as the caller wrote them.
            const auto v = parseValue(a.bytes());
            if (!v || v->isUndefined()) {
                setError(error, QStringLiteral("argument is not valid JSON"));
                return std::nullopt;
            }
            out.append(a.bytes());
            break;
        }
        case Arg::Kind::Binary:
            if (!attachments) {
                setError(error, QStringLiteral("binary argument where none may be"));
                return std::nullopt;
            }
            // The size is read before the append, so the number equals the index the bytes are
            // about to get: 0 for the first attachment of an empty list, 1 for the next.
            out.append(jsonText(placeholder(int(attachments->size()))));
            attachments->append(a.bytes());
            break;
        }
    }
    out.append(']');
    return out;
}

} // namespace

Frame encodeEio(Revision rev, const EioPacket &packet)
{
    if (packet.binary) {
        // This revision marks a binary message with a leading byte of value 4, not the character
        // '4' used in text frames. Otherwise the bytes travel bare, and the packet's type is not
        // written at all.
        if (rev == Revision::V3) {
            QByteArray b;
            b.reserve(packet.data.size() + 1);
            b.append(char(4)).append(packet.data);
            return {b, true};
        }
        return {packet.data, true};
    }
    QByteArray t;
    t.reserve(packet.data.size() + 1);
    t.append(char('0' + int(packet.type))).append(packet.data);
    return {t, false};
}

std::optional<EioPacket> decodeEio(Revision rev, const QByteArray &frame, bool binaryFrame,
                                   const Limits &limits, QString *error)
{
    // Tested before anything is copied out of the frame; the size includes the type prefix.
    if (frame.size() > limits.maxFrameBytes) {
        setError(error, QStringLiteral("frame of %1 bytes is over the limit").arg(frame.size()));
        return std::nullopt;
    }
    if (binaryFrame) {
        if (rev == Revision::V3) {
            if (frame.isEmpty() || frame.at(0) != char(4)) {
                setError(error, QStringLiteral("binary frame without the message prefix"));
                return std::nullopt;
            }
            return EioPacket{EioType::Message, frame.mid(1), true};
        }
        return EioPacket{EioType::Message, frame, true};
    }
    if (frame.isEmpty()) {
        setError(error, QStringLiteral("empty frame"));
        return std::nullopt;
    }
    const char c = frame.at(0);
    if (c < '0' || c > '6') {
        setError(error, QStringLiteral("unknown Engine.IO packet type"));
        return std::nullopt;
    }
    // The enum's values are the wire digits, here and in encodeEio, so renumbering EioType would
    // change the protocol. A frame 42["hi"] gives type 4 and leaves 2["hi"] for decodeSio.
    return EioPacket{EioType(c - '0'), frame.mid(1), false};
}

std::optional<OpenInfo> parseOpen(const QByteArray &data, QString *error)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        setError(error, QStringLiteral("open packet is not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    OpenInfo info;
    const QJsonValue sid = o.value(QLatin1String("sid"));
    const QJsonValue interval = o.value(QLatin1String("pingInterval"));
    const QJsonValue timeout = o.value(QLatin1String("pingTimeout"));
    if (!sid.isString() || sid.toString().isEmpty() || !interval.isDouble() || !timeout.isDouble()) {
        setError(error, QStringLiteral("open packet lacks sid or ping settings"));
        return std::nullopt;
    }
    // Timers take int milliseconds: keep absurd values inside what they can hold.
    auto clampMs = [](double ms) { return int(qBound(1.0, ms, 3600.0 * 1000.0)); };
    // With the clamp, a ping interval of 0 becomes 1 ms and one of 1e9 becomes 3,600,000 ms, an
    // hour.
    info.sid = sid.toString();
    info.pingIntervalMs = clampMs(interval.toDouble());
    info.pingTimeoutMs = clampMs(timeout.toDouble());
    // Optional: when it is absent or not a number, the field keeps its default, while a number
    // that is negative or fractional rejects the whole open packet.
    const QJsonValue maxPayload = o.value(QLatin1String("maxPayload"));
    if (maxPayload.isDouble()) {
        // Up to what a JavaScript peer can count exactly.
        const auto limit = wholeNumber(maxPayload.toDouble(), 0, (qint64(1) << 53));
        if (!limit) {
            setError(error, QStringLiteral("open packet has a bad maxPayload"));
            return std::nullopt;
        }
        info.maxPayload = *limit;
    }
    for (const auto &u : o.value(QLatin1String("upgrades")).toArray())
        info.upgrades.append(u.toString());
    return info;
}

// The parts must come in this order, because decodeSio tells them apart by position and first
// character. An event with id 12 in the default namespace is written as 212["hi"].
QByteArray encodeSio(const SioPacket &packet)
{
    QByteArray out;
    out.append(char('0' + int(packet.type)));
    if (packet.type == SioType::BinaryEvent || packet.type == SioType::BinaryAck)
        out.append(QByteArray::number(packet.attachments)).append('-');
    // The default namespace is left out. Any other needs its comma even with no payload behind it,
    // since the comma is what separates it from an id or the JSON.
    if (!packet.nsp.isEmpty() && packet.nsp != QLatin1String("/"))
        out.append(packet.nsp.toUtf8()).append(',');
    if (packet.id >= 0)
        out.append(QByteArray::number(packet.id));
    // Ready-made text wins over `data`, so arrays from encodeEventArray and encodeArgArray go out
    // byte for byte.
    if (!packet.json.isEmpty())
        out.append(packet.json);
    else if (!packet.data.isUndefined())
        out.append(jsonText(packet.data));
    return out;
}

// Reads the packet left to right with `i` as the cursor. For 51-/chat,7["f"] the type is 5, the
// attachment count 1, the namespace /chat, the id 7, and the rest is the payload. Whether
// placeholders match the count is not tested here but in Decoder::finish.
std::optional<SioPacket> decodeSio(const QByteArray &text, const Limits &limits, QString *error)
{
    if (text.isEmpty()) {
        setError(error, QStringLiteral("empty Socket.IO packet"));
        return std::nullopt;
    }
    const char c = text.at(0);
    if (c < '0' || c > '6') {
        setError(error, QStringLiteral("unknown Socket.IO packet type"));
        return std::nullopt;
    }
    SioPacket p;
    p.type = SioType(c - '0');
    qsizetype i = 1;
    const qsizetype n = text.size();
    if (p.type == SioType::BinaryEvent || p.type == SioType::BinaryAck) {
        const qsizetype start = i;
        // Stops after ten digits, which always fit a qint64; an eleventh digit then stands where
        // the '-' must be and the packet is refused.
        while (i < n && isDigit(text.at(i)) && i - start < 10)
            ++i;
        if (i == start || i >= n || text.at(i) != '-') {
            setError(error, QStringLiteral("binary packet without an attachment count"));
            return std::nullopt;
        }
        const auto count = digitsValue(text.mid(start, i - start));
        if (!count || *count > limits.maxAttachments) {
            setError(error, QStringLiteral("too many attachments"));
            return std::nullopt;
        }
        p.attachments = int(*count);
        ++i;
    }
    if (i < n && text.at(i) == '/') {
        const qsizetype start = i;
        // A namespace may also end with the text, as in 0/chat, which leaves an empty payload.
        while (i < n && text.at(i) != ',')
            ++i;
        // Measured in bytes and with a query still attached, so a long query counts towards the
        // limit.
        if (i - start > limits.maxNamespaceLength) {
            setError(error, QStringLiteral("namespace too long"));
            return std::nullopt;
        }
        const QByteArray raw = text.mid(start, i - start);
        QString nsp = QString::fromUtf8(raw);
        // Decoding replaces invalid bytes with a substitute character, so text that was not valid
        // UTF-8 no longer encodes back to the same bytes.
        if (nsp.toUtf8() != raw) {
            setError(error, QStringLiteral("namespace is not UTF-8"));
            return std::nullopt;
        }
        // An Engine.IO 3 namespace join may carry its query; the namespace is what precedes it.
        const qsizetype q = nsp.indexOf(QLatin1Char('?'));
        if (q >= 0)
            nsp.truncate(q);
        p.nsp = nsp;
        if (i < n)
            ++i; // the ','
    }
    // Only events and acks carry an id; elsewhere leading digits are the payload (a number).
    const bool takesId = p.type == SioType::Event || p.type == SioType::Ack || p.type == SioType::BinaryEvent
        || p.type == SioType::BinaryAck;
    if (takesId && i < n && isDigit(text.at(i))) {
        const qsizetype start = i;
        while (i < n && isDigit(text.at(i)))
            ++i;
        if (i - start > 15) { // beyond what a JavaScript peer can count
            setError(error, QStringLiteral("ack id too long"));
            return std::nullopt;
        }
        const auto id = digitsValue(text.mid(start, i - start));
        if (!id) {
            setError(error, QStringLiteral("bad ack id"));
            return std::nullopt;
        }
        p.id = *id;
    }
    // Nothing left after the header gives Undefined, not an error; the switch below decides which
    // types may go without a payload.
    const auto data = parseValue(QByteArrayView(text.constData() + i, n - i));
    if (!data) {
        setError(error, QStringLiteral("payload is not valid JSON"));
        return std::nullopt;
    }
    p.data = *data;
    switch (p.type) {
    case SioType::Connect:
        if (!p.data.isUndefined() && !p.data.isObject()) {
            setError(error, QStringLiteral("connect payload is not an object"));
            return std::nullopt;
        }
        break;
    case SioType::Disconnect:
    case SioType::ConnectError:
        break;
    case SioType::Event:
    case SioType::BinaryEvent:
        // An id is optional for events, but the name is not: the first element must be a string,
        // so [] and [1] are both refused.
        if (!p.data.isArray() || p.data.toArray().isEmpty() || !p.data.toArray().at(0).isString()) {
            setError(error, QStringLiteral("event payload is not an array led by a name"));
            return std::nullopt;
        }
        break;
    case SioType::Ack:
    case SioType::BinaryAck:
        // An ack must have an id, as that is all that ties it to a request, but its argument array
        // may be empty.
        if (!p.data.isArray() || p.id < 0) {
            setError(error, QStringLiteral("ack without id or argument array"));
            return std::nullopt;
        }
        break;
    }
    return p;
}

// The text frame goes first and the attachments follow in list order, which is the order
// placeholders number them. `packet.attachments` must already equal the list's size: it is written
// as given, and the receiver waits for that many frames.
QList<Frame> encodeMessage(Revision rev, const SioPacket &packet, const QList<QByteArray> &attachments)
{
    QList<Frame> frames;
    frames.reserve(attachments.size() + 1);
    frames.append(encodeEio(rev, {EioType::Message, encodeSio(packet), false}));
    for (const QByteArray &a : attachments)
        frames.append(encodeEio(rev, {EioType::Message, a, true}));
    return frames;
}

std::optional<QByteArray> encodeEventArray(const QString &name, const QList<Arg> &args,
                                           QList<QByteArray> *attachments, QString *error)
{
    return encodeArgs(&name, args, attachments, error);
}

// Like encodeEventArray but with no leading name, as acks need: no arguments gives [].
std::optional<QByteArray> encodeArgArray(const QList<Arg> &args, QList<QByteArray> *attachments, QString *error)
{
    return encodeArgs(nullptr, args, attachments, error);
}

// Must keep the two-key shape isPlaceholderObject tests for; a third key would make the decoder
// drop the packet.
QJsonObject placeholder(int num)
{
    return QJsonObject{{QStringLiteral("_placeholder"), true}, {QStringLiteral("num"), num}};
}

// Gives nullopt both for a value that is no placeholder and for one whose number lies outside the
// list.
std::optional<QByteArray> resolvePlaceholder(const QJsonValue &v, const QList<QByteArray> &attachments)
{
    if (!v.isObject() || !isPlaceholderObject(v.toObject()))
        return std::nullopt;
    const auto num = wholeNumber(v.toObject().value(QLatin1String("num")).toDouble(), 0, attachments.size() - 1);
    if (!num)
        return std::nullopt;
    return attachments.at(qsizetype(*num));
}

void Decoder::reset()
{
    m_pending.reset();
    m_attachments.clear();
    m_pendingBytes = 0;
}

// Settles the held packet, so `m_pending` must be set and its attachments all received. Either way
// the decoder ends up empty and ready for the next packet.
Incoming Decoder::finish()
{
    Incoming in;
    QList<double> nums;
    const bool wellFormed = collectPlaceholders(m_pending->data, &nums, 0);
    // Equal counts, together with the loop's range and duplicate tests, mean each attachment is
    // named exactly once. With two attachments, 1,0 passes, 0,0 fails as a duplicate and 0,2 is
    // out of range.
    bool ok = wellFormed && nums.size() == m_pending->attachments;
    if (ok) {
        QSet<qint64> seen;
        for (double d : nums) {
            const auto k = wholeNumber(d, 0, m_pending->attachments - 1);
            if (!k || seen.contains(*k)) {
                ok = false;
                break;
            }
            seen.insert(*k);
        }
    }
    if (ok) {
        in.kind = Incoming::Kind::Socket;
        in.socket = std::move(*m_pending);
        in.attachments = std::move(m_attachments);
    } else {
        in.kind = Incoming::Kind::Dropped;
        in.error = QStringLiteral("placeholders do not match the attachment count");
    }
    reset();
    return in;
}

// Takes one frame and returns one result: a finished packet, an Engine.IO packet, a drop with its
// reason, or Pending while attachments are due. Frames must arrive in the order they were sent,
// since attachments are matched to their packet by order alone.
Incoming Decoder::feed(const QByteArray &frame, bool binaryFrame)
{
    Incoming in;
    QString error;
    const auto eio = decodeEio(m_rev, frame, binaryFrame, m_limits, &error);
    if (!eio) {
        // An attachment that cannot be read spoils the packet that waits for it.
        if (binaryFrame && m_pending)
            reset();
        in.kind = Incoming::Kind::Dropped;
        in.error = error;
        return in;
    }
    if (eio->binary) {
        if (!m_pending) {
            in.kind = Incoming::Kind::Dropped;
            in.error = QStringLiteral("attachment without a binary packet");
            return in;
        }
        // Counted before the bytes are stored, so the held data stays within the limit. After the
        // reset, attachments still on their way for this packet are dropped one by one as having
        // no packet.
        m_pendingBytes += eio->data.size();
        if (m_pendingBytes > m_limits.maxPendingBinaryBytes) {
            reset();
            in.kind = Incoming::Kind::Dropped;
            in.error = QStringLiteral("attachments over the size limit");
            return in;
        }
        m_attachments.append(eio->data);
        if (m_attachments.size() == m_pending->attachments)
            return finish();
        return in; // Pending
    }
    if (m_pending) {
        // A text frame while attachments were still due: the held packet is incomplete.
        reset();
        qCDebug(lcSocketIo, "socket.io: binary packet lost its attachments; dropped");
    }
    // Other Engine.IO types are handed on unparsed. They too are text frames, so one arriving
    // between a binary packet and its attachments has already discarded that packet above.
    if (eio->type != EioType::Message) {
        in.kind = Incoming::Kind::Engine;
        in.engine = *eio;
        return in;
    }
    auto sp = decodeSio(eio->data, m_limits, &error);
    if (!sp) {
        in.kind = Incoming::Kind::Dropped;
        in.error = error;
        return in;
    }
    if (sp->type == SioType::BinaryEvent || sp->type == SioType::BinaryAck) {
        m_pending = *sp;
        m_attachments.clear();
        m_pendingBytes = 0;
        // With no attachments announced, no binary frame will come to complete the packet, so it
        // is settled now. A placeholder in its payload then fails the count.
        if (sp->attachments == 0)
            return finish();
        return in; // Pending
    }
    // Plain packets carry no placeholders; one here would never be filled.
    in.kind = Incoming::Kind::Socket;
    in.socket = std::move(*sp);
    return in;
}

} // namespace sio
