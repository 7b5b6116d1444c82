/*
 * Runs one WebSocket connection over a TCP or TLS socket and reports to its owner through
 * callbacks. open() connects, sendUpgrade() sends the request, and readLoop() first takes the
 * answer's head and then feeds the socket's bytes through m_reader to handle(). Outgoing frames
 * collect in m_out until push() writes them. m_state guards each step: fail() ends the link and
 * reports it once, while release() silences the callbacks and lets the object delete itself. It
 * all relies on the event loop of the thread that owns the link.
 */
#include "platform/socketio/WsLink.h"

#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

Q_LOGGING_CATEGORY(lcWebSocket, "catchova.websocket")

namespace {

// The answer head of the upgrade may not grow past this.
constexpr qsizetype kMaxHead = qsizetype(16) * 1024;
// After our close frame, how long the server may take to close its side.
constexpr int kLingerMs = 2000;

} // namespace

WsLink::WsLink(Callbacks callbacks, qsizetype maxMessageBytes, QObject *parent)
    : QObject(parent), m_cb(std::move(callbacks)), m_reader(maxMessageBytes)
{
}

WsLink::~WsLink() = default;

void WsLink::open(const QUrl &url, const QSslConfiguration &ssl)
{
    m_url = url;
    const bool secure = ws::isSecure(url);
    const quint16 port = quint16(url.port(secure ? 443 : 80));
    if (secure) {
        auto *s = new QSslSocket(this);
        s->setSslConfiguration(ssl);
        // Over TLS the upgrade waits for the encrypted signal; connected comes earlier, before the
        // handshake.
        connect(s, &QSslSocket::encrypted, this, &WsLink::sendUpgrade);
        connect(s, &QSslSocket::sslErrors, this, [](const QList<QSslError> &errors) {
            for (const QSslError &e : errors)
                qCDebug(lcWebSocket) << "TLS:" << e.errorString();
            // Never ignored: the handshake fails and the link ends.
        });
        m_socket = s;
    } else {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, &WsLink::sendUpgrade);
    }
    // Small frames both ways; waiting to fill a segment is only latency.
    connect(m_socket, &QTcpSocket::connected, this, [this] { m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    connect(m_socket, &QTcpSocket::readyRead, this, &WsLink::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this,
            [this] { fail(End::HungUp, QStringLiteral("the server closed the connection")); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, &WsLink::onSocketError);
    m_state = State::Connecting;
    // A server that answers a byte at a time must not hold the link open for long.
    m_handshakeTimer = new QTimer(this);
    m_handshakeTimer->setSingleShot(true);
    connect(m_handshakeTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Connecting || m_state == State::Upgrading)
            fail(End::Failed, QStringLiteral("the WebSocket handshake did not finish within %1 ms").arg(m_handshakeMs));
    });
    // One timer covers TCP connect, TLS and upgrade together; handleHead() stops it once the link
    // is open.
    m_handshakeTimer->start(m_handshakeMs);
    if (secure)
        static_cast<QSslSocket *>(m_socket)->connectToHostEncrypted(url.host(), port);
    else
        m_socket->connectToHost(url.host(), port);
}

void WsLink::sendUpgrade()
{
    if (m_state != State::Connecting)
        return;
    QByteArray nonce(16, Qt::Uninitialized);
    // A new random key for each link; it is kept in m_key because handleHead() has to check the
    // answer against it.
    QRandomGenerator::system()->generate(nonce.begin(), nonce.end());
    m_key = nonce.toBase64();
    m_state = State::Upgrading;
    m_socket->write(ws::upgradeRequest(m_url, m_key));
    m_socket->flush();
}

// Only adds the frame to m_out; nothing leaves before push(). Outside the open state, or once our
// close frame is queued, the payload is dropped silently.
void WsLink::send(const QByteArray &payload, bool binary)
{
    if (m_state != State::Open || m_closeSent)
        return;
    ws::appendFrame(m_out, binary ? ws::Opcode::Binary : ws::Opcode::Text, payload.constData(), payload.size(),
                    QRandomGenerator::global()->generate());
}

