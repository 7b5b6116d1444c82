#pragma once
// Tolerant readers of the real-time protocols' JSON: a missing object, an absent key or a
// value that does not parse gives 0, "" or false.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace MyExtensions {
std::optional<QJsonValue> SafeGetValue(const QJsonObject *obj, const QString &key);
// The value as text: strings as they are, numbers in their shortest form, objects as JSON.
QString ValueText(const QJsonValue &v);
int GetInt(const QJsonObject *obj, const QString &key);
float GetFloat(const QJsonObject *obj, const QString &key);
QString GetString(const QJsonObject *obj, const QString &key);
bool GetBool(const QJsonObject *obj, const QString &key);

inline std::optional<QJsonValue> SafeGetValue(const QJsonObject &o, const QString &k) { return SafeGetValue(&o, k); }
inline int GetInt(const QJsonObject &o, const QString &k) { return GetInt(&o, k); }
inline float GetFloat(const QJsonObject &o, const QString &k) { return GetFloat(&o, k); }
inline QString GetString(const QJsonObject &o, const QString &k) { return GetString(&o, k); }
inline bool GetBool(const QJsonObject &o, const QString &k) { return GetBool(&o, k); }
}
