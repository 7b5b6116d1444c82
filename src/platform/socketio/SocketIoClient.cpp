#include "platform/socketio/SocketIoClient.h"

#include "platform/socketio/SioBackoff.h"
#include "platform/tls/TlsTrust.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

Q_LOGGING_CATEGORY(lcSocketIo, "catchova.socketio")

namespace {

std::atomic<int> g_liveThreads{0};

const QStringList &reservedEvents()
{
    static const QStringList names{
        QStringLiteral("connect"), QStringLiteral("connect_error"), QStringLiteral("disconnect"),
        QStringLiteral("disconnecting"), QStringLiteral("newListener"), QStringLiteral("removeListener")};
    return names;
}

// Percent-encodes every key and value ourselves: a '+' in a token must not turn into a space.
QByteArray encodeQuery(const QList<QPair<QString, QString>> &items)
{
    QByteArray q;
    for (const auto &[k, v] : items) {
        if (!q.isEmpty())
            q.append('&');
        q.append(QUrl::toPercentEncoding(k)).append('=').append(QUrl::toPercentEncoding(v));
    }
    return q;
}

QUrl buildEndpoint(const QUrl &base, const SocketIoOptions &o, bool withQuery)
{
    QUrl url = base;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        url.setScheme(QStringLiteral("wss"));
    else if (scheme == QLatin1String("http"))
        url.setScheme(QStringLiteral("ws"));
    QString path = o.path.isEmpty() ? QStringLiteral("/socket.io") : o.path;
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (!path.endsWith(QLatin1Char('/')))
        path.append(QLatin1Char('/')); // without it the server hangs up
    url.setPath(path);
    url.setFragment({});
    if (!withQuery) {
        url.setQuery(QString());
        return url;
    }
    QList<QPair<QString, QString>> items = o.query;
    items.append({QStringLiteral("EIO"), o.revision == sio::Revision::V3 ? QStringLiteral("3") : QStringLiteral("4")});
    items.append({QStringLiteral("transport"), QStringLiteral("websocket")});
    url.setQuery(QString::fromLatin1(encodeQuery(items)), QUrl::StrictMode);
    return url;
}

class Worker;

struct Outgoing {
    QList<sio::Frame> frames;
};

} // namespace

struct SocketIoClient::Core {
    QUrl url;
    SocketIoOptions opts;
    QSslConfiguration ssl;

    std::mutex mutex;
    std::map<QString, std::shared_ptr<const Handler>> handlers;
    std::deque<Outgoing> queue;
    std::map<qint64, std::shared_ptr<const Handler>> acks;
    qint64 nextAckId = 0;
    bool flushPosted = false;
    bool dead = false;  // the owner is gone: no handler starts any more
    bool ended = false; // end-for-good reached
    int handlersRunning = 0;
    Worker *worker = nullptr;
    QThread *thread = nullptr;
    std::atomic<State> state{State::Idle};

    // Runs `event`'s handler on the socket thread unless the owner is gone.
    void dispatch(const QString &event, const SioEvent &ev)
    {
        std::shared_ptr<const Handler> h;
        {
            std::lock_guard lock(mutex);
            if (dead)
                return;
            auto it = handlers.find(event);
            if (it == handlers.end())
                return;
            h = it->second;
            ++handlersRunning;
        }
        (*h)(ev);
        std::lock_guard lock(mutex);
        --handlersRunning;
    }

    void dispatchAck(qint64 id, const SioEvent &ev)
    {
        std::shared_ptr<const Handler> h;
        {
            std::lock_guard lock(mutex);
            auto it = acks.find(id);
            if (it == acks.end()) {
                qCDebug(lcSocketIo) << "ack for an unknown id dropped";
                return;
            }
            h = it->second;
            acks.erase(it);
            if (dead)
                return;
            ++handlersRunning;
        }
        (*h)(ev);
        std::lock_guard lock(mutex);
        --handlersRunning;
    }

    // Posts `fn` to the worker; the caller holds `mutex`, which keeps the worker alive.
    template <class F>
    void postLocked(F fn);
};

