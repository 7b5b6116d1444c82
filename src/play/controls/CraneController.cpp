/*
 * Resolves keys to crane buttons and keeps the button state that a round trip to the server needs.
 * A key goes through KeyTarget to a button and a point on it, then on as TouchDown, TouchMove or
 * TouchUp, the calls a button gets for a finger. Echoes come back as JSON: TakeMoveEcho records
 * the button as current, and TakeStopEcho later releases whichever button is current.
 * m_CraneButtons must be filled before BindNumberedButtons or the id lookups are of use, because
 * ids are positions in that list.
 */
#include "play/controls/CraneController.h"

#include "frame/MyExtensions.h"
#include "frame/UiText.h"
#include "sound/SoundManager.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace {
Routine<> later(double seconds, std::function<void()> action)
{
    // Both parameters are taken by value, so they live in the coroutine's frame during the wait; a
    // reference to the caller's temporary lambda would dangle here.
    co_await waitSeconds(seconds);
    action();
}
}

CraneController::CraneController(QQuickItem *parent) : QQuickItem(parent) {}

void CraneController::Initialize(CameraController *cameraController)
{
    m_CameraController = cameraController;
}

CraneButton *CraneController::CurrentPressedButton() const
{
    // The index is -1 while no button is current. An entry can also be null by itself, since a
    // QPointer clears when its button is destroyed.
    if (CurrentPressedButtonIndex < 0 || CurrentPressedButtonIndex >= m_CraneButtons.size())
        return nullptr;
    return m_CraneButtons[CurrentPressedButtonIndex];
}

CraneButton *CraneController::ButtonOf(int id) const
{
    // With two buttons, ids 1 and 2 give entries 0 and 1, while ids 0 and 3 give null.
    if (id < 1 || id > m_CraneButtons.size())
        return nullptr;
    return m_CraneButtons[id - 1];
}

void CraneController::ResetButtons()
{
    for (const QPointer<CraneButton> &b : m_CraneButtons) {
        if (!b)
            continue;
        b->Release(true);
        b->SetButtonActive(false);
        b->ClearMarks();
    }
    // Without the flag the text survives a reset, which is why the 0 that
    // LeverController::Initialize sets just before its reset stays shown.
    if (m_CountdownOnlyInPlay)
        clearCountdown();
    // A key still held down is forgotten here, so its later release sends no TouchUp to a button
    // that was already released.
    m_keysDown.clear();
    m_keyButton = nullptr;
}

CraneButton *CraneController::FocusedButton() const
{
    QQuickItem *focused = window() ? window()->activeFocusItem() : nullptr;
    for (const QPointer<CraneButton> &b : m_CraneButtons)
        if (b && b == focused)
            return b;
    return nullptr;
}

std::optional<CraneController::KeyPoint> CraneController::KeyTarget(int key) const
{
    QStringList glyphs;
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (CraneButton *b = FocusedButton())
            return KeyPoint{b};
        // An active button wins at once; the first existing one is only a fallback, so the key
        // still counts as the set's when no button is active.
        CraneButton *first = nullptr;
        for (const QPointer<CraneButton> &b : m_CraneButtons) {
            if (b && b->isActive())
                return KeyPoint{b};
            if (b && !first)
                first = b;
        }
        if (first)
            return KeyPoint{first};
        return std::nullopt;
    }
    case Qt::Key_Left: glyphs = {QStringLiteral("left"), QStringLiteral("armLeft")}; break;
    case Qt::Key_Right: glyphs = {QStringLiteral("right"), QStringLiteral("armRight")}; break;
    case Qt::Key_Up: glyphs = {QStringLiteral("up"), QStringLiteral("drop")}; break;
    case Qt::Key_Down: glyphs = {QStringLiteral("down"), QStringLiteral("scoop")}; break;
    default: return std::nullopt;
    }
    // Of the buttons pointing that way, the one that waits for a press.
    CraneButton *match = nullptr;
    for (const QPointer<CraneButton> &b : m_CraneButtons) {
        // Only the part before the first colon is compared, so "left:pressed" would match as
        // "left" whatever look the button has.
        if (!b || !glyphs.contains(b->sprite().section(QLatin1Char(':'), 0, 0)))
            continue;
        if (b->isActive())
            return KeyPoint{b};
        if (!match)
            match = b;
    }
    if (match)
        return KeyPoint{match};
    return std::nullopt;
}

