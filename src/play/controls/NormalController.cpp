#include "play/controls/NormalController.h"

#include "frame/DfSound.h"
#include "frame/MyExtensions.h"
#include "sound/SoundManager.h"

void NormalController::setVerticalButton(CraneButton *b)
{
    if (m_VerticalButton == b)
        return;
    m_VerticalButton = b;
    Q_EMIT buttonsChanged();
}

void NormalController::setTopButton(CraneButton *b)
{
    if (m_TopButton == b)
        return;
    m_TopButton = b;
    Q_EMIT buttonsChanged();
}

void NormalController::Initialize(CameraController *cameraController)
{
    CraneController::Initialize(cameraController);
    m_CraneButtons = {m_VerticalButton, m_TopButton};
    const bool right = SideButton.isEmpty() || SideButton == QLatin1String("right");
    if (m_VerticalButton)
        m_VerticalButton->SetSprites(right ? RightReleased : LeftReleased, right ? RightPressed : LeftPressed);
    for (int id = 1; id <= 2; ++id) {
        CraneButton *b = ButtonOf(id);
        if (!b)
            continue;
        b->OnPressed = [this, id](const CraneTouch &) { down(id); };
        b->OnReleased = [this, id](const CraneTouch &) { up(id); };
        b->OnPlayMoveSE = [] { PlaySe(DfSound::DF_SE_ARM_MOVE_SEVEN); };
    }
    SetCurrentIndex(-1);
    ResetButtons();
}

void NormalController::GameStart()
{
    if (m_VerticalButton)
        m_VerticalButton->SetButtonActive(true);
    SelectCamera(CameraController::CameraType::Front);
}

void NormalController::down(int id)
{
    CraneButton *b = ButtonOf(id);
    // The way back waits until the way across has been confirmed as stopped.
    if (id == 2 && m_VerticalButton && m_VerticalButton->MoveFlag)
        return;
    b->IsPressedMove = true;
    SendMove(id);
}

void NormalController::up(int id)
{
    CraneButton *b = ButtonOf(id);
    if (!b->IsPressedMove)
        return;
    b->IsReleased = true;
    if (b->MoveFlag)
        SendStop(id);
}

void NormalController::ReceiveEventData(const QJsonObject &json)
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
            // The finger left before the server confirmed: stop now.
            if (b->IsReleased)
                SendStop(id);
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
    SetCurrentIndex(-1);
}