namespace {

using Core = SocketIoClient::Core;
using State = SocketIoClient::State;

// Lives on the socket thread and owns everything that touches the network.
class Worker : public QObject
{
public:
    explicit Worker(std::shared_ptr<Core> core)
        : m_core(std::move(core)), m_decoder(m_core->opts.revision, m_core->opts.limits)
    {
        for (QTimer *t : {m_pingTimer, m_pongTimer, m_silenceTimer, m_handshakeTimer, m_reconnectTimer}) {
            t->setSingleShot(true);
            t->setTimerType(Qt::PreciseTimer);
        }
        connect(m_pingTimer, &QTimer::timeout, this, &Worker::sendPing);
        connect(m_pongTimer, &QTimer::timeout, this, [this] { lost(QStringLiteral("ping timeout")); });
        connect(m_silenceTimer, &QTimer::timeout, this, [this] { lost(QStringLiteral("ping timeout")); });
        connect(m_handshakeTimer, &QTimer::timeout, this, [this] { lost(QStringLiteral("timeout")); });
        connect(m_reconnectTimer, &QTimer::timeout, this, [this] {
            SioEvent ev;
            ev.name = QStringLiteral("reconnect_attempt");
            ev.args = QJsonArray{m_attempt};
            m_core->dispatch(ev.name, ev);
            open();
        });
    }

    void connectRequested()
    {
        if (m_core->state == State::Connecting || m_core->state == State::Connected || m_core->state == State::Ended)
            return;
        m_clientClosing = false;
        m_reconnectTimer->stop();
        m_attempt = 0;
        open();
    }

    void closeRequested()
    {
        m_clientClosing = true;
        m_reconnectTimer->stop();
        const State s = m_core->state;
        if (s == State::Connected && m_ws) {
            sio::SioPacket p;
            p.type = sio::SioType::Disconnect;
            p.nsp = m_core->opts.nsp;
            sendFrames(sio::encodeMessage(m_core->opts.revision, p));
        }
        dropLink(/*graceful=*/true);
        if (s == State::Connected)
            fireReason(QStringLiteral("disconnect"), QStringLiteral("io client disconnect"));
        if (s != State::Ended)
            finish();
    }

    void flush()
    {
        std::deque<Outgoing> batch;
        {
            std::lock_guard lock(m_core->mutex);
            m_core->flushPosted = false;
            if (m_core->state != State::Connected || !m_ws)
                return;
            batch.swap(m_core->queue);
        }
        for (const Outgoing &o : batch)
            sendFrames(o.frames);
    }

    void teardown()
    {
        m_clientClosing = true;
        for (QTimer *t : {m_pingTimer, m_pongTimer, m_silenceTimer, m_handshakeTimer, m_reconnectTimer})
            t->stop();
        dropLink(false);
        {
            std::lock_guard lock(m_core->mutex);
            m_core->worker = nullptr;
        }
        deleteLater();
        QThread::currentThread()->quit();
    }

private:
    void open()
    {
        dropLink(false);
        m_decoder.reset();
        m_core->state = State::Connecting;
        m_ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        m_ws->setSslConfiguration(m_core->ssl);
        const qint64 cap = qint64(m_core->opts.limits.maxFrameBytes) * 2 + 64;
        m_ws->setMaxAllowedIncomingMessageSize(quint64(cap));
        m_ws->setMaxAllowedIncomingFrameSize(quint64(cap));
        connect(m_ws, &QWebSocket::textMessageReceived, this, [this](const QString &m) { onFrame(m.toUtf8(), false); });
        connect(m_ws, &QWebSocket::binaryMessageReceived, this, [this](const QByteArray &b) { onFrame(b, true); });
        connect(m_ws, &QWebSocket::disconnected, this, [this] { lost(QStringLiteral("transport close")); });
        connect(m_ws, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this](QAbstractSocket::SocketError e) {
            qCDebug(lcSocketIo) << "websocket error:" << (m_ws ? m_ws->errorString() : QString());
            lost(e == QAbstractSocket::RemoteHostClosedError ? QStringLiteral("transport close") : QStringLiteral("transport error"));
        });
        connect(m_ws, &QWebSocket::connected, this, [this] { m_upgraded = true; });
        connect(m_ws, &QWebSocket::sslErrors, this, [](const QList<QSslError> &errors) {
            for (const QSslError &e : errors)
                qCDebug(lcSocketIo) << "TLS:" << e.errorString();
            // Never ignored: the handshake fails and the connection ends.
        });
        m_linkUp = true;
        m_upgraded = false;
        m_handshakeTimer->start(m_core->opts.timeoutMs);
        qCDebug(lcSocketIo) << "connecting to" << buildEndpoint(m_core->url, m_core->opts, false).toString();
        m_ws->open(QNetworkRequest(buildEndpoint(m_core->url, m_core->opts, true)));
    }

