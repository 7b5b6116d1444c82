/*
 * Finds texts by name through the meta-object, so both functions follow the Q_PROPERTY lines
 * without a table of their own.
 */
#include "text/LocalizedText.h"

#include <QMetaProperty>

QString LocalizedText::Text(const QString &key) const
{
    const QMetaObject &mo = staticMetaObject;
    const int index = mo.indexOfProperty(key.toLatin1().constData());
    if (index < 0)
        return QString();
    const QMetaProperty p = mo.property(index);
    // Keeps out tutorial_description, a list that toString() would turn into text if it had one
    // entry.
    if (p.metaType().id() != QMetaType::QString)
        return QString();
    return p.readOnGadget(this).toString();
}

QStringList LocalizedText::Keys()
{
    static const QStringList keys = [] {
        QStringList out;
        const QMetaObject &mo = staticMetaObject;
        for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i)
            out << QString::fromLatin1(mo.property(i).name());
        return out;
    }();
    return keys;
}
