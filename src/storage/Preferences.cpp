#include "storage/Preferences.h"

#include "log/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QVariantMap>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <unistd.h>

namespace {
// Far more than this store ever holds; a bigger file is not one it wrote.
constexpr qint64 kMaxStoreBytes = qint64(1024) * 1024;

using Snapshot = QList<std::pair<QString, QVariant>>;

// Writes whole snapshots of the store off the caller's thread: each into a file of its own
// beside the store (QSettings writes it atomically), which then replaces the store's file in
// one rename. Its QSettings is on another path than the caller's, so they share nothing and
// the caller never waits on its disk writes.
class Writer
{
public:
    ~Writer() { Stop(); }

    // What one write came to: written, not written, or written too big to replace the store.
    struct Outcome {
        bool ok = false;
        qint64 tooBig = 0; // the size of a file the reader would refuse; it replaced nothing
    };

    // Writes `values` as the whole store at `path`: into a file of its own beside it, which
    // then replaces the store in one rename, so a reader (or a crash) sees the old file or the
    // new one, never a torn one.
    static Outcome Write(const QString &path, const Snapshot &values)
    {
        // A linked store file is replaced where it lives.
        const QFileInfo info(path);
        const QString target = info.isSymLink() ? info.symLinkTarget() : path;
        const QString next = target + QStringLiteral(".next");
        // A link into a folder that is gone (moved, unmounted) is not followed by making it anew.
        if (info.isSymLink() && !QFileInfo(QFileInfo(target).absolutePath()).isDir())
            return {};
        {
            QSettings out(next, QSettings::IniFormat);
            out.setAtomicSyncRequired(true);
            out.clear();
            for (const auto &[key, value] : values)
                out.setValue(key, value);
            out.sync();
            if (out.status() != QSettings::NoError) {
                QFile::remove(next);
                return {};
            }
        }
        // QSettings makes no file for an empty store; an empty store is a file all the same (and
        // not an empty one, which QSettings' cache of parsed files would not notice).
        if (!QFileInfo::exists(next)) {
            QSaveFile empty(next);
            if (!empty.open(QIODevice::WriteOnly) || empty.write("[General]\n") <= 0 || !empty.commit())
                return {};
        }
        // Escapes make the file longer than its values: what was written is what counts.
        if (const qint64 size = QFileInfo(next).size(); size > kMaxStoreBytes) {
            QFile::remove(next);
            return {false, size};
        }
        if (std::rename(QFile::encodeName(next).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(next);
            return {};
        }
        return {true, 0};
    }

    void Post(const QString &path, Snapshot values)
    {
        std::unique_lock lock(m_mutex);
        if (!m_thread.joinable()) {
            m_stop = false;
            m_thread = std::thread([this] { Run(); });
        }
        // The newest content wins: an older snapshot still waiting is never written.
        m_next = Job{path, std::move(values)};
        m_cv.notify_all();
    }
    void Flush()
    {
        std::unique_lock lock(m_mutex);
        m_cv.wait(lock, [this] { return !m_next && !m_busy; });
    }
    // Whether the last write failed (its values are then written by the next save).
    bool Failed()
    {
        std::unique_lock lock(m_mutex);
        return m_failed;
    }
    void Stop()
    {
        {
            std::unique_lock lock(m_mutex);
            m_stop = true;
            m_cv.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    struct Job {
        QString path;
        Snapshot values;
    };

    void Run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_cv.wait(lock, [this] { return m_stop || m_next; });
            if (!m_next)
                return; // stopped, and nothing is left to write
            Job job = std::move(*m_next);
            m_next.reset();
            m_busy = true;
            lock.unlock();
            const Outcome out = Write(job.path, job.values);
            if (!out.ok)
                qCWarning(lcStorage, "preferences: not saved, %s cannot be written now%s; the next save writes the values again",
                          qPrintable(QDir::toNativeSeparators(job.path)), out.tooBig ? " (too big)" : "");
            lock.lock();
            m_failed = !out.ok;
            m_busy = false;
            m_cv.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::thread m_thread;
    std::optional<Job> m_next;
    bool m_busy = false;
    bool m_stop = false;
    bool m_failed = false;
};

struct Store {
    QString path;
    QString damagedAside;
    QString sessionOnly;     // non-empty: the file is left alone, values live in `session`
    QString saveError;       // why the last save failed
    bool opened = false;
    bool fileBacked = false; // the values are saved to the file (else: this session only)
    // Every value: read from the file at open, written whole at each save.
    QVariantMap session;
    // Each key changed since the last good save, with the value it had then (invalid: absent),
    // so a refused save can take the store back to what its file holds.
    QVariantMap unsaved;
    Writer writer;
    bool exitHooked = false;

    static Snapshot SnapshotOf(const QVariantMap &values)
    {
        Snapshot out;
        out.reserve(values.size());
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            out.append({it.key(), it.value()});
        return out;
    }
};

Store &state()
{
    static Store s;
    return s;
}

QString defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/preferences.ini");
}

QString native(const QString &path) { return QDir::toNativeSeparators(path); }

// Why the store file cannot be written; QSettings only says "access error". `bytes` (what the
// save needed) are written to a scratch copy, so a full disk or a size limit names itself.
QString writeProblem(const QString &path, qint64 bytes)
{
    const QFileInfo fi(path);
    const QString folder = fi.absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("the folder %1 cannot be made").arg(native(folder));
    if (fi.isSymLink() && !fi.exists())
        return QStringLiteral("%1 links to %2, which cannot be reached").arg(native(path), native(fi.symLinkTarget()));
    if (fi.isDir())
        return QStringLiteral("%1 is a folder").arg(native(path));
    QSaveFile probe(path);
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("%1 cannot be written: %2").arg(native(path), probe.errorString());
    const QByteArray block(std::clamp<qint64>(bytes, 1, qint64(64) * 1024), ' ');
    // Written past Qt's buffer: a short write leaves Qt without the cause, errno has it.
    for (qint64 left = qMax<qint64>(1, bytes); left > 0;) {
        const ssize_t n = ::write(probe.handle(), block.constData(), size_t(qMin<qint64>(left, block.size())));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const QString reason = QString::fromLocal8Bit(strerror(n < 0 ? errno : ENOSPC));
            probe.cancelWriting();
            return QStringLiteral("%1 cannot be written: %2").arg(native(path), reason);
        }
        left -= n;
    }
    probe.cancelWriting();
    return QStringLiteral("%1 could not be written").arg(native(path));
}

QString readProblem(const QString &path)
{
    if (QFileInfo(path).isDir())
        return QStringLiteral("%1 is a folder").arg(native(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(native(path), f.errorString());
    return QStringLiteral("%1 cannot be read").arg(native(path));
}

std::unique_ptr<QSettings> openSettings(const QString &path)
{
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    settings->setAtomicSyncRequired(true);
    return settings;
}

// QSettings turns "@Variant(…)" and "@DateTime(…)" values into objects through QDataStream, which
// takes sizes from the file: a few bytes can ask for gigabytes and end the app at every start.
// This store writes only strings and numbers (a leading "@" is written "@@"), so such a value,
// however escaped or quoted, means a file it did not write.
bool holdsEncodedObjects(const QByteArray &raw)
{
    QByteArray plain;
    plain.reserve(raw.size());
    auto hex = [](char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); };
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '"')
            continue;
        if (c != '\\' || i + 1 >= raw.size()) {
            plain.append(c);
            continue;
        }
        const char e = raw.at(++i);
        if (e == '\n' || e == '\r')
            continue; // a continued line
        if (e == 'x') {
            uint v = 0;
            int n = 0;
            while (n < 4 && i + 1 < raw.size() && hex(raw.at(i + 1))) {
                v = v * 16 + uint(QByteArray(1, raw.at(++i)).toUInt(nullptr, 16));
                ++n;
            }
            plain.append(v < 0x80 ? char(v) : '?');
        } else if (e >= '0' && e <= '7') {
            uint v = uint(e - '0');
            for (int n = 0; n < 2 && i + 1 < raw.size() && raw.at(i + 1) >= '0' && raw.at(i + 1) <= '7'; ++n)
                v = v * 8 + uint(raw.at(++i) - '0');
            plain.append(v < 0x80 ? char(v) : '?');
        } else {
            plain.append(e);
        }
    }
    return plain.contains("@Variant(") || plain.contains("@DateTime(");
}

// Why the existing store file must not be handed to QSettings, or empty.
QString unsafeContent(const QString &path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly))
        return {}; // missing or unreadable: QSettings reports it
    if (f.size() > kMaxStoreBytes)
        return QStringLiteral("it is %1 bytes long").arg(f.size());
    const QByteArray raw = f.readAll();
    // QSettings stops reading at a NUL and at a broken character silently: every key after it
    // would be gone, and gone for good at the next save.
    if (const qsizetype nul = raw.indexOf('\0'); nul >= 0)
        return QStringLiteral("it holds a NUL byte at offset %1").arg(nul);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(raw);
    if (utf8.hasError())
        return QStringLiteral("it is not UTF-8 text");
    if (holdsEncodedObjects(raw))
        return QStringLiteral("it holds encoded objects");
    return {};
}