    // Drops the WebSocket without reporting anything.
    void dropLink(bool graceful)
    {
        m_linkUp = false;
        m_pingTimer->stop();
        m_pongTimer->stop();
        m_silenceTimer->stop();
        m_handshakeTimer->stop();
        if (!m_ws)
            return;
        QWebSocket *ws = m_ws;
        m_ws = nullptr;
        ws->disconnect(this);
        if (graceful && ws->state() == QAbstractSocket::ConnectedState) {
            // Let what was written (a disconnect packet) go out before the socket goes.
            connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
            QTimer::singleShot(2000, ws, [ws] { ws->abort(); ws->deleteLater(); });
            ws->close();
        } else {
            ws->abort();
            ws->deleteLater(); // we may be inside one of its signals
        }
    }

    void sendFrames(const QList<sio::Frame> &frames)
    {
        if (!m_ws)
            return;
        for (const sio::Frame &f : frames) {
            if (f.binary)
                m_ws->sendBinaryMessage(f.bytes);
            else
                m_ws->sendTextMessage(QString::fromUtf8(f.bytes));
        }
    }

    void sendEngine(sio::EioType type, const QByteArray &data = {})
    {
        sendFrames({sio::encodeEio(m_core->opts.revision, {type, data, false})});
    }

    void sendPing()
    {
        if (!m_linkUp)
            return;
        sendEngine(sio::EioType::Ping);
        m_pongTimer->start(m_open.pingTimeoutMs);
    }

    void onFrame(const QByteArray &frame, bool binary)
    {
        if (!m_linkUp)
            return;
        sio::Incoming in = m_decoder.feed(frame, binary);
        switch (in.kind) {
        case sio::Incoming::Kind::Pending:
            return;
        case sio::Incoming::Kind::Dropped:
            qCDebug(lcSocketIo) << "dropped:" << in.error;
            return;
        case sio::Incoming::Kind::Engine:
            onEngine(in.engine);
            return;
        case sio::Incoming::Kind::Socket:
            onSocket(in.socket, std::move(in.attachments));
            return;
        }
    }

