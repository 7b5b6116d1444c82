#include "frame/CanvasScaler.h"

#include "frame/DF.h"

CanvasScaler::CanvasScaler(QQuickItem *parent) : QQuickItem(parent)
{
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
    m_reference = isLandscape ? DF::LandscapeSize : DF::PortraitSize;
    m_matchHeight = isLandscape;
    relayout();
}

void CanvasScaler::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemParentHasChanged) {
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
    const qreal s = m_matchHeight ? p->height() / m_reference.height() : p->width() / m_reference.width();
    m_scale = s;
    setScale(s);
    setWidth(p->width() / s);
    setHeight(p->height() / s);
    Q_EMIT scalingChanged();
}
