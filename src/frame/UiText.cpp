/*
 * Texts come from whatever record the installed provider returns, or from a default-constructed
 * one while none is set. Installing a provider emits tableChanged on the shared QML object, so QML
 * bindings read the table again through the same path as C++ callers.
 */
#include "frame/UiText.h"

#include "log/Log.h"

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
    QString text = Current().Text(key);
    // Null alone counts as unknown; an empty, non-null text is returned as it is.
    if (!text.isNull())
        return text;
    static QSet<QString> warned;
    if (!warned.contains(key)) {
        warned.insert(key);
        qCWarning(lcFrame, "no UI text has the key \"%s\"", qPrintable(key));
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

LocalizedText UiTextQml::table() const
{
    return UiText::Current();
}

UiTextQml *UiTextQml::instance()
{
    static UiTextQml *one = new UiTextQml; // lives as long as the process, like the engines' types
    return one;
}

UiTextQml *UiTextQml::create(QQmlEngine *, QJSEngine *)
{
    // Without this an engine could delete the object the others share.
    QQmlEngine::setObjectOwnership(instance(), QQmlEngine::CppOwnership);
    return instance();
}
