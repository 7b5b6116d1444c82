/*
 * Keeps a remaining time and a pending answer for each timed offer. While the dialog is shown,
 * CountDown takes frame time off; while it is paused or the app is away, a clock reading is kept
 * and the difference comes off in one go on return. ShowDialog stores the caller's callback and
 * CloseDialog hands it the answer once, from a tap or from time running out, while Abandon drops
 * it. The remaining time has to be set before showing, as ShowDialog doesn't reset it.
 */
#include "play/payment/ContinueKeepDialogs.h"

#include "dialogs/DialogManager.h"
#include "frame/FrameDriver.h"
#include "frame/UiText.h"
#include "play/payment/PlayClock.h"
#include "text/RichText.h"

#include <QGuiApplication>

#include <cmath>
#include <utility>

namespace {
QString text(const char *key)
{
    return ToQtRichText(UiText::Get(QString::fromLatin1(key)));
}
}

PlayCountdownDialog::PlayCountdownDialog(QQuickItem *parent) : DialogBase(parent)
{
    m_CloseDialogWhenBackgroundClicked = false;
    m_CloseDialogWhenPrevButtonClicked = false;
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Any state but active counts as away, inactive included.
        m_stateConnection = connect(app, &QGuiApplication::applicationStateChanged, this,
                                    [this](Qt::ApplicationState s) { OnApplicationPause(s != Qt::ApplicationActive); });
    }
}

PlayCountdownDialog::~PlayCountdownDialog()
{
    // QObject would cut the connection only after this class's members are gone.
    disconnect(m_stateConnection);
}

void PlayCountdownDialog::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    Routines().stopAll();
    m_OnCloseAction = std::move(onDialogClosed);
    m_appPausedAt = -1;
    RefreshTexts();
    if (DoPauseDialog) {
        PauseDialog();
        return;
    }
    // Shown from here on: the frames count.
    pauseTime = -1;
    m_IsPauseDialog = false;
    // Called without the callback: it stays here, so a pause can close the view without answering.
    DialogBase::ShowDialog(isForceShow);
    if (!isVisible())
        m_OnCloseAction = {}; // dropped by a running transition: nobody will answer
}

void PlayCountdownDialog::CloseDialog(bool isOkSelect)
{
    if (!m_OnCloseAction)
        return; // answered already (a second tap, or the countdown beat it)
    // Hidden with 5 s left, a close only pauses; at 0 s it answers even when hidden.
    if (!IsViewVisible() && m_RemingingTime > 0) {
        PauseDialog();
        return;
    }
    Routines().stopAll();
    m_IsPauseDialog = false;
    DoPauseDialog = false;
    // Taken out before the calls below, so that a close from inside them finds nothing to answer.
    // The callback runs last because it may show the dialog again.
    auto answer = std::exchange(m_OnCloseAction, {});
    DialogBase::CloseDialog(isOkSelect);
    answer(isOkSelect);
}

void PlayCountdownDialog::PauseDialog()
{
    Routines().stopAll();
    m_IsPauseDialog = true;
    DoPauseDialog = false;
    pauseTime = PlayClock::NowMs();
    m_appPausedAt = -1;
    if (isVisible())
        DialogBase::CloseDialog(false); // on screen only: the caller's answer is still open
}

void PlayCountdownDialog::Abandon()
{
    Routines().stopAll();
    m_OnCloseAction = {};
    m_IsPauseDialog = false;
    DoPauseDialog = false;
    pauseTime = -1;
    m_appPausedAt = -1;
    // A view left hidden would make the next close pause instead of answer.
    if (m_ViewObject)
        m_ViewObject->setVisible(true);
    if (isVisible())
        DialogBase::CloseDialog(false);
}

void PlayCountdownDialog::ResumeDialog()
{
    if (!m_OnCloseAction)
        return;
    const bool wasPaused = m_IsPauseDialog;
    m_IsPauseDialog = false;
    DoPauseDialog = false;
    // With 20 s left, 5 s paused leaves 15 s; 25 s paused leaves 0 and counts as a refusal.
    ConsumePausedTime();
    if (m_RemingingTime <= 0) {
        IsVisibleView(true);
        CloseDialog(false);
        return;
    }
    RefreshTexts();
    IsVisibleView(true);
    if (wasPaused || !isVisible())
        DialogBase::ShowDialog(true);
}

void PlayCountdownDialog::IsVisibleView(bool visible)
{
    if (m_ViewObject)
        m_ViewObject->setVisible(visible);
    // Hiding always drops the guard, but showing raises it only for an active dialog, so a paused
    // one doesn't block clicks.
    if (IsActive() || !visible)
        DialogManager::Instance()->SetVisibleClickGuard(visible);
}

