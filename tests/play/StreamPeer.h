#pragma once
// The scripted stream server (stream_server.js) run with node: commands in, what it saw out.
#include "NodePeer.h"
#include "SioPeers.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class StreamPeer
{
public:
    bool start(const TestCa &ca, const QList<int> &stations, QString *error);
    // "127.0.0.1:<port>", the form of a booth record's stream address.
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

    // Commands; each answers with a "done" line carrying its id (see isDone).
    int init(int station, int width, int height);
    int sendFile(int station, const QString &annexBFile);
    int kick(int station);
    bool isDone(int id);

    // Everything seen so far (reads what node wrote); `ev` filters by event name and station.
    QList<QJsonObject> events(const QString &ev = QString(), int station = 0);
    QList<int> camerasRequested(int station);

private:
    int command(QJsonObject o);
    void read();

    NodePeer m_peer;
    int m_port = 0;
    int m_nextId = 1;
    QList<QJsonObject> m_events;
};
