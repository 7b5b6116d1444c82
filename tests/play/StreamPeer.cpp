#include "StreamPeer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>

StreamPeer::~StreamPeer()
{
    if (!m_proc)
        return;
    m_proc->closeWriteChannel(); // the script exits when its stdin ends
    if (!m_proc->waitForFinished(3000)) {
        m_proc->kill();
        m_proc->waitForFinished(3000);
    }
}

bool StreamPeer::start(const TestCa &ca, const QList<int> &stations, QString *error)
{
    const QString root = NodeSioServer::sourceDir();
    const QString npm = root + QStringLiteral("/tests/npm");
    if (!QFile::exists(npm + QStringLiteral("/node_modules/socketio2/package.json"))) {
        *error = QStringLiteral("npm test peers missing: run npm ci in tests/npm");
        return false;
    }
    QStringList list;
    for (int s : stations)
        list << QString::number(s);
    m_proc = std::make_unique<QProcess>();
    m_proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_proc->start(QStringLiteral("node"), {root + QStringLiteral("/tests/play/stream_server.js"), ca.certPem(),
                                           ca.keyPem(), npm, list.join(QLatin1Char(','))});
    if (!m_proc->waitForStarted(10000)) {
        *error = QStringLiteral("node did not start");
        return false;
    }
    QDeadlineTimer deadline(15000);
    while (!m_buffer.contains('\n') && !deadline.hasExpired() && m_proc->state() == QProcess::Running) {
        m_proc->waitForReadyRead(100);
        m_buffer += m_proc->readAllStandardOutput();
    }
    const qsizetype nl = m_buffer.indexOf('\n');
    m_port = QJsonDocument::fromJson(m_buffer.left(nl)).object().value(QLatin1String("port")).toInt();
    m_buffer = nl < 0 ? QByteArray() : m_buffer.mid(nl + 1);
    if (m_port <= 0) {
        *error = QStringLiteral("stream server did not report its port");
        return false;
    }
    return true;
}

int StreamPeer::command(QJsonObject o)
{
    const int id = m_nextId++;
    o.insert(QStringLiteral("id"), id);
    m_proc->write(QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n');
    m_proc->waitForBytesWritten(5000);
    return id;
}

int StreamPeer::init(int station, int width, int height)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("init")}, {QStringLiteral("st"), station},
                    {QStringLiteral("width"), width}, {QStringLiteral("height"), height}});
}

int StreamPeer::sendFile(int station, const QString &annexBFile)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("send")}, {QStringLiteral("st"), station},
                    {QStringLiteral("file"), annexBFile}});
}

int StreamPeer::kick(int station)
{
    return command({{QStringLiteral("cmd"), QStringLiteral("kick")}, {QStringLiteral("st"), station}});
}

void StreamPeer::read()
{
    m_buffer += m_proc->readAllStandardOutput();
    qsizetype nl;
    while ((nl = m_buffer.indexOf('\n')) >= 0) {
        m_events << QJsonDocument::fromJson(m_buffer.left(nl)).object();
        m_buffer.remove(0, nl + 1);
    }
}

bool StreamPeer::isDone(int id)
{
    for (const QJsonObject &e : events(QStringLiteral("done"))) {
        if (e.value(QLatin1String("id")).toInt() == id)
            return true;
    }
    return false;
}

QList<QJsonObject> StreamPeer::events(const QString &ev, int station)
{
    read();
    QList<QJsonObject> out;
    for (const QJsonObject &e : std::as_const(m_events)) {
        if ((ev.isEmpty() || e.value(QLatin1String("ev")).toString() == ev)
            && (station == 0 || e.value(QLatin1String("st")).toInt() == station))
            out << e;
    }
    return out;
}

QList<int> StreamPeer::camerasRequested(int station)
{
    QList<int> out;
    for (const QJsonObject &e : events(QStringLiteral("streaming"), station)) {
        const QJsonObject a = e.value(QLatin1String("arg")).toObject();
        // A request for another station's stream would be a fault: record it as negative.
        out << (a.value(QLatin1String("stNo")).toInt() == station ? a.value(QLatin1String("cameraNo")).toInt()
                                                                   : -a.value(QLatin1String("cameraNo")).toInt());
    }
    return out;
}
