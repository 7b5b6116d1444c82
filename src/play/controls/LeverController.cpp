/*
 * Turns touches on a lever into four directions and touches on a second button into the start and
 * stop of a catch. A press or drag goes through steer, which keeps the running direction in
 * m_CurrentPressedEventId so that a change or a release knows what to stop. The catch takes two
 * presses: the first sends a move, and once its echo has set m_CatchStart the next one sends a
 * stop. Both buttons must be assigned before Initialize, since it binds only those it finds.
 */
#include "play/controls/LeverController.h"

#include "frame/DfSound.h"
#include "frame/MyExtensions.h"
#include "sound/SoundManager.h"

#include <cmath>

LeverController::LeverController(QQuickItem *parent) : CraneController(parent)
{
    m_SpriteList = {{Up, QStringLiteral("lever:up")},
                    {Right, QStringLiteral("lever:right")},
                    {Down, QStringLiteral("lever:down")},
                    {Left, QStringLiteral("lever:left")}};
}

void LeverController::setArmMove(CraneButton *b)
{
    if (m_ArmMove == b)
        return;
    m_ArmMove = b;
    Q_EMIT buttonsChanged();
}

void LeverController::setArmDown(CraneButton *b)
{
    if (m_ArmDown == b)
        return;
    m_ArmDown = b;
    Q_EMIT buttonsChanged();
}

void LeverController::Initialize(CameraController *cameraController)
{
    CraneController::Initialize(cameraController);
    // The order is fixed even if one is null: the lever is entry 0, the index leverDown makes
    // current.
    m_CraneButtons = {m_ArmMove, m_ArmDown};
    if (m_ArmMove) {
        m_ArmMove->SetSprites(QStringLiteral("lever:released"), QStringLiteral("lever:pressed"));
        m_ArmMove->OnPressed = [this](const CraneTouch &t) { leverDown(t); };
        m_ArmMove->OnDragEvent = [this](const CraneTouch &t) { evaluate(t); };
        m_ArmMove->OnReleased = [this](const CraneTouch &) { leverUp(); };
    }
    if (m_ArmDown) {
        m_ArmDown->SetSprites(QStringLiteral("catch:released"), QStringLiteral("catch:pressed"));
        m_ArmDown->OnPressed = [this](const CraneTouch &) { armDownPressed(); };
        // Letting go changes only the look and sends nothing, so the catch goes on after the
        // finger has left.
        m_ArmDown->OnReleased = [this](const CraneTouch &) { m_ArmDown->Release(true); };
    }
    m_CatchStart = false;
    setCountdown(0);
    setDirection(0);
    SetCurrentIndex(-1);
    ResetButtons();
}

void LeverController::GameStart()
{
    // A lever held through the end of the last play left its direction behind, and a play
    // that ended during the drop its catch.
    setDirection(0);
    m_CatchStart = false;
    if (m_ArmMove)
        m_ArmMove->SetButtonActive(true);
    if (m_ArmDown)
        m_ArmDown->SetButtonActive(true);
}

std::optional<CraneController::KeyPoint> LeverController::KeyTarget(int key) const
{
    // Unlike the base version, this ignores which button is active. The points lie near the
    // lever's edges, far enough from the centre for steer to read a clear direction.
    switch (key) {
    case Qt::Key_Up: return m_ArmMove ? std::optional(KeyPoint{m_ArmMove, {0.5, 0.1}}) : std::nullopt;
    case Qt::Key_Down: return m_ArmMove ? std::optional(KeyPoint{m_ArmMove, {0.5, 0.9}}) : std::nullopt;
    case Qt::Key_Left: return m_ArmMove ? std::optional(KeyPoint{m_ArmMove, {0.1, 0.5}}) : std::nullopt;
    case Qt::Key_Right: return m_ArmMove ? std::optional(KeyPoint{m_ArmMove, {0.9, 0.5}}) : std::nullopt;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: return m_ArmDown ? std::optional(KeyPoint{m_ArmDown}) : std::nullopt;
    default: return std::nullopt;
    }
}

int LeverController::DirectionOf(QPointF p)
{
    // (-2, 5) is Up because 2 < 5. Equal distances fall through to the sides, so (3, 3) is Right,
    // and so is the exact centre (0, 0).
    if (std::abs(p.x()) < std::abs(p.y()))
        return p.y() < 0 ? Down : Up;
    return p.x() < 0 ? Left : Right;
}

