/*
 * Runs the checks before a purchase as one coroutine: ask the server whether an age is registered,
 * have the user enter and store a birth date if not, then ask about the payment limit for the
 * product. A missing reply, a cancelled dialog or a reached limit ends it without calling
 * `afterVerifyAction`; only the last step calls it. The routine belongs to an owner kept by the
 * current App, so a new request first stops the one before. The busy indicator is taken down
 * before a dialog or the callback takes over.
 */
#include "purchase/AgeVerification.h"

#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/App.h"
#include "frame/NavigationHooks.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "purchase/RegisterAgeDialog.h"
#include "text/RichText.h"

#include <QColor>

namespace {
// The current application's checks (frame/App); they go with it.
struct Checks {
    RoutineOwner owner;
};
RoutineOwner &checks()
{
    return App::current()->get<Checks>().owner;
}

void showIndicator()
{
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Show();
}

void hideIndicator()
{
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Hide();
}

void showLimitDialog(int paymentAmount)
{
    DialogManager *dm = DialogManager::Instance();
    auto *dialog = dm->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("LimitPaymentDialog"));
    if (!dialog)
        return;
    // The amount goes in as plain digits: 5000 turns "{0}" into "5000", with no grouping.
    const QString body = UiText::Get(QStringLiteral("over_limit_payment_text")).replace(QStringLiteral("{0}"), QString::number(paymentAmount));
    dialog->Initialize(UiText::Get(QStringLiteral("over_limit_payment_dialog_caption")), ToQtRichText(body),
                       MultiButtonDialogElement::Create(UiText::Get(QStringLiteral("dialog_close")), Qt::black), true);
    dm->SetScreenMatchMode(CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    dialog->ShowDialog(true);
}
}

void AgeVerification::VerifyAgeBeforePurchase(const QString &productId, std::function<void(bool)> afterVerifyAction)
{
    checks().stopAll();
    checks().start(DoVerifyAgeBeforePurchase(productId, std::move(afterVerifyAction)));
}

bool AgeVerification::IsRunning()
{
    return checks().runningCount() > 0;
}

void AgeVerification::Stop()
{
    // A stopped routine never reaches its own hideIndicator, so it is done here, and before
    // stopAll, while the count still shows that a check was running.
    if (IsRunning())
        hideIndicator();
    checks().stopAll();
}

// The parameters are taken by value because the routine outlives the call that started it.
Routine<> AgeVerification::DoVerifyAgeBeforePurchase(QString productId, std::function<void(bool)> afterVerifyAction)
{
    NetworkManager *net = NetworkManager::Instance();
    showIndicator();
    const ApiReply<SimpleResult> registered = co_await net->Run(ApiCalls::UserCheckAge());
    if (!registered.record) {
        hideIndicator();
        co_return;
    }
    if (!registered.record->Result()) {
        hideIndicator();
        auto *dialog = DialogManager::Instance()->GetOrCreateDialog<RegisterAgeDialog>();
        if (!dialog)
            co_return;
        const QPointer<DialogBase> shown = dialog;
        const bool ok = co_await DialogBase::ShowAndWait(shown, true);
        // Confirming without a valid date ends the check just as cancelling does.
        if (!ok || !dialog || !dialog->SelectBirthDate.isValid())
            co_return;
        showIndicator();
        const ApiReply<SimpleResult> stored = co_await net->Run(ApiCalls::UserSetAge(dialog->SelectBirthDate));
        if (!stored.record || !stored.record->Result()) {
            hideIndicator();
            co_return;
        }
    }
    // Reached with the indicator showing on both routes: still up from the first request, or put
    // up again after the age dialog.
    const ApiReply<CheckLimitPaymentResult> limit = co_await net->Run(ApiCalls::CheckLimitPayment(productId));
    if (!limit.record || !limit.record->Result()) {
        hideIndicator();
        co_return;
    }
    if (limit.record->IsLimit()) {
        hideIndicator();
        showLimitDialog(limit.record->PaymentAmount());
        co_return;
    }
    hideIndicator();
    if (afterVerifyAction)
        afterVerifyAction(true);
}
