/*
 * Runs a node child through QProcess and splits its stdout into lines. start() ends an earlier
 * peer and clears its output, then reads up to the ready line; what follows is left for
 * takeLines(). m_pgid is kept until stop(), so signals can reach the child's descendants even
 * after node itself has exited. Waiting is done with QProcess's own blocking calls, so no event
 * loop is needed.
 */
#include "NodePeer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cerrno>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>

namespace {
void signalGroup(qint64 pgid, int sig)
{
    // A negative pid addresses the whole group. The check matters because 0 would signal the
    // test's own group.
    if (pgid > 0)
        ::kill(-pid_t(pgid), sig);
}
}

NodePeer::~NodePeer()
{
    stop();
}

QString NodePeer::sourceDir()
{
    return qEnvironmentVariable("CATCHOVA_SOURCE_DIR");
}

QString NodePeer::npmDir()
{
    return sourceDir() + QStringLiteral("/tests/npm");
}

bool NodePeer::npmPeersInstalled(QString *error)
{
    if (QFile::exists(npmDir() + QStringLiteral("/node_modules/socketio2/package.json")))
        return true;
    *error = QStringLiteral("npm test peers missing: run scripts/install-deps (npm ci in tests/npm)");
    return false;
}

bool NodePeer::start(const QString &script, const QStringList &args, QString *error, int timeoutMs)
{
    stop();
    m_buffer.clear();
    m_lines.clear();
    m_hello = {};
    m_proc = std::make_unique<QProcess>();
    // The peer's stderr goes straight to the test's stderr, which keeps stdout for protocol lines.
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs in the child between fork and exec, so only plain system calls belong in here.
    m_proc->setChildProcessModifier([] {
        ::setpgid(0, 0); // its own group: stop() reaches whatever it spawns
        ::prctl(PR_SET_PDEATHSIG, SIGTERM); // and it ends with a test process that dies
    });
    const QString path = QDir::isAbsolutePath(script) ? script : sourceDir() + QLatin1Char('/') + script;
    m_proc->start(QStringLiteral("node"), QStringList{path} + args);
    if (!m_proc->waitForStarted(10000)) {
        *error = QStringLiteral("node did not start: ") + m_proc->errorString();
        m_proc.reset();
        return false;
    }
    // setpgid(0, 0) made the child its own group leader, so its pid is also the group id.
    m_pgid = m_proc->processId();
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        m_proc->waitForReadyRead(50);
        read();
        while (!m_lines.isEmpty()) {
            const QByteArray line = m_lines.takeFirst();
            const QJsonDocument doc = QJsonDocument::fromJson(line);
            // Lines before the ready one are discarded. A plain "ready" is no JSON object, so it
            // leaves m_hello empty and port() returns 0.
            if (doc.isObject() || line.trimmed() == "ready") {
                m_hello = doc.object();
                return true;
            }
        }
        // Checked after the lines are drained, so a ready line read just before the exit still
        // counts.
        if (m_proc->state() != QProcess::Running)
            break;
    }
    *error = QStringLiteral("%1 did not report ready (%2)").arg(script,
        m_proc->state() == QProcess::Running ? QStringLiteral("timed out") : QStringLiteral("exited"));
    stop();
    return false;
}

bool NodePeer::startArcade(const QString &dataDir, QString *error)
{
    return start(QStringLiteral("arcade/main.js"), {QStringLiteral("--data"), dataDir, QStringLiteral("--port"), QStringLiteral("0")}, error);
}

bool NodePeer::stop()
{
    if (!m_proc)
        return true;
    bool ended = true;
    if (m_proc->state() != QProcess::NotRunning) {
        m_proc->closeWriteChannel(); // scripted peers end with their stdin
        signalGroup(m_pgid, SIGTERM); // the arcade closes its servers on SIGTERM
        if (!m_proc->waitForFinished(5000)) {
            // Overrunning the 5 s makes stop() return false, even when SIGKILL then ends the
            // process.
            ended = false;
            signalGroup(m_pgid, SIGKILL);
            m_proc->waitForFinished(5000);
        }
    }
    signalGroup(m_pgid, SIGKILL); // anything of the group still left (an encoder)
    m_proc.reset();
    m_pgid = 0;
    return ended;
}

bool NodePeer::isRunning() const
{
    return m_proc && m_proc->state() == QProcess::Running;
}

void NodePeer::read()
{
    if (!m_proc)
        return;
    m_buffer += m_proc->readAllStandardOutput();
    qsizetype nl;
    // Only newline-terminated text becomes a line. After "one\ntwo", "one" is queued and "two"
    // stays in m_buffer until its newline arrives.
    while ((nl = m_buffer.indexOf('\n')) >= 0) {
        m_lines.append(m_buffer.left(nl));
        m_buffer.remove(0, nl + 1);
    }
}

QList<QByteArray> NodePeer::takeLines()
{
    // Picks up what has arrived without waiting, so an empty result only means that no full line
    // is there yet.
    read();
    return std::exchange(m_lines, {});
}

void NodePeer::send(const QJsonObject &o)
{
    if (!isRunning())
        return;
    // Compact JSON holds no raw newline, so the one added here ends exactly one message.
    m_proc->write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    m_proc->waitForBytesWritten(5000);
}
