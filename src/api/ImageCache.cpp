#include "api/ImageCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <QSaveFile>

#include <QDirIterator>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace {
constexpr auto kSuffix = ".img";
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

PictureDiskCache::PictureDiskCache(const QString &folder, qint64 maxBytes, QObject *parent)
    : QNetworkDiskCache(parent), m_plainFolder(folder + QStringLiteral("/plain"))
{
    setCacheDirectory(folder + QStringLiteral("/http"));
    setMaximumCacheSize(maxBytes);
    // Copies from an earlier run may name pictures the cache has dropped since.
    QDir(m_plainFolder).removeRecursively();
}

QIODevice *PictureDiskCache::prepare(const QNetworkCacheMetaData &metaData)
{
    const int status = metaData.attributes().value(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299)
        return nullptr;
    QNetworkCacheMetaData kept = metaData;
    kept.setSaveToDisk(true);
    return QNetworkDiskCache::prepare(kept);
}

void PictureDiskCache::insert(QIODevice *device)
{
    QNetworkDiskCache::insert(device);
    // Qt trims before it adds a file, so the cache may now be over its bound until the next
    // one; lowering the bound for a moment trims it now (to nine tenths, oldest first).
    const qint64 max = maximumCacheSize();
    if (cacheSize() > max) {
        setMaximumCacheSize(max - 1);
        setMaximumCacheSize(max);
    }
}

qint64 PictureDiskCache::expire()
{
    if (!m_sizing) {
        // cacheSize() asks expire() itself only while the size is unknown.
        m_sizing = true;
        const qint64 known = cacheSize();
        m_sizing = false;
        if (known >= 0 && known < maximumCacheSize())
            return known;
    }
    struct Entry {
        qint64 writtenNs;
        QString path;
        qint64 size;
        bool inFlight;
    };
    std::vector<Entry> entries;
    qint64 total = 0;
    QDirIterator it(cacheDirectory(), {QStringLiteral("*.d")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // Files still being written live under "prepared"; they count, but stay.
        const bool inFlight = path.contains(QLatin1String("/prepared/"));
        entries.push_back({qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, path, qint64(st.st_size), inFlight});
        total += qint64(st.st_size);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.writtenNs < b.writtenNs; });
    const qint64 goal = maximumCacheSize() * 9 / 10;
    for (const Entry &e : entries) {
        if (total < goal)
            break;
        if (e.inFlight || !QFile::remove(e.path))
            continue;
        total -= e.size;
    }
    return total;
}

bool PictureDiskCache::remove(const QUrl &url)
{
    QFile::remove(plainPath(url));
    return QNetworkDiskCache::remove(url);
}

QByteArray PictureDiskCache::Read(const QUrl &url)
{
    const std::unique_ptr<QIODevice> device(data(url));
    if (!device)
        return {};
    QByteArray bytes = device->readAll();
    touch(url);
    return bytes;
}

QString PictureDiskCache::qtFileName(const QUrl &url) const
{
    // Where Qt 6's disk cache keeps `url` (its version-8 layout). Only a hint: touch() checks it
    // against the file's own record before it trusts it.
    QUrl clean = url;
    clean.setPassword(QString());
    clean.setFragment(QString());
    const QByteArray hash = QCryptographicHash::hash(clean.toEncoded(), QCryptographicHash::Sha1);
    qlonglong head = 0;
    std::memcpy(&head, hash.constData(), sizeof head);
    const QByteArray id = QByteArray::number(head, 36).left(8);
    const uint sub = uint(id.at(id.size() - 1)) % 16;
    QString dir = cacheDirectory();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("data8/") + QString::number(sub, 16) + QLatin1Char('/') + QString::fromLatin1(id) + QStringLiteral(".d");
}

void PictureDiskCache::touch(const QUrl &url)
{
    // The eviction goes by the files' last write: a use makes the file the newest. Setting its
    // time is enough where the file's name is known; otherwise it is written again.
    if (m_layoutKnown != 0) {
        const QString path = qtFileName(url);
        if (m_layoutKnown < 0)
            m_layoutKnown = fileMetaData(path).url() == url ? 1 : 0;
        if (m_layoutKnown > 0 && ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), nullptr, 0) == 0)
            return;
    }
    updateMetaData(metaData(url));
}

bool PictureDiskCache::Contains(const QUrl &url)
{
    // The file, not the cache's last record, which may name a file trimmed since.
    return std::unique_ptr<QIODevice>(data(url)) != nullptr;
}

QString PictureDiskCache::plainPath(const QUrl &url) const
{
    // A hash, so nothing in the URL reaches the file system as a path.
    return m_plainFolder + QLatin1Char('/') +
           QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha256).toHex()) + QLatin1String(kSuffix);
}

QString PictureDiskCache::PlainFile(const QUrl &url)
{
    QString path = plainPath(url);
    const std::unique_ptr<QIODevice> device(data(url));
    if (!device) {
        QFile::remove(path);
        return {};
    }
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(m_plainFolder);
    // Written aside and renamed, so a player never opens half a picture.
    QSaveFile f(path);
    const QByteArray bytes = device->readAll();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return {};
    return path;
}
