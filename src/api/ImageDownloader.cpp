#include "api/ImageDownloader.h"

#include "frame/App.h"
#include "platform/tls/TlsTrust.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>

namespace {
// The current application's downloader: the first one alive, or one it made.
struct DownloaderSlot {
    QPointer<ImageDownloader> first;
    std::unique_ptr<ImageDownloader> own;
};
DownloaderSlot &slot()
{
    return App::current()->get<DownloaderSlot>();
}
constexpr char kTimedOut[] = "catchovaTimedOut";

// The reply carries an HTTP answer whose body is whole (an error status is still an answer).
bool answeredInFull(const QNetworkReply *reply)
{
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() <= 0)
        return false;
    const int e = int(reply->error());
    // These are Qt error codes, not HTTP statuses: a 404 answer is 203 and a 500 answer is 401.
    // Connection failures and aborts lie below 100, so a body cut short is rejected even when its
    // status line had arrived.
    return e == QNetworkReply::NoError || (e >= 201 && e <= 299) || (e >= 401 && e <= 499);
}
}

struct ImageDownloader::Decoded {
    QImage image;
    bool animated = false;
    bool keep = false; // a proper answer: worth keeping in memory and on disk
};

ImageDownloader::ImageDownloader(const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_cacheFolder = cacheFolder.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/images")
        : cacheFolder;
    m_disk = new PictureDiskCache(m_cacheFolder, 128ll << 20, m_network);
    m_network->setCache(m_disk);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    TlsTrust::acceptExtraCa(m_network);
    // Decoding is short work; two threads keep the cores free for the scene and the video.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 1, 2));
    if (DownloaderSlot &s = slot(); !s.first)
        s.first = this;
}

ImageDownloader::~ImageDownloader()
{
    m_pool.clear();
    m_pool.waitForDone();
    for (Job *job : std::as_const(m_jobs)) {
        if (job->reply) {
            job->reply->disconnect(this);
            job->reply->abort();
            job->reply->deleteLater();
        }
        delete job;
    }
    m_jobs.clear();
}

ImageDownloader *ImageDownloader::Instance()
{
    DownloaderSlot &s = slot();
    if (!s.first)
        s.own.reset(new ImageDownloader(QString()));
    return s.first;
}

bool ImageDownloader::HasInstance()
{
    return !slot().first.isNull();
}

bool ImageDownloader::IsBogus(const QImage &image)
{
    return image.isNull();
}

bool ImageDownloader::IsFetchable(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || u.host().isEmpty())
        return false;
    const QString scheme = u.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void ImageDownloader::SetLimitImageDownloadCount(int limit)
{
    // pump lets a raised limit start queued pictures right away; a lowered one leaves running
    // downloads alone.
    m_LimitImageDownloadCount = limit < 2 ? 1 : limit;
    pump();
}

QString ImageDownloader::CachedFile(const QString &url) const
{
    return m_disk->PlainFile(QUrl(url));
}

void ImageDownloader::DownloadImage(const QString &url, Completed onCompleted, QObject *context)
{
    DownloadPicture(url, [cb = std::move(onCompleted)](const DownloadedPicture &p) {
        if (cb)
            cb(p.image);
    }, context);
}

std::shared_ptr<const ImageFetch> ImageDownloader::Fetch(const QString &url)
{
    auto fetch = std::make_shared<ImageFetch>();
    DownloadImage(url, [fetch](const QImage &image) {
        fetch->image = image;
        fetch->done = true;
        fetch->finished.notifyAll();
    });
    return fetch;
}

