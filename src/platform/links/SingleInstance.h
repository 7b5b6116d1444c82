#pragma once
// One running app per user and preference store. A later start hands its link (or nothing,
// to bring the app to the front) to the running one over a local socket in the user's
// runtime folder and ends; the running one hears it through the callback.
//
// Only the same user may speak: the runtime folder is the user's own (0700), the socket is
// made user-only, and each side checks the other's credentials. Messages are length-capped;
// a peer that sends too much, or too slowly, is cut off.
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    // The message: a fixed first line, the link, a newline; the answer "ok\n".
    static constexpr int kMaxMessageBytes = 16 * 1024;
    static constexpr int kMaxPendingPeers = 16;

    // The socket's path: the runtime folder and a name per preference store. Empty when there
    // is no usable runtime folder or the path would not fit a socket address.
    static QString SocketPath();
    // Hands `link` (may be empty) to a running instance, waiting at most `timeoutMs` of wall
    // time. NoOne: nobody listens there (no socket, or a dead instance's); NoAnswer: something
    // is there but did not take the message.
    enum class HandOverResult { Taken, NoOne, NoAnswer };
    static HandOverResult HandOver(const QString &socketPath, const QString &link, int timeoutMs = 20000);

    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;
    // Hands `handOver` to a running instance, or else starts listening at `socketPath` (a
    // socket left by a dead instance is replaced). OtherInstance: one runs and took it; Busy:
    // one is there but did not answer; Failed: the socket cannot be made.
    enum class Start { Listening, OtherInstance, Busy, Failed };
    Start Listen(const QString &socketPath, const QString &handOver = {});
    // Called on the main thread for each message; the link may be empty (just "come forward").
    std::function<void(const QString &link)> m_OnMessage;
    bool IsListening() const;

private:
    void OnNewConnection();
    void OnReadable(QLocalSocket *peer);

    QPointer<QLocalServer> m_server;
    int m_peers = 0;
};
