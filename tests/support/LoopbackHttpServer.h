#pragma once
// A scripted HTTP/1.1 server on 127.0.0.1 for pipeline tests, running on the test's thread.
// Each request takes the next scripted answer for its path (or the default one); answers can
// be held until released, or dropped without a reply. Every request is recorded.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

class LoopbackHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        bool hold = false; // wait for release()
        bool drop = false; // close the connection without answering
    };
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    explicit LoopbackHttpServer(QObject *parent = nullptr);
    ~LoopbackHttpServer() override;
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }
    // Makes this server the app's API host: a settings file at `settingsPath` naming `base`
    // (default: this server), loaded as the environment's settings.
    bool serveAsApiHost(const QString &settingsPath, const QString &base = QString()) const;

    // Answers for requests whose path (before "?") is `path`, in order; then the default.
    void script(const QByteArray &path, const QList<Answer> &answers);
    void setDefault(const Answer &answer) { m_default = answer; }
    // Sends every held answer.
    void release();

    const QList<Request> &requests() const { return m_requests; }
    int heldCount() const { return int(m_held.size()); }
    int maxConcurrent() const { return m_maxConcurrent; }
    void clear() { m_requests.clear(); }

private:
    void onConnection();
    void onReadable(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Answer &answer);

    QTcpServer m_server;
    QHash<QByteArray, QList<Answer>> m_scripts;
    Answer m_default;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    QList<QPair<QPointer<QTcpSocket>, Answer>> m_held;
    int m_open = 0;
    int m_maxConcurrent = 0;
};
