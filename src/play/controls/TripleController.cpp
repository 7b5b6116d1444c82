#include "play/controls/TripleController.h"

#include "frame/DfSound.h"
#include "frame/MyExtensions.h"

void TripleController::setButton(QPointer<CraneButton> &slot, CraneButton *b)
{
    if (slot == b)
        return;
    slot = b;
    Q_EMIT buttonsChanged();
}
void TripleController::setHorizontalButton(CraneButton *b) { setButton(m_HorizontalButton, b); }
void TripleController::setLeftArmButton(CraneButton *b) { setButton(m_LeftArmButton, b); }
void TripleController::setRightArmButton(CraneButton *b) { setButton(m_RightArmButton, b); }

void TripleController::Initialize(CameraController *cameraController)
{
    CraneController::Initialize(cameraController);
    m_CraneButtons = {m_HorizontalButton, m_LeftArmButton, m_RightArmButton};
    for (int id = 1; id <= 3; ++id) {
        CraneButton *b = ButtonOf(id);
        if (!b)
            continue;
        b->OnPressed = [this, id](const CraneTouch &) { down(id); };
        b->OnReleased = [this, id](const CraneTouch &) { up(id); };
        b->OnPlayMoveSE = [] { PlaySe(DfSound::DF_SE_ARM_MOVE_WIDE); };
    }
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

void TripleController::down(int id)
{
    if (!isActive)
        return;
    ButtonOf(id)->IsPressedMove = true;
    SendMove(id);
    isActive = false;
}

void TripleController::up(int id)
{
    CraneButton *b = ButtonOf(id);
    if (!b->IsPressedMove)
        return;
    b->IsReleased = true;
    if (b->MoveFlag && !b->IsSendRelease) {
        SendStop(id);
        b->IsSendRelease = true;
    }
}

void TripleController::ReceiveEventData(const QJsonObject &json)
{
    const QString event = Event(json);
    const bool result = Result(json);
    if (event == QLatin1String("move")) {
        const int id = MyExtensions::GetInt(json, QStringLiteral("button"));
        CraneButton *b = ButtonOf(id);
        if (!b)
            return;
        b->MoveFlag = result;
        SetCurrentIndex(id - 1);
        if (result) {
            b->Press();
            if (b->IsReleased && !b->IsSendRelease) {
                SendStop(id);
                b->IsSendRelease = true;
            }
        } else if (b->IsPressedMove && !b->IsSendRelease) {
            // A refused press used up nothing: the step can be pressed again.
            b->IsPressedMove = false;
            b->IsReleased = false;
            isActive = true;
        }
        return;
    }
    if (event != QLatin1String("stop") && event != QLatin1String("move_timeout"))
        return;
    CraneButton *b = CurrentPressedButton();
    if (!b)
        return;
    b->Release();
    b->MoveFlag = false;
    if (event == QLatin1String("stop") && !result)
        return;
    b->SetButtonActive(false);
    SelectCameraLater(CameraController::CameraType::Front);
    if (CraneButton *next = ButtonOf(CurrentPressedButtonIndex + 2)) {
        next->SetButtonActiveDelay(delayTime, true);
        isActive = true;
    }
    SetCurrentIndex(-1);
}
