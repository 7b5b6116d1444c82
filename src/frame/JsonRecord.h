#pragma once
// Fills Q_GADGET records from JSON by property name (the JSON key, case included).
// Absent keys keep their defaults, unknown keys are ignored, nested records and lists of
// records recurse, and a value of the wrong JSON type leaves the field at its default.
#include <QByteArray>
#include <QJsonObject>
#include <QMetaType>

#include <optional>

namespace JsonRecord {
void fill(const QMetaObject &mo, void *gadget, const QJsonObject &obj);
// Writes every property of the record, nested records and lists included.
QJsonObject toJson(const QMetaObject &mo, const void *gadget);
// The parsed object, or nothing when the text is not a JSON object.
std::optional<QJsonObject> parseObject(const QByteArray &json);

template <class T>
T fromObject(const QJsonObject &obj)
{
    T record{};
    fill(T::staticMetaObject, &record, obj);
    return record;
}

template <class T>
std::optional<T> parse(const QByteArray &json)
{
    auto obj = parseObject(json);
    if (!obj)
        return std::nullopt;
    return fromObject<T>(*obj);
}

template <class T>
QJsonObject toJson(const T &record)
{
    return toJson(T::staticMetaObject, &record);
}
}
