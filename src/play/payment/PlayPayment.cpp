/*
 * Decides how a play is paid for and what follows a lost one. PressPlay starts a new play by
 * ticket or points; after a loss OnPlayLost either ends the run or asks the server whether the
 * player can pay, which leads to the continue dialog or to the offer to keep the booth. A granted
 * keep runs KeepWindow, where the player buys points until they suffice or the time is up.
 * Messages leave through m_wire, and a lost run that is given up ends in EndLostRun. The flags
 * m_IsKeep and m_IsKeepConfirm decide which message and which dialog apply.
 */
#include "play/payment/PlayPayment.h"

#include "account/TokenCheck.h"
#include "api/NetworkManager.h"
#include "dialogs/DialogManager.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "play/GameSocket.h"
#include "play/payment/Assist.h"
#include "play/payment/ContinueKeepDialogs.h"
#include "play/payment/PlayPaymentDialog.h"
#include "play/payment/UseTicketPopUp.h"

#include <QJsonValue>

#include <memory>
#include <optional>

namespace {
constexpr double ASSIST_DELAY = 0.5;

// Takes a JSON number or a number written as text, so 37.5 and "37.5" give the same; a missing or
// unreadable value gives 0.
double lenientNumber(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    bool ok = false;
    const double d = v.toVariant().toString().toDouble(&ok);
    return ok ? d : 0.0;
}
}

// Wraps the socket's sends as callables. Without a socket they stay empty, which is why callers
// test each one before the call. The lambdas keep the plain pointer, so the socket must outlive
// their use.
PlayPayment::Wire PlayPayment::Wire::Of(GameSocket *socket)
{
    Wire w;
    if (!socket)
        return w;
    w.reserve = [socket](const QList<int> &t) { socket->GameReserve(t); };
    w.continuePlay = [socket](const QList<int> &t) { socket->GameContinue(t); };
    w.keepReserve = [socket](const QList<int> &t) { socket->GameKeepReserve(t); };
    w.continueCancel = [socket] { socket->ContinueCancel(); };
    w.keep = [socket] { socket->Keep(); };
    w.keepCancel = [socket] { socket->KeepCancel(); };
    w.assist = [socket] { socket->GameAssist(); };
    w.askAssistRatio = [socket] { socket->EmitAssistRatio(); };
    return w;
}

PlayPayment::PlayPayment(QObject *parent) : QObject(parent) {}

PlayPayment::~PlayPayment()
{
    Stop();
}

void PlayPayment::Setup(GameSocket *socket, const BoothResultData &booth, int boothId, int userId, int prizeId)
{
    // The routines and dialogs of the previous booth end before its ids and flags are replaced, or
    // they would go on with the new booth's data.
    Stop();
    m_wire = Wire::Of(socket);
    m_booth = booth;
    m_boothId = boothId;
    m_userId = userId;
    m_prizeId = prizeId;
    const QStringList payments = booth.play_payments;
    m_isEnablePoint = payments.contains(QStringLiteral("point"));
    m_isEnableTicket = payments.contains(QStringLiteral("ticket"));
    m_LimitCount = m_RemainingCount = booth.continue_limit;
    m_IsAssistBooth = booth.is_assist_booth;
    m_IsAssistUser = booth.is_assist_user;
    m_isUseTicket = isForceTicketUse = m_IsReserve = m_IsPlay = m_IsKeep = m_IsKeepConfirm = false;
    SetAssistButton(m_assist);
    if (m_popUp)
        m_popUp->hide();
}

void PlayPayment::Install(GameSocket &socket)
{
    socket.OnBoothKeep = [this](bool ok) { OnBoothKeep(ok); };
    socket.OnContinueTimeEvent = [this](float ms) { OnContinueTime(ms); };
    socket.OnBoothKeepTimeEvent = [this](float ms) { OnBoothKeepTime(ms); };
    socket.OnAssistRatioEvent = [this](const QJsonObject &o) { OnAssistRatio(o); };
    socket.OnGameAssist = [this](bool ok) { OnGameAssist(ok); };
}

void PlayPayment::SetAssistButton(AssistButton *button)
{
    m_assist = button;
    if (!m_assist)
        return;
    m_assist->setVisible(m_IsAssistBooth);
    m_assist->UpdateAssistButtonState(m_IsAssistUser ? AssistButton::AssistButtonState::NowAssist
                                                     : AssistButton::AssistButtonState::Wait);
    m_assist->OnClickSendAssistButton = [this] { m_assistRoutines.start(AskAssist()); };
}

