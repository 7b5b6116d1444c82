/*
 * Runs one Socket.IO connection on the socket thread: opens the WebSocket, decodes what arrives,
 * answers heartbeats, joins the namespace, hands events to the handlers and reconnects after a
 * loss. Frames travel from the link through onFrame and the decoder to onEngine or onSocket;
 * outgoing ones go from the shared queue through flush, or straight from a handler, into write.
 * Failures of a live link meet in lost, which reports one event and then schedules a retry or
 * finishes. Handlers run inline here and take Core::mutex, so nothing may dispatch or write while
 * holding it.
 */
#include "platform/socketio/SioWorker.h"

#include "platform/socketio/SioBackoff.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>

#include <utility>


namespace {

// How long the socket thread stays awake after traffic: about a round trip and a little more,
// so a request's answer or an emit made right after an event is not a wake-up from sleep.
constexpr qint64 kHotNs = 300'000;

// The deadline returned by current() is the present moment, so its nanoseconds serve as a steady
// clock that wall clock changes do not disturb.
qint64 monotonicNs()
{
    return QDeadlineTimer::current(Qt::PreciseTimer).deadlineNSecs();
}

} // namespace

using Core = SocketIoClient::Core;
using State = SocketIoClient::State;

// Percent-encodes every key and value ourselves: a '+' in a token must not turn into a space.
QByteArray sioEncodeQuery(const QList<QPair<QString, QString>> &items)
{
    // With the items (t, "a+b") and (x, "1 2") the result is t=a%2Bb&x=1%202. An empty list gives
    // an empty string with no stray '&'.
    QByteArray q;
    for (const auto &[k, v] : items) {
        if (!q.isEmpty())
            q.append('&');
        q.append(QUrl::toPercentEncoding(k)).append('=').append(QUrl::toPercentEncoding(v));
    }
    return q;
}

// The base contributes its scheme, host and port; its own path, query and fragment are replaced. A
// scheme other than http or https stays as it is.
QUrl sioEndpoint(const QUrl &base, const SocketIoOptions &o, bool withQuery)
{
    QUrl url = base;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        url.setScheme(QStringLiteral("wss"));
    else if (scheme == QLatin1String("http"))
        url.setScheme(QStringLiteral("ws"));
    // An option of "chat" becomes "/chat/", and an empty one becomes "/socket.io/".
    QString path = o.path.isEmpty() ? QStringLiteral("/socket.io") : o.path;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/')); // without it the server hangs up
    url.setPath(path);
    url.setFragment({});
    // This form is for logs and display: the query can carry a token, so it is left out.
    if (!withQuery) {
        url.setQuery(QString());
        return url;
    }
    QList<QPair<QString, QString>> items = o.query;
    items.append({QStringLiteral("EIO"), o.revision == sio::Revision::V3 ? QStringLiteral("3") : QStringLiteral("4")});
    items.append({QStringLiteral("transport"), QStringLiteral("websocket")});
    // The text is already percent-encoded. StrictMode has QUrl take it as such instead of trying
    // to repair it.
    url.setQuery(QString::fromLatin1(sioEncodeQuery(items)), QUrl::StrictMode);
    return url;
}

// The decoder is built from m_core, not from the parameter, which has been moved from by then.
// This relies on m_core being declared before m_decoder.
SioWorker::SioWorker(std::shared_ptr<SocketIoClient::Core> core)
    : m_core(std::move(core)), m_decoder(m_core->opts.revision, m_core->opts.limits)
{
    // The hot timer is left out of this list because it has to repeat; the others fire once and
    // are rearmed by the code that needs them.
    for (QTimer *t : {m_pingTimer, m_pongTimer, m_silenceTimer, m_handshakeTimer, m_reconnectTimer}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    connect(m_pingTimer, &QTimer::timeout, this, &SioWorker::sendPing);
    connect(m_pongTimer, &QTimer::timeout, this, [this] { lost(QStringLiteral("ping timeout")); });
    connect(m_silenceTimer, &QTimer::timeout, this, [this] { lost(QStringLiteral("ping timeout")); });
    connect(m_handshakeTimer, &QTimer::timeout, this, [this] { lost(QStringLiteral("timeout")); });
    // A zero interval fires on every pass of the event loop, so the loop does not sleep while this
    // timer runs. It stops itself once the deadline has passed or the link is down.
    m_hotTimer->setInterval(0);
    connect(m_hotTimer, &QTimer::timeout, this, [this] {
        if (monotonicNs() >= m_hotUntilNs || !m_linkUp)
            m_hotTimer->stop();
    });
    // scheduleReconnect has already counted this attempt, so the first retry reports 1.
    connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
        SioEvent ev;
        ev.name = QStringLiteral("reconnect_attempt");
        ev.args = QJsonArray{m_attempt};
        m_core->dispatch(ev.name, ev);
        open();
    });
}

