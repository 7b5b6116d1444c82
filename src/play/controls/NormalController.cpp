/*
 * Drives a two-button claw turn in which the server's answers, not the presses, move the turn on.
 * Initialize lists and dresses the buttons, GameStart opens the first one, and a press sends its
 * move. ReceiveEventData then closes the step named by CurrentPressedButtonIndex and, after the
 * first step, opens the second button.
 */
#include "play/controls/NormalController.h"

#include "frame/DfSound.h"
#include "frame/MyExtensions.h"
#include "sound/SoundManager.h"

void NormalController::setVerticalButton(CraneButton *b) { SetButtonSlot(m_VerticalButton, b); }
void NormalController::setTopButton(CraneButton *b) { SetButtonSlot(m_TopButton, b); }

void NormalController::Initialize(CameraController *cameraController)
{
    CraneController::Initialize(cameraController);
    // The order matters: ReceiveEventData reads index 0 as the first step and index 1 as the last.
    m_CraneButtons = {m_VerticalButton, m_TopButton};
    // An unset side counts as right; a value other than "right" gives the left pictures.
    const bool right = SideButton.isEmpty() || SideButton == QLatin1String("right");
    if (m_VerticalButton)
        m_VerticalButton->SetSprites(right ? RightReleased : LeftReleased, right ? RightPressed : LeftPressed);
    BindNumberedButtons(DfSound::DF_SE_ARM_MOVE_SEVEN);
    SetCurrentIndex(-1);
    ResetButtons();
}

void NormalController::GameStart()
{
    if (m_VerticalButton)
        m_VerticalButton->SetButtonActive(true);
    SelectCamera(CameraController::CameraType::Front);
}

void NormalController::ButtonDown(int id)
{
    CraneButton *b = ButtonOf(id);
    // The way back waits until the way across has been confirmed as stopped.
    if (id == 2 && m_VerticalButton && m_VerticalButton->MoveFlag)
        return;
    b->IsPressedMove = true;
    SendMove(id);
}

void NormalController::ButtonUp(int id) { HoldReleased(id); }

void NormalController::ReceiveEventData(const QJsonObject &json)
{
    if (TakeTimeEcho(json))
        return;
    const QString event = Event(json);
    const bool result = Result(json);
    if (event == QLatin1String("move")) {
        TakeMoveEcho(json, result);
        return;
    }
    if (event != QLatin1String("stop") && event != QLatin1String("move_timeout"))
        return;
    CraneButton *b = TakeStopEcho(event, result);
    // Without a button there is no step to close, so the index and the buttons stay as they are.
    if (!b)
        return;
    if (CurrentPressedButtonIndex == 1) {
        b->SetButtonActive(false);
        SelectCameraLater(CameraController::CameraType::Front);
        SoundManager::Instance()->PlaySEChain(DfSound::DF_SE_ARM_CATCH, DfSound::DF_SE_ARM_DOWN_SEVEN);
    } else if (CurrentPressedButtonIndex == 0) {
        b->SetButtonActive(false);
        if (m_TopButton)
            m_TopButton->SetButtonActiveDelay(delayTime, true);
        SelectCameraLater(CameraController::CameraType::Side);
    }
    // Cleared last, because the branches above still need the index of the step that ended.
    SetCurrentIndex(-1);
}