void PlayPayment::SetTicketPopUp(UseTicketPopUp *popUp)
{
    m_popUp = popUp;
    if (m_popUp)
        m_popUp->hide();
}

// Ends everything in progress silently: the routines go first, then the dialogs drop their
// callbacks without an answer, so no cancel message is sent.
void PlayPayment::Stop()
{
    m_routines.stopAll();
    m_keepRoutine.stopAll();
    m_assistRoutines.stopAll();
    if (m_continueDialog)
        m_continueDialog->Abandon();
    if (m_keepDialog)
        m_keepDialog->Abandon();
}

void PlayPayment::ApplyAssistRestState(bool force)
{
    if (!m_IsAssistBooth || !m_assist)
        return;
    const auto rest = m_IsAssistUser ? AssistButton::AssistButtonState::NowAssist : AssistButton::AssistButtonState::Wait;
    if (force || m_assist->CurrentState() != rest)
        m_assist->UpdateAssistButtonState(rest);
}

ContinueDialog *PlayPayment::openContinueDialog()
{
    m_continueDialog = continueDialog();
    return m_continueDialog;
}

BoothKeepDialog *PlayPayment::openKeepDialog()
{
    m_keepDialog = keepDialog();
    return m_keepDialog;
}

QString PlayPayment::PriceText() const
{
    return QString::number(m_booth.play_point) + UiText::Get(QStringLiteral("icp"));
}

ContinueDialog *PlayPayment::continueDialog()
{
    return DialogManager::Instance()->GetOrCreateDialog<ContinueDialog>();
}

BoothKeepDialog *PlayPayment::keepDialog()
{
    return DialogManager::Instance()->GetOrCreateDialog<BoothKeepDialog>();
}

// Returns false when a start is still being checked or the booth takes neither tickets nor points.
// Tickets need the server's answer first, while a booth with points alone reserves at once with an
// empty ticket list.
bool PlayPayment::PressPlay()
{
    if (m_newPlayCheck.running())
        return false; // one start at a time
    if (m_isEnableTicket) {
        m_newPlayCheck = m_routines.start(DoCheckPlayPayment(false));
        return true;
    }
    if (m_isEnablePoint) {
        m_IsReserve = true;
        if (m_wire.reserve)
            m_wire.reserve({});
        return true;
    }
    return false;
}

void PlayPayment::OnPlayBegins()
{
    m_IsPlay = true;
    m_IsReserve = false;
    m_IsKeep = false;
    // A limit of 0 means no limit. With a limit of 3, the starts after Setup leave 2, 1 and 0, and
    // a loss at 0 ends the run. A start at 0, possible after a win, refills the count to 3.
    if (m_LimitCount > 0)
        m_RemainingCount = m_RemainingCount <= 0 ? m_LimitCount : m_RemainingCount - 1;
    if (m_IsAssistBooth && m_wire.askAssistRatio)
        m_wire.askAssistRatio();
    if (m_isUseTicket && m_popUp)
        m_popUp->startPopUp();
}

void PlayPayment::OnPlayWon()
{
    m_IsPlay = false;
    m_isUseTicket = false;
    if (m_IsAssistBooth) {
        m_IsAssistUser = false;
        if (m_assist)
            m_assist->UpdateAssistButtonState(AssistButton::AssistButtonState::Wait);
    }
}

// True means an offer to go on is being prepared; false means the run is over and OnLostRunOver,
// if set, has already been called.
bool PlayPayment::OnPlayLost()
{
    m_isUseTicket = false;
    if (m_LimitCount <= 0 || m_RemainingCount != 0) {
        m_routines.start(DoCheckBoothKeep());
        return true;
    }
    EndLostRun(RunEnd::ContinueCancel);
    return false;
}

void PlayPayment::EndLostRun(RunEnd how, bool keepAssistState)
{
    m_IsPlay = false;
    m_IsKeep = false;
    m_IsKeepConfirm = false;
    const auto &send = how == RunEnd::KeepCancel ? m_wire.keepCancel : m_wire.continueCancel;
    if (send)
        send();
    m_RemainingCount = m_LimitCount;
    if (OnLostRunOver)
        OnLostRunOver(keepAssistState);
}

// With play_method 1 the points alone decide. Otherwise tickets will do as well, and if the points
// fall short but the tickets suffice, isForceTicketUse is set as a side effect: the next continue
// then uses a ticket without asking.
bool PlayPayment::CanPay(const CheckPlayPointTicketResult &r)
{
    if (r.play_method == 1)
        return r.is_enough_point;
    if (!r.is_enough_point && r.is_enough_ticket)
        isForceTicketUse = true;
    return r.is_enough_point || r.is_enough_ticket;
}