void SioWorker::connectRequested()
{
    // Idle, Waiting and Closed get past this. In Waiting the request cuts the backoff short and
    // starts counting attempts from zero.
    if (m_core->state == State::Connecting || m_core->state == State::Connected || m_core->state == State::Ended)
        return;
    m_clientClosing = false;
    m_reconnectTimer->stop();
    m_attempt = 0;
    open();
}

void SioWorker::closeRequested()
{
    m_clientClosing = true;
    m_reconnectTimer->stop();
    const State s = m_core->state;
    if (s == State::Connected && m_link) {
        sio::SioPacket p;
        p.type = sio::SioType::Disconnect;
        p.nsp = m_core->opts.nsp;
        write(sio::encodeMessage(m_core->opts.revision, p));
    }
    // The link goes down before the handler runs, so an emit made inside the "disconnect" handler
    // is queued rather than written to a closing socket.
    dropLink(/*graceful=*/true);
    if (s == State::Connected)
        fireReason(QStringLiteral("disconnect"), QStringLiteral("io client disconnect"));
    if (s != State::Ended)
        finish();
}

// Sends everything queued as one batch with a single push. Without a joined connection the queue
// is left alone, and the flush after the next namespace join picks it up.
void SioWorker::flush()
{
    std::deque<SioOutgoing> batch;
    {
        std::lock_guard lock(m_core->mutex);
        // Cleared under the same lock that guards the queue, so an emit that comes after this
        // point posts a new flush instead of relying on this one.
        m_core->flushPosted = false;
        if (m_core->state != State::Connected || !m_link)
            return;
        batch.swap(m_core->queue);
    }
    QList<sio::Frame> all;
    for (SioOutgoing &o : batch)
        all.append(std::move(o.frames));
    // Written after the lock is released: a failing write can end in lost, which locks the same
    // non-recursive mutex.
    write(all);
}

void SioWorker::stayHot()
{
    // A thread that runs ahead of ordinary work wakes fast anyway; spinning would take the
    // processor from the very peers it waits for on a busy machine.
    if (m_core->raised)
        return;
    // Each call moves the deadline to 300,000 ns (0.3 ms) from now, so steady traffic keeps the
    // thread awake without a break.
    m_hotUntilNs = monotonicNs() + kHotNs;
    if (!m_hotTimer->isActive())
        m_hotTimer->start();
}

void SioWorker::teardown()
{
    m_clientClosing = true;
    for (QTimer *t : {m_pingTimer, m_pongTimer, m_silenceTimer, m_handshakeTimer, m_reconnectTimer, m_hotTimer})
        t->stop();
    dropLink(false);
    {
        // Other threads read the worker pointer under this mutex to post to it. Once it is null,
        // postLocked does nothing, and the object can be deleted.
        std::lock_guard lock(m_core->mutex);
        m_core->worker = nullptr;
    }
    // The deferred delete is carried out at the latest when the thread finishes, so quitting right
    // after it does not leak the worker.
    deleteLater();
    QThread::currentThread()->quit();
}

void SioWorker::open()
{
    dropLink(false);
    m_decoder.reset();
    m_core->state = State::Connecting;
    // With the default limit of 16 MiB this comes to 33,554,496 bytes, well above what the decoder
    // accepts for one frame.
    const qsizetype cap = m_core->opts.limits.maxFrameBytes * 2 + 64;
    WsLink::Callbacks cb;
    cb.opened = [this] { m_upgraded = true; };
    cb.message = [this](const QByteArray &m, bool binary) { onFrame(m, binary); };
    cb.ended = [this](WsLink::End end, const QString &why) { onLinkEnded(end, why); };
    cb.around = m_core->opts.aroundHandlers;
    m_link = new WsLink(std::move(cb), cap, this);
    // Set before the link is opened: onFrame and lost ignore whatever arrives while this is false,
    // and so would miss a failure reported during open.
    m_linkUp = true;
    m_upgraded = false;
    // Covers the whole way to the namespace join, not just the WebSocket handshake: it runs until
    // the server's Connect packet arrives or the link is dropped.
    m_handshakeTimer->start(m_core->opts.timeoutMs);
    qCDebug(lcSocketIo) << "connecting to" << sioEndpoint(m_core->url, m_core->opts, false).toString();
    m_link->open(sioEndpoint(m_core->url, m_core->opts, true), m_core->ssl);
}

