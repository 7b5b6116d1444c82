/*
 * Chooses the button's pictures in two steps: UpdateImage() picks the four sprites for an
 * orientation, then Selected() picks the normal and pressed pair for the selection state. Both
 * steps end in imageChanged, which makes the template read the pictures again.
 */
#include "play/CameraButton.h"

#include "frame/SceneManager.h"

CameraButton::CameraButton(QQuickItem *parent)
    : QQuickItem(parent)
{
}

void CameraButton::componentComplete()
{
    // QML has assigned the initial sprite properties by now, so the first pictures can be chosen.
    QQuickItem::componentComplete();
    UpdateImage();
}

void CameraButton::setCameraButton(QQuickItem *item)
{
    if (m_CameraButton == item)
        return;
    m_CameraButton = item;
    Q_EMIT cameraButtonChanged();
}

void CameraButton::setSprite(QUrl &slot, const QUrl &value)
{
    if (slot == value)
        return;
    slot = value;
    Q_EMIT spritesChanged();
}

void CameraButton::Selected(bool selected)
{
    m_IsSelected = selected;
    m_NormalImage = selected ? m_SelectedSprite : m_DefaultSprite;
    m_PressedImage = selected ? m_SelectedPressedSprite : m_DefaultPressedSprite;
    Q_EMIT imageChanged();
}

void CameraButton::UpdateImage()
{
    UpdateImage(SceneManager::Instance()->GetDeviceOrientation());
}

void CameraButton::UpdateImage(DeviceOrientation orientation)
{
    m_DefaultSprite = m_DefaultSprites[orientation];
    m_DefaultPressedSprite = m_PressedSprites[orientation];
    m_SelectedSprite = m_SelectSprites[orientation];
    m_SelectedPressedSprite = m_SelectPressedSprites[orientation];
    // Reapplies the current selection so the shown pair comes from the new orientation's sprites.
    Selected(m_IsSelected);
}

void CameraButton::click()
{
    if (!isVisible() || !isEnabled())
        return;
    Q_EMIT clicked();
    if (OnClicked)
        OnClicked();
}
