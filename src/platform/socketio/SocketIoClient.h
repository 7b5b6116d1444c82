#pragma once
// A Socket.IO client over our own WebSocket link (WsLink): Engine.IO 3 + Socket.IO 4 (the
// booth servers) by default, Engine.IO 4 + Socket.IO 5 as an option; WebSocket transport
// only, always TLS-verified.
//
// Threads: the client owns one QThread that owns the link and its socket. Handlers run on
// that thread, one at a time, in arrival order. On/Emit/Connect/Close may be called from any
// thread; emits are framed on the calling thread and go out in call order once the namespace
// is joined: one made on the socket thread (a handler answering) with nothing queued ahead is
// written and pushed through TLS at once, even from inside the reading of a frame; others are
// queued and written on the socket thread's next turn, each write pushed through TLS at once.
// Close() never waits. The destructor may run on any thread, also inside one of the client's
// own handlers: no handler starts after it began; it joins the socket thread only when no
// handler is running (so a handler blocked in SceneManager::SendMainThread cannot deadlock a
// main thread that destroys the client); otherwise the thread winds down on its own and a
// handler that was running finishes by itself.
//
// Lifecycle events delivered through On(): "connect"; "disconnect" [reason]; "connect_error"
// [message or the server's refusal data]; "reconnect_attempt" [n]; "reconnect" [n];
// "reconnect_failed". Disconnect reasons: "io client disconnect", "io server disconnect",
// "transport close", "transport error", "ping timeout".
#include "platform/socketio/SioCodec.h"

#include <QPair>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

// One incoming event (or ack, or lifecycle event) as a handler sees it.
struct SioEvent {
    QString name;
    QJsonArray args;               // the arguments after the name
    QList<QByteArray> attachments; // binary attachments, in placeholder order
    qint64 ackId = -1;             // the server asks for an ack (answer with SocketIoClient::Ack)

    QJsonValue arg(qsizetype i) const { return i < args.size() ? args.at(i) : QJsonValue(QJsonValue::Undefined); }
    // The bytes of argument `i` when it is a binary attachment.
    std::optional<QByteArray> binaryArg(qsizetype i) const { return sio::resolvePlaceholder(arg(i), attachments); }
};

struct SocketIoOptions {
    sio::Revision revision = sio::Revision::V3;
    QString path = QStringLiteral("/socket.io"); // a trailing "/" is added when missing
    QList<QPair<QString, QString>> query;        // e.g. a token; never logged
    QString nsp = QStringLiteral("/");
    QJsonObject auth; // revision 4 only: sent with the namespace join

    // Reconnection, with the usual client defaults.
    bool reconnection = true;
    int reconnectionAttempts = -1; // -1: no limit
    int reconnectionDelayMs = 1000;
    int reconnectionDelayMaxMs = 5000;
    double randomizationFactor = 0.5;
    // The first end of the connection, whatever its cause, is final: no reconnection, and
    // Connect/Emit are refused afterwards.
    bool endForGood = false;

    int timeoutMs = 20000; // open + namespace join
    sio::Limits limits;
    int maxQueuedEmits = 4096;
    int maxPendingAcks = 256;
    // Optional, socket thread: runs the handlers of the events that arrived together (one
    // pass of reading) inside it; it must call its argument once. For handlers that hand
    // their events to another thread, to wake it once per pass instead of once per event.
    std::function<void(const std::function<void()> &handlers)> aroundHandlers;
    // The socket thread runs ahead of ordinary work where the system allows it (for a
    // channel of small live events whose delay the user sees).
    bool urgent = false;
    // Trust for wss; unset means TlsTrust::configuration() at construction.
    std::optional<QSslConfiguration> ssl;
};

class SocketIoClient
{
public:
    using Handler = std::function<void(const SioEvent &)>;
    enum class State { Idle, Connecting, Connected, Waiting, Closed, Ended };

    // `url`: https/wss (or http/ws) and host[:port]; the path comes from the options.
    explicit SocketIoClient(const QUrl &url, SocketIoOptions options = {});
    ~SocketIoClient();
    SocketIoClient(const SocketIoClient &) = delete;
    SocketIoClient &operator=(const SocketIoClient &) = delete;

    // Replaces the handler of `event` (an empty handler removes it).
    void On(const QString &event, Handler handler);
    void Off(const QString &event) { On(event, {}); }

    void Connect();
    // Leaves the namespace and closes the WebSocket; "disconnect" follows on the socket thread.
    void Close();

    // Queues the event; false when it cannot be sent (reserved name, invalid raw JSON, queue
    // full, client ended). Binary arguments travel as attachments.
    bool Emit(const QString &event, const QList<sio::Arg> &args = {});
    // The same, with a reply from the server; `onAck` runs on the socket thread.
    bool EmitWithAck(const QString &event, const QList<sio::Arg> &args, Handler onAck);
    // Answers an event that asked for an ack.
    bool Ack(qint64 ackId, const QList<sio::Arg> &args = {});

    State state() const;
    bool isConnected() const { return state() == State::Connected; }
    // The WebSocket URL used, without its query (safe to log).
    QUrl endpoint() const;

    // Socket threads that have not been reaped yet (tests).
    static int liveThreads();

    struct Core;

private:
    bool enqueue(const QString &event, const QList<sio::Arg> &args, Handler onAck, qint64 ackReply);
    std::shared_ptr<Core> m_core;
};
