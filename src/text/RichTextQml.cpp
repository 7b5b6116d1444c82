/*
 * Lets QML call the three markup functions; each method passes its arguments straight on and keeps
 * no state.
 */
#include "text/RichTextQml.h"

#include "text/RichText.h"

QString RichTextQml::toQt(const QString &text) const { return ToQtRichText(text); }
QString RichTextQml::toQtScaled(const QString &text, double sizeScale) const { return ToQtRichText(text, sizeScale); }
QString RichTextQml::plain(const QString &text) const { return StripRichTextMarkup(text); }
