/*
 * Asks the server which payment services it offers, shows the dialog with the matching buttons,
 * and leads on to the store window, the card page or the offerwall. DownloadTypes keeps the close
 * callback and starts the routine, which sets the button flags and then shows the dialog.
 * CloseDialog hands the result to that callback. `canDownloadTypes` stays false from the start of
 * the request until it fails or the dialog closes, so one request or showing is active at a time.
 */
#include "purchase/ChargeDialog.h"

#include "analytics/ReproUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/DfWWWPath.h"
#include "frame/NavigationHooks.h"
#include "frame/SceneBase.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "purchase/PurchaseWindow.h"
#include "storage/Preferences.h"

ChargeDialog::ChargeDialog(QQuickItem *parent) : DialogBase(parent)
{
    SetTexts();
}

void ChargeDialog::SetTexts()
{
    m_caption = UiText::Get(QStringLiteral("fragment_purchase_001"));
    m_cardText = UiText::Get(QStringLiteral("fragment_purchase_002"));
    m_freeText = UiText::Get(QStringLiteral("fragment_purchase_004"));
    m_cancelText = UiText::Get(QStringLiteral("dialog_cancel"));
    Q_EMIT textsChanged();
}

void ChargeDialog::DownloadTypes(std::function<void(bool)> onDialogClosed)
{
    // A call during a request or showing is dropped: its callback is neither stored nor run, and
    // the first caller's stays in place.
    if (!canDownloadTypes)
        return;
    m_OnCloseAction = std::move(onDialogClosed);
    m_download.start(DoDownloadTypes());
}

Routine<> ChargeDialog::DoDownloadTypes()
{
    canDownloadTypes = false;
    SetTexts();
    // While a booth keep waits on the outcome, neither a background tap nor the back button closes
    // the dialog.
    m_CloseDialogWhenBackgroundClicked = m_CloseDialogWhenPrevButtonClicked = !m_IsBoothKeepTransition;
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Show(true);
    // The dialog can be destroyed during the request, so no member may be touched after the wait
    // until this pointer is checked.
    const QPointer<ChargeDialog> self(this);
    const ApiReply<PaymentServicesResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::PaymentsServices());
    if (!self)
        co_return;
    if (!reply.record || !reply.record->Result()) {
        // Nothing to offer: the dialog is not shown, and the next tap asks again.
        canDownloadTypes = true;
        if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
            i->Hide();
        if (m_OnCloseAction)
            std::exchange(m_OnCloseAction, {})(false);
        co_return;
    }
    // Cleared first, since flags from an earlier showing would survive. With "sbps" and "google"
    // in the reply, the card and store buttons show and the free one stays hidden; unknown names
    // are skipped.
    m_storeShown = m_cardShown = m_freeShown = false;
    for (const QString &service : reply.record->Items()) {
        if (service == QStringLiteral("sbps")) {
            m_cardShown = true;
        } else if (service == QStringLiteral("google")) {
            m_storeShown = true;
            m_storeText = UiText::Get(QStringLiteral("fragment_purchase_003_android"));
            m_platform = service;
        } else if (service == QStringLiteral("apple")) {
            m_storeShown = true;
            m_storeText = UiText::Get(QStringLiteral("fragment_purchase_003_iOS"));
            m_platform = service;
        } else if (service == QStringLiteral("tapjoy")) {
            m_freeShown = !m_IsBoothKeepTransition;
        }
    }
    Q_EMIT textsChanged();
    Q_EMIT buttonsChanged();
    if (IBusyIndicator *i = SceneManager::Instance()->Indicator())
        i->Hide();
    ShowDialog(true);
}

void ChargeDialog::CloseDialog(bool isOkSelect)
{
    // Both flags are reset before the callback runs, so the callback may open the dialog again.
    // The exchange empties the member first, which keeps a callback from running twice.
    canDownloadTypes = true;
    m_IsBoothKeepTransition = false;
    DialogBase::CloseDialog(isOkSelect);
    if (m_OnCloseAction)
        std::exchange(m_OnCloseAction, {})(isOkSelect);
}

void ChargeDialog::onStoreCharge()
{
    // -1 stands for no booth: outside SceneGame, or when none is stored.
    int boothId = -1;
    SceneBase *scene = SceneManager::Instance()->CurrentScene();
    if (scene && scene->Name() == QStringLiteral("SceneGame"))
        boothId = Preferences::GetInt(DF::PREFS_KEY_BOOTH_ID, -1);
    // Copied before CloseDialog, whose callback runs the caller's code and could change the
    // member.
    const QString platform = m_platform;
    CloseDialog(true);
    if (PurchaseWindow *window = PurchaseWindow::Instance())
        window->ShowStorePurchase(platform, boothId);
    ReproUtil::SendEvent(ReproUtil::Repro_Event::CHARGE_TAP_STORE_BUTTON);
}

void ChargeDialog::onCardCharge()
{
    // Stored and saved before the transition, so the address is in place when the next scene
    // starts.
    Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, DfWWWPath::WWW_POINT_CHARGE);
    Preferences::Save();
    SceneManager::Instance()->Transition(QStringLiteral("SceneCustomWebView"));
    CloseDialog(true);
    ReproUtil::SendEvent(ReproUtil::Repro_Event::CHARGE_TAP_CREDIT_BUTTON);
}

void ChargeDialog::onFreePoint()
{
    ReproUtil::SendEvent(ReproUtil::Repro_Event::CHARGE_TAP_TAPJOY_BUTTON);
    // The dialog stays open here, unlike with the other two buttons; with no hook set, only the
    // event is sent.
    if (s_ShowOfferwall)
        s_ShowOfferwall();
}
