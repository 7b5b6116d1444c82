/*
 * Takes one HTTP request on a loopback port and hands its query to OnRedirect. Listen opens the
 * server, onNewConnection adopts the first socket, and onReadyRead collects bytes until the
 * request head is complete. Then answer writes the page and closes the server, and deliver makes
 * the callback. While m_socket or m_answered is set, further peers are turned away.
 */
#include "platform/signin/LoopbackRedirectListener.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr qsizetype kMaxHead = qsizetype(16) * 1024;
const QByteArray kPath = QByteArrayLiteral("/callback");
}

LoopbackRedirectListener::LoopbackRedirectListener(QObject *parent)
    : QObject(parent)
{
}

LoopbackRedirectListener::~LoopbackRedirectListener()
{
    OnRedirect = nullptr;
    Close();
}

bool LoopbackRedirectListener::Listen()
{
    // Drops what an earlier Listen left, so the object can be used again; m_answered is reset
    // apart because Close leaves it alone.
    Close();
    m_answered = false;
    m_server = new QTcpServer(this);
    // One pending connection: the browser's redirect is the only peer expected.
    m_server->setMaxPendingConnections(1);
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackRedirectListener::onNewConnection);
    // Port 0 lets the system choose; Port() reads the choice back from the server.
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        Close();
        return false;
    }
    return true;
}

bool LoopbackRedirectListener::IsListening() const
{
    return m_server && m_server->isListening();
}

quint16 LoopbackRedirectListener::Port() const
{
    // Turns 0 once the request is answered, so RedirectUri must be read and kept while the server
    // is still there.
    return m_server ? m_server->serverPort() : 0;
}

QUrl LoopbackRedirectListener::RedirectUri() const
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(Port());
    url.setPath(QString::fromLatin1(kPath));
    return url;
}

void LoopbackRedirectListener::Close()
{
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
    }
    m_socket = nullptr;
    m_buffer.clear();
}

void LoopbackRedirectListener::onNewConnection()
{
    // One signal may stand for several connections. m_server is tested each round because
    // onReadyRead can answer within the loop and clear it.
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (m_socket || m_answered) {
            // Only the first peer is read; anyone else is turned away.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Outlives the server, which closes as soon as the answer is written.
        socket->setParent(this);
        m_socket = socket;
        connect(socket, &QTcpSocket::readyRead, this, &LoopbackRedirectListener::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came in before readyRead was connected would raise no signal here, so they
        // are read at once.
        if (socket->bytesAvailable() > 0)
            onReadyRead();
    }
}

void LoopbackRedirectListener::onReadyRead()
{
    if (!m_socket || m_answered)
        return;
    // Reads at most one byte past the limit, which is enough to notice an oversized head: with
    // 16000 bytes held, up to 385 more are taken.
    m_buffer += m_socket->read(kMaxHead + 1 - m_buffer.size());
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0 && m_buffer.size() <= kMaxHead)
        return; // wait for the rest of the head
    QTcpSocket *socket = m_socket;
    if (end < 0) {
        answer(socket, 431, QByteArrayLiteral("Request too large."));
        deliver(false, {});
        return;
    }
    // "GET /callback?code=a HTTP/1.1" splits into exactly three parts; a missing or extra space
    // gives another count and a 400.
    const QByteArray requestLine = m_buffer.left(m_buffer.indexOf("\r\n"));
    const QList<QByteArray> parts = requestLine.split(' ');
    if (parts.size() != 3 || parts[0] != "GET" || !parts[2].startsWith("HTTP/1.")) {
        answer(socket, 400, QByteArrayLiteral("Bad request."));
        deliver(false, {});
        return;
    }
    const QByteArray &target = parts[1];
    const qsizetype q = target.indexOf('?');
    const QByteArray path = q < 0 ? target : target.left(q);
    if (path != kPath) {
        answer(socket, 404, QByteArrayLiteral("Not found."));
        deliver(false, {});
        return;
    }
    // A callback without a query still counts as ok, with an empty query; judging the parameters
    // is left to the receiver.
    const QUrlQuery query(QString::fromLatin1(q < 0 ? QByteArray() : target.mid(q + 1)));
    answer(socket, 200, QByteArrayLiteral("Sign-in finished. You can close this window and return to Catchova."));
    deliver(true, query);
}

void LoopbackRedirectListener::answer(QTcpSocket *socket, int status, const QByteArray &text)
{
    m_answered = true;
    const QByteArray reason = status == 200 ? QByteArrayLiteral("OK") : QByteArrayLiteral("Error");
    const QByteArray body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Catchova</title></head><body><p>" + text +
                            "</p></body></html>";
    socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                  "\r\nContent-Type: text/html; charset=utf-8"
                  "\r\nContent-Security-Policy: default-src 'none'"
                  "\r\nReferrer-Policy: no-referrer"
                  "\r\nCache-Control: no-store"
                  "\r\nConnection: close"
                  "\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    // Closes only after the pending bytes are written, where abort would discard the page.
    socket->disconnectFromHost();
    // The answer is out: nobody else gets to talk to this port.
    if (m_server) {
        m_server->close();
        m_server->deleteLater();
        m_server = nullptr;
    }
    // Only lets go of the socket, which deletes itself on its disconnected signal.
    m_socket = nullptr;
    m_buffer.clear();
}

void LoopbackRedirectListener::deliver(bool ok, const QUrlQuery &query)
{
    // Moved out before the call, so it runs at most once and the receiver may clear OnRedirect
    // without destroying the function that is running.
    if (auto cb = std::exchange(OnRedirect, nullptr))
        cb(ok, query);
}