void PlayPayment::SendStart(bool isContinue, const QList<int> &tickets)
{
    if (!isContinue) {
        m_IsReserve = true;
        if (m_wire.reserve)
            m_wire.reserve(tickets);
        if (OnReserveSent)
            OnReserveSent();
        return;
    }
    // A kept booth is started with its own message, and the keep ends with it; an ordinary
    // continue leaves the flags alone.
    if (m_IsKeep) {
        m_IsKeep = false;
        m_IsKeepConfirm = false;
        if (m_wire.keepReserve)
            m_wire.keepReserve(tickets);
    } else if (m_wire.continuePlay) {
        m_wire.continuePlay(tickets);
    }
}

// Asks the server what the player can pay with, then starts the play or lets them choose. A
// primary or forced ticket goes first, an empty ticket list means points, and otherwise
// PlayPaymentDialog decides.
Routine<> PlayPayment::DoCheckPlayPayment(bool isContinue)
{
    // The callbacks are handed to a dialog and may outlive this object, so they test self first.
    const QPointer<PlayPayment> self = this;
    const auto cancel = [self, isContinue] {
        if (!self)
            return;
        if (!isContinue) {
            if (self->OnNewPlayCancelled)
                self->OnNewPlayCancelled();
            return;
        }
        // Refusing the play on a kept booth gives the booth up; a continue ends its window.
        self->EndLostRun(self->m_IsKeep ? RunEnd::KeepCancel : RunEnd::ContinueCancel);
    };
    const ApiReply<CheckPlayPaymentResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::CheckPlayPayment());
    if (!reply.record || !reply.record->result) {
        cancel();
        co_return;
    }
    const CheckPlayPaymentResult answer = *reply.record;
    // Only the first ticket is ever sent.
    QList<int> ticketIds;
    if (!answer.listData.isEmpty())
        ticketIds.append(answer.listData.first().id);
    const auto pointAction = [self, isContinue] {
        if (!self)
            return;
        self->m_isUseTicket = false;
        self->SendStart(isContinue, {});
    };
    const auto ticketAction = [self, isContinue, ticketIds] {
        if (!self)
            return;
        self->m_isUseTicket = !ticketIds.isEmpty();
        self->SendStart(isContinue, ticketIds);
    };
    if (answer.ticketPrimary || (isContinue && isForceTicketUse)) {
        isForceTicketUse = false;
        ticketAction();
        co_return;
    }
    if (answer.listData.isEmpty()) {
        pointAction();
        co_return;
    }
    PlayPaymentDialog *dialog = DialogManager::Instance()->GetOrCreateDialog<PlayPaymentDialog>();
    if (!dialog) {
        cancel();
        co_return;
    }
    // A new play is given no countdown; a continue gets the seconds left from the dialog before
    // it.
    std::optional<double> countDown;
    if (isContinue)
        countDown = m_dialogReminingTime;
    dialog->Initialize(answer, !isContinue, countDown);
    dialog->SetButtonAction(pointAction, ticketAction);
    const QPointer<DialogBase> shown = dialog;
    const bool accepted = co_await DialogBase::ShowAndWait(shown, true);
    // An accepted choice has its work done by the two actions, so a refusal is all that is left to
    // handle.
    if (!accepted)
        cancel();
}