void runForSession(Store &s, const QString &reason)
{
    s.fileBacked = false;
    s.session.clear();
    s.sessionOnly = reason;
    qCWarning(lcStorage, "preferences: %s; running on defaults for this session, changes will not be saved", qPrintable(reason));
}

// As the application object goes (while Qt still runs): the writer finishes, and values changed
// and never saved are written, as QSettings did when it went.
void finishAtExit()
{
    Store &s = state();
    s.writer.Stop();
    if (s.fileBacked && !s.unsaved.isEmpty())
        Writer::Write(s.path, Store::SnapshotOf(s.session));
    s.unsaved.clear();
    s.exitHooked = false;
}

void open()
{
    Store &s = state();
    s.opened = true;
    if (!s.exitHooked && QCoreApplication::instance()) {
        s.exitHooked = true;
        qAddPostRoutine(&finishAtExit);
    }
    if (s.path.isEmpty())
        s.path = defaultPath();
    // A folder that cannot be made shows at the first save, with its reason.
    QDir().mkpath(QFileInfo(s.path).absolutePath());
    // A writer killed while saving can leave an empty lock file, which QSettings cannot tell
    // from a live one: the first save would then hang for half a minute.
    const QStringList lockPaths = {s.path + QStringLiteral(".lock"), s.path + QStringLiteral(".next.lock")};
    for (const QString &lockPath : lockPaths) {
        if (!QFile::exists(lockPath))
            continue;
        QLockFile probe(lockPath);
        qint64 pid = 0;
        QString host, app;
        if (!probe.getLockInfo(&pid, &host, &app))
            QFile::remove(lockPath);
    }
    const QString unsafe = unsafeContent(s.path);
    QSettings::Status status = QSettings::FormatError;
    if (unsafe.isEmpty()) {
        // Every value is read here (QSettings parses sections lazily, so a broken one shows now,
        // not at some later read); the store keeps them and writes them whole at each save.
        const std::unique_ptr<QSettings> settings = openSettings(s.path);
        const QStringList keys = settings->allKeys();
        status = settings->status();
        s.session.clear();
        if (status == QSettings::NoError) {
            for (const QString &key : keys)
                s.session.insert(key, settings->value(key));
            s.fileBacked = true;
        }
    } else {
        qCWarning(lcStorage, "preferences: %s is not a store this app wrote: %s", qPrintable(native(s.path)), qPrintable(unsafe));
    }
    if (status == QSettings::AccessError && QFileInfo::exists(s.path)) {
        // Intact for all we know (the install id and token are in it): never move or overwrite it.
        runForSession(s, readProblem(s.path));
    } else if (status == QSettings::FormatError) {
        // Read but not understood: keep it for a person to look at and start empty.
        s.fileBacked = false;
        s.session.clear();
        const QString aside = s.path + QStringLiteral(".damaged-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        QFile damaged(s.path);
        if (damaged.rename(aside)) {
            s.damagedAside = aside;
            qCWarning(lcStorage, "preference store was damaged; kept aside as %s", qPrintable(native(aside)));
            // QSettings keeps what it parsed of a file by its name and forgets it only when it
            // reads a non-empty file there: without a fresh file in its place, keys of the
            // damaged one would show through and its unparsed sections fail every save.
            QSaveFile fresh(s.path);
            if (fresh.open(QIODevice::WriteOnly) && fresh.write("[General]\n") > 0 && fresh.commit())
                s.fileBacked = true;
            else
                runForSession(s, QStringLiteral("%1 cannot be made anew: %2").arg(native(s.path), fresh.errorString()));
        } else {
            runForSession(s, QStringLiteral("%1 is damaged and could not be moved aside: %2").arg(native(s.path), damaged.errorString()));
        }
    }
}

void ensureOpen()
{
    if (!state().opened)
        open();
}

QVariant value(const QString &key)
{
    ensureOpen();
    Store &s = state();
    return s.session.value(key);
}

void noteChange(const QString &key)
{
    Store &s = state();
    if (s.fileBacked && !s.unsaved.contains(key))
        s.unsaved.insert(key, s.session.value(key));
}

// What the file would hold at least: the bytes of every key and value.
qint64 leastFileBytes(QString *largestKey)
{
    Store &s = state();
    qint64 total = 16;
    qint64 largest = -1;
    for (auto it = s.session.cbegin(); it != s.session.cend(); ++it) {
        const QString &key = it.key();
        const qint64 bytes = key.toUtf8().size() + it.value().toString().toUtf8().size() + 2;
        total += bytes;
        if (bytes > largest) {
            largest = bytes;
            *largestKey = key;
        }
    }
    return total;
}

// Takes every key changed since the last good save back to its saved value and writes that,
// which is what the file held.
void revertUnsaved()
{
    Store &s = state();
    for (auto it = s.unsaved.cbegin(); it != s.unsaved.cend(); ++it) {
        if (it.value().isValid())
            s.session.insert(it.key(), it.value());
        else
            s.session.remove(it.key());
    }
    s.unsaved.clear();
}
}

