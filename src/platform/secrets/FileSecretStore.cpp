/*
 * Keeps each secret as a UTF-8 file named after it in one folder, with blocking file calls on the
 * caller's thread. A missing file is a good answer without a value, which lets callers tell a
 * secret that is not held from a store that failed. Writes go to a temporary file that is renamed
 * over the old one, so a failed write leaves the previous value in place.
 */
#include "platform/secrets/SecretStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class FileSecretStore final : public SecretStore
{
public:
    explicit FileSecretStore(const QString &folder) : m_folder(folder) {}

    // A file answers at once: these routines finish before they return.
    Routine<SecretAnswer> Read(QString name) override { co_return read(name); }
    Routine<SecretAnswer> Write(QString name, QString value) override { co_return write(name, value); }
    Routine<SecretAnswer> Remove(QString name) override
    {
        const QString p = path(name);
        if (!QFile::exists(p) || QFile::remove(p))
            co_return SecretAnswer{true, std::nullopt, {}};
        co_return SecretAnswer{false, std::nullopt, QStringLiteral("%1 cannot be removed").arg(p)};
    }
    bool IsKeychain() const override { return false; }

private:
    SecretAnswer read(const QString &name) const
    {
        QFile f(path(name));
        if (!f.exists())
            return {true, std::nullopt, {}};
        if (!f.open(QIODevice::ReadOnly))
            return {false, std::nullopt, f.errorString()};
        return {true, QString::fromUtf8(f.readAll()), {}};
    }
    SecretAnswer write(const QString &name, const QString &value) const
    {
        // mkpath also succeeds on an existing folder, so the chmod narrows one that was made
        // earlier with wider rights.
        if (!QDir().mkpath(m_folder) || ::chmod(QFile::encodeName(m_folder).constData(), 0700) != 0)
            return fail(QStringLiteral("the folder %1 cannot be made private").arg(m_folder));
        // Made 0600 from its first byte, then put in place whole.
        const QByteArray target = QFile::encodeName(path(name));
        const QByteArray temp = target + ".new";
        // The mode given here counts only for a new file; a leftover from an interrupted write is
        // truncated and gets its mode from the fchmod below. O_NOFOLLOW refuses a symbolic link
        // under that name.
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return fail(errno);
        ::fchmod(fd, 0600);
        const QByteArray bytes = value.toUtf8();
        qsizetype done = 0;
        // A write may be partial: if 60 of 100 bytes go out, the next call starts at offset 60
        // with 40 left.
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // A write of 0 bytes sets no errno, so it is reported as a full disk.
                const int e = n < 0 ? errno : ENOSPC;
                ::close(fd);
                ::unlink(temp.constData());
                return fail(e);
            }
            done += n;
        }
        // The bytes are flushed before the rename, so the target name does not move to a file
        // whose content is not yet on disk.
        if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.constData(), target.constData()) != 0) {
            // Taken before unlink, which may change errno.
            const int e = errno;
            ::unlink(temp.constData());
            return fail(e);
        }
        return {true, std::nullopt, {}};
    }
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    static SecretAnswer fail(int e) { return fail(QString::fromLocal8Bit(strerror(e))); }
    static SecretAnswer fail(const QString &why) { return {false, std::nullopt, why}; }
    QString m_folder;
};
}

std::unique_ptr<SecretStore> SecretStore::Files(const QString &folder)
{
    return std::make_unique<FileSecretStore>(folder);
}
