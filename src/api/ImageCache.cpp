/*
 * Keeps pictures by URL in two stores. The memory store hands eviction to QCache, while the disk
 * store does its own bookkeeping: an index of file names with size and last use, filled from the
 * folder at the first access and relied on from then on. Reads, writes, removals and queries take
 * the mutex and run indexLocked before they touch the index. m_total has to stay the sum of the
 * indexed sizes, because trimLocked decides by it alone when to delete the files with the lowest
 * stamps.
 */
#include "api/ImageCache.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {
constexpr auto kSuffix = ".img";

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}
}

ImageMemoryCache::ImageMemoryCache(qint64 maxBytes) : m_maxBytes(maxBytes)
{
    // Bytes become whole KiB, so 64 MiB is a limit of 65536; a negative bound counts as 0.
    m_cache.setMaxCost(qsizetype(std::max<qint64>(0, maxBytes) / 1024));
}

void ImageMemoryCache::SetMaxBytes(qint64 maxBytes)
{
    m_maxBytes = maxBytes;
    m_cache.setMaxCost(qsizetype(std::max<qint64>(0, maxBytes) / 1024));
}

qsizetype ImageMemoryCache::costOf(const QImage &image)
{
    // At least 1, or small pictures would cost nothing: 400 bytes of pixels divide down to 0 and
    // could pile up without limit.
    return std::max<qsizetype>(1, image.sizeInBytes() / 1024);
}

const ImageMemoryCache::Entry *ImageMemoryCache::Find(const QString &url)
{
    // The cache owns the entry, and a later Insert may delete it, so copy what is needed before
    // calling back into the cache.
    return m_cache.object(url);
}

void ImageMemoryCache::Insert(const QString &url, const Entry &entry)
{
    // QCache drops (and deletes) what does not fit at all.
    m_cache.insert(url, new Entry(entry), costOf(entry.image));
}

ImageDiskCache::ImageDiskCache(QString folder, qint64 maxBytes) : m_folder(std::move(folder)), m_maxBytes(maxBytes) {}

void ImageDiskCache::SetMaxBytes(qint64 maxBytes)
{
    QMutexLocker lock(&m_mutex);
    m_maxBytes = maxBytes;
    // The first call builds the index and trims to the new bound itself; the trim below serves
    // later calls.
    indexLocked();
    trimLocked();
}

QString ImageDiskCache::nameFor(const QString &url)
{
    // A hash, so nothing in the URL reaches the file system as a path.
    return QString::fromLatin1(QCryptographicHash::hash(url.toUtf8(), QCryptographicHash::Sha256).toHex()) + QLatin1String(kSuffix);
}

QString ImageDiskCache::FilePath(const QString &url) const
{
    return m_folder + QLatin1Char('/') + nameFor(url);
}

void ImageDiskCache::indexLocked()
{
    if (m_indexed)
        return;
    m_indexed = true;
    QDir().mkpath(m_folder);
    const QFileInfoList files = QDir(m_folder).entryInfoList({QStringLiteral("*") + QLatin1String(kSuffix)}, QDir::Files);
    for (const QFileInfo &fi : files) {
        const qint64 used = fi.lastModified().toMSecsSinceEpoch();
        m_files.insert(fi.fileName(), {fi.size(), used});
        m_total += fi.size();
        // Carrying on from the newest stamp found keeps new uses ahead of old files even if the
        // clock was set back.
        m_lastStamp = std::max(m_lastStamp, used);
    }
    trimLocked();
}

qint64 ImageDiskCache::nextStampLocked()
{
    // The file's time is the use order across restarts; strictly increasing, so two uses
    // within one millisecond keep their order.
    m_lastStamp = std::max(nowMs(), m_lastStamp + 1);
    return m_lastStamp;
}

void ImageDiskCache::trimLocked()
{
    if (m_total <= m_maxBytes)
        return;
    // Sorting a copy lets the loop below remove entries from m_files as it goes.
    std::vector<std::pair<qint64, QString>> byAge;
    byAge.reserve(size_t(m_files.size()));
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it)
        byAge.emplace_back(it->lastUse, it.key());
    std::sort(byAge.begin(), byAge.end());
    for (const auto &[lastUse, name] : byAge) {
        if (m_total <= m_maxBytes)
            break;
        QFile::remove(m_folder + QLatin1Char('/') + name);
        m_total -= m_files.value(name).size;
        m_files.remove(name);
    }
}

QByteArray ImageDiskCache::Read(const QString &url)
{
    QMutexLocker lock(&m_mutex);
    indexLocked();
    const QString name = nameFor(url);
    auto it = m_files.find(name);
    if (it == m_files.end())
        return {};
    QFile f(m_folder + QLatin1Char('/') + name);
    // Opened for writing as well, because the new modification time is set through this handle.
    if (!f.open(QIODevice::ReadWrite)) {
        m_total -= it->size;
        m_files.erase(it);
        return {};
    }
    QByteArray bytes = f.readAll();
    const qint64 stamp = nextStampLocked();
    it->lastUse = stamp;
    f.setFileTime(QDateTime::fromMSecsSinceEpoch(stamp), QFileDevice::FileModificationTime);
    return bytes;
}

void ImageDiskCache::Write(const QString &url, const QByteArray &bytes)
{
    QMutexLocker lock(&m_mutex);
    indexLocked();
    if (bytes.isEmpty() || bytes.size() > m_maxBytes)
        return;
    const QString name = nameFor(url);
    // Written aside and renamed, so a crash never leaves half a picture under the name.
    QSaveFile f(m_folder + QLatin1Char('/') + name);
    // A failure returns before the index changes; until commit the earlier file stays in place.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return;
    auto old = m_files.find(name);
    // Insert replaces the entry, so its old size must go first: swapping 300 bytes for 500 in a
    // total of 1000 gives 700, then 1200.
    if (old != m_files.end())
        m_total -= old->size;
    const qint64 stamp = nextStampLocked();
    // A file's times can only be set while it is open; the file system's own stamp is too coarse
    // to order two pictures written close together.
    QFile written(m_folder + QLatin1Char('/') + name);
    if (written.open(QIODevice::ReadWrite))
        written.setFileTime(QDateTime::fromMSecsSinceEpoch(stamp), QFileDevice::FileModificationTime);
    m_files.insert(name, {bytes.size(), stamp});
    m_total += bytes.size();
    // The new file has the highest stamp and fits the bound by itself, so the trim stops before
    // reaching it.
    trimLocked();
}

void ImageDiskCache::Remove(const QString &url)
{
    QMutexLocker lock(&m_mutex);
    indexLocked();
    const QString name = nameFor(url);
    auto it = m_files.find(name);
    if (it == m_files.end())
        return;
    QFile::remove(m_folder + QLatin1Char('/') + name);
    m_total -= it->size;
    m_files.erase(it);
}

bool ImageDiskCache::Contains(const QString &url)
{
    QMutexLocker lock(&m_mutex);
    indexLocked();
    return m_files.contains(nameFor(url));
}

qint64 ImageDiskCache::TotalBytes()
{
    QMutexLocker lock(&m_mutex);
    indexLocked();
    return m_total;
}
