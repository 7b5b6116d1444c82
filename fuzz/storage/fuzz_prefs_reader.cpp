// Arbitrary bytes as the preference store file: opening must never crash, a file that does not
// parse is moved aside (never left half-read, nothing of it used), and the store then saves.
#include "storage/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
std::unique_ptr<QTemporaryDir> g_dir;
int g_round = 0;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!qEnvironmentVariableIsSet("FUZZ_VERBOSE"))
        qInstallMessageHandler(quiet);
    g_dir = std::make_unique<QTemporaryDir>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A new name each round: QSettings caches what it read per file name.
    const QString path = g_dir->filePath(QStringLiteral("p%1.ini").arg(++g_round));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    Preferences::SetStorePath(path);
    // A new name each round also keeps QSettings' cache of earlier rounds out.
    const QString token = Preferences::GetString(QStringLiteral("apiToken"));
    const int booth = Preferences::GetInt(QStringLiteral("boothId"), -7);
    (void)Preferences::HasKey(QStringLiteral("uuid"));
    const QString aside = Preferences::DamagedFileKeptAside();
    if (!aside.isEmpty() && (!QFile::exists(aside) || !token.isEmpty() || booth != -7))
        std::abort(); // a damaged file is moved aside and nothing of it is used
    Preferences::SetString(QStringLiteral("fuzz"), QStringLiteral("x"));
    if (!Preferences::Save() && Preferences::SessionOnlyReason().isEmpty())
        std::abort(); // a writable folder and a readable file: the save must succeed
    Preferences::SetStorePath(g_dir->filePath(QStringLiteral("idle.ini")));
    for (const QString &name : QDir(g_dir->path()).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(g_dir->filePath(name));
    return 0;
}
