/*
 * Scales an item so that its children can use reference coordinates while it fills its parent
 * exactly. The setters, a new parent and changes of the parent's size all lead to relayout, which
 * derives scale, width and height together.
 */
#include "frame/CanvasScaler.h"

#include "frame/DF.h"

#include <algorithm>

CanvasScaler::CanvasScaler(QQuickItem *parent) : QQuickItem(parent)
{
    // Scaling about the default centre would move the canvas away from the parent's top left
    // corner.
    setTransformOrigin(QQuickItem::TopLeft);
}

void CanvasScaler::setReferenceResolution(QSizeF size)
{
    if (m_reference == size)
        return;
    m_reference = size;
    relayout();
}

void CanvasScaler::setMatchHeight(bool match)
{
    if (m_matchHeight == match)
        return;
    m_matchHeight = match;
    relayout();
}

void CanvasScaler::UpdateFor(bool isLandscape)
{
    // Both values are set before a single relayout, with no check for change, so edited DF sizes
    // are picked up here.
    m_reference = isLandscape ? DF::LandscapeSize : DF::PortraitSize;
    m_matchHeight = isLandscape;
    relayout();
}

void CanvasScaler::setScreenMatchMode(ScreenMatchMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    relayout();
}

void CanvasScaler::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemParentHasChanged) {
        // Drop the old parent's signals first, or its resizes would keep triggering relayout.
        disconnect(m_wConn);
        disconnect(m_hConn);
        if (value.item) {
            m_wConn = connect(value.item, &QQuickItem::widthChanged, this, &CanvasScaler::relayout);
            m_hConn = connect(value.item, &QQuickItem::heightChanged, this, &CanvasScaler::relayout);
        }
        relayout();
    }
    QQuickItem::itemChange(change, value);
}

void CanvasScaler::relayout()
{
    QQuickItem *p = parentItem();
    if (!p || p->width() <= 0 || p->height() <= 0 || m_reference.isEmpty())
        return;
    const qreal sw = p->width() / m_reference.width();
    const qreal sh = p->height() / m_reference.height();
    qreal s = m_matchHeight ? sh : sw;
    // For a 750x1334 parent and a 1125x2436 reference, sw is about 0.667 and sh about 0.548.
    // Matching width gives a 1125x2001 canvas; Expand takes 0.548 and gives about 1370x2436.
    if (m_mode == ScreenMatchMode::Expand)
        s = std::min(sw, sh);
    else if (m_mode == ScreenMatchMode::Shrink)
        s = std::max(sw, sh);
    m_scale = s;
    setScale(s);
    setWidth(p->width() / s);
    setHeight(p->height() / s);
    Q_EMIT scalingChanged();
}
