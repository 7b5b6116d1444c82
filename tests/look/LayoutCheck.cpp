/*
 * Inspects a QML item tree as it is currently laid out and returns its visual faults as readable
 * strings: texts that overflow or collide, controls that are too small or overlap, content outside
 * its card or the safe area, and weak contrast. collect flattens the tree into a list of Node in
 * paint order, and the checks then compare entries of that list. The order carries meaning, since
 * backgroundOf finds what lies under a text by walking to lower indices. Faults runs all the
 * checks, ContrastFaults just the contrast one. No state is kept between calls.
 */
#include "LayoutCheck.h"

#include <QColor>
#include <QDebug>
#include <QFont>
#include <QJSValue>
#include <QQmlListReference>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// One shown item with what it inherits from its ancestors. The pointers are borrowed from the
// scene, so a Node is valid only while the tree stays unchanged.
struct Node {
    QQuickItem *item = nullptr;
    QRectF rect; // window pixels, the item's own rectangle
    QRectF visible; // the part no clipping ancestor cuts away
    // The item's own opacity multiplied by that of its ancestors.
    double opacity = 1;
    QQuickItem *card = nullptr; // nearest dialog card
    QQuickItem *plate = nullptr; // nearest rounded, filled rectangle
    // Set for items inside a ticker, not for the ticker itself.
    bool inTicker = false;
    // Blank texts do not count, as they show nothing that could overlap or be cut.
    bool isText = false;
    bool isControl = false;
    QRectF painted; // texts: where the glyphs are
};

// QML adds a running number to its generated classes, so DialogCard_QMLTYPE_12 becomes DialogCard,
// and QQuickText becomes Text. This keeps comparisons and messages stable between runs.
QString typeName(const QObject *o)
{
    QString n = QString::fromLatin1(o->metaObject()->className());
    const int cut = n.indexOf(QStringLiteral("_QMLTYPE_"));
    if (cut > 0)
        n.truncate(cut);
    if (n.startsWith(QStringLiteral("QQuick")))
        n = n.mid(6);
    return n;
}

// Builds a short path for a message, at most four items long, that ends at the item and starts at
// its nearest named ancestor if one is in reach. A text "OK" directly in okButton gives
// okButton/Text "OK".
QString describe(const QQuickItem *item)
{
    QStringList path;
    for (const QQuickItem *i = item; i && path.size() < 4; i = i->parentItem()) {
        QString part = i->objectName().isEmpty() ? typeName(i) : i->objectName();
        if (i == item && item->inherits("QQuickText")) {
            QString t = item->property("text").toString().simplified();
            if (t.size() > 24)
                t = t.left(24) + QStringLiteral("...");
            part += QStringLiteral(" \"%1\"").arg(t);
        }
        path.prepend(part);
        if (!i->objectName().isEmpty() && i != item)
            break;
    }
    return path.join(QLatin1Char('/'));
}

// Goes by the QML type name, so renaming that component would silently switch off the card checks.
bool isCard(const QQuickItem *item)
{
    return typeName(item) == QStringLiteral("DialogCard");
}

QColor rectangleColor(const QQuickItem *item)
{
    return item->property("color").value<QColor>();
}

// The property may arrive wrapped in a QJSValue or as a plain object pointer, so both are tried.
// Null means there is no gradient object, and callers then go by the plain colour.
QObject *gradientOf(const QQuickItem *item)
{
    const QVariant g = item->property("gradient");
    QObject *gradient = g.value<QJSValue>().toQObject();
    return gradient ? gradient : g.value<QObject *>();
}

QList<QColor> gradientStops(const QQuickItem *item)
{
    QList<QColor> out;
    QObject *gradient = gradientOf(item);
    if (!gradient)
        return out;
    QQmlListReference stops(gradient, "stops");
    for (qsizetype i = 0; i < stops.count(); ++i)
        out << stops.at(i)->property("color").value<QColor>();
    return out;
}

