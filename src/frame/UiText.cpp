#include "frame/UiText.h"

#include <QMetaProperty>
#include <QQmlEngine>
#include <QSet>

namespace {
std::function<LocalizedText()> &provider()
{
    static std::function<LocalizedText()> p;
    return p;
}
}

LocalizedText UiText::Current()
{
    if (provider())
        return provider()();
    return LocalizedText();
}

QString UiText::Get(const QString &key)
{
    const QString text = Current().Text(key);
    if (!text.isNull())
        return text;
    static QSet<QString> warned;
    if (!warned.contains(key)) {
        warned.insert(key);
        qWarning("no UI text has the key \"%s\"", qPrintable(key));
    }
    return key;
}

void UiText::SetProvider(std::function<LocalizedText()> p)
{
    provider() = std::move(p);
    NotifyChanged();
}

void UiText::NotifyChanged()
{
    Q_EMIT UiTextQml::instance()->tableChanged();
}

QVariantMap UiTextQml::table() const
{
    // Read once per binding evaluation: by property index, not by name lookups.
    const LocalizedText texts = UiText::Current();
    const QMetaObject &mo = LocalizedText::staticMetaObject;
    QVariantMap out;
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        if (p.metaType().id() == QMetaType::QString)
            out.insert(QString::fromLatin1(p.name()), p.readOnGadget(&texts));
    }
    return out;
}

UiTextQml *UiTextQml::instance()
{
    static UiTextQml *one = new UiTextQml; // lives as long as the process, like the engines' types
    return one;
}

void UiTextQml::registerTypes(const char *uri)
{
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    qmlRegisterSingletonInstance<UiTextQml>(uri, 1, 0, "UiText", instance());
}
