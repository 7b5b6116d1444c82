#include "TestIsolation.h"

#include "storage/Preferences.h"
#include "storage/SharedPreferencesUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString baseFolder()
{
    const QString fromCtest = qEnvironmentVariable("CATCHOVA_TEST_HOME");
    return fromCtest.isEmpty() ? QDir::tempPath() + QStringLiteral("/catchova-tests-%1").arg(::getuid()) : fromCtest;
}

// Folders of processes that ended without cleaning up (killed, crashed): a folder's owner is
// named in its "pid" file. A recycled pid only keeps a stale folder a little longer; the
// folder names are never reused.
void sweepStale(const QString &base)
{
    const QFileInfoList runs = QDir(base).entryInfoList({QStringLiteral("run-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &run : runs) {
        QFile pidFile(run.filePath() + QStringLiteral("/pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            continue; // being made right now, or not ours
        bool ok = false;
        const pid_t pid = pid_t(pidFile.readAll().trimmed().toLongLong(&ok));
        pidFile.close();
        if (ok && pid > 0 && pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH)
            QDir(run.filePath()).removeRecursively();
    }
}

[[noreturn]] void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "test isolation: %s: %s\n", what, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

struct Isolation {
    QString base;
    QString root;
    bool owner = false;

    Isolation()
    {
        // A process a test starts (e.g. a writer it kills) works in the test's folder, which
        // the test made and removes.
        const QString inherited = qEnvironmentVariable("CATCHOVA_TEST_PROCESS_FOLDER");
        if (!inherited.isEmpty() && QFileInfo(inherited).isDir()) {
            root = inherited;
            QStandardPaths::setTestModeEnabled(true);
            return;
        }
        owner = true;
        base = baseFolder();
        if (!QDir().mkpath(base))
            fail("cannot make the test folder", base);
        sweepStale(base);
        QByteArray templ = QFile::encodeName(base + QStringLiteral("/run-XXXXXX"));
        if (!::mkdtemp(templ.data()))
            fail("cannot make this process's folder", base);
        root = QFile::decodeName(templ);
        QFile pid(root + QStringLiteral("/pid"));
        if (!pid.open(QIODevice::WriteOnly) || pid.write(QByteArray::number(qint64(::getpid()))) <= 0)
            fail("cannot write", pid.fileName());
        pid.close();
        const std::pair<const char *, const char *> vars[] = {
            {"HOME", "/home"}, {"XDG_CONFIG_HOME", "/config"}, {"XDG_DATA_HOME", "/data"},
            {"XDG_CACHE_HOME", "/cache"}, {"TMPDIR", "/tmp"}};
        for (const auto &[name, sub] : vars) {
            const QString dir = root + QLatin1String(sub);
            if (!QDir().mkpath(dir))
                fail("cannot make", dir);
            qputenv(name, QFile::encodeName(dir));
        }
        qputenv("CATCHOVA_TEST_PROCESS_FOLDER", templ);
        // Never the desktop's keychain: a test that needs one, or a bus of its own (the screen
        // reader's), runs its own session bus and says so.
        if (qEnvironmentVariableIsEmpty("CATCHOVA_TEST_KEYRING") && qEnvironmentVariableIsEmpty("CATCHOVA_TEST_OWN_BUS"))
            qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Test mode on top: QStandardPaths then uses HOME/.qttest, which is ours as well.
        QStandardPaths::setTestModeEnabled(true);
    }

    ~Isolation()
    {
        if (!owner)
            return;
        QDir(root).removeRecursively();
        sweepStale(base); // what a test killed on a timeout left
        QDir().rmdir(base); // only when nothing else is left
    }
};

Isolation &isolation()
{
    static Isolation i;
    return i;
}

// Made before main(), so before any settings object or application exists.
const Isolation &g_made = isolation();

bool isOwn(const QString &path)
{
    const QString own = QDir::cleanPath(isolation().root) + QLatin1Char('/');
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(own);
}

// When the application object goes away the names are final: everything that stores
// settings must have stored them in this process's folder.
void checkSettingsAreOwn()
{
    const QList<std::pair<const char *, QString>> paths = {
        {"preference store", Preferences::StorePath()},
        {"legacy preferences", SharedPreferencesUtil::filePath()},
        {"config folder", QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)},
        {"data folder", QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)},
        {"cache folder", QStandardPaths::writableLocation(QStandardPaths::CacheLocation)},
    };
    for (const auto &[what, path] : paths) {
        if (!isOwn(path))
            fail(what, path + QStringLiteral(" is outside ") + isolation().root);
    }
    // For a person (or a script) checking that no two tests shared a settings file.
    const QString outputs = qEnvironmentVariable("CATCHOVA_TEST_OUTPUT");
    if (!outputs.isEmpty() && QDir().mkpath(outputs)) {
        QFile log(outputs + QStringLiteral("/settings-paths.txt"));
        if (log.open(QIODevice::WriteOnly | QIODevice::Append))
            log.write(QFile::encodeName(Preferences::StorePath()) + '\n');
    }
}

void installCheck()
{
    qAddPostRoutine(checkSettingsAreOwn);
}
}
Q_COREAPP_STARTUP_FUNCTION(installCheck)

QString TestIsolation::processFolder()
{
    return isolation().root;
}

QString TestIsolation::outputFolder()
{
    QString dir = qEnvironmentVariable("CATCHOVA_TEST_OUTPUT");
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output/")
            + QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QDir().mkpath(dir);
    return dir;
}

QString TestIsolation::outputPath(const QString &fileName)
{
    return outputFolder() + QLatin1Char('/') + fileName;
}