// The gradient's colour at a window point (stops may come in any order).
std::optional<QColor> gradientAt(const QQuickItem *item, const QPointF &point)
{
    QObject *gradient = gradientOf(item);
    if (!gradient)
        return std::nullopt;
    QQmlListReference stops(gradient, "stops");
    QList<std::pair<double, QColor>> at;
    for (qsizetype i = 0; i < stops.count(); ++i)
        at.append({ stops.at(i)->property("position").toDouble(), stops.at(i)->property("color").value<QColor>() });
    if (at.isEmpty())
        return std::nullopt;
    // The search below compares neighbouring stops and needs them in ascending order.
    std::sort(at.begin(), at.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const QPointF local = item->mapFromScene(point);
    const bool horizontal = gradient->property("orientation").toInt() == Qt::Horizontal;
    const double extent = horizontal ? item->width() : item->height();
    // The position along the gradient's axis, from 0 to 1. An item without extent counts as 0,
    // which avoids a division by zero.
    const double t = extent > 0 ? std::clamp((horizontal ? local.x() : local.y()) / extent, 0.0, 1.0) : 0.0;
    if (t <= at.first().first)
        return at.first().second;
    for (qsizetype i = 1; i < at.size(); ++i) {
        if (t <= at[i].first) {
            const double span = at[i].first - at[i - 1].first;
            // The share of the way between two stops: with stops at 0.2 and 0.6, a position of 0.3
            // gives 0.1 / 0.4 = 0.25, a quarter of the way to the second colour.
            const double f = span > 0 ? (t - at[i - 1].first) / span : 1.0;
            const QColor &a = at[i - 1].second, &b = at[i].second;
            return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                float(a.greenF() + (b.greenF() - a.greenF()) * f), float(a.blueF() + (b.blueF() - a.blueF()) * f),
                float(a.alphaF() + (b.alphaF() - a.alphaF()) * f));
        }
    }
    return at.last().second;
}

// A plate is a rounded rectangle that is at least half opaque or has a gradient, and that does not
// fill the window. In a window of 1000 by 2000, one of 990 by 1990 is a background, while one of
// 990 by 1000 is a plate.
bool isPlate(const QQuickItem *item, const QSizeF &window)
{
    if (!item->inherits("QQuickRectangle") || item->property("radius").toDouble() <= 0)
        return false;
    if (rectangleColor(item).alphaF() < 0.5 && gradientStops(item).isEmpty())
        return false;
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    return r.width() < window.width() * 0.98 || r.height() < window.height() * 0.98;
}

// Reads how many handlers a signal has (QML handlers count too).
struct SignalPeek : QObject {
    using QObject::receivers;
};

// A mouse area that answers nothing only keeps taps from what is below it (a card over its
// scrim): it is not a control.
// The peek reads the protected receiver count through a cast UBSan's type check refuses; it
// only calls a QObject member on a QObject.
__attribute__((no_sanitize("vptr"))) bool isTapGuard(const QQuickItem *item)
{
    if (!item->inherits("QQuickMouseArea"))
        return false;
    // An area that drags something reacts to the user even when no handler is attached.
    if (item->property("drag").value<QObject *>() && item->property("drag").value<QObject *>()->property("target").value<QObject *>())
        return false;
    const auto *peek = static_cast<const SignalPeek *>(static_cast<const QObject *>(item));
    // One receiver on one of these signals is enough. The two change signals are listed because an
    // item may react just to being pressed or hovered. Signatures must match exactly: an unknown
    // one counts as zero receivers and would turn a control into a guard.
    for (const char *signal : { SIGNAL(clicked(QQuickMouseEvent *)), SIGNAL(pressed(QQuickMouseEvent *)),
             SIGNAL(released(QQuickMouseEvent *)), SIGNAL(pressAndHold(QQuickMouseEvent *)),
             SIGNAL(doubleClicked(QQuickMouseEvent *)), SIGNAL(positionChanged(QQuickMouseEvent *)),
             SIGNAL(wheel(QQuickWheelEvent *)), SIGNAL(pressedChanged()), SIGNAL(containsMouseChanged()) })
        if (peek->receivers(signal) > 0)
            return false;
    return true;
}

