/*
 * Turns touch and mouse events into calls to the control set's callbacks, and publishes the look
 * the set asks for. The event handlers look up a finger number in a list shared by all crane
 * buttons, then go through TouchDown, TouchMove and TouchUp, which ignore numbers above 0. Two
 * states run side by side: m_Touching follows the finger, while m_IsPressed changes only through
 * Press and Release. While the button is active, a frame callback drives its blink.
 */
#include "play/controls/CraneButton.h"

#include "frame/FrameDriver.h"
#include "sound/SoundManager.h"

#include <QPointingDevice>
#include <QTouchEvent>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {
// The fingers on crane buttons, numbered 0, 1, … in the order they went down; a number is
// given again once its finger left.
struct Finger {
    // Device and id together identify a finger, since two devices may use the same id; the mouse
    // is entered with id 0.
    const QPointingDevice *device;
    int id;
    int number;
    const CraneButton *owner;
};
// One list for all buttons, which is what makes the numbering span them.
std::vector<Finger> &fingers()
{
    static std::vector<Finger> list;
    return list;
}
int fingerNumber(const QPointingDevice *device, int id)
{
    for (const Finger &f : fingers())
        if (f.device == device && f.id == id)
            return f.number;
    return -1;
}
// Gives the lowest free number. With 0 and 1 down, lifting 0 makes the next finger 0 again, not 2.
// A finger already listed keeps its number and owner.
int fingerDown(const QPointingDevice *device, int id, const CraneButton *owner)
{
    const int known = fingerNumber(device, id);
    if (known >= 0)
        return known;
    int n = 0;
    while (std::any_of(fingers().begin(), fingers().end(), [n](const Finger &f) { return f.number == n; }))
        ++n;
    fingers().push_back({device, id, n, owner});
    return n;
}
// Every finger a button was holding (its grab ended or it went away).
void fingersGone(const CraneButton *owner)
{
    std::erase_if(fingers(), [owner](const Finger &f) { return f.owner == owner; });
}
void fingerUp(const QPointingDevice *device, int id)
{
    std::erase_if(fingers(), [&](const Finger &f) { return f.device == device && f.id == id; });
}

// Both parameters are taken by value so that they live in the coroutine while it waits; a
// reference could dangle by then.
Routine<> activateLater(double seconds, std::function<void()> apply)
{
    co_await waitSeconds(seconds);
    apply();
}
}

CraneButton::CraneButton(QQuickItem *parent) : QQuickItem(parent)
{
    setAcceptTouchEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(true);
    // The item draws nothing itself; the template shows the published sprite and colour.
    setFlag(ItemHasContents, false);
}

