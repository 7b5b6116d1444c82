#pragma once
// The booth's live video: its own Socket.IO connection to the stream server, the camera
// requested there, and the decoder that shows the chunks in the play screen's picture.
//
// Threads: everything here on the main thread. The socket's handlers run on the client's
// thread: "stream-init" waits for the main thread, "stream-data" goes straight to the
// decoder (which queues it for its own thread), and connect/disconnect are posted.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

class ClipRing;
class H264Decoader;
class SocketIoClient;

class GameStreaming : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
public:
    explicit GameStreaming(QObject *parent = nullptr);
    ~GameStreaming() override;

    // `StreamUrl`: host[:port] of the booth's stream server, without scheme.
    void Initialize(const QString &StreamUrl, int stationNo, int cameraNo);
    void ChangeCamera(int cameraNo);
    // Main thread only (it releases the decoder there).
    void Disconnect();

    int StationNo() const { return m_StationNo; }
    int CameraNo() const { return m_CameraNo; }
    bool IsConnect() const { return isConnect; }
    H264Decoader *Decoder() const;
    SocketIoClient *Socket() const { return m_SocketIo.get(); }
    // The access units of the user's current play (for saving its clip); one per screen,
    // emptied when another station connects.
    const std::shared_ptr<ClipRing> &Clip() const { return m_clip; }

    QQuickItem *view() const { return m_view; }
    void setView(QQuickItem *view);

Q_SIGNALS:
    void viewChanged();

private:
    struct Link;
    void connectLink(const QString &streamUrl, int stationNo, int cameraNo);

    QPointer<QQuickItem> m_view;
    std::unique_ptr<SocketIoClient> m_SocketIo;
    std::shared_ptr<Link> m_link; // the decoder and what the socket's handlers share
    std::shared_ptr<ClipRing> m_clip;
    int m_StationNo = 0;
    int m_CameraNo = 0;
    bool isConnect = false;
};
