#pragma once
// A node script run as a test's peer (the local arcade, a scripted Socket.IO server): started
// in its own process group, ready once it prints a JSON object line (or the arcade's "ready"),
// then driven with JSON lines on stdin and read as lines on stdout. Stopping ends the whole
// group, so no encoder or other child outlives the test; if the test process dies, the kernel
// ends the peer.
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

class NodePeer
{
public:
    NodePeer() = default;
    NodePeer(const NodePeer &) = delete;
    NodePeer &operator=(const NodePeer &) = delete;
    ~NodePeer();

    // `script` absolute or relative to the project root. Waits (bounded) for the ready line: the
    // arcade makes two RSA keys at its first start, which took over 30 s at load 96 on 15 cores.
    bool start(const QString &script, const QStringList &args, QString *error, int timeoutMs = 90000);
    // The local arcade (arcade/main.js) on a port of the system's choosing, writing its
    // settings.json into `dataDir`.
    bool startArcade(const QString &dataDir, QString *error);
    // Closes stdin, ends the process group; true when it ended within the bounds.
    bool stop();

    bool isRunning() const;
    // The ready line when it was a JSON object (e.g. {"port":…}), else empty.
    QJsonObject hello() const { return m_hello; }
    int port() const { return m_hello.value(QLatin1String("port")).toInt(); }

    // Complete stdout lines that arrived after the ready line, each once.
    QList<QByteArray> takeLines();
    void send(const QJsonObject &o);

    // The project root (CATCHOVA_SOURCE_DIR) and the npm test peers below it.
    static QString sourceDir();
    static QString npmDir();
    // False (with a hint in `error`) when scripts/install-deps has not installed the peers.
    static bool npmPeersInstalled(QString *error);

private:
    void read();
    std::unique_ptr<QProcess> m_proc;
    qint64 m_pgid = 0;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
    QJsonObject m_hello;
};