CraneButton::~CraneButton()
{
    // Without this a finger held on a destroyed button would keep its number, and if that was 0,
    // later touches on the other buttons would be ignored.
    fingersGone(this);
    if (m_frameCallback)
        FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

// A cosine wave with a period of one cycle: t = 0 gives 0.3, 0.25 gives 0.65, 0.5 gives 1.0, and t
// = 1 is back at 0.3.
float CraneButton::BlinkAlpha(double t)
{
    return float(AlphaMin + (AlphaMax - AlphaMin) * (1.0 - std::cos(2.0 * std::numbers::pi * t)) / 2.0);
}

void CraneButton::SetButtonActive(bool active, bool playAnim)
{
    // Drops a pending delayed change, which would otherwise overturn this newer one.
    m_delays.stopAll();
    applyActive(active, playAnim);
}

void CraneButton::SetButtonActiveDelay(double seconds, bool active, bool playAnim)
{
    m_delays.stopAll();
    m_delays.start(activateLater(seconds, [this, active, playAnim] { applyActive(active, playAnim); }));
}

void CraneButton::applyActive(bool active, bool playAnim)
{
    m_IsPressedPlayAnim = playAnim;
    const bool changed = m_IsActive != active;
    m_IsActive = active;
    if (!active) {
        setColour(Qt::white);
        if (m_frameCallback)
            FrameDriver::instance().removeFrameCallback(m_frameCallback);
        m_frameCallback = 0;
    } else {
        // Activating an already active button restarts its blink at the dimmest point, though
        // activeChanged is not emitted again.
        m_AnimationTime = 0;
        QColor c = Qt::white;
        c.setAlphaF(BlinkAlpha(0));
        setColour(c);
        // 0 means no callback is registered, so repeated activation does not add a second one and
        // double the blink speed.
        if (!m_frameCallback)
            m_frameCallback = FrameDriver::instance().addFrameCallback([this] { frame(); });
    }
    if (changed)
        Q_EMIT activeChanged();
}

void CraneButton::frame()
{
    UpdateBlink(FrameDriver::instance().deltaTime());
}

void CraneButton::UpdateBlink(double deltaSeconds)
{
    // The blink stands still during a press unless playAnim was asked for.
    if (!m_IsActive || (m_IsPressed && !m_IsPressedPlayAnim))
        return;
    // Seconds become cycles: 0.5 s advances the time by 0.25, taking a fresh blink from alpha 0.3
    // to 0.65.
    m_AnimationTime += deltaSeconds / ActiveColorUpdateCycle;
    QColor c = Qt::white;
    c.setAlphaF(BlinkAlpha(m_AnimationTime));
    setColour(c);
}

void CraneButton::Press(const QString &sprite)
{
    setPressed(true);
    if (!m_IsPressedPlayAnim) {
        setColour(Qt::white);
        m_AnimationTime = 0;
    }
    // Repeated calls to Press sound once, until Release clears m_IsPressedOld.
    if (!m_IsPressedOld && OnPlayMoveSE)
        OnPlayMoveSE();
    m_IsPressedOld = true;
    setShown(sprite.isEmpty() ? m_PressedSprite : sprite);
}

void CraneButton::Release(bool leverType)
{
    setShown(m_ReleasedSprite);
    // Must be read before setPressed clears it, or the sound would never be stopped.
    const bool wasPressed = m_IsPressed;
    setPressed(false);
    m_IsPressedOld = false;
    if (wasPressed && !leverType)
        SoundManager::Instance()->StopSe();
}

void CraneButton::ClearMarks()
{
    MoveFlag = false;
    IsReleased = false;
    IsPressedMove = false;
    IsSendRelease = false;
}

// On a 200 by 100 button, (0.5, 0.5) becomes the point (100, 50). The first call presses there, a
// second with the same fractions lifts, and one with other fractions drags and keeps holding.
void CraneButton::ToggleHold(QPointF at)
{
    const QPointF point(at.x() * width(), at.y() * height());
    if (m_readerHold && m_Touching && at != m_readerAt) {
        m_readerAt = at;
        TouchMove({0, point});
        return;
    }
    if (m_readerHold && m_Touching) {
        m_readerHold = false;
        TouchUp({0, point});
        return;
    }
    // When a real finger is already on the button the reader claims no hold, and the TouchDown
    // below is ignored.
    m_readerHold = !m_Touching;
    m_readerAt = at;
    TouchDown({0, point});
}

void CraneButton::TouchDown(const CraneTouch &touch)
{
    if (touch.pointerId > 0 || m_Touching)
        return;
    // Recorded even when the button is inactive, and before the callback, so that a handler
    // reading the button sees the new touch.
    setTouch(true, touch.position);
    if (m_IsActive && OnPressed)
        OnPressed(touch);
}

void CraneButton::TouchMove(const CraneTouch &touch)
{
    if (touch.pointerId > 0 || !m_Touching)
        return;
    setTouch(true, touch.position);
    // Depends on m_IsPressed, not on the touch: until the set has called Press, a drag only
    // updates the position.
    if (m_IsPressed && OnDragEvent)
        OnDragEvent(touch);
}

void CraneButton::TouchUp(const CraneTouch &touch)
{
    if (touch.pointerId > 0 || !m_Touching)
        return;
    setTouch(false, touch.position);
    m_readerHold = false;
    // If the button was deactivated during the hold, the touch still ends but OnReleased is not
    // called.
    if (m_IsActive && OnReleased)
        OnReleased(touch);
}

void CraneButton::lostTouch()
{
    // Ends the touch at its last known position, as finger 0. With no touch under way it does
    // nothing.
    if (m_Touching)
        TouchUp({0, m_TouchPosition});
}

void CraneButton::touchEvent(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchCancel) {
        touchUngrabEvent();
        return;
    }
    const QPointingDevice *device = event->pointingDevice();
    for (const QEventPoint &p : event->points()) {
        switch (p.state()) {
        case QEventPoint::Pressed:
            TouchDown({fingerDown(device, p.id(), this), p.position()});
            break;
        case QEventPoint::Updated:
            TouchMove({fingerNumber(device, p.id()), p.position()});
            break;
        case QEventPoint::Released: {
            // Look the number up before fingerUp erases it. It is -1 when the finger was already
            // forgotten, for example after a lost grab, and then there is nothing to lift.
            const int n = fingerNumber(device, p.id());
            fingerUp(device, p.id());
            if (n >= 0)
                TouchUp({n, p.position()});
            break;
        }
        default: break;
        }
    }
    event->accept();
}

