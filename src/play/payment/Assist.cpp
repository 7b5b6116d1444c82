/*
 * Shows how close the player is to staff help and lets them ask for it. SetAssistRatio passes a
 * percentage to the gauge and, from 100 up, starts a short wait after which
 * UpdateAssistButtonState makes the button clickable and starts its pulse. A click in that state
 * goes out through OnClickSendAssistButton. The dialog part turns UI texts into rich text, with
 * the description also cut into rows.
 */
#include "play/payment/Assist.h"

#include <QRegularExpression>
#include <QVariantMap>

#include "frame/FrameDriver.h"
#include "frame/UiText.h"
#include "text/RichText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void AssistGauge::SetGaugeValue(double v)
{
    // Written as a negated range so that NaN is refused too.
    if (!(v >= 0.0 && v <= 1.0))
        return;
    const double lo = GaugeMinValue();
    const double hi = GaugeMaxValue();
    // Scales v into the part of the slider in use: with limits 0.2 and 0.8, 0.25 becomes 0.2 + 0.6
    // * 0.25 = 0.35. Limits that are equal or reversed leave v unscaled.
    m_value = hi - lo <= 0 ? v : lo + (hi - lo) * v;
    Q_EMIT valueChanged();
}

AssistButton::AssistButton(QQuickItem *parent) : QQuickItem(parent) {}

void AssistButton::UpdateAssistButtonState(AssistButtonState state, bool highlightAnimation)
{
    const AssistButtonState before = m_CurrentState;
    if (state == AssistButtonState::Wait) {
        m_AssistRatio = 0;
        if (m_AssistGauge)
            m_AssistGauge->SetGaugeValue(0);
    }
    m_CurrentState = state;
    // The new current picture starts full white; a running highlight belongs to the old one.
    m_highlight.stopAll();
    isStartAnimation = false;
    SetAlpha(AlphaMax);
    // Setting the same state again starts no new pulse.
    if ((state == AssistButtonState::NowAssist || state == AssistButtonState::AssistActive) && before != state
        && highlightAnimation)
        StartHighlightAnimation();
    Q_EMIT stateChanged();
}

void AssistButton::SetAssistRatio(double ratio)
{
    if (ratio < 0)
        return;
    m_AssistRatio = ratio;
    if (m_AssistGauge)
        m_AssistGauge->SetGaugeValue(std::min(1.0, ratio / 100.0));
    Q_EMIT stateChanged();
    if (ratio >= 100)
        m_delayed.start(ActivateLater());
}

Routine<> AssistButton::ActivateLater()
{
    co_await waitSeconds(ActivateDelay);
    UpdateAssistButtonState(AssistButtonState::AssistActive, true);
}

void AssistButton::StartHighlightAnimation()
{
    m_highlight.stopAll();
    m_highlight.start(Highlight());
}

// Starts each 0.7 s cycle at 0.65, dips to 0.3 in the middle and returns: at t = 0 the cosine is
// 0, so c = 0 and 0.3 + 0.7 / 2 = 0.65; at t = 0.35 it is 1, so c = 1 and the result is AlphaMin.
double AssistButton::HighlightAlphaAt(double t)
{
    const double c = std::pow(std::cos((2 * std::numbers::pi * t / ActiveColorUpdateCycle - std::numbers::pi) / 2), 4);
    return AlphaMin + (AlphaMax - AlphaMin) * (1 - c) / 2;
}

Routine<> AssistButton::Highlight()
{
    co_await waitSeconds(HighlightDelay);
    isStartAnimation = true;
    m_AnimationTime = 0;
    SetAlpha(HighlightAlphaAt(0));
    // 2.1 s hold three full cycles; the frame that passes the end sets full white instead of
    // another sample.
    while (m_AnimationTime < AnimationEndTime) {
        co_await nextFrame();
        m_AnimationTime += FrameDriver::instance().deltaTime();
        SetAlpha(m_AnimationTime < AnimationEndTime ? HighlightAlphaAt(m_AnimationTime) : AlphaMax);
    }
    isStartAnimation = false;
    SetAlpha(AlphaMax);
}

void AssistButton::SetAlpha(double a)
{
    if (a == m_ActiveAlpha)
        return;
    m_ActiveAlpha = a;
    Q_EMIT highlightChanged();
}

void AssistButton::onSendClicked()
{
    if (m_CurrentState == AssistButtonState::AssistActive && OnClickSendAssistButton)
        OnClickSendAssistButton();
}

QString AssistDialog::caption() const { return ToQtRichText(UiText::Get(QStringLiteral("assist_dialog_caption"))); }
QString AssistDialog::description() const { return ToQtRichText(UiText::Get(QStringLiteral("assist_dialog_description"))); }

QVariantList AssistDialog::descriptionRows() const
{
    QVariantList rows;
    const QStringList lines = UiText::Get(QStringLiteral("assist_dialog_description")).split(QRegularExpression(QStringLiteral("\\r?\\n")));
    for (const QString &line : lines) {
        const QString t = line.trimmed();
        QVariantMap row;
        int level = 0;
        QString marker;
        QString text = t;
        for (const QString &m : {QStringLiteral("●"), QStringLiteral("・")})
            if (t.startsWith(m)) {
                marker = m;
                text = t.mid(m.size()).trimmed();
            }
        // A note such as "* Text" gets level 1 and its marker cut off; a line without a marker,
        // even a blank one, still becomes a row at level 0.
        for (const QString &m : {QStringLiteral("*"), QStringLiteral("※")})
            if (t.startsWith(m)) {
                marker = m;
                level = 1;
                text = t.mid(m.size()).trimmed();
            }
        row[QStringLiteral("marker")] = marker;
        row[QStringLiteral("level")] = level;
        row[QStringLiteral("text")] = ToQtRichText(text);
        rows.append(row);
    }
    return rows;
}
QString AssistDialog::okText() const { return ToQtRichText(UiText::Get(QStringLiteral("assist_dialog_ok"))); }
QString AssistDialog::cancelText() const { return ToQtRichText(UiText::Get(QStringLiteral("assist_dialog_cancel"))); }
