#include "platform/links/SingleInstance.h"

#include "log/Log.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {
const QByteArray kHello = QByteArrayLiteral("catchova-link 1\n");
const QByteArray kOk = QByteArrayLiteral("ok\n");
// A peer has this long to say its message.
constexpr int kPeerTimeoutMs = 3000;

// Whether the process at the other end of `socket` runs as this user.
bool sameUser(qintptr fd)
{
#ifdef Q_OS_LINUX
    struct ucred cred {};
    socklen_t len = sizeof cred;
    if (fd < 0 || ::getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
#else
    Q_UNUSED(fd);
    return true; // the user-only socket is the guard where peer credentials are not offered
#endif
}

// A folder only this user can enter.
bool privateFolder(const QString &dir)
{
    const QFileInfo info(dir);
    if (!info.isDir())
        return false;
#ifdef Q_OS_UNIX
    if (info.ownerId() != ::geteuid())
        return false;
#endif
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return !(info.permissions() & others);
}
}

QString SingleInstance::SocketPath()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty() || !privateFolder(runtime))
        return {};
    // Two apps with different preference stores (a test, a fresh profile) are different
    // instances; the same store is one.
    const QString store = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(store), QCryptographicHash::Sha256).toHex().left(16);
    QString path = QDir(runtime).filePath(QStringLiteral("catchova-%1.sock").arg(QString::fromLatin1(hash)));
#ifdef Q_OS_UNIX
    if (QFile::encodeName(path).size() >= qsizetype(sizeof(sockaddr_un::sun_path)))
        return {};
#endif
    return path;
}

SingleInstance::HandOverResult SingleInstance::HandOver(const QString &socketPath, const QString &link, int timeoutMs)
{
    if (socketPath.isEmpty())
        return HandOverResult::NoOne;
    const QByteArray message = kHello + link.toUtf8() + '\n';
    if (message.size() > kMaxMessageBytes)
        return HandOverResult::NoAnswer;
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(int(deadline.remainingTime()))) {
        const QLocalSocket::LocalSocketError e = socket.error();
        return e == QLocalSocket::ServerNotFoundError || e == QLocalSocket::ConnectionRefusedError ? HandOverResult::NoOne
                                                                                                  : HandOverResult::NoAnswer;
    }
    // The socket lives in our own folder, but a link goes only to a process of this user.
    if (!sameUser(socket.socketDescriptor())) {
        qCWarning(lcPlatform, "the process at %s is not this user's; not handing the link over", qPrintable(socketPath));
        return HandOverResult::NoAnswer;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(int(deadline.remainingTime())))
            return HandOverResult::NoAnswer;
    }
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return HandOverResult::NoAnswer;
        answer += socket.read(16);
        if (answer.size() > 16)
            return HandOverResult::NoAnswer;
    }
    return answer == kOk ? HandOverResult::Taken : HandOverResult::NoAnswer;
}

SingleInstance::SingleInstance(QObject *parent) : QObject(parent) {}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close(); // removes the socket file
}

bool SingleInstance::IsListening() const
{
    return m_server && m_server->isListening();
}

SingleInstance::Start SingleInstance::Listen(const QString &socketPath, const QString &handOver)
{
    if (socketPath.isEmpty())
        return Start::Failed;
    // Two starts at once: one looks and listens while the other waits, then finds it. (Qt makes
    // a user-only socket by renaming it into place, over whatever is there: listening never
    // fails because another instance is there, so the look comes first.)
    QLockFile lock(socketPath + QStringLiteral(".lock"));
    lock.setStaleLockTime(30000);
    if (!lock.tryLock(20000)) {
        qCWarning(lcPlatform, "cannot take %s", qPrintable(lock.fileName()));
        return Start::Busy;
    }
    const HandOverResult handed = HandOver(socketPath, handOver);
    if (handed != HandOverResult::NoOne)
        return handed == HandOverResult::Taken ? Start::OtherInstance : Start::Busy;
    // Nobody answers: whatever is there is a dead instance's.
    QLocalServer::removeServer(socketPath);
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(kMaxPendingPeers);
    if (!server->listen(socketPath)) {
        qCWarning(lcPlatform, "cannot listen for links at %s: %s", qPrintable(socketPath), qPrintable(server->errorString()));
        delete server;
        return Start::Failed;
    }
    m_server = server;
    connect(server, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    qCInfo(lcPlatform, "listening for links at %s", qPrintable(socketPath));
    return Start::Listening;
}

void SingleInstance::OnNewConnection()
{
    while (QLocalSocket *peer = m_server ? m_server->nextPendingConnection() : nullptr) {
        if (m_peers >= kMaxPendingPeers || !sameUser(peer->socketDescriptor())) {
            qCWarning(lcPlatform, "a link peer was refused (%s)", m_peers >= kMaxPendingPeers ? "too many at once" : "another user");
            peer->abort();
            peer->deleteLater();
            continue;
        }
        ++m_peers;
        connect(peer, &QObject::destroyed, this, [this] { --m_peers; });
        connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
        connect(peer, &QLocalSocket::readyRead, this, [this, peer] { OnReadable(peer); });
        // Too slow to speak: cut off.
        QTimer::singleShot(kPeerTimeoutMs, peer, [peer] {
            peer->abort();
            peer->deleteLater();
        });
        OnReadable(peer);
    }
}

void SingleInstance::OnReadable(QLocalSocket *peer)
{
    QByteArray buffer = peer->property("buffer").toByteArray();
    buffer += peer->read(kMaxMessageBytes + 1 - buffer.size());
    if (buffer.size() > kMaxMessageBytes || (buffer.size() >= kHello.size() && !buffer.startsWith(kHello)) ||
        (buffer.size() < kHello.size() && !kHello.startsWith(buffer))) {
        qCWarning(lcPlatform, "a link peer sent something else; cut off");
        peer->abort();
        peer->deleteLater();
        return;
    }
    const qsizetype end = buffer.indexOf('\n', kHello.size());
    if (end < 0) {
        peer->setProperty("buffer", buffer);
        return;
    }
    // Exactly one message per connection.
    if (end != buffer.size() - 1) {
        peer->abort();
        peer->deleteLater();
        return;
    }
    const QString link = QString::fromUtf8(buffer.mid(kHello.size(), end - kHello.size()));
    peer->setProperty("buffer", QByteArray());
    peer->write(kOk);
    peer->flush();
    peer->disconnectFromServer();
    if (m_OnMessage)
        m_OnMessage(link);
}