QPointF CraneController::pointOn(const KeyPoint &p) const
{
    // Scales the fractions to the button's own coordinates: {0.9, 0.5} on a 200 by 100 button is
    // (180, 50).
    return {p.at.x() * p.button->width(), p.at.y() * p.button->height()};
}

bool CraneController::KeyDown(int key, bool autoRepeat)
{
    const std::optional<KeyPoint> target = KeyTarget(key);
    if (!target || !isVisible() || !isEnabled())
        return false;
    // Repeats and keys already down are claimed but cause no touch, so holding a key stays one
    // single press.
    if (autoRepeat || m_keysDown.contains(key))
        return true;
    if (m_keyButton) {
        // One hold at a time, as with one finger; a second key on the same button steers it.
        if (target->button == m_keyButton) {
            m_keysDown.append(key);
            m_keyButton->TouchMove({0, pointOn(*target)});
        }
        return true;
    }
    m_keyButton = target->button;
    // The list is replaced, not appended to, which drops keys left over from a button that was
    // destroyed while held.
    m_keysDown = {key};
    m_keyButton->TouchDown({0, pointOn(*target)});
    return true;
}

bool CraneController::KeyUp(int key, bool autoRepeat)
{
    // The key was ignored while another button was held, or its hold was reset. It is still
    // claimed if it maps to a button of a visible set, but no touch follows.
    if (!m_keysDown.contains(key))
        return KeyTarget(key).has_value() && isVisible();
    // Qt can mark releases as auto-repeats while the key is physically down; these must not end
    // the hold.
    if (autoRepeat)
        return true;
    std::optional<KeyPoint> last = KeyTarget(key);
    m_keysDown.removeOne(key);
    QPointer<CraneButton> held = m_keyButton;
    if (!held) {
        m_keysDown.clear();
        return true;
    }
    // With Right and then Up held, releasing Up leaves Right last and the touch moves back to it.
    // Releasing Right instead leaves Up last, so the touch stays at the same point.
    if (!m_keysDown.isEmpty()) {
        // Another key still holds the button: steer back to it.
        if (const std::optional<KeyPoint> still = KeyTarget(m_keysDown.last()); still && still->button == held)
            held->TouchMove({0, pointOn(*still)});
        return true;
    }
    m_keyButton = nullptr;
    // KeyTarget prefers an active button, so by now the key may resolve to a different one. The
    // touch then ends at the centre of the button that was really held.
    held->TouchUp({0, last && last->button == held ? pointOn(*last) : QPointF(held->width() / 2, held->height() / 2)});
    return true;
}

void CraneController::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(KeyDown(event->key(), event->isAutoRepeat()));
}

void CraneController::keyReleaseEvent(QKeyEvent *event)
{
    event->setAccepted(KeyUp(event->key(), event->isAutoRepeat()));
}

void CraneController::SetControlActive(bool active)
{
    // Applied before the early return because m_controlActive starts as true: a first call with
    // true must still show and enable the item, though it emits nothing.
    setVisible(active);
    setEnabled(active);
    if (m_controlActive == active)
        return;
    m_controlActive = active;
    Q_EMIT controlActiveChanged();
}

void CraneController::SetCurrentIndex(int index)
{
    if (CurrentPressedButtonIndex == index)
        return;
    CurrentPressedButtonIndex = index;
    Q_EMIT currentPressedButtonIndexChanged();
}

void CraneController::SendMove(const QJsonValue &button)
{
    if (OnMoveEvent)
        OnMoveEvent(button);
}

void CraneController::SendStop(const QJsonValue &button)
{
    if (OnStopEvent)
        OnStopEvent(button);
}

void CraneController::SelectCamera(CameraController::CameraType type)
{
    if (m_CameraController)
        m_CameraController->SetSelectCamera(type);
}