void LeverController::leverDown(const CraneTouch &touch)
{
    // The move goes out first; the looks and the sound follow.
    steer(touch);
    m_ArmMove->Press();
    showDirection();
    SetCurrentIndex(0);
}

void LeverController::evaluate(const CraneTouch &touch)
{
    if (steer(touch))
        showDirection();
}

bool LeverController::steer(const CraneTouch &touch)
{
    // The lever's pivot is its centre; the wire's "up" is the screen's.
    const QPointF pivot(m_ArmMove->width() / 2, m_ArmMove->height() / 2);
    // On a 100 by 100 lever a touch at (50, 10) becomes (0, 40), which is Up.
    const QPointF p(touch.position.x() - pivot.x(), pivot.y() - touch.position.y());
    const int id = DirectionOf(p);
    const bool changed = id != m_CurrentPressedEventId;
    if (changed) {
        // The old direction is stopped before the new one starts: from Up to Right sends stop 1,
        // then move 3. Zero means nothing is running, so a first press sends only the move.
        if (m_CurrentPressedEventId != 0)
            SendStop(m_CurrentPressedEventId);
        setDirection(id);
        SendMove(id);
    }
    // This runs on every drag, so the sound starts only when no effect is playing. It also brings
    // the sound back after the old direction's stop echo has silenced it.
    if (!SoundManager::Instance()->IsSEPlaying())
        PlaySe(DfSound::DF_SE_ARM_MOVE_TRIPLE);
    return changed;
}

void LeverController::showDirection()
{
    for (const EventIdAndSprite &s : m_SpriteList) {
        if (s.EventId == m_CurrentPressedEventId) {
            m_ArmMove->Press(s.PressSprite);
            break;
        }
    }
}

void LeverController::leverUp()
{
    m_ArmMove->Release();
    // The stop needs the id, so it goes out before the direction is cleared. After a timeout the
    // id is already 0 and no second stop is sent.
    if (m_CurrentPressedEventId != 0)
        SendStop(m_CurrentPressedEventId);
    setDirection(0);
    SetCurrentIndex(-1);
}

void LeverController::armDownPressed()
{
    if (m_CatchStart)
        SendStop(CatchButton);
    else
        SendMove(CatchButton);
    m_ArmDown->Press();
}

void LeverController::ReceiveEventData(const QJsonObject &json)
{
    const QString event = Event(json);
    if (event == QLatin1String("time")) {
        setCountdown(MyExtensions::GetInt(json, QStringLiteral("value")));
        return;
    }
    // Handled before the result check, so a timeout ends the step even when its result is false.
    if (event == QLatin1String("move_timeout")) {
        for (CraneButton *b : {m_ArmMove.data(), m_ArmDown.data()}) {
            if (!b)
                continue;
            b->Release();
            b->SetButtonActive(false);
        }
        m_CatchStart = false;
        // A finger still on the lever is no longer reported; its direction is over.
        setDirection(0);
        SetCurrentIndex(-1);
    }
    if (!Result(json))
        return;
    const bool isCatch = MyExtensions::GetString(json, QStringLiteral("button")) == CatchButton;
    if (isCatch && event == QLatin1String("move")) {
        // Once the drop is confirmed the lever is disabled, while the drop button stays active for
        // the press that stops it.
        if (m_ArmMove)
            m_ArmMove->SetButtonActive(false);
        m_CatchStart = true;
        PlaySe(DfSound::DF_SE_ARM_DOWN_TRIPLE);
    } else if (isCatch && event == QLatin1String("stop")) {
        if (m_ArmDown)
            m_ArmDown->SetButtonActive(false);
        m_CatchStart = false;
    } else if (!isCatch && event == QLatin1String("stop")) {
        // Only a direction's stop silences the effect; a confirmed catch stop leaves its sound
        // playing.
        SoundManager::Instance()->StopSe();
    }
}

void LeverController::setDirection(int id)
{
    if (m_CurrentPressedEventId == id)
        return;
    m_CurrentPressedEventId = id;
    Q_EMIT currentPressedEventIdChanged();
}
