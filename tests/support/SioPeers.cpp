/*
 * Makes a certificate authority and a server certificate signed by it, then starts the Socket.IO
 * server script with those files. create() has to succeed before the TestCa is passed to
 * NodeSioServer::start(), and the TestCa should outlive the use of its files, because its
 * temporary directory is removed with it. The port comes from the script's ready line, and url()
 * is built from it.
 */
#include "SioPeers.h"

#include <QFile>
#include <QProcess>

bool TestCa::run(const QStringList &args, QString *error)
{
    QProcess p;
    // The bare file names in create() resolve against this folder, so keys and certificates land
    // where caPem(), certPem() and keyPem() point.
    p.setWorkingDirectory(m_dir.path());
    p.start(QStringLiteral("openssl"), args);
    // waitForFinished() is also false when openssl could not be started; the message then has
    // nothing after the colon.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("openssl failed: ") + QString::fromUtf8(p.readAllStandardError());
        return false;
    }
    return true;
}

bool TestCa::create(QString *error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary directory");
        return false;
    }
    QFile ext(m_dir.filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write the extension file");
        return false;
    }
    // Clients match the host they connect to against these alternative names, so both the loopback
    // IP and localhost are listed.
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
    // Closed now so the text is on disk when the last openssl step reads it through -extfile.
    ext.close();
    const QString ec = QStringLiteral("ec");
    const QString curve = QStringLiteral("ec_paramgen_curve:prime256v1");
    // Three steps in a fixed order: a self-signed CA, the server's key and signing request, then
    // the certificate signed by the CA. The && chain stops at the first failure, so no step runs
    // on missing input and the error text is that step's. -nodes leaves the keys without a
    // passphrase, so openssl does not stop to ask for one. Both certificates last 2 days.
    return run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), ec, QStringLiteral("-pkeyopt"), curve,
                QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.pem"),
                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Catchova Socket.IO Test CA"),
                QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}, error)
        && run({QStringLiteral("req"), QStringLiteral("-newkey"), ec, QStringLiteral("-pkeyopt"), curve, QStringLiteral("-nodes"),
                QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"),
                QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}, error)
        && run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.pem"),
                QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")}, error);
}

QString NodeSioServer::sourceDir()
{
    return NodePeer::sourceDir();
}

bool NodeSioServer::start(Kind kind, const TestCa &ca, int pingIntervalMs, int pingTimeoutMs, QString *error,
                          const QString &source)
{
    const QString root = source.isEmpty() ? sourceDir() : source;
    const QString npm = root + QStringLiteral("/tests/npm");
    // Looked up under root, as npmPeersInstalled() checks only the folder named by the environment
    // variable.
    if (!QFile::exists(npm + QStringLiteral("/node_modules/socketio2/package.json"))) {
        *error = QStringLiteral("npm test peers missing: run scripts/install-deps (npm ci in tests/npm)");
        return false;
    }
    // Sio2 gives "2" with "eio3", Sio4Eio3 gives "4" with "eio3", and Sio4 gives "4" with
    // "native".
    const QString major = kind == Kind::Sio2 ? QStringLiteral("2") : QStringLiteral("4");
    const QString mode = kind == Kind::Sio4 ? QStringLiteral("native") : QStringLiteral("eio3");
    // The arguments are positional, so their order must match what the script reads.
    if (!m_peer.start(root + QStringLiteral("/tests/platform/socketio/sio_server.js"),
                      {major, mode, ca.certPem(), ca.keyPem(), QString::number(pingIntervalMs), QString::number(pingTimeoutMs), npm},
                      error, 15000))
        return false;
    m_port = m_peer.port();
    // port() is 0 when the ready line was not an object or had no numeric port.
    if (m_port <= 0) {
        *error = QStringLiteral("server did not report its port");
        return false;
    }
    return true;
}