// Disabled items are left out, so the touch size and overlap checks do not apply to them.
bool isControl(const QQuickItem *item)
{
    if (!item->isEnabled())
        return false;
    if (item->inherits("QQuickAbstractButton"))
        return true;
    return item->inherits("QQuickMouseArea") && !isTapGuard(item);
}

// The text item can be larger or smaller than its glyphs, so the box is worked out from content
// size and alignment. Centred content of 80 in a width of 200 starts at 60; content of 140 in a
// width of 100 starts at -20 and sticks out on both sides.
QRectF textPainted(QQuickItem *t)
{
    const double cw = t->property("contentWidth").toDouble();
    const double ch = t->property("contentHeight").toDouble();
    const double w = t->width(), h = t->height();
    // The effective alignment already takes mirrored layouts into account, which the plain
    // property does not.
    const int ha = t->property("effectiveHorizontalAlignment").toInt();
    const int va = t->property("verticalAlignment").toInt();
    double x = 0, y = 0;
    if (ha & Qt::AlignRight)
        x = w - cw;
    else if (ha & Qt::AlignHCenter)
        x = (w - cw) / 2;
    if (va & Qt::AlignBottom)
        y = h - ch;
    else if (va & Qt::AlignVCenter)
        y = (h - ch) / 2;
    return t->mapRectToScene(QRectF(x, y, cw, ch));
}

// Adds the item and its descendants in paint order: children with negative z first, then the item
// itself, then the remaining children. Clip, opacity, card, plate and ticker state are handed
// down.
void collect(QQuickItem *item, const QRectF &clip, double opacity, QQuickItem *card, QQuickItem *plate, bool ticker,
    const QSizeF &window, QList<Node> &out)
{
    if (!item->isVisible())
        return;
    const double op = opacity * item->opacity();
    // Drops the whole subtree, since opacity only shrinks on the way down: 0.1 inside 0.1 gives
    // 0.01 and is skipped.
    if (op < 0.02)
        return;
    Node n;
    n.item = item;
    n.rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    n.visible = n.rect.intersected(clip);
    n.opacity = op;
    n.card = card;
    n.plate = plate;
    n.inTicker = ticker;
    n.isText = item->inherits("QQuickText") && !item->property("text").toString().trimmed().isEmpty();
    n.isControl = isControl(item);
    if (n.isText)
        n.painted = textPainted(item);

    // An item's own clip cuts its children, not itself, so it is applied here and not to
    // n.visible.
    const QRectF childClip = item->clip() ? clip.intersected(n.rect) : clip;
    QQuickItem *childCard = isCard(item) ? item : card;
    // The new plate is passed to the children alone, so a plate is not measured against itself.
    QQuickItem *childPlate = isPlate(item, window) ? item : plate;
    const QString type = typeName(item);
    const bool childTicker = ticker || type == QStringLiteral("TickerText") || type == QStringLiteral("TextScroll");
    QList<QQuickItem *> children = item->childItems();
    // Siblings with equal z are painted in their child order, which a plain sort could lose.
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    for (QQuickItem *c : children)
        if (c->z() < 0)
            collect(c, childClip, op, childCard, childPlate, childTicker, window, out);
    out.append(n);
    for (QQuickItem *c : children)
        if (c->z() >= 0)
            collect(c, childClip, op, childCard, childPlate, childTicker, window, out);
}

// Strict: an item is not its own ancestor. A null item has none.
bool isAncestor(const QQuickItem *a, const QQuickItem *of)
{
    for (const QQuickItem *i = of ? of->parentItem() : nullptr; i; i = i->parentItem())
        if (i == a)
            return true;
    return false;
}

// The part of `r` two pixels in from each edge: touching edges do not count as overlap.
QRectF inner(const QRectF &r)
{
    return r.adjusted(2, 2, -2, -2);
}
bool inside(const QRectF &r, const QRectF &in)
{
    // Up to 1.5 pixels of overhang are accepted, so fractional positions and rounding do not raise
    // faults.
    return in.adjusted(-1.5, -1.5, 1.5, 1.5).contains(r);
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Alpha is ignored, so
// translucent colours must be blended with over first.
double luminance(const QColor &c)
{
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
}

// Blends one colour onto another, with the item's opacity multiplied into the colour's alpha.
// Black at half alpha over white gives mid grey. The result is opaque, and the alpha of the lower
// colour plays no part.
QColor over(const QColor &top, double alpha, const QColor &below)
{
    const double a = top.alphaF() * alpha;
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
        float(top.greenF() * a + below.greenF() * (1 - a)), float(top.blueF() * a + below.blueF() * (1 - a)));
}

