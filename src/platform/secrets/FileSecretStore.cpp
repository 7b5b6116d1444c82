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

    std::optional<QString> Read(const QString &name, bool *failed) override
    {
        if (failed)
            *failed = false;
        QFile f(path(name));
        if (!f.exists())
            return std::nullopt;
        if (!f.open(QIODevice::ReadOnly)) {
            m_error = f.errorString();
            if (failed)
                *failed = true;
            return std::nullopt;
        }
        return QString::fromUtf8(f.readAll());
    }
    bool Write(const QString &name, const QString &value) override
    {
        if (!QDir().mkpath(m_folder) || ::chmod(QFile::encodeName(m_folder).constData(), 0700) != 0) {
            m_error = QStringLiteral("the folder %1 cannot be made private").arg(m_folder);
            return false;
        }
        // Made 0600 from its first byte, then put in place whole.
        const QByteArray target = QFile::encodeName(path(name));
        const QByteArray temp = target + ".new";
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return fail(errno);
        ::fchmod(fd, 0600);
        const QByteArray bytes = value.toUtf8();
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const int e = n < 0 ? errno : ENOSPC;
                ::close(fd);
                ::unlink(temp.constData());
                return fail(e);
            }
            done += n;
        }
        if (::fsync(fd) != 0 || ::close(fd) != 0 || ::rename(temp.constData(), target.constData()) != 0) {
            const int e = errno;
            ::unlink(temp.constData());
            return fail(e);
        }
        m_error.clear();
        return true;
    }
    bool Remove(const QString &name) override
    {
        const QString p = path(name);
        return !QFile::exists(p) || QFile::remove(p);
    }
    QString LastError() const override { return m_error; }
    bool IsKeychain() const override { return false; }

private:
    QString path(const QString &name) const { return m_folder + QLatin1Char('/') + name; }
    bool fail(int e)
    {
        m_error = QString::fromLocal8Bit(strerror(e));
        return false;
    }
    QString m_folder;
    QString m_error;
};
}

std::unique_ptr<SecretStore> SecretStore::Files(const QString &folder)
{
    return std::make_unique<FileSecretStore>(folder);
}
