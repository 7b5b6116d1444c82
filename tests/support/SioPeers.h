#pragma once
// Loopback peers for the Socket.IO tests and the benchmark: a throw-away CA and server
// certificate made with the openssl CLI, and the real npm Socket.IO server run with node.
#include "NodePeer.h"

#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class TestCa
{
public:
    // Makes ca.pem, server.pem (for 127.0.0.1 and localhost) and server.key.
    bool create(QString *error);
    QString caPem() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString certPem() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QString keyPem() const { return m_dir.filePath(QStringLiteral("server.key")); }

private:
    bool run(const QStringList &args, QString *error);
    QTemporaryDir m_dir;
};

class NodeSioServer
{
public:
    enum class Kind { Sio2, Sio4Eio3, Sio4 };
    // `sourceDir`: the project root (scripts and npm peers live below it).
    bool start(Kind kind, const TestCa &ca, int pingIntervalMs, int pingTimeoutMs, QString *error,
               const QString &sourceDir = QString());
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1").arg(m_port)); }
    int port() const { return m_port; }
    static QString sourceDir();

private:
    NodePeer m_peer;
    int m_port = 0;
};