    void onEngine(const sio::EioPacket &p)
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
                m_silenceTimer->start(m_open.pingIntervalMs + m_open.pingTimeoutMs);
            }
            if (!v3 || m_core->opts.nsp != QLatin1String("/"))
                sendJoin();
            return;
        }
        case sio::EioType::Ping:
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

    void sendJoin()
    {
        sio::SioPacket p;
        p.type = sio::SioType::Connect;
        p.nsp = m_core->opts.nsp;
        if (m_core->opts.revision == sio::Revision::V3) {
            // Revision 4 carries the query inside the namespace join.
            if (!m_core->opts.query.isEmpty())
                p.nsp = m_core->opts.nsp + QLatin1Char('?') + QString::fromLatin1(encodeQuery(m_core->opts.query));
        } else if (!m_core->opts.auth.isEmpty()) {
            p.data = m_core->opts.auth;
        }
        sendFrames(sio::encodeMessage(m_core->opts.revision, p));
    }

    void onSocket(const sio::SioPacket &p, QList<QByteArray> attachments)
    {
        if (p.nsp != m_core->opts.nsp) {
            qCDebug(lcSocketIo) << "packet for another namespace dropped";
            return;
        }
        switch (p.type) {
        case sio::SioType::Connect: {
            if (m_core->state == State::Connected)
                return;
            m_handshakeTimer->stop();
            m_core->state = State::Connected;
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
            QJsonArray all = p.data.toArray();
            SioEvent ev;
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
            m_core->dispatchAck(p.id, ev);
            return;
        }
        }
    }

    void fireReason(const QString &name, const QJsonValue &reason)
    {
        SioEvent ev;
        ev.name = name;
        ev.args = QJsonArray{reason};
        m_core->dispatch(name, ev);
    }

    // The link ended on its own (or the server's) account: report, then reconnect or stop.
    void lost(const QString &reason)
    {
        if (!m_linkUp)
            return;
        const bool wasConnected = m_core->state == State::Connected;
        const bool opened = m_opened;
        dropLink(m_serverDisconnect || m_refused);
        m_opened = false;
        m_decoder.reset();
        {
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
        const bool final = m_serverDisconnect || m_refused || m_versionMismatch;
        m_serverDisconnect = m_refused = m_versionMismatch = false;
        m_refusal = QJsonValue();
        if (m_clientClosing || m_core->opts.endForGood || !m_core->opts.reconnection || final) {
            finish();
            return;
        }
        scheduleReconnect();
    }

    void scheduleReconnect()
    {
        const int limit = m_core->opts.reconnectionAttempts;
        if (limit >= 0 && m_attempt >= limit) {
            SioEvent ev;
            ev.name = QStringLiteral("reconnect_failed");
            m_core->dispatch(ev.name, ev);
            finish();
            return;
        }
        const int delay = sio::backoffDelayMs(m_attempt, m_core->opts.reconnectionDelayMs,
                                              m_core->opts.reconnectionDelayMaxMs,
                                              m_core->opts.randomizationFactor,
                                              QRandomGenerator::global()->generateDouble());
        ++m_attempt;
        m_core->state = State::Waiting;
        m_reconnectTimer->start(delay);
    }

    // No link and none coming.
    void finish()
    {
        if (m_core->opts.endForGood) {
            std::lock_guard lock(m_core->mutex);
            m_core->ended = true;
            m_core->state = State::Ended;
            if (!m_core->queue.empty())
                qCDebug(lcSocketIo) << m_core->queue.size() << "queued emits dropped: the client ended";
            m_core->queue.clear();
            return;
        }
        m_core->state = State::Closed;
    }

    std::shared_ptr<Core> m_core;
    sio::Decoder m_decoder;
    QWebSocket *m_ws = nullptr;
    sio::OpenInfo m_open;
    // Children, so they move to the socket thread with the worker.
    QTimer *m_pingTimer = new QTimer(this);      // revision 3: when to ping next
    QTimer *m_pongTimer = new QTimer(this);      // revision 3: how long a pong may take
    QTimer *m_silenceTimer = new QTimer(this);   // revision 4: how long the server may stay without pinging
    QTimer *m_handshakeTimer = new QTimer(this); // open + namespace join
    QTimer *m_reconnectTimer = new QTimer(this);
    int m_attempt = 0;
    bool m_linkUp = false;
    bool m_opened = false;
    bool m_upgraded = false; // the WebSocket handshake went through
    bool m_clientClosing = false;
    bool m_serverDisconnect = false;
    bool m_refused = false;
    bool m_versionMismatch = false;
    QJsonValue m_refusal;
};

} // namespace

template <class F>
void SocketIoClient::Core::postLocked(F fn)
{
    if (!worker)
        return;
    Worker *w = worker;
    QMetaObject::invokeMethod(w, [w, fn] { fn(w); }, Qt::QueuedConnection);
}

SocketIoClient::SocketIoClient(const QUrl &url, SocketIoOptions options)
    : m_core(std::make_shared<Core>())
{
    m_core->url = url;
    m_core->ssl = options.ssl ? *options.ssl : TlsTrust::configuration();
    if (options.endForGood)
        options.reconnection = false;
    m_core->opts = std::move(options);
    m_core->thread = new QThread;
    m_core->thread->setObjectName(QStringLiteral("socket.io"));
    m_core->worker = new Worker(m_core);
    m_core->worker->moveToThread(m_core->thread);
    ++g_liveThreads;
    m_core->thread->start();
}

