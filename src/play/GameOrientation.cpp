/*
 * Switches the play screen between its two layouts and keeps the entry count's font size in line
 * with the audience count's. UpdateLayout sets the animator state, margins and pressed pictures at
 * once, then starts a routine that turns the animator off when the animation has played. A frame
 * callback, held from constructor to destructor, runs the font part on its own.
 */
#include "play/GameOrientation.h"

#include "frame/FrameDriver.h"

#include <QJSValue>

GameOrientation::GameOrientation(QQuickItem *parent)
    : QQuickItem(parent)
{
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { OnFrame(); });
}

GameOrientation::~GameOrientation()
{
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

void GameOrientation::ApplyPadding(QQuickItem *group, const LayoutMargins &m)
{
    if (!group)
        return;
    group->setProperty("leftPadding", m.left);
    group->setProperty("rightPadding", m.right);
    group->setProperty("topPadding", m.top);
    group->setProperty("bottomPadding", m.bottom);
}

void GameOrientation::UpdateLayout(bool isLandscape)
{
    m_isLandscape = isLandscape;
    m_animatorEnabled = true;
    m_CurrentAnimName = isLandscape ? QStringLiteral("GameLandscape") : QStringLiteral("GamePortrait");
    if (m_Animator) {
        m_Animator->setEnabled(true);
        m_Animator->setProperty("state", m_CurrentAnimName);
    }
    m_infoMargins = isLandscape ? LayoutMargins{3, 3, 3, 3} : LayoutMargins{0, 0, 3, 3};
    m_contentMargins = isLandscape ? LayoutMargins{20, 20, 0, 0} : LayoutMargins{0, 0, 0, 0};
    ApplyPadding(m_InfoGroup, m_infoMargins);
    ApplyPadding(m_ContentGroup, m_contentMargins);
    // Index 0 is landscape and 1 is portrait, since !isLandscape converts to 0 or 1.
    if (m_PrizeButton)
        m_PrizeButton->setProperty("pressedSource", m_PrizeImagePressed[!isLandscape]);
    if (m_ChargeButton)
        m_ChargeButton->setProperty("pressedSource", m_ChargeImagePressed[!isLandscape]);
    Q_EMIT layoutChanged();
    // Each change takes a new number, so of several routines running only the latest may switch
    // the animator off.
    m_routines.start(DisableAnimatorWhenPlayed(++m_generation));
}

Routine<> GameOrientation::DisableAnimatorWhenPlayed(int generation)
{
    const double start = FrameDriver::instance().time();
    const double length = m_animationLength;
    // Normalised time above 1: the state has played once completely.
    co_await waitUntil([start, length] { return FrameDriver::instance().time() - start > length; });
    // With the default length of 0.35 the animator goes off about 0.45 s after the start.
    co_await waitSeconds(0.1);
    if (generation != m_generation)
        co_return; // another layout change is animating now
    m_animatorEnabled = false;
    if (m_Animator)
        m_Animator->setEnabled(false);
    Q_EMIT layoutChanged();
}

void GameOrientation::UpdateCameraButtons()
{
    if (m_CameraController && m_CameraController->metaObject()->indexOfMethod("UpdateCameraButtons()") >= 0)
        QMetaObject::invokeMethod(m_CameraController, "UpdateCameraButtons");
}

void GameOrientation::OnFrame()
{
    if (!m_AudienceText || !m_EntryText)
        return;
    // The size best fit picked for the audience count.
    int fitted = 0;
    const QVariant info = m_AudienceText->property("fontInfo");
    if (info.canConvert<QJSValue>())
        fitted = info.value<QJSValue>().property(QStringLiteral("pixelSize")).toInt();
    // Not a script value, or no size in it: read it as a map instead.
    if (fitted <= 0)
        fitted = info.toMap().value(QStringLiteral("pixelSize")).toInt();
    if (fitted <= 0 || fitted == m_CurrentTextSize)
        return;
    m_CurrentTextSize = fitted;
    QFont f = m_EntryText->property("font").value<QFont>();
    // A fitted size of 30 at scale 1.5 gives 20; the result is cut to a whole number and kept at 1
    // or more, as setPixelSize needs a positive size.
    f.setPixelSize(qMax(1, int(fitted / (m_canvasScaleFactor > 0 ? m_canvasScaleFactor : 1.0))));
    m_EntryText->setProperty("font", f);
}