// Runs after a loss. If the player can pay, it offers another play; if not, it offers to hold the
// booth while points are bought. Refusing either one ends the run with ContinueCancel, as nothing
// is kept yet.
Routine<> PlayPayment::DoCheckBoothKeep()
{
    const ApiReply<CheckPlayPointTicketResult> reply =
        co_await NetworkManager::Instance()->Run(ApiCalls::PlaysCheckPlayPointTicket(m_boothId, m_userId, m_prizeId));
    if (!reply.record || !reply.record->result) {
        EndLostRun(RunEnd::ContinueCancel, true);
        co_return;
    }
    DialogManager *dm = DialogManager::Instance();
    // With the store window open and a dialog visible, the offer opens paused; otherwise it opens
    // with its view shown or hidden to match the store window.
    const bool pausedUnderStore = m_IsStoreWindowOpen && dm->VisibleDialog();
    if (CanPay(*reply.record)) {
        m_IsKeepConfirm = false;
        const QPointer<ContinueDialog> dialog = openContinueDialog();
        if (!dialog) {
            EndLostRun(RunEnd::ContinueCancel);
            co_return;
        }
        dialog->setContinueTime(m_continueTime);
        dialog->DoPauseDialog = pausedUnderStore;
        if (!pausedUnderStore)
            dialog->IsVisibleView(!m_IsStoreWindowOpen);
        const QPointer<DialogBase> shown = dialog.data();
        const bool accepted = co_await DialogBase::ShowAndWait(shown, true);
        if (!accepted) {
            EndLostRun(RunEnd::ContinueCancel);
            co_return;
        }
        m_IsPlay = true;
        if (OnContinueAccepted)
            OnContinueAccepted();
        if (m_isEnableTicket) {
            // The dialog may be gone after the wait; the choice then gets 0 seconds.
            m_dialogReminingTime = dialog ? dialog->getReminingTime() : 0.0;
            co_await DoCheckPlayPayment(true);
        } else if (m_isEnablePoint && m_wire.continuePlay) {
            m_wire.continuePlay({});
        }
        co_return;
    }
    // Set before the dialog opens, so that OnStoreWindowClosed picks the keep dialog though
    // m_IsKeep is still false.
    m_IsKeepConfirm = true;
    BoothKeepDialog *const dialog = openKeepDialog();
    if (!dialog) {
        EndLostRun(RunEnd::ContinueCancel);
        co_return;
    }
    dialog->ModeChangeDialog(m_continueTime, false, PriceText());
    dialog->DoPauseDialog = pausedUnderStore;
    if (!pausedUnderStore)
        dialog->IsVisibleView(!m_IsStoreWindowOpen);
    const QPointer<DialogBase> shown = dialog;
    const bool accepted = co_await DialogBase::ShowAndWait(shown, true);
    if (!accepted) {
        EndLostRun(RunEnd::ContinueCancel);
        co_return;
    }
    if (m_wire.keep)
        m_wire.keep(); // the answer comes as OnBoothKeep
}

void PlayPayment::OnBoothKeep(bool granted)
{
    if (!granted) {
        EndLostRun(RunEnd::ContinueCancel);
        return;
    }
    m_IsKeep = true;
    m_IsKeepConfirm = false;
    if (OnKeepGranted)
        OnKeepGranted();
    m_keepRoutine.stopAll();
    m_keepRoutine.start(KeepWindow());
}

// Shows the busy indicator, checks the token, then opens the charge dialog. If that closes without
// going on to buy and the booth is still kept, the keep dialog resumes; with no OpenKeepCharge set
// this happens right after the token check.
void PlayPayment::OpenChargeForKeep()
{
    const QPointer<PlayPayment> self = this;
    const auto open = [self] {
        if (!self)
            return;
        if (IBusyIndicator *indicator = SceneManager::Instance()->Indicator())
            indicator->Hide();
        const auto closed = [self](bool wentOnToBuy) {
            if (self && !wentOnToBuy && self->m_IsKeep)
                keepDialog()->ResumeDialog();
        };
        if (self->OpenKeepCharge)
            self->OpenKeepCharge(closed);
        else
            closed(false);
    };
    if (IBusyIndicator *indicator = SceneManager::Instance()->Indicator())
        indicator->Show();
    if (CheckToken)
        CheckToken(open);
    else
        TokenCheck::Instance()->CheckTokenBeforeAction(open);
}

