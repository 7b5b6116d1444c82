#pragma once
// The socket thread's side of SocketIoClient: the worker that owns the WebSocket link, and the
// state it shares with the client. Internal to the client; nothing else includes this.
#include "log/Log.h"
#include "platform/socketio/SocketIoClient.h"
#include "platform/socketio/WsLink.h"

#include <QLoggingCategory>
#include <QObject>
#include <QTimer>

#include <atomic>
#include <deque>
#include <map>
#include <mutex>

class SioWorker;

// The items as a query string.
QByteArray sioEncodeQuery(const QList<QPair<QString, QString>> &items);
// The WebSocket URL of the options' path, with or without the Engine.IO query.
QUrl sioEndpoint(const QUrl &base, const SocketIoOptions &o, bool withQuery);

struct SioOutgoing {
    QList<sio::Frame> frames;
};

struct SocketIoClient::Core {
    QUrl url;
    SocketIoOptions opts;
    QSslConfiguration ssl;

    std::mutex mutex;
    std::map<QString, std::shared_ptr<const Handler>> handlers;
    std::deque<SioOutgoing> queue;
    std::map<qint64, std::shared_ptr<const Handler>> acks;
    qint64 nextAckId = 0;
    bool flushPosted = false;
    bool dead = false;  // the owner is gone: no handler starts any more
    bool ended = false; // end-for-good reached
    int handlersRunning = 0;
    SioWorker *worker = nullptr;
    QThread *thread = nullptr;
    std::atomic<State> state{State::Idle};
    bool raised = false; // socket thread only: it runs ahead of ordinary work (options.urgent)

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

// Lives on the socket thread and owns everything that touches the network.
class SioWorker : public QObject
{
public:
    explicit SioWorker(std::shared_ptr<SocketIoClient::Core> core);
    void connectRequested();
    void closeRequested();
    void flush();
    // Socket thread: writes the frames now and pushes them through TLS to the wire.
    void write(const QList<sio::Frame> &frames);
    // Socket thread: a link is up that write() can use now.
    bool canWrite() const { return m_link && m_linkUp; }
    void teardown();

private:
    void open();
    // Drops the WebSocket without reporting anything.
    void dropLink(bool graceful);
    void sendEngine(sio::EioType type, const QByteArray &data = {});
    void sendPing();
    void onFrame(const QByteArray &frame, bool binary);
    void onLinkEnded(WsLink::End end, const QString &why);
    void onEngine(const sio::EioPacket &p);
    void sendJoin();
    void onSocket(sio::SioPacket p, QList<QByteArray> attachments);
    void fireReason(const QString &name, const QJsonValue &reason);
    // The link ended on its own (or the server's) account: report, then reconnect or stop.
    void lost(const QString &reason);
    void scheduleReconnect();
    // No link and none coming.
    void finish();
    // Keeps the event loop turning without sleeping for a moment after traffic, so the next
    // emit from another thread or the next frame from the server finds the thread awake.
    void stayHot();

    std::shared_ptr<SocketIoClient::Core> m_core;
    sio::Decoder m_decoder;
    WsLink *m_link = nullptr;
    sio::OpenInfo m_open;
    // Children, so they move to the socket thread with the worker.
    QTimer *m_pingTimer = new QTimer(this);      // revision 3: when to ping next
    QTimer *m_pongTimer = new QTimer(this);      // revision 3: how long a pong may take
    QTimer *m_silenceTimer = new QTimer(this);   // revision 4: how long the server may stay without pinging
    QTimer *m_handshakeTimer = new QTimer(this); // open + namespace join
    QTimer *m_reconnectTimer = new QTimer(this);
    QTimer *m_hotTimer = new QTimer(this); // zero interval while hot
    qint64 m_hotUntilNs = 0;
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
