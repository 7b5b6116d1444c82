/*
 * Implements the text setter of the OK dialog and a retry prompt that closes itself as not-OK when
 * its time runs out. ShowDialog resets the clock, OnShown starts the CountDown routine, and each
 * frame lowers m_remaining and refreshes the label. Leaving the app stops nothing by itself; on
 * return the time away is subtracted from the same counter.
 */
#include "dialogs/SimpleDialogs.h"

#include "dialogs/DialogManager.h"
#include "frame/FrameDriver.h"
#include "frame/UiText.h"

#include <QDateTime>
#include <QGuiApplication>

#include <cmath>

void OkDialog::SetText(const QString &text)
{
    if (m_Text)
        m_Text->setProperty("text", text);
}

RetryDialog::RetryDialog(QQuickItem *parent) : DialogBase(parent)
{
    m_CloseDialogWhenBackgroundClicked = false;
    m_CloseDialogWhenPrevButtonClicked = false;
    m_WallClockMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Every state other than active counts as paused, including merely inactive.
        m_stateConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                    [this](Qt::ApplicationState s) { OnApplicationPause(s != Qt::ApplicationActive); });
    }
}

RetryDialog::~RetryDialog()
{
    // Disconnect now, because ~QObject would do it only after members such as m_WallClockMs are
    // destroyed.
    disconnect(m_stateConnection);
}

void RetryDialog::Initialize(bool isShowCountDown)
{
    if (m_Description)
        m_Description->setProperty("text", UiText::Get(QStringLiteral("retry_dialog_description")));
    if (m_RetryButton)
        m_RetryButton->setProperty("text", UiText::Get(QStringLiteral("Retry_dialog_ok")));
    if (m_CancelButton)
        m_CancelButton->setProperty("text", UiText::Get(QStringLiteral("Retry_dialog_cancel")));
    // Affects the label only; the countdown runs and closes the dialog even when it is hidden.
    if (m_CountDown)
        m_CountDown->setVisible(isShowCountDown);
}

void RetryDialog::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    // An earlier countdown still running would subtract each frame's time a second time.
    Routines().stopAll();
    m_remaining = COUNT_DOWN_SECONDS;
    m_pausedAt = -1;
    ShowRemaining();
    DialogBase::ShowDialog(isForceShow, std::move(onDialogClosed));
    DialogManager::Instance()->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
}

void RetryDialog::OnShown()
{
    Routines().start(CountDown());
}

Routine<> RetryDialog::CountDown()
{
    while (IsActive()) {
        co_await nextFrame();
        // Clamped at zero: with 0.01 s left and a 0.016 s frame the label shows 0, and the dialog
        // closes in this same step.
        m_remaining = std::max(0.0, m_remaining - FrameDriver::instance().deltaTime());
        ShowRemaining();
        if (m_remaining <= 0) {
            CloseDialog(false);
            co_return;
        }
    }
}

QString RetryDialog::CountDownText() const
{
    const QString format = UiText::Get(QStringLiteral("retry_dialog_countdown"));
    QString text = format;
    // Rounded down, so 19.98 shows as 19 and the last second reads 0.
    return text.replace(QStringLiteral("{0}"), QString::number(int(std::floor(m_remaining))));
}

void RetryDialog::ShowRemaining()
{
    if (m_CountDown)
        m_CountDown->setProperty("text", CountDownText());
}

void RetryDialog::OnApplicationPause(bool paused)
{
    if (paused) {
        // Keeps the first timestamp when several non-active states follow one another.
        if (m_pausedAt < 0)
            m_pausedAt = m_WallClockMs();
        return;
    }
    if (m_pausedAt >= 0 && IsActive()) {
        const double away = double(m_WallClockMs() - m_pausedAt) / 1000.0;
        // With 12 s left, 5000 ms away leaves 7 s and 30000 ms leaves 0. The inner max ignores a
        // wall clock that was set back.
        m_remaining = std::max(0.0, m_remaining - std::max(0.0, away));
        ShowRemaining();
    }
    m_pausedAt = -1;
}
