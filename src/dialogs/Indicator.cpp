/*
 * Shows and hides a busy overlay and turns its image. An Indicator registers itself with
 * SceneManager once its QML properties are set; Show and Hide then switch the overlay and start or
 * stop the image, which advances itself from a per-frame callback. Show calls are not counted, so
 * one accepted Hide ends however many came before it.
 */
#include "dialogs/Indicator.h"

#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"

#include <algorithm>
#include <cmath>

LoadingImage::LoadingImage(QQuickItem *parent) : QQuickItem(parent)
{
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { OnFrame(); }, 10);
}

LoadingImage::~LoadingImage()
{
    // The callback captures this, so it has to be removed before the object goes away.
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

void LoadingImage::SetFillAmount(double amount)
{
    const double clamped = std::clamp(amount, 0.0, 1.0);
    // 0.3 * 8 = 2.4 floors to 2 and gives 0.25. The 1e-9 keeps a value that rounding left just
    // under an eighth from losing a whole step.
    m_fill = std::floor(clamped * PARTITION + 1e-9) / PARTITION;
    Q_EMIT changed();
}

void LoadingImage::SetImageAngle(double angle)
{
    m_angle = angle;
    // Only the drawn rotation snaps: at 100 degrees with a unit of 45 it is 90, while m_angle
    // stays 100. Snapping m_angle as well would discard OnFrame's small additions.
    setRotation(m_RotationByUnit ? std::floor(angle / UnitAngle) * UnitAngle : angle);
    Q_EMIT changed();
}

void LoadingImage::Initialize()
{
    SetFillAmount(0);
    SetImageAngle(0);
    setVisible(true);
}

void LoadingImage::SetSpinning(bool spinning)
{
    m_spinning = spinning;
    if (!spinning)
        SetImageAngle(0);
}

void LoadingImage::OnFrame()
{
    if (!m_spinning || !isVisible())
        return;
    SetImageAngle(m_angle + FrameDriver::instance().deltaTime() * m_Speed * 10.0);
}

Indicator::Indicator(QQuickItem *parent) : QQuickItem(parent)
{
    setVisible(false);
}

Indicator::~Indicator()
{
    // Unregister only if this is still the current indicator, so that a later one is not cleared.
    if (SceneManager::HasInstance() && SceneManager::Instance()->Indicator() == this)
        SceneManager::Instance()->SetIndicator(nullptr);
}

void Indicator::componentComplete()
{
    QQuickItem::componentComplete();
    if (IndicatorImage)
        IndicatorImage->setVisible(false);
    SceneManager::Instance()->SetIndicator(this);
}

void Indicator::Show(bool isTransparent)
{
    if (!m_EnableVisibleActivityIndicator)
        return;
    SceneManager *sm = SceneManager::Instance();
    const bool onSplash = sm->CurrentScene() && sm->CurrentScene()->Name() == QStringLiteral("SceneSplash");
    const bool transparent = isTransparent || onSplash;
    if (BackgroundImage)
        BackgroundImage->setOpacity(transparent ? 0.0 : 0.5);
    setVisible(true);
    m_IsVisible = true;
    if (m_LoadingImage) {
        m_LoadingImage->setVisible(!transparent);
        if (!transparent) {
            m_LoadingImage->SetFillAmount(m_LoadingImage->m_StartFull ? 1.0 : 0.0);
            m_LoadingImage->SetSpinning(true);
        }
    }
}

void Indicator::Hide(bool isForceHide)
{
    if (!isForceHide && (SceneManager::Instance()->IsTransition() || IsLock))
        return;
    m_IsVisible = false;
    setVisible(false);
    if (m_LoadingImage)
        m_LoadingImage->SetSpinning(false);
    IsLock = false;
}

void Indicator::SetActivityIndicatorVisible(bool visible)
{
    m_EnableVisibleActivityIndicator = visible;
    if (!visible && m_IsVisible)
        Hide(false);
}