void Preferences::SetStorePath(const QString &path)
{
    Store &s = state();
    s.writer.Flush();
    // What was changed and not saved goes to the file it belongs to, as QSettings did.
    if (s.fileBacked && !s.unsaved.isEmpty())
        Writer::Write(s.path, Store::SnapshotOf(s.session));
    s.fileBacked = false;
    s.session.clear();
    s.path = path;
    s.damagedAside.clear();
    s.sessionOnly.clear();
    s.saveError.clear();
    s.opened = false;
    s.unsaved.clear();
}

QString Preferences::StorePath()
{
    ensureOpen();
    return state().path;
}

QString Preferences::DamagedFileKeptAside()
{
    ensureOpen();
    return state().damagedAside;
}

QString Preferences::SessionOnlyReason()
{
    ensureOpen();
    return state().sessionOnly;
}

QString Preferences::LastSaveError()
{
    return state().saveError;
}

QString Preferences::GetString(const QString &key, const QString &defaultValue)
{
    const QVariant v = value(key);
    return v.isValid() ? v.toString() : defaultValue;
}

int Preferences::GetInt(const QString &key, int defaultValue)
{
    bool ok = false;
    const int v = value(key).toInt(&ok);
    return ok ? v : defaultValue;
}

// The value already stored under `key` reads as `text`: writing it again changes nothing on disk.
static bool holds(const QString &key, const QString &text)
{
    ensureOpen();
    const QVariant v = state().session.value(key);
    return v.isValid() && v.toString() == text;
}

