#pragma once
// The one-shot redirect target of a desktop sign-in (RFC 8252 loopback redirect): listens on
// 127.0.0.1 at a port the system picks, reads exactly one HTTP request, answers it with a short
// page and stops listening. A plain QTcpServer: one request line is all it needs to read.
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

class QTcpServer;
class QTcpSocket;

class LoopbackRedirectListener : public QObject
{
    Q_OBJECT
public:
    explicit LoopbackRedirectListener(QObject *parent = nullptr);
    ~LoopbackRedirectListener() override;

    // False when no port could be had.
    bool Listen();
    bool IsListening() const;
    quint16 Port() const;
    // http://127.0.0.1:<port>/callback
    QUrl RedirectUri() const;
    // Stops listening and drops any connection; no callback follows.
    void Close();

    // Called once with the query of the first request on the callback path; `ok` false when the
    // first request was not one (wrong path or verb, malformed, too large).
    std::function<void(bool ok, const QUrlQuery &query)> OnRedirect;

private:
    void onNewConnection();
    void onReadyRead();
    void answer(QTcpSocket *socket, int status, const QByteArray &text);
    void deliver(bool ok, const QUrlQuery &query);

    QTcpServer *m_server = nullptr;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    bool m_answered = false;
};