// Drops the WebSocket without reporting anything.
void SioWorker::dropLink(bool graceful)
{
    // Cleared first, so that frames, timeouts and end reports still coming from the old link are
    // ignored.
    m_linkUp = false;
    m_hotTimer->stop();
    m_pingTimer->stop();
    m_pongTimer->stop();
    m_silenceTimer->stop();
    m_handshakeTimer->stop();
    if (!m_link)
        return;
    WsLink *link = m_link;
    // Forgotten before the release, so anything called back from it finds no link to write to.
    m_link = nullptr;
    // Gracefully, what was written (a disconnect packet) leaves before the link's close frame.
    link->release(graceful);
}

void SioWorker::write(const QList<sio::Frame> &frames)
{
    if (!m_link)
        return;
    for (const sio::Frame &f : frames)
        m_link->send(f.bytes, f.binary);
    stayHot();
    m_link->push();
}

void SioWorker::onLinkEnded(WsLink::End end, const QString &why)
{
    switch (end) {
    case WsLink::End::HungUp:
        // lost compares against this exact text to choose a more helpful message; change both
        // together.
        lost(QStringLiteral("transport close"));
        return;
    case WsLink::End::Refused:
        lost(why + QStringLiteral(" (wrong path or Engine.IO revision?)"));
        return;
    case WsLink::End::Failed:
        qCDebug(lcSocketIo) << "websocket error:" << why;
        lost(QStringLiteral("transport error"));
        return;
    }
}

void SioWorker::sendEngine(sio::EioType type, const QByteArray &data)
{
    write({sio::encodeEio(m_core->opts.revision, {type, data, false})});
}

// The ping timer is single-shot and rearmed by the pong, so one ping is outstanding at a time.
// With the default times, a server that goes silent after a pong is given up 25,000 + 20,000 =
// 45,000 ms later.
void SioWorker::sendPing()
{
    if (!m_linkUp)
        return;
    sendEngine(sio::EioType::Ping);
    m_pongTimer->start(m_open.pingTimeoutMs);
}

void SioWorker::onFrame(const QByteArray &frame, bool binary)
{
    if (!m_linkUp)
        return;
    stayHot();
    sio::Incoming in = m_decoder.feed(frame, binary);
    switch (in.kind) {
    case sio::Incoming::Kind::Pending:
        return;
    case sio::Incoming::Kind::Dropped:
        // A bad frame costs only itself; the connection stays up.
        qCDebug(lcSocketIo) << "dropped:" << in.error;
        return;
    case sio::Incoming::Kind::Engine:
        onEngine(in.engine);
        return;
    case sio::Incoming::Kind::Socket:
        onSocket(std::move(in.socket), std::move(in.attachments));
        return;
    }
}

// The heartbeat direction depends on the revision. In revision 3 this side pings and waits for the
// pong; in revision 4 the server pings, and each ping restarts the silence timer.
void SioWorker::onEngine(const sio::EioPacket &p)
{
    const bool v3 = m_core->opts.revision == sio::Revision::V3;
    switch (p.type) {
    case sio::EioType::Open: {
        if (m_opened) {
            qCDebug(lcSocketIo) << "second open packet dropped";
            return;
        }
        QString error;
        auto info = sio::parseOpen(p.data, &error);
        if (!info) {
            qCDebug(lcSocketIo) << "dropped:" << error;
            return;
        }
        if (!v3 && info->maxPayload < 0) {
            // A 2.x server ignores EIO=4 and answers as revision 3.
            m_versionMismatch = true;
            lost(QStringLiteral("server speaks Engine.IO 3, not 4"));
            return;
        }
        m_open = *info;
        m_opened = true;
        if (v3) {
            m_pingTimer->start(m_open.pingIntervalMs);
        } else {
            // One interval plus the allowed delay: 45,000 ms with the default values.
            m_silenceTimer->start(m_open.pingIntervalMs + m_open.pingTimeoutMs);
        }
        // A revision 3 server joins the root namespace by itself and announces it, so a join is
        // sent there only for other namespaces. Revision 4 needs one even for "/".
        if (!v3 || m_core->opts.nsp != QLatin1String("/"))
            sendJoin();
        return;
    }
    case sio::EioType::Ping:
        // The pong returns the ping's data, as the protocol requires.
        sendEngine(sio::EioType::Pong, p.data);
        if (!v3)
            m_silenceTimer->start(m_open.pingIntervalMs + m_open.pingTimeoutMs);
        return;
    case sio::EioType::Pong:
        if (v3) {
            m_pongTimer->stop();
            m_pingTimer->start(m_open.pingIntervalMs);
        }
        return;
    case sio::EioType::Close:
        lost(QStringLiteral("transport close"));
        return;
    default:
        return;
    }
}

