#include "storage/Preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {
struct Store {
    QString path;
    QString damagedAside;
    std::unique_ptr<QSettings> settings;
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

void open()
{
    Store &s = state();
    if (s.path.isEmpty())
        s.path = defaultPath();
    QDir().mkpath(QFileInfo(s.path).absolutePath());
    // A writer killed while saving can leave an empty lock file, which QSettings cannot tell
    // from a live one: the first save would then hang for half a minute.
    const QString lockPath = s.path + QStringLiteral(".lock");
    if (QFile::exists(lockPath)) {
        QLockFile probe(lockPath);
        qint64 pid = 0;
        QString host, app;
        if (!probe.getLockInfo(&pid, &host, &app))
            QFile::remove(lockPath);
    }
    s.settings = std::make_unique<QSettings>(s.path, QSettings::IniFormat);
    s.settings->value(QStringLiteral("-")); // forces the read
    if (s.settings->status() != QSettings::NoError && QFile::exists(s.path)) {
        // Keep what was there for a person to look at; start empty rather than crash or guess.
        s.settings.reset();
        const QString aside = s.path + QStringLiteral(".damaged-") + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        if (QFile::rename(s.path, aside))
            s.damagedAside = aside;
        else
            QFile::remove(s.path);
        qWarning("preference store was damaged; kept aside as %s", qPrintable(aside));
        s.settings = std::make_unique<QSettings>(s.path, QSettings::IniFormat);
    }
    s.settings->setAtomicSyncRequired(true);
}

QSettings &store()
{
    if (!state().settings)
        open();
    return *state().settings;
}
}

void Preferences::SetStorePath(const QString &path)
{
    if (state().settings)
        state().settings->sync();
    state().settings.reset();
    state().path = path;
    state().damagedAside.clear();
}

QString Preferences::StorePath()
{
    store();
    return state().path;
}

QString Preferences::DamagedFileKeptAside()
{
    store();
    return state().damagedAside;
}

QString Preferences::GetString(const QString &key, const QString &defaultValue)
{
    const QVariant v = store().value(key);
    return v.isValid() ? v.toString() : defaultValue;
}

int Preferences::GetInt(const QString &key, int defaultValue)
{
    bool ok = false;
    const int v = store().value(key).toInt(&ok);
    return ok ? v : defaultValue;
}

void Preferences::SetString(const QString &key, const QString &value)
{
    store().setValue(key, value);
}

void Preferences::SetInt(const QString &key, int value)
{
    store().setValue(key, value);
}

bool Preferences::HasKey(const QString &key)
{
    return store().contains(key);
}

void Preferences::DeleteKey(const QString &key)
{
    store().remove(key);
}

void Preferences::Save()
{
    store().sync();
}