void CraneButton::touchUngrabEvent()
{
    fingersGone(this);
    lostTouch();
}

void CraneButton::mousePressEvent(QMouseEvent *event)
{
    TouchDown({fingerDown(event->pointingDevice(), 0, this), event->position()});
    event->accept();
}

void CraneButton::mouseMoveEvent(QMouseEvent *event)
{
    TouchMove({fingerNumber(event->pointingDevice(), 0), event->position()});
}

void CraneButton::mouseReleaseEvent(QMouseEvent *event)
{
    const int n = fingerNumber(event->pointingDevice(), 0);
    fingerUp(event->pointingDevice(), 0);
    if (n >= 0)
        TouchUp({n, event->position()});
}

void CraneButton::mouseUngrabEvent()
{
    // When this follows an ordinary release, the finger and the touch are already cleared, so
    // neither call has any effect.
    fingersGone(this);
    lostTouch();
}

void CraneButton::setPressedSprite(const QString &s)
{
    if (m_PressedSprite == s)
        return;
    m_PressedSprite = s;
    // Changes the visible picture only while that look is showing; setReleasedSprite does the
    // reverse, so SetSprites updates whichever one applies.
    if (m_IsPressed)
        setShown(s);
    Q_EMIT spritesChanged();
}

void CraneButton::setReleasedSprite(const QString &s)
{
    if (m_ReleasedSprite == s)
        return;
    m_ReleasedSprite = s;
    if (!m_IsPressed)
        setShown(s);
    Q_EMIT spritesChanged();
}

void CraneButton::SetSprites(const QString &released, const QString &pressed)
{
    setReleasedSprite(released);
    setPressedSprite(pressed);
}

// Kept apart from the two configured pictures because Press may show a sprite that is neither.
void CraneButton::setShown(const QString &sprite)
{
    if (m_Sprite == sprite)
        return;
    m_Sprite = sprite;
    Q_EMIT spriteChanged();
}

void CraneButton::setColour(QColor c)
{
    if (m_ActiveColor == c)
        return;
    m_ActiveColor = c;
    Q_EMIT activeColorChanged();
}

void CraneButton::setPressed(bool pressed)
{
    if (m_IsPressed == pressed)
        return;
    m_IsPressed = pressed;
    Q_EMIT pressedChanged();
}

void CraneButton::setTouch(bool touching, QPointF position)
{
    // Position and contact share one signal, so a finger lifted without moving is still reported,
    // while an identical repeat is not.
    if (m_Touching == touching && m_TouchPosition == position)
        return;
    m_Touching = touching;
    m_TouchPosition = position;
    Q_EMIT touchChanged();
}
