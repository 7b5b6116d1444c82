#include "text/RichTextQml.h"

#include "text/RichText.h"

#include <QQmlEngine>

QString RichTextQml::toQt(const QString &text) const { return ToQtRichText(text); }
QString RichTextQml::toQtScaled(const QString &text, double sizeScale) const { return ToQtRichText(text, sizeScale); }
QString RichTextQml::plain(const QString &text) const { return StripRichTextMarkup(text); }

void RichTextQml::registerTypes(const char *uri)
{
    qmlRegisterSingletonType<RichTextQml>(uri, 1, 0, "RichText", [](QQmlEngine *, QJSEngine *) -> QObject * { return new RichTextQml; });
}