void ImageDownloader::DownloadPicture(const QString &url, PictureCompleted onCompleted, QObject *context)
{
    if (!IsFetchable(url)) {
        if (onCompleted)
            onCompleted({});
        return;
    }
    if (const ImageMemoryCache::Entry *hit = m_memory.Find(url)) {
        // Copied out first, since the callback may request or clear pictures and so delete the
        // cache entry behind hit.
        DownloadedPicture picture{hit->image, hit->animated, {}};
        if (picture.animated)
            picture.file = CachedFile(url);
        if (onCompleted)
            onCompleted(picture);
        return;
    }
    // The flag tells "no context given" from "context destroyed"; the QPointer is null in both
    // cases.
    Waiter waiter{std::move(onCompleted), context, context != nullptr};
    if (Job *job = m_jobs.value(url)) {
        // Already on its way: one download serves every caller.
        job->waiters.push_back(std::move(waiter));
        return;
    }
    auto *job = new Job;
    job->url = url;
    job->waiters.push_back(std::move(waiter));
    m_jobs.insert(url, job);
    startLookup(job);
}

void ImageDownloader::startLookup(Job *job)
{
    const QString url = job->url;
    const QByteArray bytes = m_disk->Read(QUrl(url));
    if (bytes.isEmpty()) {
        m_queue.push_back(url);
        pump();
        return;
    }
    m_pool.start([this, url, bytes, maxSide = m_maxSide] {
        std::shared_ptr<Decoded> d = decode(bytes, maxSide);
        d->keep = true;
        QMetaObject::invokeMethod(this, [this, url, d] { onLookedUp(url, d); }, Qt::QueuedConnection);
    });
}

void ImageDownloader::onLookedUp(const QString &url, const std::shared_ptr<Decoded> &decoded)
{
    Job *job = m_jobs.value(url);
    if (!job)
        return;
    if (!decoded->image.isNull()) {
        onDecoded(url, decoded);
        return;
    }
    m_disk->remove(QUrl(url)); // unreadable now; fetch it again
    m_queue.push_back(url);
    pump();
}

bool ImageDownloader::anyoneWaiting(const Job &job)
{
    return std::any_of(job.waiters.begin(), job.waiters.end(), [](const Waiter &w) { return !w.hasContext || w.context; });
}

void ImageDownloader::pump()
{
    // Runs whenever a URL is queued, a download ends or the limit changes; without those calls,
    // queued pictures would stay put.
    while (m_DownloadCount < m_LimitImageDownloadCount && !m_queue.empty()) {
        const QString url = m_queue.front();
        m_queue.pop_front();
        Job *job = m_jobs.value(url);
        if (!job || job->reply)
            continue;
        if (!anyoneWaiting(*job)) {
            // Every caller went away (a tile scrolled off and was destroyed) before its turn.
            m_jobs.remove(url);
            delete job;
            continue;
        }
        startNetwork(job);
    }
}

void ImageDownloader::startNetwork(Job *job)
{
    QNetworkRequest request{QUrl(job->url)};
    request.setSslConfiguration(TlsTrust::requestConfiguration());
    // Only a picture not on disk comes here; the manager's cache keeps a 2xx answer, and
    // onDecoded drops it again when it is not a picture.
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(m_timeoutMs);
    ++m_DownloadCount;
    ++m_networkRequests;
    m_maxInFlight = std::max(m_maxInFlight, m_DownloadCount);
    QNetworkReply *reply = m_network->get(request);
    job->reply = reply;
    // Qt buffers no more than this ahead of us, so a body past the cap is refused after at most
    // this much more, however late the readyRead handler runs.
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, job] { onHeaders(job); });
    connect(reply, &QNetworkReply::readyRead, this, [this, job] { onReadable(job); });
    connect(reply, &QNetworkReply::finished, this, [this, job] { onFinished(job); });
    // The whole download, not only a silence, is bounded.
    QTimer::singleShot(m_timeoutMs, reply, [reply] {
        if (!reply->isRunning())
            return;
        reply->setProperty(kTimedOut, true);
        reply->abort();
    });
}

void ImageDownloader::onHeaders(Job *job)
{
    bool known = false;
    const qint64 length = job->reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // With the default cap of 8388608 bytes, an announced 9000000 is refused before the body is
    // collected. Without a length header, onReadable enforces the cap.
    if (known && length > m_maxBodyBytes) {
        job->refused = true;
        job->reply->abort(); // finishes the job; nothing after this
    }
}

