/*
 * Drives a node process with JSON commands and gathers the JSON lines it writes back. Each command
 * gets a fresh id, which its caller keeps to ask isDone later. Nothing is read in the background:
 * events pulls in the waiting lines, adds them to m_events and filters the whole list, so the same
 * event can be asked for again. start has to succeed before commands are sent.
 */
#include "StreamPeer.h"

#include <QJsonDocument>

bool StreamPeer::start(const TestCa &ca, const QList<int> &stations, QString *error)
{
    if (!NodePeer::npmPeersInstalled(error))
        return false;
    QStringList list;
    for (int s : stations)
        list << QString::number(s);
    if (!m_peer.start(QStringLiteral("tests/play/stream_server.js"),
                      {ca.certPem(), ca.keyPem(), NodePeer::npmDir(), list.join(QLatin1Char(','))}, error, 15000))
        return false;
    m_port = m_peer.port();
    // Without a port address() would be useless, so this counts as a failed start.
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
    m_peer.send(o);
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

// A line that is not a JSON object is kept as an empty object, which matches no named event.
void StreamPeer::read()
{
    for (const QByteArray &line : m_peer.takeLines())
        m_events << QJsonDocument::fromJson(line).object();
}

bool StreamPeer::isDone(int id)
{
    for (const QJsonObject &e : events(QStringLiteral("done"))) {
        // A missing id reads as 0, and ids start at 1, so it cannot match a real command.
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
        // An empty name lets all events through, and station 0 all stations.
        if ((ev.isEmpty() || e.value(QLatin1String("ev")).toString() == ev)
            && (station == 0 || e.value(QLatin1String("st")).toInt() == station))
            out << e;
    }
    return out;
}

// Cameras in the order they were asked for. For station 3, a request with stNo 3 and cameraNo 2
// gives 2; the same request with stNo 4 gives -2.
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
