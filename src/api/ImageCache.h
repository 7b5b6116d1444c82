#pragma once
// Where downloaded pictures are kept: decoded ones in memory, their encoded bytes on disk. Both
// are keyed by URL, bounded in bytes and drop the least recently used picture first, so a
// picture scrolled back into view, or shown again after a restart, is never downloaded twice.
#include <QCache>
#include <QImage>
#include <QNetworkDiskCache>
#include <QString>
#include <QUrl>

// Decoded pictures, main thread only. The cost of a picture is its pixel memory.
class ImageMemoryCache
{
public:
    struct Entry {
        QImage image;
        bool animated = false;
    };

    explicit ImageMemoryCache(qint64 maxBytes = 64ll << 20);
    void SetMaxBytes(qint64 maxBytes);
    qint64 MaxBytes() const { return m_maxBytes; }
    // Null when absent; a hit counts as a use.
    const Entry *Find(const QString &url);
    void Insert(const QString &url, const Entry &entry);
    void Clear() { m_cache.clear(); }
    int Count() const { return int(m_cache.count()); }

private:
    static qsizetype costOf(const QImage &image);
    QCache<QString, Entry> m_cache; // cost in KiB
    qint64 m_maxBytes;
};

// Encoded pictures on disk: Qt's disk cache, set on the picture downloads' network manager, plus
// two rules of ours. Only a 2xx answer is kept, whatever its cache headers say (a picture's URL
// names one picture), and a picture read becomes the newest file, so the oldest-first eviction
// drops the least recently used picture first, across restarts too (a file's age is its last
// write). Main thread only.
class PictureDiskCache : public QNetworkDiskCache
{
public:
    explicit PictureDiskCache(const QString &folder, qint64 maxBytes = 128ll << 20, QObject *parent = nullptr);

    // The stored bytes (and a use), or empty.
    QByteArray Read(const QUrl &url);
    bool Contains(const QUrl &url);
    // A plain file holding the stored bytes of `url` (for players that open a file), made on
    // first ask; empty when the picture is not stored. The copies live in a folder beside the
    // cache that is emptied at start-up.
    QString PlainFile(const QUrl &url);

    QIODevice *prepare(const QNetworkCacheMetaData &metaData) override;
    void insert(QIODevice *device) override;
    bool remove(const QUrl &url) override;

protected:
    // Qt's eviction, oldest file first, but ordered to the nanosecond: Qt's own order has
    // millisecond ties, which leave the order of pictures used close together to chance.
    qint64 expire() override;

private:
    QString plainPath(const QUrl &url) const;
    QString qtFileName(const QUrl &url) const;
    void touch(const QUrl &url);

    const QString m_plainFolder;
    bool m_sizing = false;
    int m_layoutKnown = -1; // whether qtFileName() names Qt's files: -1 not checked yet
};
