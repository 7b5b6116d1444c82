#pragma once
// The layer dialogs live on, above every screen, with the full-screen click guard behind
// them. Registers itself with the dialog manager when created.
#include "frame/CanvasScaler.h"
#include <QtQml/qqmlregistration.h>

class ClickGuard : public QQuickItem
{
    Q_OBJECT
public:
    explicit ClickGuard(QQuickItem *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void touchEvent(QTouchEvent *event) override;
};

class DialogLayer : public CanvasScaler
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DialogLayer(QQuickItem *parent = nullptr);
    ClickGuard *Guard() const { return m_guard; }

protected:
    void componentComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    ClickGuard *m_guard;
};
