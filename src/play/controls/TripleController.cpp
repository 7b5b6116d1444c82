/*
 * Runs a claw turn of three steps with isActive as the gate for presses. ButtonDown closes the
 * gate once the move is sent; ReceiveEventData opens it again after a refused move, or after a
 * stop that has a step to follow. GameStart opens the first button and the gate together.
 */
#include "play/controls/TripleController.h"

#include "frame/DfSound.h"
#include "frame/MyExtensions.h"

void TripleController::setHorizontalButton(CraneButton *b) { SetButtonSlot(m_HorizontalButton, b); }
void TripleController::setLeftArmButton(CraneButton *b) { SetButtonSlot(m_LeftArmButton, b); }
void TripleController::setRightArmButton(CraneButton *b) { SetButtonSlot(m_RightArmButton, b); }

void TripleController::Initialize(CameraController *cameraController)
{
    CraneController::Initialize(cameraController);
    m_CraneButtons = {m_HorizontalButton, m_LeftArmButton, m_RightArmButton};
    BindNumberedButtons(DfSound::DF_SE_ARM_MOVE_WIDE);
    isActive = false;
    SetCurrentIndex(-1);
    ResetButtons();
}

void TripleController::GameStart()
{
    if (m_HorizontalButton)
        m_HorizontalButton->SetButtonActive(true);
    SelectCamera(CameraController::CameraType::Side);
    isActive = true;
}

void TripleController::ButtonDown(int id)
{
    if (!isActive)
        return;
    ButtonOf(id)->IsPressedMove = true;
    SendMove(id);
    isActive = false;
}

void TripleController::ButtonUp(int id) { HoldReleased(id); }

void TripleController::ReceiveEventData(const QJsonObject &json)
{
    if (TakeTimeEcho(json))
        return;
    const QString event = Event(json);
    const bool result = Result(json);
    if (event == QLatin1String("move")) {
        CraneButton *b = TakeMoveEcho(json, result);
        // A refusal reopens the step while the press is pending and no release has been sent.
        if (b && !result && b->IsPressedMove && !b->IsSendRelease) {
            // A refused press used up nothing: the step can be pressed again.
            b->IsPressedMove = false;
            b->IsReleased = false;
            isActive = true;
        }
        return;
    }
    if (event != QLatin1String("stop") && event != QLatin1String("move_timeout"))
        return;
    CraneButton *b = TakeStopEcho(event, result);
    if (!b)
        return;
    b->SetButtonActive(false);
    SelectCameraLater(CameraController::CameraType::Front);
    // The index counts from 0 and button numbers from 1, so + 2 names the next button: index 0
    // gives button 2, the left arm, and index 1 gives button 3. After the last step there is none
    // and the gate stays closed.
    if (CraneButton *next = ButtonOf(CurrentPressedButtonIndex + 2)) {
        next->SetButtonActiveDelay(delayTime, true);
        isActive = true;
    }
    SetCurrentIndex(-1);
}
