#pragma once
// The key-value preference store: strings and 32-bit integers, each write saved at once.
#include <QString>

namespace Preferences {
QString GetString(const QString &key, const QString &defaultValue = QString());
int GetInt(const QString &key, int defaultValue = 0);
void SetString(const QString &key, const QString &value);
void SetInt(const QString &key, int value);
bool HasKey(const QString &key);
void DeleteKey(const QString &key);
void Save();
}