void WsLink::push()
{
    if (!m_socket)
        return;
    if (!m_out.isEmpty()) {
        m_socket->write(m_out);
        m_out.resize(0);
    }
    // A TLS socket would otherwise encrypt and write on its next event-loop pass.
    m_socket->flush();
}

// Also only queues, so callers follow it with push(). Once a close frame is queued no other
// control frame is accepted, as it must be the last frame we send.
void WsLink::writeControl(ws::Opcode op, const QByteArray &payload)
{
    if (m_closeSent || (m_state != State::Open && m_state != State::Closing))
        return;
    ws::appendFrame(m_out, op, payload.constData(), payload.size(), QRandomGenerator::global()->generate());
    if (op == ws::Opcode::Close)
        m_closeSent = true;
}

// The owner's way to let go of the link, also after it has ended. No callback starts after this,
// and the owner must not use the pointer again, because deletion follows by itself.
void WsLink::release(bool graceful)
{
    if (m_released)
        return;
    m_released = true;
    m_cb = {};
    if (graceful && m_state == State::Open) {
        writeControl(ws::Opcode::Close, ws::closePayload(ws::kNormal));
        push();
        // Reading goes on in this state so that the server's close frame can end the link before
        // the timer does.
        m_state = State::Closing;
        m_lingerTimer = new QTimer(this);
        m_lingerTimer->setSingleShot(true);
        connect(m_lingerTimer, &QTimer::timeout, this, &WsLink::finishRelease);
        m_lingerTimer->start(kLingerMs);
        return;
    }
    finishRelease();
}

void WsLink::finishRelease()
{
    m_state = State::Done;
    if (m_lingerTimer)
        m_lingerTimer->stop();
    if (m_socket) {
        // Disconnected first, so that the signals raised by abort() no longer reach this object.
        m_socket->disconnect(this);
        m_socket->abort();
    }
    deleteLater(); // we may be inside one of the socket's signals
}

void WsLink::onReadyRead()
{
    // A write made from a callback can make the TLS socket announce new bytes while the loop
    // below is still handing out a message; the loop reads them when it gets there.
    if (m_reading)
        return;
    readPass();
}

// The whole pass runs inside `around` when it is set, so that the messages of one pass are handed
// out within a single call of it.
void WsLink::readPass()
{
    // A copy: a message may release the link, which drops its callbacks.
    const auto around = m_cb.around;
    if (around)
        around([this] { readLoop(); });
    else
        readLoop();
}

// Alternates between taking frames from m_reader and refilling it from the socket, until both are
// empty, the link ends or a limit for the pass is reached. The limits keep a busy server from
// holding the thread's event loop.
void WsLink::readLoop()
{
    m_reading = true;
    int frames = kFramesPerPass;
    qint64 bytes = 0;
    while (m_state != State::Done) {
        if (m_state == State::Upgrading) {
            if (!handleHead())
                break;
            continue;
        }
        if (m_state == State::Connecting)
            break;
        if (frames <= 0 || bytes >= kBytesPerPass) {
            // Bytes already held in m_reader raise no further readyRead, so the rest of the work
            // has to be queued here.
            readLater();
            break;
        }
        const int before = frames;
        ws::Incoming in = m_reader.next(frames);
        if (in.kind == ws::Incoming::Kind::None) {
            if (frames <= 0 && frames < before)
                continue; // the budget ran out between frames: yield above
            const qint64 n = qMin(m_socket->bytesAvailable(), kBytesPerPass - bytes);
            // The byte limit was tested above, so this means that the socket is empty; the next
            // readyRead starts a new pass.
            if (n <= 0)
                break;
            char *at = m_reader.reserve(n);
            const qint64 got = m_socket->read(at, n);
            // Needed after a failed read too: committing 0 takes back the reserved room, which
            // would otherwise be parsed as frames.
            m_reader.commit(qMax<qint64>(got, 0));
            if (got <= 0)
                break;
            bytes += got;
            continue;
        }
        if (!handle(in))
            break;
    }
    const int used = kFramesPerPass - frames;
    if (used > m_longest.frames)
        m_longest.frames = used;
    if (bytes > m_longest.bytes)
        m_longest.bytes = bytes;
    m_reading = false;
}

