/*
 * Keeps a panel and four insets in step with the safe area. Changes of safe area, window or own
 * size all lead to UpdateSafeArea, which turns the area into screen fractions and lets Apply scale
 * them to this item. The last inputs are remembered so that repeated notifications cost little.
 */
#include "chrome/SafeAreaCanvas.h"

#include "chrome/SafeAreaPlugin.h"

#include <QQuickWindow>

SafeAreaCanvas::SafeAreaCanvas(QQuickItem *parent) : QQuickItem(parent)
{
    connect(SafeAreaPlugin::Instance(), &SafeAreaPlugin::safeAreaChanged, this, &SafeAreaCanvas::UpdateSafeArea);
}

void SafeAreaCanvas::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change != ItemSceneChange)
        return;
    // The window is null when the item leaves a scene. UniqueConnection prevents doubled calls
    // when the item returns to a window it was in before.
    if (QQuickWindow *w = value.window) {
        connect(w, &QWindow::widthChanged, this, &SafeAreaCanvas::UpdateSafeArea, Qt::UniqueConnection);
        connect(w, &QWindow::heightChanged, this, &SafeAreaCanvas::UpdateSafeArea, Qt::UniqueConnection);
    }
    UpdateSafeArea();
}

SafeAreaCanvas::Anchors SafeAreaCanvas::AnchorsFor(const QRectF &safeArea, const QSizeF &screen)
{
    // Without a screen size the fractions would divide by zero, so the whole item is used.
    if (screen.width() <= 0 || screen.height() <= 0)
        return {{0, 0}, {1, 1}};
    const bool portrait = screen.width() < screen.height();
    // From the top-left origin to the platform's bottom-left one.
    const qreal fromBottom = screen.height() - (safeArea.y() + safeArea.height());
    Anchors a;
    a.min = QPointF(safeArea.x() / screen.width(), portrait ? fromBottom / screen.height() : 0);
    a.max = QPointF((safeArea.x() + safeArea.width()) / screen.width(), (fromBottom + safeArea.height()) / screen.height());
    return a;
}

QSizeF SafeAreaCanvas::ScreenSize() const
{
    if (QQuickWindow *w = window())
        return QSizeF(w->size());
    return size();
}

void SafeAreaCanvas::UpdateSafeArea()
{
    const QSizeF screen = ScreenSize();
    const QRectF safe = SafeAreaPlugin::Instance()->GetSafeArea(screen);
    // The item's own size is compared too, because the insets scale with it even when screen and
    // safe area are unchanged.
    if (safe == m_lastSafeArea && screen == m_lastScreen && size() == m_lastSize)
        return;
    m_lastSafeArea = safe;
    m_lastScreen = screen;
    m_lastSize = size();
    m_anchors = AnchorsFor(safe, screen);
    ++m_appliedCount;
    Apply();
}

void SafeAreaCanvas::Apply()
{
    const qreal w = width();
    const qreal h = height();
    // QMarginsF takes left, top, right, bottom. The anchors count y upwards, so the top inset
    // comes from max: 0.95 on a height of 800 gives 40.
    const QMarginsF insets(m_anchors.min.x() * w, (1 - m_anchors.max.y()) * h, (1 - m_anchors.max.x()) * w, m_anchors.min.y() * h);
    if (m_Panel) {
        m_Panel->setPosition(QPointF(insets.left(), insets.top()));
        m_Panel->setSize(QSizeF(w - insets.left() - insets.right(), h - insets.top() - insets.bottom()));
    }
    if (insets != m_insets) {
        m_insets = insets;
        Q_EMIT insetsChanged();
    }
}

void SafeAreaCanvas::SetPanel(QQuickItem *panel)
{
    if (m_Panel == panel)
        return;
    m_Panel = panel;
    // Calls Apply directly, since UpdateSafeArea would return early with nothing but the panel
    // changed.
    Apply();
}

void SafeAreaCanvas::componentComplete()
{
    QQuickItem::componentComplete();
    UpdateSafeArea();
}

void SafeAreaCanvas::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Moves without a resize don't affect the fit, and sizes set during construction wait for
    // componentComplete.
    if (newGeometry.size() != oldGeometry.size() && isComponentComplete())
        UpdateSafeArea();
}
