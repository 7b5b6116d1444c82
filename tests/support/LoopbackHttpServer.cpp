/*
 * Parses HTTP requests by hand from per-socket buffers and answers them from scripts. Bytes
 * collect in m_buffers until a whole request is there; it is then recorded, matched to an answer
 * by path, and answered, parked in m_held or aborted. m_open counts requests taken but not yet
 * settled, and m_maxConcurrent keeps its peak. The work is driven by socket signals, so the
 * thread's event loop has to run.
 */
#include "LoopbackHttpServer.h"

#include "frame/Environment.h"

#include <QFile>

LoopbackHttpServer::LoopbackHttpServer(QObject *parent) : QObject(parent)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onConnection);
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    // The sockets outlive our members otherwise (they are the server's children).
    const auto sockets = m_server.findChildren<QTcpSocket *>();
    for (QTcpSocket *s : sockets) {
        // Our slots are cut first: deleting an open socket can emit disconnected, and that handler
        // would call deleteLater() on an object already being destroyed.
        s->disconnect(this);
        delete s;
    }
}

void LoopbackHttpServer::script(const QByteArray &path, const QList<Answer> &answers)
{
    // Replaces whatever was left of an earlier script for this path; nothing is appended.
    m_scripts[path] = answers;
}

void LoopbackHttpServer::onConnection()
{
    // One newConnection signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket *s = m_server.nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadable(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void LoopbackHttpServer::onReadable(QTcpSocket *socket)
{
    QByteArray &buf = m_buffers[socket];
    buf += socket->readAll();
    // A read may bring several requests or part of one. The loop consumes whole requests, and an
    // incomplete rest stays buffered for the next readyRead.
    while (true) {
        const qsizetype headerEnd = buf.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request req;
        const QList<QByteArray> lines = buf.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        req.method = first.value(0);
        req.target = first.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            req.headers.insert(name, value);
            if (name == "content-length")
                length = value.toLongLong();
        }
        // The 4 is the blank line's "\r\n\r\n". With headerEnd 60 and Content-Length 10 the
        // request needs 74 bytes; at 70 nothing is consumed and the headers are parsed again on
        // the next read.
        if (buf.size() < headerEnd + 4 + length)
            return;
        req.body = buf.mid(headerEnd + 4, length);
        buf.remove(0, headerEnd + 4 + length);
        m_requests.append(req);
        ++m_open;
        m_maxConcurrent = std::max(m_maxConcurrent, m_open);

        const QByteArray path = req.target.split('?').value(0);
        Answer answer = m_default;
        auto it = m_scripts.find(path);
        // A used-up script behaves like a path that was never scripted: the default answer stands.
        if (it != m_scripts.end() && !it->isEmpty())
            answer = it->takeFirst();
        if (answer.drop) {
            --m_open;
            socket->abort();
            // Must leave at once: abort() can emit disconnected, whose handler removes the buffer
            // that buf refers to.
            return;
        }
        if (answer.hold) {
            m_held.append({socket, answer});
            return;
        }
        respond(socket, answer);
    }
}

void LoopbackHttpServer::respond(QTcpSocket *socket, const Answer &answer)
{
    // Counted down before the null check, so a held request whose client has gone still leaves
    // m_open balanced.
    --m_open;
    if (!socket)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\n";
    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    out += "Content-Type: application/json\r\n";
    for (const auto &h : answer.headers)
        out += h.first + ": " + h.second + "\r\n";
    out += "\r\n" + answer.body;
    socket->write(out);
    socket->flush();
}

void LoopbackHttpServer::release()
{
    const auto held = m_held;
    // Cleared before sending, so each held answer goes out once and a request held later waits for
    // the next release().
    m_held.clear();
    for (const auto &[socket, answer] : held)
        respond(socket, answer);
}

bool LoopbackHttpServer::serveAsApiHost(const QString &settingsPath, const QString &base) const
{
    QFile f(settingsPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(QStringLiteral("{\"m_UrlApi\":\"%1\",\"m_BaseApiVersion\":\"1.0\",\"m_UrlWWW\":\"https://www.example.test\",\"m_SessionKey\":\"catchova_session\"}")
                .arg(base.isEmpty() ? baseUrl() : base)
                .toUtf8());
    // Closing flushes the text to disk before the reload below reads it.
    f.close();
    Environment::SetSettingsOverride(settingsPath);
    Environment::Instance()->GetProductFlavors(true);
    return true;
}