// What is drawn below the text's centre, as the colours it may be (a gradient gives several).
// Where a picture or the video is below, its colours are not known: it counts as black and as
// white, so a text over it needs a plate, a scrim or an outline that holds on either.
QList<QColor> backgroundOf(const QList<Node> &nodes, int index, const QColor &windowColor)
{
    // Only this one point is sampled, the middle of the glyph area that can be seen.
    const QPointF centre = nodes[index].painted.intersected(nodes[index].visible).center();
    QList<std::pair<QList<QColor>, double>> layers; // top first
    QList<QColor> below { windowColor };
    // Lower indices were painted earlier, so this walks from just below the text down towards the
    // window.
    for (int j = index - 1; j >= 0; --j) {
        const Node &n = nodes[j];
        if (!n.visible.contains(centre))
            continue;
        QQuickItem *i = n.item;
        if (i->inherits("QQuickText") || i->inherits("QQuickTextInput") || i->inherits("QQuickTextEdit"))
            continue;
        if (i->inherits("QQuickRectangle")) {
            QList<QColor> colours;
            if (const auto g = gradientAt(i, centre))
                colours << *g;
            else {
                const QColor c = rectangleColor(i);
                if (c.alpha() == 0)
                    continue;
                colours << c;
            }
            double alpha = n.opacity;
            layers.append({ colours, alpha });
            // Nothing beneath a fully opaque rectangle shows through, so the search can end here.
            const bool opaque = alpha > 0.99
                && std::all_of(colours.begin(), colours.end(), [](const QColor &c) { return c.alpha() == 255; });
            if (opaque)
                break;
            continue;
        }
        // Items without this flag draw nothing themselves and are passed over. One that has it
        // hides or mixes with whatever is deeper, so the search stops.
        if (i->flags() & QQuickItem::ItemHasContents) {
            below = { QColor(Qt::black), QColor(Qt::white) };
            break;
        }
    }
    QList<QColor> result = below;
    // The layers were gathered from the top, so they are blended in reverse, from the bottom up.
    // Half-transparent black over an unknown picture turns {black, white} into {black, mid grey},
    // and the text has to be readable on both.
    for (auto it = layers.crbegin(); it != layers.crend(); ++it) {
        QList<QColor> next;
        for (const QColor &below : result)
            for (const QColor &c : it->first)
                next << over(c, it->second, below);
        result = next;
    }
    return result;
}

// Compares each visible text with the colours that may lie behind it and reports it once at most,
// for the first colour that fails.
void checkContrast(const QList<Node> &nodes, const QColor &windowColor, QStringList &faults)
{
    for (int i = 0; i < nodes.size(); ++i) {
        const Node &n = nodes[i];
        // Disabled controls' words too: the screen still says what they are.
        if (!n.isText || n.painted.intersected(n.visible).isEmpty())
            continue;
        // An outlined text stands on its outline.
        const bool outlined = n.item->property("style").toInt() == 1;
        const QList<QColor> backs = outlined ? QList<QColor> { n.item->property("styleColor").value<QColor>() }
                                             : backgroundOf(nodes, i, windowColor);
        if (backs.isEmpty())
            continue;
        const QFont font = n.item->property("font").value<QFont>();
        // pixelSize is -1 for a font set in points, so the size is then converted at 4/3 pixels to
        // the point.
        const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 4.0 / 3.0;
        // 18 pt, or 14 pt bold, on a canvas of three pixels to the point.
        const bool large = px >= 72 || (font.bold() && px >= 56);
        const double need = large ? 3.0 : 4.5;
        const QColor text = n.item->property("color").value<QColor>();
        for (const QColor &back : backs) {
            // The text is blended onto the background first, so a faded text is judged by the
            // colour that is really seen.
            const double ratio = LayoutCheck::ContrastRatio(over(text, n.opacity, back), back);
            // The small allowance keeps out faults whose printed figure would equal the limit:
            // 4.496 passes and would have been shown as 4.50.
            if (ratio + 0.005 < need) {
                faults << QStringLiteral("%1: contrast %2:1 of %3 on %4 (needs %5:1)")
                              .arg(describe(n.item))
                              .arg(ratio, 0, 'f', 2)
                              .arg(text.name(QColor::HexArgb), back.name(), QString::number(need));
                break;
            }
        }
    }
}

} // namespace