// For revision 3, namespace "/chat" with the query item (token, "a+b") is joined as
// "/chat?token=a%2Bb". For revision 4 the auth object travels as the packet's payload.
void SioWorker::sendJoin()
{
    sio::SioPacket p;
    p.type = sio::SioType::Connect;
    p.nsp = m_core->opts.nsp;
    if (m_core->opts.revision == sio::Revision::V3) {
        // Revision 4 carries the query inside the namespace join.
        if (!m_core->opts.query.isEmpty())
            p.nsp = m_core->opts.nsp + QLatin1Char('?') + QString::fromLatin1(sioEncodeQuery(m_core->opts.query));
    } else if (!m_core->opts.auth.isEmpty()) {
        p.data = m_core->opts.auth;
    }
    write(sio::encodeMessage(m_core->opts.revision, p));
}

void SioWorker::onSocket(sio::SioPacket p, QList<QByteArray> attachments)
{
    // Checked ahead of the packet type, so a disconnect or refusal meant for another namespace
    // does not end this connection.
    if (p.nsp != m_core->opts.nsp) {
        qCDebug(lcSocketIo) << "packet for another namespace dropped";
        return;
    }
    switch (p.type) {
    case sio::SioType::Connect: {
        // A repeated Connect must not fire the "connect" handler a second time.
        if (m_core->state == State::Connected)
            return;
        m_handshakeTimer->stop();
        // Set before the handlers run, so that an emit from the "connect" handler can go out at
        // once. If older emits are still queued it lines up behind them, and the flush below sends
        // all in order.
        m_core->state = State::Connected;
        // Kept for the "reconnect" event, since the counter goes back to zero to give the next
        // loss a fresh backoff.
        const int attempt = m_attempt;
        m_attempt = 0;
        SioEvent ev;
        ev.name = QStringLiteral("connect");
        m_core->dispatch(ev.name, ev);
        if (attempt > 0) {
            SioEvent rev;
            rev.name = QStringLiteral("reconnect");
            rev.args = QJsonArray{attempt};
            m_core->dispatch(rev.name, rev);
        }
        flush();
        return;
    }
    case sio::SioType::Disconnect:
        // Both this flag and m_refused make lost close the link gracefully and rule out a
        // reconnect: the server has made its decision.
        m_serverDisconnect = true;
        lost(QStringLiteral("io server disconnect"));
        return;
    case sio::SioType::ConnectError: {
        m_refused = true;
        m_refusal = p.data;
        lost(QStringLiteral("refused"));
        return;
    }
    case sio::SioType::Event:
    case sio::SioType::BinaryEvent: {
        if (m_core->state != State::Connected) {
            qCDebug(lcSocketIo) << "event before the namespace join dropped";
            return;
        }
        // Taken out of the packet, so dropping the name below does not copy the array.
        QJsonArray all = std::exchange(p.data, QJsonValue()).toArray();
        SioEvent ev;
        // The payload ["chat", "hi", 3] becomes the event "chat" with the arguments ["hi", 3].
        ev.name = all.at(0).toString();
        all.removeFirst();
        ev.args = std::move(all);
        ev.attachments = std::move(attachments);
        ev.ackId = p.id;
        m_core->dispatch(ev.name, ev);
        return;
    }
    case sio::SioType::Ack:
    case sio::SioType::BinaryAck: {
        SioEvent ev;
        ev.name = QStringLiteral("ack");
        ev.args = p.data.toArray();
        ev.attachments = std::move(attachments);
        ev.ackId = p.id;
        // dispatchAck removes the handler before running it, so a second ack with the same id
        // finds nothing and is dropped.
        m_core->dispatchAck(p.id, ev);
        return;
    }
    }
}

