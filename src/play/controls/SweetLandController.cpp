/*
 * Runs a scoop and a drop as two steps handed over by the server's stop messages. GameStart opens
 * the scoop button and sets isActive; a press is sent and marked in isEnable, and the release
 * clears both flags and disables the button. ReceiveEventData then opens the drop button or, in
 * the free mode, the scoop button again.
 */
#include "play/controls/SweetLandController.h"

#include "frame/DfSound.h"
#include "frame/MyExtensions.h"

void SweetLandController::setArmScoopButton(CraneButton *b) { SetButtonSlot(m_ArmScoopButton, b); }
void SweetLandController::setArmDropButton(CraneButton *b) { SetButtonSlot(m_ArmDropButton, b); }

void SweetLandController::Initialize(CameraController *cameraController)
{
    CraneController::Initialize(cameraController);
    m_CraneButtons = {m_ArmScoopButton, m_ArmDropButton};
    if (m_ArmScoopButton)
        m_ArmScoopButton->SetSprites(QStringLiteral("scoop:released"), QStringLiteral("scoop:pressed"));
    if (m_ArmDropButton)
        m_ArmDropButton->SetSprites(QStringLiteral("drop:released"), QStringLiteral("drop:pressed"));
    BindNumberedButtons(DfSound::DF_SE_ARM_SWEET_ARM);
    setCountdown(0);
    SetCurrentIndex(-1);
    ResetButtons();
    isActive = false;
    isEnable = false;
}

void SweetLandController::GameStart()
{
    if (m_ArmScoopButton)
        m_ArmScoopButton->SetButtonActive(true);
    isActive = true;
}

void SweetLandController::ButtonDown(int id)
{
    if (!isActive)
        return;
    SendMove(id);
    ButtonOf(id)->Press();
    isEnable = true;
}

void SweetLandController::ButtonUp(int id)
{
    // A release counts after an accepted press; without this test a stray one would close the
    // step.
    if (!isEnable)
        return;
    CraneButton *b = ButtonOf(id);
    b->Release(true);
    b->SetButtonActive(false);
    isActive = false;
    isEnable = false;
}

void SweetLandController::ReceiveEventData(const QJsonObject &json)
{
    const QString event = Event(json);
    if (event == QLatin1String("time")) {
        setCountdown(MyExtensions::GetInt(json, QStringLiteral("value")));
        return;
    }
    // A failed stop changes nothing, so no further button opens.
    if (event != QLatin1String("stop") || !Result(json))
        return;
    // The message itself names the step, so no pressed-button index is needed here.
    const int id = MyExtensions::GetInt(json, QStringLiteral("button"));
    if (id == 1) {
        if (m_ArmScoopButton) {
            m_ArmScoopButton->Release(true);
            m_ArmScoopButton->SetButtonActive(false);
        }
        if (m_ArmDropButton)
            m_ArmDropButton->SetButtonActive(true);
        isActive = true;
    } else if (id == 2) {
        if (m_ArmDropButton) {
            m_ArmDropButton->Release(true);
            m_ArmDropButton->SetButtonActive(false);
        }
        // In other modes the drop opens no button, and the turn ends here.
        if (GameMode == FreeMode) {
            if (m_ArmScoopButton)
                m_ArmScoopButton->SetButtonActive(true);
            isActive = true;
        }
    }
}
