/*
 * Fades a picture, an outline and a text in and out with a routine that steps three alphas per
 * frame. startPopUp resets everything and starts the routine, Apply copies the alphas to the
 * items, and hide ends both a finished and an interrupted run.
 */
#include "play/payment/UseTicketPopUp.h"

#include "frame/UiText.h"

#include <algorithm>

UseTicketPopUp::UseTicketPopUp(QQuickItem *parent) : QQuickItem(parent)
{
    setVisible(false);
}

void UseTicketPopUp::componentComplete()
{
    // The QML references are set by now, so hide can reach the parts as well.
    QQuickItem::componentComplete();
    hide();
}

void UseTicketPopUp::SetText()
{
    if (m_Text)
        m_Text->setProperty("text", UiText::Get(QStringLiteral("ticket_pop_up_text")));
}

void UseTicketPopUp::startPopUp()
{
    // Two runs at once would step the same alphas.
    m_running.stopAll();
    m_pictureAlpha = m_outlineAlpha = m_textAlpha = 0;
    Apply();
    SetText();
    setVisible(true);
    m_running.start(Run());
}

void UseTicketPopUp::hide()
{
    m_running.stopAll();
    m_pictureAlpha = m_outlineAlpha = m_textAlpha = 0;
    Apply();
    setVisible(false);
}

Routine<> UseTicketPopUp::Run()
{
    co_await waitSeconds(START_DELAY);
    // Text gains 20 x 0.05 = 1; the outline waits ten frames, then gains 10 x 0.1 = 1.
    for (int frame = 1; frame <= FADE_FRAMES; ++frame) {
        m_textAlpha += 0.05;
        if (frame > 10)
            m_outlineAlpha += 0.1;
        m_pictureAlpha += std::max(0.05 * 1.2, 1.0);
        Apply();
        co_await nextFrame();
    }
    co_await waitSeconds(HOLD_TIME);
    for (int frame = 1; frame <= FADE_FRAMES; ++frame) {
        m_textAlpha -= 0.05;
        if (frame <= 6)
            m_outlineAlpha -= 0.2;
        m_pictureAlpha = std::max(1.0, m_pictureAlpha - 0.05);
        Apply();
        co_await nextFrame();
    }
    hide();
}

void UseTicketPopUp::Apply()
{
    const auto set = [](QQuickItem *item, double alpha) {
        if (item)
            item->setOpacity(std::clamp(alpha, 0.0, 1.0));
    };
    set(m_Picture, m_pictureAlpha);
    set(m_Outline, m_outlineAlpha);
    set(m_Text, m_textAlpha);
}
