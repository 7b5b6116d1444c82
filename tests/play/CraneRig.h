#pragma once
// The crane controls of the play screen, made from their template under a test window, with
// a camera switch and real touches (QTest touch events through the window).
#include "play/CameraController.h"
#include "play/controls/CraneControllers.h"

#include <QMap>
#include <QPointer>
#include <QQuickWindow>

class QPointingDevice;

class CraneRig
{
public:
    // Makes the controls over `parent` (filling it); false when the template fails.
    bool make(QQuickItem *parent);
    void destroy();

    CraneControllers *sets() const { return m_sets; }
    CameraController *camera() const { return m_camera; }

    // Window point of a position in `item` (default: its centre).
    static QPointF scenePoint(QQuickItem *item, std::optional<QPointF> local = std::nullopt);

    // Real touches; fingers not named stay where they are.
    void press(QQuickWindow *w, int finger, QPointF windowPoint);
    void move(QQuickWindow *w, int finger, QPointF windowPoint);
    void release(QQuickWindow *w, int finger);
    void releaseAll(QQuickWindow *w);

private:
    QPointer<CraneControllers> m_sets;
    QPointer<CameraController> m_camera;
    QMap<int, QPoint> m_down;
};
