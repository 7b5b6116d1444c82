#pragma once
// One WebSocket client connection on the TLS (or plain TCP) socket it owns, for the Socket.IO
// client: the frames are ours, so text travels as UTF-8 bytes both ways, a write is framed
// into the socket's buffer and pushed to the wire at once, and reading may be re-entered from
// a callback (a handler that writes) without losing its place. Lives on one thread; the
// callbacks run there, and any of them may drop the link (it is then deleted later, never
// inside its own call).
#include "platform/socketio/WsCodec.h"

#include <QAbstractSocket>
#include <QObject>
#include <QSslConfiguration>
#include <QUrl>

#include <functional>

class QTcpSocket;
class QTimer;

class WsLink : public QObject
{
public:
    enum class End {
        HungUp,  // the peer closed the TCP link, or its close frame came
        Refused, // the server did not take the upgrade; `why` says what it answered
        Failed,  // network, TLS or protocol error
    };
    struct Callbacks {
        std::function<void()> opened;
        std::function<void(const QByteArray &, bool binary)> message;
        std::function<void(End, const QString &why)> ended;
        // Optional: runs each pass of reading (the messages that arrived together) inside it;
        // it must call its argument once.
        std::function<void(const std::function<void()> &pass)> around;
    };

    // One pass of reading hands out at most this many frames or bytes, then lets the thread's
    // other events run before it goes on: a flood of tiny frames cannot hold the thread.
    static constexpr int kFramesPerPass = 256;
    static constexpr qint64 kBytesPerPass = qint64(256) * 1024;
    // The TCP, TLS and upgrade handshakes together end within this by default.
    static constexpr int kDefaultHandshakeMs = 10000;

    WsLink(Callbacks callbacks, qsizetype maxMessageBytes, QObject *parent = nullptr);
    ~WsLink() override;

    // `url`: ws or wss with path and query; wss verifies the server with `ssl`.
    void open(const QUrl &url, const QSslConfiguration &ssl);
    bool isOpen() const { return m_state == State::Open; }
    // Frames the message into the socket's buffer; push() sends what is buffered.
    void send(const QByteArray &payload, bool binary);
    void push();
    // No callback runs any more. Gracefully: our close frame goes out and the socket waits a
    // moment for the server's; then (or at once) the link deletes itself.
    void release(bool graceful);
    // Before open(): how long the handshakes may take before the link ends as Failed.
    void setHandshakeTimeout(int ms) { m_handshakeMs = ms; }

    // The most one pass of reading took on (for tests of the bound).
    struct Pass {
        int frames = 0;
        qint64 bytes = 0;
    };
    Pass longestPass() const { return m_longest; }

private:
    enum class State { Connecting, Upgrading, Open, Closing, Done };
    void sendUpgrade();
    void onReadyRead();
    void readPass();
    void readLoop();
    void readLater();
    bool handleHead();
    bool handle(ws::Incoming &in);
    void writeControl(ws::Opcode op, const QByteArray &payload);
    void fail(End end, const QString &why, quint16 closeCode = 0);
    void onSocketError(QAbstractSocket::SocketError e);
    void finishRelease();

    Callbacks m_cb;
    ws::Reader m_reader;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_lingerTimer = nullptr;
    QTimer *m_handshakeTimer = nullptr;
    int m_handshakeMs = kDefaultHandshakeMs;
    Pass m_longest;
    bool m_readQueued = false;
    QByteArray m_key;
    QByteArray m_head; // the upgrade answer while it comes in
    QByteArray m_out;  // reused framing buffer
    QUrl m_url;
    State m_state = State::Connecting;
    bool m_reading = false;  // inside readLoop: a nested readyRead leaves the bytes to it
    bool m_released = false; // no callback may run
    bool m_closeSent = false;
};
