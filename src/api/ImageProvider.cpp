/*
 * Connects the picture downloader to QML in two ways. The image provider answers a request from
 * the scene's loader with a PictureResponse, which fetches on the main thread and signals
 * finished, after which the loader takes the texture. RemotePicture follows one URL at a time and
 * publishes its state through properties, adding a local file for animations.
 */
#include "api/ImageProvider.h"

#include "api/ImageDownloader.h"

#include <QCoreApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <QThread>

namespace {
// Lives on the main thread, where the downloader is; the loader thread only reads the
// picture after `finished`.
class PictureResponse : public QQuickImageResponse
{
public:
    PictureResponse(QString url, QSize requested) : m_url(std::move(url)), m_requested(requested)
    {
        // The constructor may run on a loader thread; after the move, the queued start runs on the
        // main thread.
        moveToThread(QCoreApplication::instance()->thread());
        QMetaObject::invokeMethod(this, [this] { start(); }, Qt::QueuedConnection);
    }

    QQuickTextureFactory *textureFactory() const override
    {
        if (m_image.isNull())
            return nullptr;
        // For a request of 100 by 100, a 400 by 200 picture becomes 100 by 50 and an 80 by 60 one
        // stays as it is.
        QImage image = m_image;
        // Scaled here, on the loader thread, and only ever down.
        if (m_requested.isValid() && (m_requested.width() < image.width() || m_requested.height() < image.height())
            && m_requested.width() > 0 && m_requested.height() > 0)
            image = image.scaled(m_requested, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        return QQuickTextureFactory::textureFactoryForImage(image);
    }
    QString errorString() const override
    {
        return m_image.isNull() ? QStringLiteral("no picture at %1").arg(m_url) : QString();
    }

private:
    void start()
    {
        ImageDownloader::Instance()->DownloadImage(m_url, [this](const QImage &image) {
            m_image = image;
            // Sent for a null picture too; errorString then reports the failure.
            Q_EMIT finished();
        }, this);
    }

    const QString m_url;
    const QSize m_requested;
    QImage m_image;
};
}

void ImageProvider::Install(QQmlEngine *engine)
{
    // The engine takes ownership of the provider it is given.
    if (!engine->imageProvider(ProviderId()))
        engine->addImageProvider(ProviderId(), new ImageProvider);
}

QUrl ImageProvider::SourceFor(const QString &url)
{
    // Encoded whole, so the picture's own query and slashes reach the provider unchanged.
    return QUrl(QStringLiteral("image://") + ProviderId() + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(url)));
}

QString ImageProvider::UrlFromId(const QString &id)
{
    return QUrl::fromPercentEncoding(id.toUtf8());
}

QQuickImageResponse *ImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    return new PictureResponse(UrlFromId(id), requestedSize);
}

RemotePicture::RemotePicture(QObject *parent) : QObject(parent) {}

void RemotePicture::setUrl(const QString &url)
{
    if (url == m_url)
        return;
    m_url = url;
    // Setting A and then B gives generations 1 and 2, so A's late answer, carrying 1, is ignored.
    // The state is reset before the download starts because a picture in memory calls back at
    // once, and resetting afterwards would wipe out Ready.
    const int generation = ++m_generation;
    m_status = url.isEmpty() ? Null : Loading;
    m_fileSource = QUrl();
    m_animated = false;
    m_size = QSize();
    Q_EMIT urlChanged();
    Q_EMIT changed();
    if (url.isEmpty())
        return;
    ImageDownloader::Instance()->DownloadPicture(url, [this, generation](const DownloadedPicture &p) {
        if (generation != m_generation)
            return; // an answer for an earlier URL
        m_status = p.image.isNull() ? Failed : Ready;
        // An animation plays from its file; without one, the picture is treated as still and shows
        // its first frame.
        m_animated = p.animated && !p.file.isEmpty();
        m_fileSource = m_animated ? QUrl::fromLocalFile(p.file) : QUrl();
        m_size = p.image.size();
        Q_EMIT changed();
    }, this);
}
