#pragma once
// Picture download for tiles, banners and dialogs, beside the API request pipeline: no token,
// no retries, no dialogs, a short time-out and a cap on downloads in flight. Bytes are decoded
// on worker threads; the main thread only starts requests and receives finished pictures.
// Pictures are cached by URL in memory and on disk (Qt's disk cache on the downloads' network
// manager).
#include "frame/Routine.h"
#include "api/ImageCache.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThreadPool>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// What a finished download came to. A null image is the placeholder case.
struct DownloadedPicture {
    QImage image; // the first frame of an animation
    bool animated = false;
    QString file; // the cached bytes on disk (for players of animations); empty when not stored
};

// For routines: `auto f = downloader->Fetch(url); co_await waitUntil(done, f->finished);` with
// `done` a named lambda reading f->done; `finished` wakes the waiter as the picture arrives.
struct ImageFetch {
    bool done = false;
    QImage image;
    RoutineCondition finished;
};

class ImageDownloader : public QObject
{
    Q_OBJECT
public:
    using Completed = std::function<void(const QImage &)>;
    using PictureCompleted = std::function<void(const DownloadedPicture &)>;

    static constexpr int kDefaultTimeoutMs = 3000;
    static constexpr qint64 kDefaultMaxBodyBytes = 8ll << 20;
    static constexpr qint64 kReadBufferBytes = 256ll << 10;
    static constexpr int kDefaultMaxSide = 4096;

    // `cacheFolder` empty: "images" in the app's cache location.
    explicit ImageDownloader(const QString &cacheFolder = {}, QObject *parent = nullptr);
    ~ImageDownloader() override;

    // The current application's downloader (frame/App): the first one alive, else one on the
    // default folder that the App owns.
    static ImageDownloader *Instance();
    static bool HasInstance();

    // Calls `onCompleted` exactly once on the main thread with the picture or a null image
    // (failed, refused, not a picture). A picture in memory, or a URL that is not http(s),
    // completes before this returns. Once `context` is destroyed the call is dropped.
    void DownloadImage(const QString &url, Completed onCompleted, QObject *context = nullptr);
    void DownloadPicture(const QString &url, PictureCompleted onCompleted, QObject *context = nullptr);
    std::shared_ptr<const ImageFetch> Fetch(const QString &url);

    // True when there is no picture. Qt's decoders report failure instead of handing out a
    // substitute picture, so no decoded picture is a substitute.
    static bool IsBogus(const QImage &image);
    static bool IsFetchable(const QString &url);

    int LimitImageDownloadCount() const { return m_LimitImageDownloadCount; }
    // Never below 1.
    void SetLimitImageDownloadCount(int limit);
    int DownloadCount() const { return m_DownloadCount; }
    int QueuedCount() const { return int(m_queue.size()); }
    // Pictures asked for and not yet delivered (looked up, waiting, downloading or decoding).
    int PendingCount() const { return int(m_jobs.size()); }

    void SetTimeoutMs(int ms) { m_timeoutMs = ms; }
    void SetMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    void SetMaxSide(int pixels) { m_maxSide = pixels; }
    void SetMemoryCacheBytes(qint64 bytes) { m_memory.SetMaxBytes(bytes); }
    void SetDiskCacheBytes(qint64 bytes) { m_disk->setMaximumCacheSize(bytes); }
    qint64 DiskCacheBytes() const { return m_disk->cacheSize(); }
    const QString &CacheFolder() const { return m_cacheFolder; }
    // A file holding the stored bytes of `url` (for players of animations), or empty when the
    // picture is not stored on disk.
    QString CachedFile(const QString &url) const;

    // Figures for tests and benchmarks.
    int NetworkRequestCount() const { return m_networkRequests; }
    int MaxInFlight() const { return m_maxInFlight; }
    qint64 BytesReceived() const { return m_bytesReceived; }

private:
    struct Waiter {
        PictureCompleted onCompleted;
        QPointer<QObject> context;
        bool hasContext = false;
    };
    struct Job {
        QString url;
        std::vector<Waiter> waiters;
        QNetworkReply *reply = nullptr;
        QByteArray body;
        bool refused = false; // too large, or timed out
    };
    struct Decoded;

    void startLookup(Job *job);
    void onLookedUp(const QString &url, const std::shared_ptr<Decoded> &decoded);
    void pump();
    void startNetwork(Job *job);
    void onReadable(Job *job);
    void onHeaders(Job *job);
    void onFinished(Job *job);
    void onDecoded(const QString &url, const std::shared_ptr<Decoded> &decoded);
    void finish(const QString &url, const DownloadedPicture &picture);
    static bool anyoneWaiting(const Job &job);
    static std::shared_ptr<Decoded> decode(const QByteArray &bytes, int maxSide);

    QNetworkAccessManager *m_network;
    QThreadPool m_pool;
    ImageMemoryCache m_memory;
    QString m_cacheFolder;
    PictureDiskCache *m_disk; // owned by m_network, which downloads through it
    QHash<QString, Job *> m_jobs;
    std::deque<QString> m_queue;

    int m_LimitImageDownloadCount = 3;
    int m_DownloadCount = 0;
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_maxBodyBytes = kDefaultMaxBodyBytes;
    int m_maxSide = kDefaultMaxSide;

    int m_networkRequests = 0;
    int m_maxInFlight = 0;
    qint64 m_bytesReceived = 0;
};
