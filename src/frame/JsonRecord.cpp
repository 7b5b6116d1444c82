/*
 * Moves data between JSON objects and Qt gadgets by walking the properties in their meta-object,
 * so a record type needs no conversion code of its own. Reading goes from parseObject to fill,
 * which has convert turn each value into the property's type; nested gadgets lead back into fill
 * and lists into convertList. Writing mirrors this with toJson and toJsonValue. Reading is strict
 * about types but tolerant as a whole: a value that does not fit is skipped and the rest of the
 * record is still filled.
 */
#include "frame/JsonRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QVariant>

#include <cmath>
#include <limits>

namespace {

// The flag is needed as well because enums and QObject pointers can have a meta-object too.
bool isGadget(QMetaType t)
{
    return t.metaObject() && (t.flags() & QMetaType::IsGadget);
}

// Converts one JSON value to a QVariant of type `t`; an invalid variant means "wrong type".
QVariant convert(const QJsonValue &v, QMetaType t);

QVariant convertList(const QJsonArray &array, QMetaType listType)
{
    QVariant list(listType);
    if (!list.canView<QSequentialIterable>())
        return {};
    // The view works on the container inside list, so addValue below fills the variant that is
    // returned.
    QSequentialIterable it = list.view<QSequentialIterable>();
    const QMetaType valueType = it.metaContainer().valueMetaType();
    if (!it.metaContainer().canAddValue())
        return {};
    for (const auto &element : array) {
        QVariant value = convert(element, valueType);
        // For a list of int, [1, "x", 3] becomes 1, 0, 3. Dropping the bad element would shift the
        // 3 to another index.
        if (!value.isValid())
            value = QVariant(valueType); // keep positions: a bad element is a default one
        it.addValue(value);
    }
    return list;
}

QVariant convert(const QJsonValue &v, QMetaType t)
{
    // The target type decides and nothing is coerced: "5" does not become an int, nor 1 a bool.
    switch (t.id()) {
    case QMetaType::QString:
        return v.isString() ? QVariant(v.toString()) : QVariant();
    case QMetaType::Bool:
        return v.isBool() ? QVariant(v.toBool()) : QVariant();
    case QMetaType::Int:
    case QMetaType::LongLong: {
        if (!v.isDouble())
            return {};
        const double d = v.toDouble();
        // The 64-bit limits stay slightly inside the real range, because the largest qint64 rounds
        // up to 2^63 as a double and casting that back would overflow.
        const double lo = t.id() == QMetaType::Int ? double(std::numeric_limits<int>::min()) : -9.2e18;
        const double hi = t.id() == QMetaType::Int ? double(std::numeric_limits<int>::max()) : 9.2e18;
        // Rejects instead of rounding or clamping: 3.0 passes as 3, while 3.5, or 2147483648 for
        // an int, counts as a wrong type.
        if (std::floor(d) != d || d < lo || d > hi)
            return {};
        return t.id() == QMetaType::Int ? QVariant(int(d)) : QVariant(qint64(d));
    }
    case QMetaType::Double:
        return v.isDouble() ? QVariant(v.toDouble()) : QVariant();
    case QMetaType::Float:
        return v.isDouble() ? QVariant(float(v.toDouble())) : QVariant();
    case QMetaType::QStringList: {
        if (!v.isArray())
            return {};
        QStringList out;
        // Same rule as convertList: ["a", 1, "b"] keeps three entries, the middle one empty.
        for (const auto &e : v.toArray())
            out << (e.isString() ? e.toString() : QString());
        return out;
    }
    case QMetaType::QJsonObject:
        return v.isObject() ? QVariant(v.toObject()) : QVariant();
    case QMetaType::QJsonArray:
        return v.isArray() ? QVariant(v.toArray()) : QVariant();
    case QMetaType::QJsonValue:
        return QVariant(v);
    default:
        break;
    }
    if (isGadget(t)) {
        if (!v.isObject())
            return {};
        // A nested record starts from its type's defaults, not from what the outer property held,
        // so keys missing in the nested object reset those fields.
        QVariant record(t);
        JsonRecord::fill(*t.metaObject(), record.data(), v.toObject());
        return record;
    }
    // Remaining types are tried as lists; convertList returns an invalid variant if the type is no
    // container it can append to.
    if (v.isArray())
        return convertList(v.toArray(), t);
    return {};
}

QJsonValue toJsonValue(const QVariant &value)
{
    const QMetaType t = value.metaType();
    if (isGadget(t))
        return JsonRecord::toJson(*t.metaObject(), value.constData());
    switch (t.id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QStringList:
    case QMetaType::QJsonObject:
    case QMetaType::QJsonArray:
    case QMetaType::QJsonValue:
        return QJsonValue::fromVariant(value);
    default:
        break;
    }
    // Elements go through toJsonValue one by one so that gadgets inside a list become JSON
    // objects.
    if (value.canView<QSequentialIterable>()) {
        QJsonArray out;
        // view() is not const, hence the copy.
        QVariant copy = value;
        const QSequentialIterable it = copy.view<QSequentialIterable>();
        for (const QVariant &e : it)
            out.append(toJsonValue(e));
        return out;
    }
    return QJsonValue::fromVariant(value);
}

} // namespace

void JsonRecord::fill(const QMetaObject &mo, void *gadget, const QJsonObject &obj)
{
    // Driven by the properties, not the keys: unknown keys are ignored, and names must match
    // exactly, including case.
    for (int i = 0; i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        const auto it = obj.constFind(QLatin1StringView(p.name()));
        // Null counts as absent, so the property keeps its present value.
        if (it == obj.constEnd() || it->isNull() || it->isUndefined())
            continue;
        const QVariant value = convert(*it, p.metaType());
        // Calling this on a record that already holds data therefore merges: only keys with a
        // fitting value overwrite.
        if (value.isValid())
            p.writeOnGadget(gadget, value);
    }
}

QJsonObject JsonRecord::toJson(const QMetaObject &mo, const void *gadget)
{
    QJsonObject out;
    // Writes every property, defaults included, and starts at index 0, which takes in those
    // inherited from a base gadget.
    for (int i = 0; i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        out.insert(QString::fromLatin1(p.name()), toJsonValue(p.readOnGadget(gadget)));
    }
    return out;
}

std::optional<QJsonObject> JsonRecord::parseObject(const QByteArray &json)
{
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // Malformed text and a top-level array such as [1] both give nullopt, whereas {} gives an
    // empty object; callers can tell failure from no data.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}
