/*
 * Shows a button once a scrollable item has moved far enough from its start, and scrolls that item
 * back when asked. Changes of the content position decide when to show or hide, while a per-frame
 * callback plays the fades and the scroll back. The flags isShowAction and runningScrollTop link
 * the two: while either is set, position changes are ignored.
 */
#include "catalogue/ScrollTopButton.h"

#include "frame/FrameDriver.h"

#include <QMetaObject>
#include <QQmlProperty>
#include <QVariant>

#include <cmath>

ScrollTopButton::ScrollTopButton(QQuickItem *parent) : QQuickItem(parent)
{
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { onFrame(); });
}

ScrollTopButton::~ScrollTopButton()
{
    // The callback captures this, so it must not outlive the button.
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

void ScrollTopButton::setScrollRect(QQuickItem *flick)
{
    if (flick == m_ScrollRect)
        return;
    if (m_ScrollRect)
        disconnect(m_ScrollRect, nullptr, this, nullptr);
    m_ScrollRect = flick;
    if (flick) {
        QQmlProperty(flick, QStringLiteral("contentY")).connectNotifySignal(this, SLOT(onScrollValueChanged()));
        QQmlProperty(flick, QStringLiteral("contentX")).connectNotifySignal(this, SLOT(onScrollValueChanged()));
    }
    Q_EMIT changed();
}

qreal ScrollTopButton::contentLength() const
{
    return m_ScrollRect ? m_ScrollRect->property(m_Direction == Vertical ? "contentHeight" : "contentWidth").toReal() : 0;
}

qreal ScrollTopButton::viewportLength() const
{
    return m_ScrollRect ? (m_Direction == Vertical ? m_ScrollRect->height() : m_ScrollRect->width()) : 0;
}

qreal ScrollTopButton::position() const
{
    if (!m_ScrollRect)
        return 0;
    // Measured from the origin, which views such as ListView can move, so 0 is the start of the
    // content even when contentY is not 0.
    if (m_Direction == Vertical)
        return m_ScrollRect->property("contentY").toReal() - m_ScrollRect->property("originY").toReal();
    return m_ScrollRect->property("contentX").toReal() - m_ScrollRect->property("originX").toReal();
}

void ScrollTopButton::setPosition(qreal p)
{
    if (!m_ScrollRect)
        return;
    if (m_Direction == Vertical)
        m_ScrollRect->setProperty("contentY", m_ScrollRect->property("originY").toReal() + p);
    else
        m_ScrollRect->setProperty("contentX", m_ScrollRect->property("originX").toReal() + p);
}

void ScrollTopButton::onScrollValueChanged()
{
    if (runningScrollTop || isShowAction)
        return;
    const qreal c = contentLength();
    const qreal v = viewportLength();
    const qreal s = std::abs(position());
    // Content shorter than two viewports never gets the button. The gap between the two limits
    // below stops flicker: with a viewport of 800 the button appears past 800 and leaves below
    // 400, and in between it keeps its state.
    if (c < 2 * v) {
        if (isShow)
            HideImmediately();
        return;
    }
    if (isShow && s < 0.5 * v)
        Hide();
    else if (!isShow && s > v)
        Show();
}

void ScrollTopButton::Show()
{
    // isShow stays false until the last fade step; this flag keeps position changes from
    // restarting the fade meanwhile.
    isShowAction = true;
    m_anim = Anim::Showing;
    m_animStep = 0;
    m_opacity = 0;
    m_offset = kMovedOffset;
    m_imageShown = true;
    Q_EMIT changed();
}

void ScrollTopButton::Hide()
{
    if (!m_imageShown)
        return;
    isShowAction = true;
    m_anim = Anim::Hiding;
    m_animStep = kHideSteps;
    // The slide out starts from the current offset, which need not be the resting one.
    m_hideFrom = m_offset;
}

void ScrollTopButton::HideImmediately()
{
    m_anim = Anim::None;
    isShowAction = false;
    m_imageShown = false;
    m_opacity = 0;
    isShow = false;
    Q_EMIT changed();
}

void ScrollTopButton::TopScroll()
{
    Hide();
    if (m_ScrollRect)
        QMetaObject::invokeMethod(m_ScrollRect, "cancelFlick");
    // Set before the first step because setPosition triggers onScrollValueChanged.
    runningScrollTop = true;
    m_scrollFrame = 0;
    m_scrollEnding = false;
}

void ScrollTopButton::onFrame()
{
    if (m_anim == Anim::Showing) {
        const double f = double(m_animStep) / kShowSteps;
        m_opacity = f;
        m_offset = kMovedOffset * (1 - f);
        // The step is compared after use, so the fade runs kShowSteps + 1 frames and its last one
        // has f at exactly 1.
        if (++m_animStep > kShowSteps) {
            m_anim = Anim::None;
            isShow = true;
            isShowAction = false;
        }
        Q_EMIT changed();
    } else if (m_anim == Anim::Hiding) {
        if (m_animStep >= 1) {
            const double f = double(m_animStep) / kHideSteps;
            m_opacity = f;
            m_offset = kMovedOffset * (1 - f) + m_hideFrom * f;
            --m_animStep;
        } else {
            m_opacity = 0;
            m_imageShown = false;
            isShow = false;
            isShowAction = false;
            m_anim = Anim::None;
        }
        Q_EMIT changed();
    }

    if (m_scrollFrame >= 0) {
        if (m_scrollEnding) {
            // The frame after the last step.
            m_scrollFrame = -1;
            runningScrollTop = false;
            return;
        }
        const qreal p = position();
        const double u = p > 0 ? -1.0 : 1.0;
        qreal next = p + u * StepDistance(m_scrollFrame);
        ++m_scrollFrame;
        // True when the step would pass the start: from 300 with a step of 350, next is -50 and
        // the product is -50, so next snaps to 0. The second test ends a scroll that is already
        // there, as it is without a scroll item.
        if ((0 - next) * u < 0 || qFuzzyIsNull(p)) {
            next = 0;
            m_scrollEnding = true;
        }
        setPosition(next);
    }
}
