/*
 * Keeps one camera out of three selected and its button lit. A button click, or a number coming
 * through setSelectCamera, ends in SetSelectCamera, which unlights the old button, stores the new
 * type, lights the new button and then tells OnSelectedChanged. Buttons are held twice, by slot
 * and by type, and setButton keeps both in step. The fault marks are a separate map, made on first
 * use.
 */
#include "play/CameraController.h"

#include "play/GameStreaming.h"

#include <QQmlEngine>

namespace {
int slotOf(CameraController::CameraType type)
{
    // Front, Side and Top (1 to 3) map to slots 0 to 2; None would give -1, so callers must not
    // pass it.
    return static_cast<int>(type) - 1;
}
bool isCamera(int type)
{
    return type >= 1 && type <= 3;
}
}

CameraController::CameraController(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void CameraController::setButton(CameraType type, CameraButton *button)
{
    QPointer<CameraButton> &slot = m_buttons[slotOf(type)];
    if (slot == button)
        return;
    // The replaced button must stop calling this controller, or it would still switch the camera.
    if (slot)
        slot->OnClicked = nullptr;
    slot = button;
    m_CameraButtons[type] = button;
    if (button)
        button->OnClicked = [this, type] { SetSelectCamera(type); };
    Q_EMIT buttonsChanged();
}

CameraButton *CameraController::ButtonOf(CameraType type) const
{
    const auto it = m_CameraButtons.find(type);
    return it == m_CameraButtons.end() ? nullptr : it->second.data();
}

void CameraController::setCurrent(CameraType type)
{
    if (CurrentCameraType == type)
        return;
    CurrentCameraType = type;
    Q_EMIT currentCameraTypeChanged();
}

void CameraController::Initialize(bool hideTopButton)
{
    m_hideTopButton = hideTopButton;
    setCurrent(CameraType::Front);
    if (CameraButton *b = FrontButton())
        b->Selected(true);
    if (CameraButton *b = SideButton())
        b->Selected(false);
    if (CameraButton *b = TopButton()) {
        b->Selected(false);
        b->setVisible(!hideTopButton);
    }
    SelectedButton = FrontButton();
}

void CameraController::SetSelectCamera(CameraType type)
{
    if (type == CurrentCameraType)
        return;
    if (SelectedButton)
        SelectedButton->Selected(false);
    SelectedButton = nullptr;
    setCurrent(type);
    if (type == CameraType::None)
        return;
    SelectedButton = ButtonOf(type);
    if (SelectedButton)
        SelectedButton->Selected(true);
    // Called last, so the listener already sees the new type and button; choosing None returns
    // earlier and is not reported here.
    if (OnSelectedChanged)
        OnSelectedChanged(type);
}

void CameraController::setSelectCamera(int type)
{
    // 0 clears the selection; 4 or -1 is dropped before the cast.
    if (type == 0 || isCamera(type))
        SetSelectCamera(static_cast<CameraType>(type));
}

std::map<CameraController::CameraType, bool> &CameraController::errors()
{
    if (!m_CameraErrorStatus)
        InitializeCameraErrors();
    return *m_CameraErrorStatus;
}

void CameraController::InitializeCameraErrors()
{
    m_CameraErrorStatus = std::map<CameraType, bool>{
        {CameraType::Front, false}, {CameraType::Side, false}, {CameraType::Top, false}};
}

void CameraController::SetCameraStatus(bool isError, int type)
{
    if (!isCamera(type))
        return;
    errors()[static_cast<CameraType>(type)] = isError;
}

bool CameraController::getCameraStatus(CameraType type)
{
    if (!isCamera(static_cast<int>(type)))
        return false;
    return errors()[type];
}

void CameraController::UpdateImages()
{
    for (const QPointer<CameraButton> &b : m_buttons) {
        if (b)
            b->UpdateImage();
    }
}
