#pragma once
// Downloaded pictures for QML. Still pictures come from the "image://catchova/<url>" provider
// (the URL percent-encoded, see SourceFor), served from the downloader's caches. Animated ones
// (GIF badges) play in an AnimatedImage from the cached file, which RemotePicture hands out
// once the download is done:
//
//   RemotePicture { id: pic; url: modelData.prize_image_path }
//   Image { visible: !pic.animated; source: pic.status === RemotePicture.Ready ? pic.source : placeholder }
//   AnimatedImage { visible: pic.animated; source: pic.animated ? pic.fileSource : "" }
#include <QImage>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;

class ImageProvider : public QQuickAsyncImageProvider
{
public:
    static QString ProviderId() { return QStringLiteral("catchova"); }
    // Adds the provider to `engine` (once).
    static void Install(QQmlEngine *engine);
    // The image source that shows the picture at `url`.
    static QUrl SourceFor(const QString &url);
    static QString UrlFromId(const QString &id);

    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;
};

// One downloaded picture by URL, with its state, for a tile or dialog to bind to.
class RemotePicture : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(Status status READ status NOTIFY changed)
    Q_PROPERTY(QUrl source READ source NOTIFY changed)
    Q_PROPERTY(QUrl fileSource READ fileSource NOTIFY changed)
    Q_PROPERTY(bool animated READ animated NOTIFY changed)
    Q_PROPERTY(QSize pictureSize READ pictureSize NOTIFY changed)
public:
    // Failed: no picture (failed, refused or not a picture): show the placeholder.
    enum Status { Null, Loading, Ready, Failed };
    Q_ENUM(Status)

    explicit RemotePicture(QObject *parent = nullptr);

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    Status status() const { return m_status; }
    QUrl source() const { return m_status == Ready ? ImageProvider::SourceFor(m_url) : QUrl(); }
    QUrl fileSource() const { return m_fileSource; }
    bool animated() const { return m_animated; }
    QSize pictureSize() const { return m_size; }

Q_SIGNALS:
    void urlChanged();
    void changed();

private:
    QString m_url;
    Status m_status = Null;
    QUrl m_fileSource;
    bool m_animated = false;
    QSize m_size;
    int m_generation = 0;
};
