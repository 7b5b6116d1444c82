/*
 * Turns inline markup into rich text or plain text in a single pass from left to right. The state
 * lives in convert(): a list of the tags still open, in nesting order, and two flags that decide
 * how the next space is written. At each '<' it asks parseTag, which checks the value through the
 * normalise functions and reports the tag's length so that the walk can jump past it. A refused
 * '<' is handled as an ordinary character. The public functions differ in the scale and the kind
 * of output they pass.
 */
#include "text/RichText.h"

#include <QList>

#include <cmath>

namespace {

enum class TagKind { Bold, Color, Size };

// One parsed tag. Its contents count only after parseTag returned true, because a refused tag may
// be partly filled in.
struct Tag {
    TagKind kind;
    bool closing = false;
    QString value; // colour or size, already validated
    qsizetype length = 0; // characters of the tag in the source, '<' and '>' included
};

bool isHex(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A colour Qt understands, or empty. Only '#'+hex and plain letter names pass, so nothing
// from a table can break out of the attribute.
QString normaliseColor(const QString &value)
{
    if (value.startsWith(u'#')) {
        const QString hex = value.mid(1);
        for (QChar c : hex)
            if (!isHex(c))
                return QString();
        switch (hex.size()) {
        case 3:
        case 6:
            return value;
        case 4: // #RGBA -> #RRGGBBAA
        {
            // Doubles each digit and goes through the eight-digit case: #F80C widens to #FF8800CC
            // and comes back as #CCFF8800.
            QString wide;
            for (QChar c : hex)
                wide += QString(2, c);
            return normaliseColor(u'#' + wide);
        }
        case 8: // markup is #RRGGBBAA, Qt reads #AARRGGBB
            return u'#' + hex.mid(6, 2) + hex.left(6);
        default:
            return QString();
        }
    }
    if (value.isEmpty() || value.size() > 32)
        return QString();
    for (QChar c : value)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return QString();
    return value.toLower();
}

// A positive number of pixels, or empty.
QString normaliseSize(const QString &value, double scale)
{
    bool ok = false;
    const double px = value.toDouble(&ok);
    // Written as !(px > 0) so that NaN, which fails every comparison, is refused together with
    // zero and negative sizes.
    if (!ok || !(px > 0) || px > 10000)
        return QString();
    // A zero, negative or NaN scale yields no valid size, and parseTag then refuses the opening
    // tag. With a scale of 1.5, a size of 32 gives "48".
    const double scaled = px * scale;
    if (!(scaled > 0) || !std::isfinite(scaled))
        return QString();
    return QString::number(scaled, 'g', 6);
}

QString unquote(const QString &v)
{
    // The length test comes first: front() and back() need a non-empty string, and a lone quote
    // must not count as a pair.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

// Parses a tag starting at text[pos] == '<'; nothing when it is not one of ours.
bool parseTag(const QString &text, qsizetype pos, double scale, Tag &tag)
{
    const qsizetype end = text.indexOf(u'>', pos + 1);
    if (end < 0)
        return false;
    QString body = text.mid(pos + 1, end - pos - 1);
    // The nearest '>' may belong to a later tag, in which case the body holds a second '<'.
    // Refusing here keeps the first '<' as text and lets the walk still reach the real tag.
    if (body.contains(u'<') || body.contains(u'\n') || body.contains(u'\r'))
        return false;
    tag = Tag{};
    tag.length = end - pos + 1;
    if (body.startsWith(u'/')) {
        tag.closing = true;
        body = body.mid(1);
    }
    QString name = body;
    QString value;
    const qsizetype eq = body.indexOf(u'=');
    if (eq >= 0) {
        name = body.left(eq);
        value = unquote(body.mid(eq + 1).trimmed());
    }
    name = name.trimmed().toLower();
    if (tag.closing && eq >= 0)
        return false;
    if (name == u"b") {
        if (eq >= 0)
            return false;
        tag.kind = TagKind::Bold;
        return true;
    }
    if (name == u"color") {
        tag.kind = TagKind::Color;
        if (tag.closing)
            return true;
        tag.value = normaliseColor(value);
        return !tag.value.isEmpty();
    }
    if (name == u"size") {
        tag.kind = TagKind::Size;
        if (tag.closing)
            return true;
        tag.value = normaliseSize(value, scale);
        return !tag.value.isEmpty();
    }
    return false;
}

// The value goes into the attribute unescaped, so it must have come out of normaliseColor or
// normaliseSize.
QString openHtml(const Tag &tag)
{
    switch (tag.kind) {
    case TagKind::Bold: return QStringLiteral("<b>");
    case TagKind::Color: return QStringLiteral("<font color=\"") + tag.value + QStringLiteral("\">");
    case TagKind::Size: return QStringLiteral("<span style=\"font-size:") + tag.value + QStringLiteral("px\">");
    }
    return QString();
}

QString closeHtml(TagKind kind)
{
    switch (kind) {
    case TagKind::Bold: return QStringLiteral("</b>");
    case TagKind::Color: return QStringLiteral("</font>");
    case TagKind::Size: return QStringLiteral("</span>");
    }
    return QString();
}

bool isCollapsibleSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == QChar(0x3000);
}

// Walks the markup once; `html` chooses Qt rich text or plain text output.
QString convert(const QString &text, double scale, bool html)
{
    QString out;
    out.reserve(text.size() + text.size() / 4);
    QList<Tag> open;
    // The start of the text counts as a line start, so a leading space becomes a no-break space.
    bool lineStart = true;
    bool afterSpace = false;

    auto newline = [&] {
        out += html ? QStringLiteral("<br>") : QStringLiteral("\n");
        lineStart = true;
        afterSpace = false;
    };

    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'<') {
            Tag tag;
            if (parseTag(text, i, scale, tag)) {
                // One less than the length, because the loop's own ++i adds the last step.
                i += tag.length - 1;
                if (!tag.closing) {
                    open.append(tag);
                    if (html)
                        out += openHtml(tag);
                    continue;
                }
                qsizetype at = -1;
                // Searched from the end, so that a closing tag pairs with the innermost open tag
                // of its kind.
                for (qsizetype k = open.size() - 1; k >= 0; --k)
                    if (open.at(k).kind == tag.kind) {
                        at = k;
                        break;
                    }
                if (at < 0)
                    continue; // closes nothing: dropped, like a stray tag in the engine's markup
                // Close the inner tags, the matched one, then reopen the inner ones.
                if (html) {
                    // With bold and then size open, a closing bold writes the ends of size and
                    // bold, then opens size again with its old value.
                    for (qsizetype k = open.size() - 1; k >= at; --k)
                        out += closeHtml(open.at(k).kind);
                    for (qsizetype k = at + 1; k < open.size(); ++k)
                        out += openHtml(open.at(k));
                }
                // Removed only now, since both loops above index the list with the matched tag
                // still in it.
                open.removeAt(at);
                continue;
            }
        }
        if (c == u'\r') {
            // Swallows the '\n' of a "\r\n" pair, which would otherwise give two breaks.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            newline();
            continue;
        }
        if (c == u'\n') {
            newline();
            continue;
        }
        if (!html) {
            out += c;
            continue;
        }
        if (isCollapsibleSpace(c)) {
            if (c == QChar(0x3000))
                // Qt collapses it like an ASCII space, even as an entity; pre-wrap keeps it.
                out += QStringLiteral("<span style=\"white-space:pre-wrap\">\u3000</span>");
            else if (lineStart || afterSpace)
                out += QStringLiteral("&nbsp;");
            else
                out += u' ';
            // An ideographic space has its own span, so an ordinary space after it starts a new
            // run and is written plainly.
            afterSpace = c != QChar(0x3000);
            lineStart = false;
            continue;
        }
        lineStart = false;
        afterSpace = false;
        // A '<' that gets here was refused by parseTag and is shown as text.
        switch (c.unicode()) {
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        default: out += c; break;
        }
    }
    // Innermost first, to mirror the order in which they were opened.
    if (html)
        for (qsizetype k = open.size() - 1; k >= 0; --k)
            out += closeHtml(open.at(k).kind);
    return out;
}

} // namespace

QString ToQtRichText(const QString &text)
{
    return convert(text, 1.0, true);
}

QString ToQtRichText(const QString &text, double sizeScale)
{
    return convert(text, sizeScale, true);
}

QString StripRichTextMarkup(const QString &text)
{
    // Scale 1 makes the same tags valid as in the unscaled conversion, so both remove the same
    // markup.
    return convert(text, 1.0, false);
}