// Holds the booth while points are bought. Each round opens the charge dialog over the paused keep
// dialog, waits for an answer, and checks the points again; the loop ends with a play, a refusal,
// a failed check or the loss of the dialog.
Routine<> PlayPayment::KeepWindow()
{
    const QPointer<BoothKeepDialog> dialog = openKeepDialog();
    if (!dialog) {
        EndLostRun(RunEnd::KeepCancel);
        co_return;
    }
    // Set once, before the loop: a further round goes on with the time left instead of a full
    // window.
    dialog->ModeChangeDialog(m_boothKeepTime, true, PriceText());
    while (true) {
        auto answer = std::make_shared<std::optional<bool>>();
        dialog->DoPauseDialog = true;
        dialog->ShowDialog(true, [answer](bool ok) { *answer = ok; });
        // Comes after ShowDialog, since the charge dialog's closing may resume the keep dialog,
        // which has to be waiting by then.
        OpenChargeForKeep();
        // A destroyed dialog ends the wait as well, and the missing answer then counts as a
        // refusal.
        const auto answered = [answer, dialog] { return answer->has_value() || !dialog; };
        co_await waitUntil(answered);
        if (!answer->value_or(false)) {
            EndLostRun(RunEnd::KeepCancel);
            co_return;
        }
        // "The points were bought": check that they are enough now.
        const ApiReply<CheckPlayPointTicketResult> reply =
            co_await NetworkManager::Instance()->Run(ApiCalls::PlaysCheckPlayPointTicket(m_boothId, m_userId, m_prizeId));
        if (!reply.record || !reply.record->result) {
            EndLostRun(RunEnd::KeepCancel, true);
            co_return;
        }
        if (CanPay(*reply.record)) {
            m_IsPlay = true;
            if (OnContinueAccepted)
                OnContinueAccepted();
            if (m_isEnableTicket) {
                // The choice gets what is left of the keep window: the booth is held that long.
                m_dialogReminingTime = 0.0;
                if (dialog) {
                    // Has to come before the time is read: with 60 s left at the OK press and 5 s
                    // spent on the check, the choice gets 55 s, not 60.
                    dialog->ConsumeTimeSinceOk();
                    m_dialogReminingTime = dialog->getReminingTime();
                }
                co_await DoCheckPlayPayment(true);
            } else if (m_isEnablePoint) {
                m_IsKeep = false;
                m_IsKeepConfirm = false;
                if (m_wire.keepReserve)
                    m_wire.keepReserve({});
            }
            co_return;
        }
        // Still not enough: back to the charge dialog, the window running on.
        m_IsKeepConfirm = false;
        if (!dialog)
            co_return;
        dialog->IsVisibleView(false);
    }
}

void PlayPayment::OnAssistRatio(const QJsonObject &data)
{
    if (!m_assist)
        return;
    const double ratio = lenientNumber(data.value(QStringLiteral("assist_ratio")).toObject().value(QStringLiteral("ratio")));
    if (!m_IsAssistUser) {
        // Once the button can be clicked, later ratios don't turn it back into a gauge.
        if (m_assist->CurrentState() != AssistButton::AssistButtonState::AssistActive) {
            m_assist->UpdateAssistButtonState(AssistButton::AssistButtonState::ShowGauge);
            m_assist->SetAssistRatio(ratio);
        }
    } else if (m_assist->CurrentState() != AssistButton::AssistButtonState::NowAssist) {
        m_assist->UpdateAssistButtonState(AssistButton::AssistButtonState::NowAssist);
    }
}

Routine<> PlayPayment::AskAssist()
{
    AssistDialog *dialog = DialogManager::Instance()->GetOrCreateDialog<AssistDialog>();
    if (!dialog)
        co_return;
    const QPointer<DialogBase> shown = dialog;
    const bool ok = co_await DialogBase::ShowAndWait(shown, true);
    if (!ok)
        co_return;
    if (m_wire.assist)
        m_wire.assist();
    if (m_assist)
        m_assist->UpdateAssistButtonState(AssistButton::AssistButtonState::Wait);
}

void PlayPayment::OnGameAssist(bool result)
{
    m_IsAssistUser = result;
    if (!result) {
        if (m_assist)
            m_assist->UpdateAssistButtonState(AssistButton::AssistButtonState::Wait);
        return;
    }
    m_assistRoutines.start(AssistLater(result));
}

Routine<> PlayPayment::AssistLater(bool result)
{
    co_await waitSeconds(ASSIST_DELAY);
    if (result && m_assist)
        m_assist->UpdateAssistButtonState(AssistButton::AssistButtonState::NowAssist, true);
}

void PlayPayment::OnStoreWindowVisible()
{
    m_IsStoreWindowOpen = true;
    ContinueDialog *dialog = continueDialog();
    if (dialog && dialog->IsActive())
        dialog->IsVisibleView(false);
}

void PlayPayment::OnStoreWindowClosed()
{
    m_IsStoreWindowOpen = false;
    // A booth kept or on offer has its countdown in the keep dialog; otherwise the continue dialog
    // is the one to bring back.
    PlayCountdownDialog *dialog = m_IsKeep || m_IsKeepConfirm ? static_cast<PlayCountdownDialog *>(keepDialog())
                                                              : static_cast<PlayCountdownDialog *>(continueDialog());
    // A dialog with no caller waiting is left as it is, since its answer would reach nobody.
    if (!dialog || !dialog->IsWaitingForAnswer())
        return;
    dialog->IsVisibleView(true);
    dialog->ResumeDialog();
}
