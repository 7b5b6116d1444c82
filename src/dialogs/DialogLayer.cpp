/*
 * Provides the layer that dialogs are created on and an input-catching item behind them, whose
 * clicked signal the dialog manager connects to when the layer registers itself.
 */
#include "dialogs/DialogLayer.h"

#include "dialogs/DialogManager.h"

#include <QMouseEvent>

ClickGuard::ClickGuard(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::AllButtons);
    setAcceptTouchEvents(true);
    setVisible(false);
}

void ClickGuard::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press also makes Qt deliver the matching release to this item.
    event->accept(); // the screen below never sees taps while a dialog is up
}

void ClickGuard::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (isEnabled() && contains(event->position()))
        Q_EMIT clicked();
}

void ClickGuard::touchEvent(QTouchEvent *event)
{
    // Unless the first event of a touch is accepted, Qt does not deliver its end here.
    event->accept();
    if (event->type() == QEvent::TouchEnd && isEnabled())
        Q_EMIT clicked();
}

DialogLayer::DialogLayer(QQuickItem *parent) : CanvasScaler(parent), m_guard(new ClickGuard(this))
{
    m_guard->setObjectName(QStringLiteral("ClickGuard"));
    // Dialogs are siblings of the guard, so the lower z draws it behind them and lets them have
    // input first.
    m_guard->setZ(-1);
}

void DialogLayer::componentComplete()
{
    CanvasScaler::componentComplete();
    DialogManager::Instance()->SetLayer(this);
}

void DialogLayer::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    CanvasScaler::geometryChange(newGeometry, oldGeometry);
    m_guard->setSize(newGeometry.size());
}