void PlayCountdownDialog::OnApplicationPause(bool paused)
{
    // A paused dialog is already timed from pauseTime; counting here as well would take the time
    // off twice.
    if (m_IsPauseDialog || !m_OnCloseAction)
        return;
    if (paused) {
        // Going inactive and then suspended reports twice; the first reading stands.
        if (m_appPausedAt < 0)
            m_appPausedAt = PlayClock::NowMs();
        return;
    }
    if (m_appPausedAt < 0)
        return;
    const double away = double(PlayClock::NowMs() - m_appPausedAt) / 1000.0;
    m_appPausedAt = -1;
    // A clock set back gives a negative time away, which must not add seconds.
    m_RemingingTime = std::max(0.0, m_RemingingTime - std::max(0.0, away));
    RefreshTexts();
    if (m_RemingingTime <= 0) {
        IsVisibleView(true);
        CloseDialog(false);
    }
}

void PlayCountdownDialog::OnShown()
{
    Routines().start(CountDown());
}

Routine<> PlayCountdownDialog::CountDown()
{
    while (IsActive() && m_OnCloseAction) {
        co_await nextFrame();
        if (m_appPausedAt >= 0)
            continue; // frozen; the time away comes off on resume
        m_RemingingTime = std::max(0.0, m_RemingingTime - FrameDriver::instance().deltaTime());
        RefreshTexts();
        if (m_RemingingTime <= 0) {
            CloseDialog(false);
            co_return;
        }
    }
}

void PlayCountdownDialog::ConsumePausedTime()
{
    if (pauseTime < 0)
        return;
    const double away = double(PlayClock::NowMs() - pauseTime) / 1000.0;
    // Cleared so that a second call takes nothing off.
    pauseTime = -1;
    m_RemingingTime = std::max(0.0, m_RemingingTime - std::max(0.0, away));
}

void PlayCountdownDialog::SetTexts(const Texts &texts)
{
    // The countdown comes here each frame, but QML is told only when a text differs, as when the
    // whole second changes.
    if (texts == m_texts)
        return;
    m_texts = texts;
    Q_EMIT textsChanged();
}

QString PlayCountdownDialog::WholeSeconds() const
{
    // 19.9 shows 19, and the last second shows 0.
    return QString::number(int(std::floor(m_RemingingTime)));
}

void ContinueDialog::RefreshTexts()
{
    Texts t;
    t.description = ToQtRichText(UiText::Get(QStringLiteral("m_dialog_continue")).replace(QStringLiteral("{0}"), WholeSeconds()));
    t.okText = text("ok");
    t.cancelText = text("cancel");
    SetTexts(t);
}

void BoothKeepDialog::ModeChangeDialog(double dialogShowTime, bool isKeep, const QString &playPoint)
{
    m_IsKeepDialog = isKeep;
    m_PlayPoint = playPoint;
    if (dialogShowTime != -1)
        m_RemingingTime = dialogShowTime;
    RefreshTexts();
}

// The time has to come off before the base's ShowDialog, which sets pauseTime anew. With 30 s at
// the press and 8 s since, 22 s are left.
void BoothKeepDialog::ShowDialog(bool isForceShow, std::function<void(bool)> onDialogClosed)
{
    // The keep window runs from the press of the offer's button, and on through every pause.
    if (m_IsKeepDialog)
        ConsumePausedTime();
    PlayCountdownDialog::ShowDialog(isForceShow, std::move(onDialogClosed));
}

void BoothKeepDialog::onOk()
{
    // A second tap must not move the start of the keep window.
    if (!IsWaitingForAnswer())
        return;
    pauseTime = PlayClock::NowMs();
    CloseDialog(true);
}

void BoothKeepDialog::RefreshTexts()
{
    Texts t;
    t.caption = text("booth_keep_dialog_caption");
    if (m_IsKeepDialog) {
        t.title = text("booth_keep_after_dialog_description_title");
        // The price is the play's points and unit; the markup pass escapes it like any text.
        t.description = ToQtRichText(UiText::Get(QStringLiteral("booth_keep_after_dialog_description"))
                                         .replace(QStringLiteral("{0}"), m_PlayPoint));
        t.notice = text("booth_keep_after_dialog_description_message");
        t.okText = text("booth_keep_dialog_ok");
    } else {
        t.title = text("booth_keep_after_dialog_description_confirm_title");
        t.description = text("booth_keep_after_dialog_description_confirm");
        t.notice = text("booth_keep_after_dialog_description_confirm_message");
        t.okText = text("booth_keep_dialog_confirm_ok");
    }
    t.timerLeft = text("booth_keep_after_dialog_description_timer_left");
    t.timerText = UiText::Get(QStringLiteral("booth_keep_after_dialog_description_timer")).replace(QStringLiteral("{0}"), WholeSeconds());
    t.timerSeconds = text("booth_keep_after_dialog_description_timer_seconds");
    t.cancelText = text("Booth_keep_dialog_cancel");
    SetTexts(t);
}
