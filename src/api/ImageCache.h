#pragma once
// Where downloaded pictures are kept: decoded ones in memory (main thread), their encoded
// bytes on disk (any thread). Both are keyed by URL, bounded in bytes and drop the least
// recently used picture first, so a picture scrolled back into view, or shown again after a
// restart, is never downloaded twice.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QString>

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

// Encoded pictures in one folder, one file per URL, safe from any thread. The last use of a
// file is its modification time, so the order survives a restart.
class ImageDiskCache
{
public:
    explicit ImageDiskCache(QString folder, qint64 maxBytes = 128ll << 20);
    void SetMaxBytes(qint64 maxBytes);
    const QString &Folder() const { return m_folder; }

    // The stored bytes (and a use), or empty.
    QByteArray Read(const QString &url);
    // Stores the bytes (replacing older ones) and trims the folder to its bound. A picture
    // larger than the whole bound is not stored.
    void Write(const QString &url, const QByteArray &bytes);
    void Remove(const QString &url);
    // The file that holds (or would hold) the bytes of `url`.
    QString FilePath(const QString &url) const;
    bool Contains(const QString &url);
    qint64 TotalBytes();

private:
    struct File {
        qint64 size = 0;
        qint64 lastUse = 0; // ms since the epoch
    };
    static QString nameFor(const QString &url);
    void indexLocked();
    void trimLocked();
    qint64 nextStampLocked();

    const QString m_folder;
    QMutex m_mutex;
    qint64 m_maxBytes;
    bool m_indexed = false;
    QHash<QString, File> m_files; // by file name
    qint64 m_total = 0;
    qint64 m_lastStamp = 0;
};
