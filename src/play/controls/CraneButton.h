#pragma once
// One touch button of the crane controls. It reports touches to its control set and shows
// what the set tells it: pressed or released look, enabled (blinking) or not. It never decides
// anything about the machine; the server's echoes do, through the set.
//
// Only the first finger counts: fingers are numbered across all crane buttons in the order
// they went down (0 for the first finger on the screen's controls), and touches of any finger
// but 0 are ignored, so a second finger never presses a second button. A mouse is finger 0.
// Touches are reported from inside the event handler, so a press reaches the socket before
// the next frame.
#include "frame/Routine.h"

#include <QColor>
#include <QPointF>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// A touch as the control sets see it: the finger number and where it is, in the button's
// own coordinates.
struct CraneTouch {
    int pointerId = 0;
    QPointF position;
};

class CraneButton : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    // The picture names the template draws ("glyph:state"); the set assigns them.
    Q_PROPERTY(QString pressedSprite READ pressedSprite WRITE setPressedSprite NOTIFY spritesChanged)
    Q_PROPERTY(QString releasedSprite READ releasedSprite WRITE setReleasedSprite NOTIFY spritesChanged)
    Q_PROPERTY(QString sprite READ sprite NOTIFY spriteChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY activeChanged)
    Q_PROPERTY(bool isPressed READ isPressed NOTIFY pressedChanged)
    Q_PROPERTY(QColor activeColor READ activeColor NOTIFY activeColorChanged)
    // The first finger is on the button (whatever the server said), and where.
    Q_PROPERTY(bool touching READ touching NOTIFY touchChanged)
    Q_PROPERTY(QPointF touchPosition READ touchPosition NOTIFY touchChanged)
public:
    static constexpr float AlphaMin = 0.3f;
    static constexpr float AlphaMax = 1.0f;
    static constexpr double ActiveColorUpdateCycle = 2.0; // seconds per blink

    explicit CraneButton(QQuickItem *parent = nullptr);
    ~CraneButton() override;

    void SetButtonActive(bool active, bool playAnim = false);
    // The same after `seconds` of game time; a later SetButtonActive drops it.
    void SetButtonActiveDelay(double seconds, bool active, bool playAnim = false);
    // Pressed look: `sprite`, or the pressed picture when empty. Plays the move sound when
    // the button was not pressed before.
    void Press(const QString &sprite = {});
    // Released look; stops the current effect when it was pressed, unless `leverType`.
    void Release(bool leverType = false);
    // Clears the per-play marks.
    void ClearMarks();
    // A screen reader's action: the first holds the button at `at` (fractions of its size) as a
    // finger would, the next lets go; a held button moved to another point is steered there.
    Q_INVOKABLE void ToggleHold(QPointF at = QPointF(0.5, 0.5));

    // Touch entry points (the event handlers call them; tests may too).
    void TouchDown(const CraneTouch &touch);
    void TouchMove(const CraneTouch &touch);
    void TouchUp(const CraneTouch &touch);

    // Blink state for one frame of `deltaSeconds`.
    void UpdateBlink(double deltaSeconds);
    // alpha at blink time `t` (in cycles).
    static float BlinkAlpha(double t);

    QString pressedSprite() const { return m_PressedSprite; }
    QString releasedSprite() const { return m_ReleasedSprite; }
    void setPressedSprite(const QString &s);
    void setReleasedSprite(const QString &s);
    // Both looks at once; the shown one follows.
    void SetSprites(const QString &released, const QString &pressed);
    QString sprite() const { return m_Sprite; }
    bool isActive() const { return m_IsActive; }
    bool isPressed() const { return m_IsPressed; }
    QColor activeColor() const { return m_ActiveColor; }
    bool touching() const { return m_Touching; }
    QPointF touchPosition() const { return m_TouchPosition; }

    QString m_PressedSprite, m_ReleasedSprite;
    bool m_IsActive = false;
    bool m_IsPressed = false;
    bool m_IsPressedOld = false;
    bool m_IsPressedPlayAnim = false;
    QColor m_ActiveColor = Qt::white;
    double m_AnimationTime = 0;

    std::function<void(const CraneTouch &)> OnPressed;
    std::function<void(const CraneTouch &)> OnReleased;
    std::function<void(const CraneTouch &)> OnDragEvent;
    std::function<void()> OnPlayMoveSE;

    bool MoveFlag = false;      // the server confirmed this button's move
    bool IsReleased = false;    // the finger already left it
    bool IsPressedMove = false; // pressed in this play
    bool IsSendRelease = false; // its stop was sent

Q_SIGNALS:
    void spritesChanged();
    void spriteChanged();
    void activeChanged();
    void pressedChanged();
    void activeColorChanged();
    void touchChanged();

protected:
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;

private:
    void applyActive(bool active, bool playAnim);
    void setShown(const QString &sprite);
    void setColour(QColor c);
    void setPressed(bool pressed);
    void setTouch(bool touching, QPointF position);
    void frame();
    // A finger left without a release (grab taken, item hidden): the same as lifting it.
    void lostTouch();

    QString m_Sprite;
    bool m_Touching = false;
    QPointF m_TouchPosition;
    bool m_readerHold = false;
    QPointF m_readerAt;
    int m_frameCallback = 0;
    RoutineOwner m_delays;
};
