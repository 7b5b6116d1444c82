#pragma once
// The one place where the texts' inline markup becomes Qt rich text.
//
// Markup in the tables: <color=#RRGGBB> (also #RGB, #RRGGBBAA, a colour name, quoted or not),
// <size=N> (N in canvas pixels, quoted or not), <b>, each with its closing tag. The result is
// the HTML subset that QML Text renders with textFormat Text.RichText:
//   <color=X>…</color>  -> <font color="X">…</font>   (#RRGGBBAA is reordered to Qt's #AARRGGBB)
//   <size=N>…</size>    -> <span style="font-size:Npx">…</span>
//   <b>…</b>            -> <b>…</b>
//   "\r\n", "\n", "\r"  -> <br>
// '<', '>', '&' and '"' of plain text are escaped; spaces that HTML would collapse (runs and
// line starts) become no-break spaces, and ideographic spaces are kept in a pre-wrap span.
// Anything that is not one of the tags above, or has a value that is not a plain colour or
// number, stays visible as text. Tags left open are closed at the end, a closing tag that
// closes nothing is dropped, and one that crosses another tag closes and reopens it, so the
// result is always well formed.
#include <QString>

QString ToQtRichText(const QString &text);
// The same with every <size> multiplied by `sizeScale` (for a text shown at another scale
// than the canvas).
QString ToQtRichText(const QString &text, double sizeScale);
// The text without its markup, line breaks kept as "\n" (measuring, accessibility).
QString StripRichTextMarkup(const QString &text);