void SioWorker::fireReason(const QString &name, const QJsonValue &reason)
{
    SioEvent ev;
    ev.name = name;
    ev.args = QJsonArray{reason};
    m_core->dispatch(name, ev);
}

// The link ended on its own (or the server's) account: report, then reconnect or stop.
void SioWorker::lost(const QString &reason)
{
    // One failure can be noticed more than once, for example by a timeout and then by the link
    // ending. The first reason wins and the rest stop here.
    if (!m_linkUp)
        return;
    // Both values are read before the reset below; they decide which event is reported.
    const bool wasConnected = m_core->state == State::Connected;
    const bool opened = m_opened;
    dropLink(m_serverDisconnect || m_refused);
    m_opened = false;
    // Throws away a half-received binary packet, so that its missing attachments are not expected
    // from the next connection.
    m_decoder.reset();
    {
        // Replies to these ids can no longer arrive, so the handlers are dropped without being
        // called. Queued emits are kept for the next connection. The lock ends before the events
        // below, because dispatch takes it too.
        std::lock_guard lock(m_core->mutex);
        if (!m_core->acks.empty())
            qCDebug(lcSocketIo) << m_core->acks.size() << "acks dropped with the connection";
        m_core->acks.clear();
    }
    if (wasConnected)
        fireReason(QStringLiteral("disconnect"), reason);
    else if (m_refused)
        fireReason(QStringLiteral("connect_error"), m_refusal.isUndefined() ? QJsonValue(reason) : m_refusal);
    else if (!opened && !m_versionMismatch && reason == QLatin1String("transport close"))
        // What a wrong path or an Engine.IO revision the server does not take look like.
        fireReason(QStringLiteral("connect_error"), m_upgraded
            ? QStringLiteral("server hung up before its Engine.IO open packet (wrong Engine.IO revision?)")
            : QStringLiteral("server hung up during the WebSocket handshake (wrong path or Engine.IO revision?)"));
    else
        fireReason(QStringLiteral("connect_error"), reason);
    // Saved before the flags are cleared, so that a later Connect() starts without the old
    // verdict.
    const bool final = m_serverDisconnect || m_refused || m_versionMismatch;
    m_serverDisconnect = m_refused = m_versionMismatch = false;
    m_refusal = QJsonValue();
    if (m_clientClosing || m_core->opts.endForGood || !m_core->opts.reconnection || final) {
        finish();
        return;
    }
    scheduleReconnect();
}

void SioWorker::scheduleReconnect()
{
    const int limit = m_core->opts.reconnectionAttempts;
    // A negative limit means no limit. With 3, the retries are numbered 1 to 3 and the third
    // failure ends here; with 0, the first loss does.
    if (limit >= 0 && m_attempt >= limit) {
        SioEvent ev;
        ev.name = QStringLiteral("reconnect_failed");
        m_core->dispatch(ev.name, ev);
        finish();
        return;
    }
    // The delay is worked out from the count before it is raised, so the first retry uses step 0.
    const int delay = sio::backoffDelayMs(m_attempt, m_core->opts.reconnectionDelayMs,
                                          m_core->opts.reconnectionDelayMaxMs,
                                          m_core->opts.randomizationFactor,
                                          QRandomGenerator::global()->generateDouble());
    ++m_attempt;
    m_core->state = State::Waiting;
    m_reconnectTimer->start(delay);
}

// No link and none coming.
void SioWorker::finish()
{
    // Setting the flag and emptying the queue under one lock leaves no gap: a concurrent emit is
    // either cleared here or sees the flag and is refused.
    if (m_core->opts.endForGood) {
        std::lock_guard lock(m_core->mutex);
        m_core->ended = true;
        m_core->state = State::Ended;
        if (!m_core->queue.empty())
            qCDebug(lcSocketIo) << m_core->queue.size() << "queued emits dropped: the client ended";
        m_core->queue.clear();
        return;
    }
    // The queue survives a plain close, and emits are still accepted up to the queue limit; a
    // later Connect() sends them.
    m_core->state = State::Closed;
}
