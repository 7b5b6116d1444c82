/*
 * Keeps string and integer preferences in one process-wide QSettings object, which each function
 * reaches through store().
 */
#include "frame/Preferences.h"

#include <QSettings>

namespace {
QSettings &store()
{
    // Built on the first call: a default-constructed QSettings takes its location from the
    // application's organization and name, so those must be set earlier.
    static QSettings settings;
    return settings;
}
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
