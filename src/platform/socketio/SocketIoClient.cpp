/*
 * Gives callers a thread-safe front to a Socket.IO connection that runs on its own thread. Calls
 * check and encode their input, then queue frames or post a request to the worker under
 * Core::mutex; results come back as handlers run on the socket thread. Core is shared with the
 * worker, so it outlives the client when destruction cannot wait for the thread. Nothing connects
 * until Connect() is called, but emits made earlier are queued.
 */
#include "platform/socketio/SocketIoClient.h"

#include "platform/sched/ThreadPriority.h"
#include "platform/socketio/SioWorker.h"
#include "platform/tls/TlsTrust.h"

#include <QCoreApplication>
#include <QThread>

namespace {

// Raised when a client starts its thread and lowered after that thread object is deleted, so it
// also counts threads whose client is already gone.
std::atomic<int> g_liveThreads{0};

// Names that stand for connection events and so may not be emitted. On() still takes them, since
// that is how a caller hears of "connect" or "disconnect".
const QStringList &reservedEvents()
{
    static const QStringList names{
        QStringLiteral("connect"), QStringLiteral("connect_error"), QStringLiteral("disconnect"),
        QStringLiteral("disconnecting"), QStringLiteral("newListener"), QStringLiteral("removeListener")};
    return names;
}

} // namespace

template <class F>
void SocketIoClient::Core::postLocked(F fn)
{
    if (!worker)
        return;
    SioWorker *w = worker;
    // Queued even when called on the socket thread, so fn runs after the caller has released the
    // mutex. Qt discards calls still pending for an object that is deleted.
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
    // Has no parent, because it may have to outlive the client; the destructor sees to its
    // deletion.
    m_core->thread = new QThread;
    m_core->thread->setObjectName(QStringLiteral("socket.io"));
    if (m_core->opts.urgent) {
        // Runs on that thread, before its event loop starts.
        QObject::connect(m_core->thread, &QThread::started, [core = m_core.get()] { core->raised = ThreadPriority::raiseCurrent(); });
    }
    // Created here and moved before the thread starts; its timers are its children and move along.
    m_core->worker = new SioWorker(m_core);
    m_core->worker->moveToThread(m_core->thread);
    ++g_liveThreads;
    m_core->thread->start();
}

// Stops new handlers, asks the worker to tear down, then waits for the thread or leaves its
// cleanup to the finished signal.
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
            // Connected before teardown is posted, or the thread could finish unnoticed.
            QObject::connect(thread, &QThread::finished, context ? context : thread, [thread] {
                thread->wait();
                delete thread;
                --g_liveThreads;
            }, Qt::QueuedConnection);
        }
        m_core->postLocked([](SioWorker *w) { w->teardown(); });
    }
    if (join) {
        // Outside the lock, because teardown needs the mutex before the thread can end.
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
    // An empty handler removes the entry. A replaced one that is still running stays alive through
    // the pointer dispatch holds.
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
    m_core->postLocked([](SioWorker *w) { w->connectRequested(); });
}

void SocketIoClient::Close()
{
    std::lock_guard lock(m_core->mutex);
    m_core->postLocked([](SioWorker *w) { w->closeRequested(); });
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
    // An event that wants no ack carries the id -1, so answering it is refused here.
    if (ackId < 0)
        return false;
    return enqueue(QString(), args, {}, ackId);
}

// Encodes first, so bad input is refused before any shared state changes. A result of true means
// the packet was accepted for sending, not that it arrived.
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

    std::unique_lock lock(m_core->mutex);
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
        // Checked before the id is taken, so a refused emit leaves no handler behind.
        if (qsizetype(m_core->acks.size()) >= m_core->opts.maxPendingAcks) {
            qCDebug(lcSocketIo) << "emit refused: too many acks outstanding";
            return false;
        }
        // The handler is registered before the frames can leave, so a quick reply finds it. Ids
        // start at 0 and are not reset on reconnect, so one from an earlier connection matches no
        // newer handler.
        p.id = m_core->nextAckId++;
        m_core->acks[p.id] = std::make_shared<const Handler>(std::move(onAck));
    }
    SioOutgoing out{sio::encodeMessage(m_core->opts.revision, p, attachments)};
    // On the socket thread (a handler answering) with nothing queued ahead: written now,
    // without a pass through the event loop. The worker only goes away on this thread.
    SioWorker *direct = nullptr;
    // An empty queue is required to keep the order of emits. canWrite() matters as well: during a
    // "disconnect" handler the state still reads Connected although the link is gone.
    if (m_core->queue.empty() && m_core->worker && m_core->state == State::Connected && QThread::currentThread() == m_core->thread
        && m_core->worker->canWrite())
        direct = m_core->worker;
    if (!direct) {
        m_core->queue.push_back(std::move(out));
        // A burst of ten emits posts one flush, which takes all that are queued by the time it
        // runs.
        if (!m_core->flushPosted) {
            m_core->flushPosted = true;
            m_core->postLocked([](SioWorker *w) { w->flush(); });
        }
        return true;
    }
    lock.unlock();
    // Outside the lock: a failing write reports through handlers that take it.
    direct->write(out.frames);
    return true;
}

SocketIoClient::State SocketIoClient::state() const
{
    return m_core->state.load();
}

QUrl SocketIoClient::endpoint() const
{
    // Needs no lock: the URL and options do not change after construction.
    return sioEndpoint(m_core->url, m_core->opts, false);
}