void CraneController::SelectCameraLater(CameraController::CameraType type, double seconds)
{
    // The set may be destroyed during the wait, so the action checks a QPointer instead of relying
    // on this.
    QPointer<CraneController> self(this);
    m_routines.start(later(seconds, [self, type] {
        if (self)
            self->SelectCamera(type);
    }));
}

void CraneController::PlaySe(const QString &name)
{
    SoundManager::Instance()->PlaySeByName(name);
}

QString CraneController::Event(const QJsonObject &json)
{
    return MyExtensions::GetString(json, QStringLiteral("event"));
}

bool CraneController::Result(const QJsonObject &json)
{
    return MyExtensions::GetBool(json, QStringLiteral("result"));
}

QString CraneController::CountdownText(int seconds)
{
    return UiText::Get(QStringLiteral("m_game_play_countdown")).replace(QStringLiteral("{0}"), QString::number(seconds));
}

void CraneController::setCountdown(int seconds)
{
    const QString text = CountdownText(seconds);
    if (text == m_CountdownText)
        return;
    m_CountdownText = text;
    Q_EMIT countdownTextChanged();
}

void CraneController::clearCountdown()
{
    if (m_CountdownText.isEmpty())
        return;
    m_CountdownText.clear();
    Q_EMIT countdownTextChanged();
}

bool CraneController::TakeTimeEcho(const QJsonObject &json)
{
    if (Event(json) != QLatin1String("time"))
        return false;
    setCountdown(MyExtensions::GetInt(json, QStringLiteral("value")));
    return true;
}

void CraneController::BindNumberedButtons(const QString &moveSe)
{
    for (int id = 1; id <= m_CraneButtons.size(); ++id) {
        CraneButton *b = ButtonOf(id);
        if (!b)
            continue;
        // The id is captured by value because the loop variable is gone when the callback runs;
        // ButtonDown and ButtonUp are virtual, so the call lands in the concrete set.
        b->OnPressed = [this, id](const CraneTouch &) { ButtonDown(id); };
        b->OnReleased = [this, id](const CraneTouch &) { ButtonUp(id); };
        b->OnPlayMoveSE = [moveSe] { PlaySe(moveSe); };
    }
}

void CraneController::SetButtonSlot(QPointer<CraneButton> &slot, CraneButton *b)
{
    if (slot == b)
        return;
    // Only the slot changes; m_CraneButtons keeps its old entries until the set fills it again.
    slot = b;
    Q_EMIT buttonsChanged();
}

void CraneController::HoldReleased(int id)
{
    CraneButton *b = ButtonOf(id);
    if (!b || !b->IsPressedMove)
        return;
    b->IsReleased = true;
    // If the move is not confirmed yet, only IsReleased is recorded and TakeMoveEcho sends the
    // stop later. IsSendRelease keeps the two paths from both sending it.
    if (b->MoveFlag && !b->IsSendRelease) {
        SendStop(id);
        b->IsSendRelease = true;
    }
}

CraneButton *CraneController::TakeMoveEcho(const QJsonObject &json, bool result)
{
    const int id = MyExtensions::GetInt(json, QStringLiteral("button"));
    CraneButton *b = ButtonOf(id);
    if (!b)
        return nullptr;
    b->MoveFlag = result;
    // Set for a refused move too, so a following stop or timeout echo finds this button.
    SetCurrentIndex(id - 1);
    if (result) {
        b->Press();
        // The finger left before the server confirmed: stop now.
        if (b->IsReleased && !b->IsSendRelease) {
            SendStop(id);
            b->IsSendRelease = true;
        }
    }
    return b;
}

CraneButton *CraneController::TakeStopEcho(const QString &event, bool result)
{
    CraneButton *b = CurrentPressedButton();
    if (!b)
        return nullptr;
    b->Release();
    b->MoveFlag = false;
    // A refused stop has already reset the look and MoveFlag above, but null tells the caller not
    // to advance. A "move_timeout" returns the button whatever its result says.
    if (event == QLatin1String("stop") && !result)
        return nullptr;
    return b;
}
