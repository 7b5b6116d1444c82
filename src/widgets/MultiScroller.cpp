/*
 * Passes a drag on the wrapped scrollers on to the Flickables among the ancestors. The child event
 * filter feeds press, move and release into the drag methods. The first press collects the outer
 * scrollers with the axes they may take, each press records their content positions, and each move
 * is worked out from that start instead of being added up step by step.
 */
#include "widgets/MultiScroller.h"

#include <QMouseEvent>
#include <QMetaObject>
#include <QVariant>

#include <algorithm>

namespace {
// Flickable is not a public C++ type: tell it by its properties.
bool isFlickable(const QQuickItem *item)
{
    return item->metaObject()->indexOfProperty("flickableDirection") >= 0 && item->metaObject()->indexOfProperty("contentY") >= 0;
}
// Flickable.HorizontalFlick = 1, VerticalFlick = 2, AutoFlickDirection = 0, HorizontalAndVerticalFlick = 3.
int directionOf(const QQuickItem *flick)
{
    const int d = flick->property("flickableDirection").toInt();
    if (d != 0)
        return d;
    // With the automatic direction an axis counts when content and item differ in size: content
    // 800 wide in an item of 400, with equal heights, gives 1.
    const bool h = flick->property("contentWidth").toReal() != flick->width();
    const bool v = flick->property("contentHeight").toReal() != flick->height();
    return (h ? 1 : 0) | (v ? 2 : 0);
}
}

MultiScroller::MultiScroller(QQuickItem *parent) : QQuickItem(parent)
{
    // Without this flag childMouseEventFilter is not called.
    setFiltersChildMouseEvents(true);
}

void MultiScroller::collect()
{
    // Set even if no scroller is found, so the walk up the ancestors is not repeated on later
    // drags.
    m_collected = true;
    m_outer.clear();
    // What the wrapped scrollers already move is theirs.
    int inner = 0;
    const QList<QQuickItem *> children = childItems();
    for (const QQuickItem *c : children)
        if (isFlickable(c))
            inner |= directionOf(c);
    for (QQuickItem *p = parentItem(); p; p = p->parentItem()) {
        if (qobject_cast<MultiScroller *>(p) || !isFlickable(p))
            continue;
        const int d = directionOf(p);
        Outer o;
        o.flick = p;
        // If the inner row has direction 1, a page with direction 3 is moved vertically only.
        o.horizontal = (d & 1) && !(inner & 1);
        o.vertical = (d & 2) && !(inner & 2);
        if (o.horizontal || o.vertical)
            m_outer.append(o);
    }
}

void MultiScroller::OnBeginDrag(QPointF scenePos)
{
    if (!m_collected)
        collect();
    m_dragging = true;
    m_startPos = scenePos;
    // An outer scroller destroyed since the collection has a null pointer and is skipped.
    for (Outer &o : m_outer)
        if (o.flick)
            o.startContent = QPointF(o.flick->property("contentX").toReal(), o.flick->property("contentY").toReal());
}

void MultiScroller::OnDrag(QPointF scenePos)
{
    if (!m_dragging)
        return;
    for (const Outer &o : m_outer) {
        if (!o.flick)
            continue;
        // Scene distances in the outer scroller's own units.
        const QPointF a = o.flick->mapFromScene(m_startPos);
        const QPointF b = o.flick->mapFromScene(scenePos);
        const QPointF d = b - a;
        auto clampTo = [&](const char *origin, const char *content, qreal extent, qreal v) {
            const qreal lo = o.flick->property(origin).toReal();
            // Content smaller than the viewport gives hi equal to lo, which keeps the bounds in
            // order for std::clamp.
            const qreal hi = lo + std::max<qreal>(0, o.flick->property(content).toReal() - extent);
            return std::clamp(v, lo, hi);
        };
        // The content coordinate runs against the drag: from 100, a drag of 30 downwards gives 70
        // before clamping.
        if (o.vertical)
            o.flick->setProperty("contentY", clampTo("originY", "contentHeight", o.flick->height(), o.startContent.y() - d.y()));
        if (o.horizontal)
            o.flick->setProperty("contentX", clampTo("originX", "contentWidth", o.flick->width(), o.startContent.x() - d.x()));
    }
}

void MultiScroller::OnEndDrag()
{
    m_dragging = false;
}

bool MultiScroller::childMouseEventFilter(QQuickItem *item, QEvent *event)
{
    Q_UNUSED(item);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        OnBeginDrag(static_cast<QMouseEvent *>(event)->scenePosition());
        break;
    case QEvent::MouseMove:
        OnDrag(static_cast<QMouseEvent *>(event)->scenePosition());
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::UngrabMouse:
        OnEndDrag();
        break;
    default:
        break;
    }
    // Watch only: the wrapped scroller still gets every event.
    return false;
}
