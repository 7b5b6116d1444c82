/*
 * Reads an older preference file key by key and copies chosen values into the Preferences store.
 * The getters go through read(), which opens the file named by g_path afresh, so setPath() acts on
 * the next read. CopyIntoStore() takes values through getString() and saves once at the end.
 */
#include "storage/SharedPreferencesUtil.h"

#include "storage/Preferences.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace {
QString g_path = SharedPreferencesUtil::defaultPath;

QVariant read(const QString &key)
{
    QSettings file(SharedPreferencesUtil::filePath(), QSettings::IniFormat);
    // An unreadable file and a missing key both give an invalid variant, so callers return their
    // default.
    return file.status() == QSettings::NoError ? file.value(key) : QVariant();
}
}

void SharedPreferencesUtil::setPath(const QString &path, int mode)
{
    Q_UNUSED(mode); // file modes only mean something on Android
    g_path = path;
}

QString SharedPreferencesUtil::filePath()
{
    if (QDir::isAbsolutePath(g_path))
        return g_path;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') + g_path + QStringLiteral(".ini");
}

QString SharedPreferencesUtil::getString(const QString &key, const QString &defValue)
{
    const QVariant v = read(key);
    return v.isValid() ? v.toString() : defValue;
}

int SharedPreferencesUtil::getInt(const QString &key, int defValue)
{
    bool ok = false;
    // Text that is no number or does not fit fails: "3000000000" gives defValue here but its value
    // in getLong().
    const int v = read(key).toInt(&ok);
    return ok ? v : defValue;
}

qint64 SharedPreferencesUtil::getLong(const QString &key, qint64 defValue)
{
    bool ok = false;
    const qint64 v = read(key).toLongLong(&ok);
    return ok ? v : defValue;
}

float SharedPreferencesUtil::getFloat(const QString &key, float defValue)
{
    bool ok = false;
    const float v = read(key).toFloat(&ok);
    return ok ? v : defValue;
}

bool SharedPreferencesUtil::getBool(const QString &key, bool defValue)
{
    const QVariant v = read(key);
    if (!v.isValid())
        return defValue;
    const QString s = v.toString().trimmed().toLower();
    if (s == QStringLiteral("true") || s == QStringLiteral("1"))
        return true;
    if (s == QStringLiteral("false") || s == QStringLiteral("0"))
        return false;
    return defValue;
}

void SharedPreferencesUtil::CopyIntoStore(const QStringList &keys)
{
    for (const QString &key : keys) {
        // A missing key comes back empty and is skipped, leaving the store's value. Any other
        // value overwrites it.
        const QString old = getString(key);
        if (!old.isEmpty())
            Preferences::SetString(key, old);
    }
    Preferences::Save();
}
