/*
 * Reads loosely typed JSON fields. SafeGetValue folds a null object and an absent key into one
 * empty optional, and the getters build on it. GetInt, GetFloat and GetString convert through
 * ValueText, so a number sent as a string reads like a plain one, while GetBool decides by the
 * JSON type.
 */
#include "frame/MyExtensions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

std::optional<QJsonValue> MyExtensions::SafeGetValue(const QJsonObject *obj, const QString &key)
{
    if (!obj)
        return std::nullopt;
    const auto it = obj->constFind(key);
    if (it == obj->constEnd())
        return std::nullopt;
    return *it;
}

QString MyExtensions::ValueText(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // Whole numbers are printed as integers because the 'g' form turns 1000000 into "1e+06",
        // which toInt in GetInt rejects. The bound lies just below 2^53, so the cast to qint64 is
        // in range.
        if (std::floor(d) == d && std::fabs(d) < 9e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

int MyExtensions::GetInt(const QJsonObject *obj, const QString &key)
{
    const auto v = SafeGetValue(obj, key);
    if (!v)
        return 0;
    bool ok = false;
    // toInt takes no fraction: 3.0 arrives as "3" and gives 3, but 3.5 arrives as "3.5" and gives
    // 0. A number outside the int range gives 0 too.
    const int n = ValueText(*v).trimmed().toInt(&ok);
    return ok ? n : 0;
}

float MyExtensions::GetFloat(const QJsonObject *obj, const QString &key)
{
    const auto v = SafeGetValue(obj, key);
    if (!v)
        return 0.0f;
    bool ok = false;
    const float f = ValueText(*v).trimmed().toFloat(&ok);
    return ok && std::isfinite(f) ? f : 0.0f;
}

QString MyExtensions::GetString(const QJsonObject *obj, const QString &key)
{
    const auto v = SafeGetValue(obj, key);
    return v ? ValueText(*v) : QString();
}

bool MyExtensions::GetBool(const QJsonObject *obj, const QString &key)
{
    const auto v = SafeGetValue(obj, key);
    if (!v)
        return false;
    switch (v->type()) {
    case QJsonValue::Bool:
        return v->toBool();
    case QJsonValue::Double:
        return v->toDouble() != 0.0;
    case QJsonValue::String: {
        const QString s = v->toString().trimmed();
        // Strings other than "true" are false, so the string "1" gives false although the number 1
        // gives true.
        return s.compare(QLatin1StringView("true"), Qt::CaseInsensitive) == 0;
    }
    default:
        return false;
    }
}