SocketIoClient::~SocketIoClient()
{
    QThread *thread = m_core->thread;
    bool join = false;
    {
        std::lock_guard lock(m_core->mutex);
        m_core->dead = true;
        m_core->handlers.clear();
        m_core->acks.clear();
        m_core->queue.clear();
        // A running handler may be blocked on the caller (SendMainThread) or be the caller.
        join = m_core->handlersRunning == 0 && QThread::currentThread() != thread;
        if (!join) {
            QObject *context = QCoreApplication::instance();
            QObject::connect(thread, &QThread::finished, context ? context : thread, [thread] {
                thread->wait();
                delete thread;
                --g_liveThreads;
            }, Qt::QueuedConnection);
        }
        m_core->postLocked([](Worker *w) { w->teardown(); });
    }
    if (join) {
        thread->wait();
        delete thread;
        --g_liveThreads;
    }
}

int SocketIoClient::liveThreads()
{
    return g_liveThreads.load();
}

void SocketIoClient::On(const QString &event, Handler handler)
{
    std::lock_guard lock(m_core->mutex);
    if (m_core->dead)
        return;
    if (handler)
        m_core->handlers[event] = std::make_shared<const Handler>(std::move(handler));
    else
        m_core->handlers.erase(event);
}

void SocketIoClient::Connect()
{
    std::lock_guard lock(m_core->mutex);
    if (m_core->ended) {
        qCDebug(lcSocketIo) << "connect refused: the client ended for good";
        return;
    }
    m_core->postLocked([](Worker *w) { w->connectRequested(); });
}

void SocketIoClient::Close()
{
    std::lock_guard lock(m_core->mutex);
    m_core->postLocked([](Worker *w) { w->closeRequested(); });
}

bool SocketIoClient::Emit(const QString &event, const QList<sio::Arg> &args)
{
    return enqueue(event, args, {}, -1);
}

bool SocketIoClient::EmitWithAck(const QString &event, const QList<sio::Arg> &args, Handler onAck)
{
    if (!onAck)
        return enqueue(event, args, {}, -1);
    return enqueue(event, args, std::move(onAck), -1);
}

bool SocketIoClient::Ack(qint64 ackId, const QList<sio::Arg> &args)
{
    if (ackId < 0)
        return false;
    return enqueue(QString(), args, {}, ackId);
}

bool SocketIoClient::enqueue(const QString &event, const QList<sio::Arg> &args, Handler onAck, qint64 ackReply)
{
    const bool isReply = ackReply >= 0;
    if (!isReply && reservedEvents().contains(event)) {
        qCDebug(lcSocketIo) << "emit of a reserved event name refused:" << event;
        return false;
    }
    QList<QByteArray> attachments;
    QString error;
    const auto json = isReply ? sio::encodeArgArray(args, &attachments, &error)
                              : sio::encodeEventArray(event, args, &attachments, &error);
    if (!json) {
        qCDebug(lcSocketIo) << "emit refused:" << error;
        return false;
    }
    const bool binary = !attachments.isEmpty();
    sio::SioPacket p;
    if (isReply)
        p.type = binary ? sio::SioType::BinaryAck : sio::SioType::Ack;
    else
        p.type = binary ? sio::SioType::BinaryEvent : sio::SioType::Event;
    p.nsp = m_core->opts.nsp;
    p.attachments = int(attachments.size());
    p.json = *json;

    std::lock_guard lock(m_core->mutex);
    if (m_core->ended || m_core->dead) {
        qCDebug(lcSocketIo) << "emit refused: the client ended";
        return false;
    }
    if (qsizetype(m_core->queue.size()) >= m_core->opts.maxQueuedEmits) {
        qCDebug(lcSocketIo) << "emit refused: send queue full";
        return false;
    }
    if (isReply) {
        p.id = ackReply;
    } else if (onAck) {
        if (qsizetype(m_core->acks.size()) >= m_core->opts.maxPendingAcks) {
            qCDebug(lcSocketIo) << "emit refused: too many acks outstanding";
            return false;
        }
        p.id = m_core->nextAckId++;
        m_core->acks[p.id] = std::make_shared<const Handler>(std::move(onAck));
    }
    m_core->queue.push_back({sio::encodeMessage(m_core->opts.revision, p, attachments)});
    if (!m_core->flushPosted) {
        m_core->flushPosted = true;
        m_core->postLocked([](Worker *w) { w->flush(); });
    }
    return true;
}

SocketIoClient::State SocketIoClient::state() const
{
    return m_core->state.load();
}

QUrl SocketIoClient::endpoint() const
{
    return buildEndpoint(m_core->url, m_core->opts, false);
}
