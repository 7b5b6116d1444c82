#pragma once
// The key-value preference store: strings and 32-bit integers. Writers call Save() right
// after writing. The store file is replaced atomically on save, and a damaged file found at
// start is kept aside while the app starts with empty preferences.
#include <QString>

namespace Preferences {
QString GetString(const QString &key, const QString &defaultValue = QString());
int GetInt(const QString &key, int defaultValue = 0);
void SetString(const QString &key, const QString &value);
void SetInt(const QString &key, int value);
bool HasKey(const QString &key);
void DeleteKey(const QString &key);
void Save();

// The store's file; by default "preferences.ini" in the app's config folder. Changing it
// reopens the store (tests use their own file).
void SetStorePath(const QString &path);
QString StorePath();
// Where a damaged store file was moved at open, or empty.
QString DamagedFileKeptAside();
}