// m_readQueued keeps at most one call waiting. With `this` as context, Qt drops the call if the
// link is destroyed first.
void WsLink::readLater()
{
    if (m_readQueued)
        return;
    m_readQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        m_readQueued = false;
        if (!m_reading && m_state != State::Done)
            readPass();
    }, Qt::QueuedConnection);
}

// Returns true only when the link is open and frames may follow; false ends the pass, be it for
// missing bytes, a failure or a release from inside `opened`.
bool WsLink::handleHead()
{
    if (m_socket->bytesAvailable() > 0)
        m_head.append(m_socket->read(kMaxHead - m_head.size()));
    const qsizetype end = ws::headEnd(m_head);
    if (end < 0) {
        if (m_head.size() >= kMaxHead)
            fail(End::Failed, QStringLiteral("the server's answer to the WebSocket upgrade is too long"));
        return false;
    }
    const ws::UpgradeAnswer answer = ws::checkUpgradeAnswer(m_head.left(end), m_key);
    if (!answer.accepted()) {
        // A readable status other than 101, such as 403, counts as Refused; an unreadable answer
        // or a 101 with wrong headers counts as Failed.
        fail(answer.status != 101 && answer.status != 0 ? End::Refused : End::Failed, answer.error);
        return false;
    }
    m_reader.append(m_head.mid(end)); // frames sent right behind the answer
    m_head.clear();
    m_state = State::Open;
    if (m_handshakeTimer)
        m_handshakeTimer->stop();
    if (!m_released && m_cb.opened)
        m_cb.opened();
    return m_state == State::Open;
}

// The result tells readLoop() whether to go on. `message` is called without a test for empty, so
// the owner has to set it.
bool WsLink::handle(ws::Incoming &in)
{
    using Kind = ws::Incoming::Kind;
    switch (in.kind) {
    case Kind::Message:
        if (!m_released && m_state == State::Open)
            m_cb.message(in.data, in.binary);
        // The callback may have released the link: Closing still reads on for the server's close
        // frame, Done stops.
        return m_state == State::Open || m_state == State::Closing;
    case Kind::Ping:
        writeControl(ws::Opcode::Pong, in.data);
        push();
        return true;
    case Kind::Pong:
        return true;
    case Kind::Close:
        // Answer with the same code, then the server closes the TCP link.
        writeControl(ws::Opcode::Close, in.code ? ws::closePayload(in.code) : QByteArray());
        push();
        fail(End::HungUp, QStringLiteral("the server closed the WebSocket (code %1)").arg(in.code));
        return false;
    case Kind::Fault:
        fail(End::Failed, QStringLiteral("WebSocket protocol fault: %1").arg(in.error), in.code);
        return false;
    case Kind::None:
        return false;
    }
    return false;
}

void WsLink::onSocketError(QAbstractSocket::SocketError e)
{
    if (e == QAbstractSocket::RemoteHostClosedError)
        fail(End::HungUp, QStringLiteral("the server closed the connection"));
    else
        fail(End::Failed, m_socket->errorString());
}

// The first cause wins: later signals find Done and return. Unless release() came first, the
// object stays alive afterwards and waits for it.
void WsLink::fail(End end, const QString &why, quint16 closeCode)
{
    if (m_state == State::Done)
        return;
    if (closeCode) {
        // Has to come before the state changes, because writeControl() refuses to queue anything
        // in Done.
        writeControl(ws::Opcode::Close, ws::closePayload(closeCode));
        push();
    }
    const bool wasOpen = m_state == State::Open || m_state == State::Closing;
    m_state = State::Done;
    m_socket->disconnect(this);
    if (wasOpen && m_closeSent)
        m_socket->disconnectFromHost(); // lets our close frame leave first
    else
        m_socket->abort();
    qCDebug(lcWebSocket) << "link ended:" << why;
    if (m_released) {
        finishRelease();
        return;
    }
    // Copied and cleared before the call, so the owner may call release() from inside `ended`
    // without destroying the function that is running.
    const auto ended = m_cb.ended;
    m_cb = {};
    if (ended)
        ended(end, why);
}
