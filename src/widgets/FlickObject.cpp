/*
 * Measures a left-button drag from press to release and emits at most one direction for it. The
 * press stores position and clock time, the release consumes them, and the distance is turned into
 * inches before it is compared with the threshold.
 */
#include "widgets/FlickObject.h"

#include "frame/FrameDriver.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

FlickObject::FlickObject(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

double FlickObject::dotsPerInch() const
{
    if (s_DotsPerInch)
        return s_DotsPerInch();
    QScreen *screen = window() ? window()->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->physicalDotsPerInch() : 96.0;
}

void FlickObject::Press(QPointF screenPos)
{
    m_pressPos = screenPos;
    m_pressTime = FrameDriver::instance().realtime();
}

void FlickObject::Release(QPointF screenPos)
{
    if (m_pressTime < 0)
        return;
    const double held = FrameDriver::instance().realtime() - m_pressTime;
    // Cleared before the checks below, so a second release without a new press is ignored.
    m_pressTime = -1;
    // A press held for a whole second is not a flick.
    if (held >= 1.0)
        return;
    const QPointF d = screenPos - m_pressPos;
    double measured = 0;
    switch (m_Condition) {
    case Horizontal:
        measured = d.x();
        break;
    case Vertical:
        measured = d.y();
        break;
    default:
        measured = std::hypot(d.x(), d.y());
        break;
    }
    const double dpi = dotsPerInch();
    // At 160 dots per inch the drag must cover 64 pixels.
    if (dpi <= 0 || std::abs(measured) / dpi < FlickInch)
        return;
    switch (m_Condition) {
    case Horizontal:
        Q_EMIT OnFlick(QPointF(d.x() < 0 ? -1 : 1, 0));
        break;
    case Vertical:
        // Screen y grows downwards: a drag towards the top is "up".
        Q_EMIT OnFlick(QPointF(0, d.y() > 0 ? -1 : 1));
        break;
    default:
        // Here measured is the drag's length and has passed the threshold, so it is not zero: (30,
        // -40) gives (0.6, 0.8).
        Q_EMIT OnFlick(QPointF(d.x() / measured, -d.y() / measured));
        break;
    }
}

void FlickObject::mousePressEvent(QMouseEvent *event)
{
    const qreal dpr = window() ? window()->devicePixelRatio() : 1.0;
    Press(event->scenePosition() * dpr);
    // Accepting the press makes this item the mouse grabber, which brings the release here too.
    event->accept();
}

void FlickObject::mouseReleaseEvent(QMouseEvent *event)
{
    const qreal dpr = window() ? window()->devicePixelRatio() : 1.0;
    Release(event->scenePosition() * dpr);
    event->accept();
}