void ImageDownloader::onReadable(Job *job)
{
    const QByteArray chunk = job->reply->readAll();
    m_bytesReceived += chunk.size();
    if (job->body.size() + chunk.size() > m_maxBodyBytes) {
        job->refused = true;
        job->body.clear();
        job->reply->abort(); // finishes the job; nothing after this
        return;
    }
    job->body += chunk;
}

void ImageDownloader::onFinished(Job *job)
{
    QNetworkReply *reply = job->reply;
    job->reply = nullptr;
    --m_DownloadCount;
    reply->disconnect(this);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    bool ok = !job->refused && !reply->property(kTimedOut).toBool() && answeredInFull(reply);
    if (ok) {
        const QByteArray rest = reply->readAll();
        m_bytesReceived += rest.size();
        job->body += rest;
        ok = !job->body.isEmpty() && job->body.size() <= m_maxBodyBytes;
    }
    if (!ok) {
        m_disk->remove(QUrl(job->url)); // an empty answer may have been kept
        finish(job->url, {});
    } else {
        // Only a proper answer is kept; an error status may still carry a picture to show.
        const bool store = status >= 200 && status <= 299;
        const QString url = job->url;
        m_pool.start([this, url, bytes = std::move(job->body), store, maxSide = m_maxSide] {
            std::shared_ptr<Decoded> d = decode(bytes, maxSide);
            d->keep = store;
            QMetaObject::invokeMethod(this, [this, url, d] { onDecoded(url, d); }, Qt::QueuedConnection);
        });
    }
    pump();
}

namespace {
bool isOpaque(const QImage &premultiplied)
{
    for (int y = 0; y < premultiplied.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}
}

std::shared_ptr<ImageDownloader::Decoded> ImageDownloader::decode(const QByteArray &bytes, int maxSide)
{
    auto d = std::make_shared<Decoded>();
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return d;
    QImageReader reader(&buffer);
    // The header tells the size; a picture too large to hold is refused before any pixel.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxSide || size.height() > maxSide))
        return d;
    d->animated = reader.supportsAnimation() && reader.imageCount() > 1;
    QImage image = reader.read();
    if (image.width() > maxSide || image.height() > maxSide)
        return d;
    if (IsBogus(image))
        return d;
    // Stored in the format the screen draws from, so a picture on screen shares its pixels
    // with the cached one instead of holding a converted copy beside it.
    // An alpha channel with every pixel opaque is drawn as opaque, so it is stored so too.
    if (image.hasAlphaChannel()) {
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
        if (isOpaque(image))
            image.convertTo(QImage::Format_RGB32);
    } else if (image.format() != QImage::Format_RGB32) {
        image.convertTo(QImage::Format_RGB32);
    }
    d->image = std::move(image);
    return d;
}

void ImageDownloader::onDecoded(const QString &url, const std::shared_ptr<Decoded> &decoded)
{
    if (decoded->image.isNull()) {
        // Not a picture (a page, a broken file): nothing of it stays on disk.
        m_disk->remove(QUrl(url));
        finish(url, {});
        return;
    }
    if (decoded->keep)
        m_memory.Insert(url, {decoded->image, decoded->animated});
    const QString file = decoded->animated && decoded->keep ? CachedFile(url) : QString();
    finish(url, {decoded->image, decoded->animated, file});
}

void ImageDownloader::finish(const QString &url, const DownloadedPicture &picture)
{
    Job *job = m_jobs.take(url);
    if (!job)
        return;
    // Callers may ask for more pictures from their callbacks; the job is already out of the table.
    const std::vector<Waiter> waiters = std::move(job->waiters);
    delete job;
    for (const Waiter &w : waiters) {
        // Checked just before each call, since an earlier callback may have destroyed a later
        // waiter's context.
        if (w.hasContext && !w.context)
            continue;
        if (w.onCompleted)
            w.onCompleted(picture);
    }
}