void Preferences::SetString(const QString &key, const QString &value)
{
    if (holds(key, value))
        return;
    noteChange(key);
    state().session.insert(key, value);
}

void Preferences::SetInt(const QString &key, int value)
{
    if (holds(key, QString::number(value)))
        return;
    noteChange(key);
    state().session.insert(key, value);
}

bool Preferences::HasKey(const QString &key)
{
    ensureOpen();
    return state().session.contains(key);
}

void Preferences::DeleteKey(const QString &key)
{
    ensureOpen();
    if (!state().session.contains(key))
        return;
    noteChange(key);
    state().session.remove(key);
}

bool Preferences::Save()
{
    ensureOpen();
    Store &s = state();
    if (!s.fileBacked) {
        s.saveError = s.sessionOnly;
        return false;
    }
    // The reader refuses a file over its limit and would set the whole store aside at the next
    // start: such a save is refused, and the store stays what its file holds.
    QString largestKey;
    const qint64 least = leastFileBytes(&largestKey);
    const auto refuseTooBig = [&](qint64 bytes) {
        s.saveError = QStringLiteral("the store would be %1 bytes, more than the %2 it may hold (the largest value is \"%3\"); "
                                     "the changes since the last save were not kept")
                          .arg(bytes).arg(kMaxStoreBytes).arg(largestKey);
        qWarning("preferences: not saved, %s", qPrintable(s.saveError));
        revertUnsaved();
        return false;
    };
    if (least > kMaxStoreBytes)
        return refuseTooBig(least);
    // What was handed to the writer lands first, so this save is the newest on disk.
    s.writer.Flush();
    // Nothing changed since the last save that got through: the file holds it all.
    if (s.unsaved.isEmpty() && s.saveError.isEmpty() && !s.writer.Failed())
        return true;
    const Writer::Outcome out = Writer::Write(s.path, Store::SnapshotOf(s.session));
    if (out.ok) {
        s.unsaved.clear();
        s.saveError.clear();
        return true;
    }
    if (out.tooBig)
        return refuseTooBig(out.tooBig);
    s.saveError = writeProblem(s.path, least);
    qCWarning(lcStorage, "preferences: not saved, %s; the values are kept for this session and saving is tried again at the next save",
             qPrintable(s.saveError));
    return false;
}

void Preferences::SaveSoon()
{
    ensureOpen();
    Store &s = state();
    if (!s.fileBacked)
        return;
    // No writer thread without a running application (or once it is going): written here.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown()) {
        Save();
        return;
    }
    // Nothing changed since the last save that got through: nothing to write.
    if (s.unsaved.isEmpty() && s.saveError.isEmpty() && !s.writer.Failed())
        return;
    QString largestKey;
    if (leastFileBytes(&largestKey) > kMaxStoreBytes) {
        Save(); // refused there, with its reason, and the store taken back to its file
        return;
    }
    // What the file is going to hold is what a refused save later goes back to.
    s.unsaved.clear();
    s.writer.Post(s.path, Store::SnapshotOf(s.session));
}

void Preferences::Flush()
{
    state().writer.Flush();
}
