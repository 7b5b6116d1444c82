#pragma once
// Staff assistance: the button with its gauge of how much was played here, and the dialog that
// asks for it.
#include "dialogs/DialogBase.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AssistGauge : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double m_GaugeMinValue READ GaugeMinValue WRITE setGaugeMinValue NOTIFY valueChanged)
    Q_PROPERTY(double m_GaugeMaxValue READ GaugeMaxValue WRITE setGaugeMaxValue NOTIFY valueChanged)
    // What the slider shows, 0..1.
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
public:
    using QQuickItem::QQuickItem;
    // Ignored outside 0..1.
    Q_INVOKABLE void SetGaugeValue(double v);
    // Settings outside 0..1 read as 0 (min) and 1 (max).
    double GaugeMinValue() const { return m_min >= 0 && m_min <= 1 ? m_min : 0.0; }
    double GaugeMaxValue() const { return m_max >= 0 && m_max <= 1 ? m_max : 1.0; }
    // A new bound reaches value() at the next SetGaugeValue; the signal lets bindings read the
    // bound itself.
    void setGaugeMinValue(double v) { m_min = v; Q_EMIT valueChanged(); }
    void setGaugeMaxValue(double v) { m_max = v; Q_EMIT valueChanged(); }
    double value() const { return m_value; }
Q_SIGNALS:
    void valueChanged();

private:
    double m_min = 0.0;
    double m_max = 1.0;
    double m_value = 0.0;
};

class AssistButton : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentState READ currentStateValue NOTIFY stateChanged)
    Q_PROPERTY(double assistRatio READ AssistRatio NOTIFY stateChanged)
    // Alpha of the current picture: 1 (full white) but while the highlight runs.
    Q_PROPERTY(double highlightAlpha READ highlightAlpha NOTIFY highlightChanged)
    Q_PROPERTY(AssistGauge *m_AssistGauge MEMBER m_AssistGauge)
public:
    // QML reads these as plain ints through currentState, so the numbers must stay in step with
    // it.
    enum class AssistButtonState { Disable = 0, Wait = 1, NowAssist = 2, ShowGauge = 3, AssistActive = 4 };
    Q_ENUM(AssistButtonState)

    static constexpr double AlphaMin = 0.3;
    static constexpr double AlphaMax = 1.0;
    static constexpr double ActiveColorUpdateCycle = 0.7;
    // Three cycles of 0.7 s, so the wave ends where it began.
    static constexpr double AnimationEndTime = 2.1;
    static constexpr double HighlightDelay = 0.1;
    static constexpr double ActivateDelay = 0.5;

    explicit AssistButton(QQuickItem *parent = nullptr);

    void UpdateAssistButtonState(AssistButtonState state, bool highlightAnimation = false);
    // Percent; ignored below 0. At 100 or more the send button comes 0.5 s later.
    void SetAssistRatio(double ratio);
    // Starts over from the delay if a highlight is already running.
    void StartHighlightAnimation();
    // The highlight alpha `t` seconds after it started.
    static double HighlightAlphaAt(double t);

    AssistButtonState CurrentState() const { return m_CurrentState; }
    int currentStateValue() const { return int(m_CurrentState); }
    double AssistRatio() const { return m_AssistRatio; }
    double highlightAlpha() const { return m_ActiveAlpha; }
    // Still false during the 0.1 s delay before the first step.
    bool IsAnimating() const { return isStartAnimation; }

    // May be empty; a click calls it in AssistActive and in no other state.
    std::function<void()> OnClickSendAssistButton;
    // May be null; the ratio is then kept without a gauge to show it.
    QPointer<AssistGauge> m_AssistGauge;

public Q_SLOTS:
    void onSendClicked();

Q_SIGNALS:
    void stateChanged();
    void highlightChanged();

private:
    Routine<> Highlight();
    Routine<> ActivateLater();
    void SetAlpha(double a);

    AssistButtonState m_CurrentState = AssistButtonState::Disable;
    double m_AssistRatio = 0;
    bool isStartAnimation = false;
    double m_AnimationTime = 0;
    // Starts at full, so a first state change without a highlight sends no highlightChanged.
    double m_ActiveAlpha = AlphaMax;
    RoutineOwner m_highlight;
    RoutineOwner m_delayed;
};

class AssistDialog : public DialogBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString caption READ caption NOTIFY textsChanged)
    Q_PROPERTY(QString description READ description NOTIFY textsChanged)
    // The description as rows with a hanging marker ("●" points, "*" notes under them), so a
    // wrapped line starts under its text, not at the margin.
    Q_PROPERTY(QVariantList descriptionRows READ descriptionRows NOTIFY textsChanged)
    Q_PROPERTY(QString okText READ okText NOTIFY textsChanged)
    Q_PROPERTY(QString cancelText READ cancelText NOTIFY textsChanged)
public:
    using DialogBase::DialogBase;
    // Texts of the language now in use.
    void ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed = {}) override
    {
        Q_EMIT textsChanged();
        DialogBase::ShowDialog(isForceShow, std::move(onDialogClosed));
    }
    using DialogBase::ShowDialog;
    QString caption() const;
    QString description() const;
    QVariantList descriptionRows() const;
    QString okText() const;
    QString cancelText() const;
public Q_SLOTS:
    void onOk() { CloseDialog(true); }
    void onCancel() { CloseDialog(false); }
Q_SIGNALS:
    void textsChanged();
};