// Gives the same result for either order of the colours, from 1 for equal ones to 1.05 / 0.05 = 21
// for black and white.
double LayoutCheck::ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList LayoutCheck::ContrastFaults(QQuickItem *root)
{
    QList<Node> nodes;
    // A root without a window is measured against its own size, and further down white stands in
    // for the window colour.
    const QSizeF window = root->window() ? QSizeF(root->window()->size()) : root->size();
    collect(root, QRectF(QPointF(), window), 1.0, nullptr, nullptr, false, window, nodes);
    QStringList faults;
    checkContrast(nodes, root->window() ? root->window()->color() : QColor(Qt::white), faults);
    return faults;
}

// First gathers the nodes and sorts out the real controls, then checks each node, each card, the
// controls among themselves and last the contrast.
QStringList LayoutCheck::Faults(QQuickItem *root, const Options &o)
{
    QList<Node> nodes;
    const QSizeF window = root->window() ? QSizeF(root->window()->size()) : root->size();
    const QRectF windowRect(QPointF(), window);
    collect(root, windowRect, 1.0, nullptr, nullptr, false, window, nodes);
    QStringList faults;
    auto fault
        = [&](const QQuickItem *item, const QString &what) { faults << describe(item) + QStringLiteral(": ") + what; };

    // Controls that hold other controls are backdrops (a card swallowing taps, a click guard):
    // they are not targets of their own.
    QList<const Node *> controls;
    // The controls list points into nodes, so nodes must not be changed from here on.
    for (const Node &n : nodes) {
        if (!n.isControl || n.visible.isEmpty())
            continue;
        // An area counts as a backdrop when it surrounds an unrelated control or covers the whole
        // window. Controls nested in one another do not count, or a button holding its own mouse
        // area would be dropped.
        const bool backdrop = std::any_of(nodes.begin(), nodes.end(), [&](const Node &m) {
            return m.isControl && m.item != n.item && !isAncestor(n.item, m.item) && !isAncestor(m.item, n.item)
                && !m.visible.isEmpty() && inside(m.visible, n.visible);
        }) || inside(windowRect, n.rect);
        if (!backdrop)
            controls << &n;
    }

    for (const Node &n : nodes) {
        if (n.visible.isEmpty())
            continue;
        QQuickItem *item = n.item;
        const bool offWindow = !n.rect.intersects(windowRect);
        if (n.isText) {
            const double cw = item->property("contentWidth").toDouble();
            const double ch = item->property("contentHeight").toDouble();
            // A text sized by its own content is as large as Qt lays it out (line spacing may
            // count past the last line): only an item made smaller than its text overflows.
            if (cw > item->width() + 1.5 && item->width() < item->implicitWidth() - 1.5)
                fault(item, QStringLiteral("text %1 wide in %2").arg(cw, 0, 'f', 0).arg(item->width(), 0, 'f', 0));
            if (ch > item->height() + 1.5 && item->height() < item->implicitHeight() - 1.5)
                fault(item, QStringLiteral("text %1 high in %2").arg(ch, 0, 'f', 0).arg(item->height(), 0, 'f', 0));
            // A ticker shows its whole text by moving it, so the text must be neither elided nor
            // laid out narrower than its natural width.
            if (n.inTicker && (item->property("truncated").toBool() || cw < item->implicitWidth() - 1.5))
                fault(item, QStringLiteral("a scrolling text cut short"));
            const QRectF shown = n.painted.intersected(n.visible);
            if (n.plate && !shown.isEmpty()) {
                const QRectF plate = n.plate->mapRectToScene(QRectF(0, 0, n.plate->width(), n.plate->height()));
                // Just the part in view is compared, so text scrolled out of a clipped area is not
                // reported.
                if (!inside(shown, plate))
                    fault(item, QStringLiteral("text outside its plate %1").arg(describe(n.plate)));
            }
            if (!offWindow && !shown.isEmpty() && !inside(shown, o.safeArea))
                fault(item, QStringLiteral("text outside the safe area"));
            for (const Node &m : nodes) {
                if (&m == &n || !m.isText || m.visible.isEmpty() || isAncestor(m.item, item)
                    || isAncestor(item, m.item))
                    continue;
                // Both nodes sit in the same list, so comparing their addresses lets each pair be
                // tested once, from the text painted first.
                if (&m > &n && inner(shown).intersects(inner(m.painted.intersected(m.visible))))
                    fault(item, QStringLiteral("text overlaps the text %1").arg(describe(m.item)));
            }
            for (const Node *c : controls) {
                if (isAncestor(c->item, item) || c->item == item)
                    continue;
                // A text wholly within a control is taken as its label. A partial overlap means
                // the control covers or crowds a foreign text.
                if (inner(shown).intersects(inner(c->visible)) && !inside(shown, c->visible))
                    fault(item, QStringLiteral("text under the control %1").arg(describe(c->item)));
            }
        }
        // Limited to items that draw something, since plain layout containers may reach past the
        // card unseen.
        if (n.card && n.card != item
            && !inside(n.visible, n.card->mapRectToScene(QRectF(0, 0, n.card->width(), n.card->height())))
            && (item->flags() & QQuickItem::ItemHasContents))
            fault(item, QStringLiteral("outside its card"));
    }

    // A card the screen cannot hold is cut at its edges: it must fit the window whole.
    QList<const QQuickItem *> cards;
    // Cards are found through the items inside them, and the list makes sure that each is measured
    // once.
    for (const Node &n : nodes) {
        if (!n.card || cards.contains(n.card) || !n.card->isVisible())
            continue;
        cards << n.card;
        const QRectF r = n.card->mapRectToScene(QRectF(0, 0, n.card->width(), n.card->height()));
        if (!inside(r, windowRect))
            fault(n.card, QStringLiteral("card %1 runs past the window %2")
                              .arg(QDebug::toString(r), QDebug::toString(windowRect)));
    }

    // The touch size is given in canvas units and scaled to window pixels, less one pixel for
    // rounding: 44 at a scale of 3 requires 131 pixels.
    const double touch = o.touchSize * o.canvasScale - 1.0;
    for (int a = 0; a < controls.size(); ++a) {
        const Node &n = *controls[a];
        if (!n.rect.intersects(windowRect))
            continue;
        if (!inside(n.visible, o.safeArea))
            fault(n.item, QStringLiteral("control outside the safe area"));
        // Uses the full rectangle, not the visible part, so a button scrolled halfway out of view
        // is not called too small.
        if (n.rect.width() < touch || n.rect.height() < touch)
            fault(n.item,
                QStringLiteral("control %1x%2 below the touch size %3")
                    .arg(n.rect.width() / o.canvasScale, 0, 'f', 0)
                    .arg(n.rect.height() / o.canvasScale, 0, 'f', 0)
                    .arg(o.touchSize));
        // Starts after a, so a pair of controls is reported once.
        for (int b = a + 1; b < controls.size(); ++b) {
            const Node &m = *controls[b];
            if (isAncestor(n.item, m.item) || isAncestor(m.item, n.item))
                continue;
            if (inner(n.visible).intersects(inner(m.visible)))
                fault(n.item, QStringLiteral("control overlaps the control %1").arg(describe(m.item)));
        }
    }
    checkContrast(nodes, root->window() ? root->window()->color() : QColor(Qt::white), faults);
    // Repeated items with the same path and the same fault give identical strings, and one is
    // enough.
    faults.removeDuplicates();
    return faults;
}
