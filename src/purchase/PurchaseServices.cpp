/*
 * Joins the footer, the charge dialog and the offerwall through static callbacks, so that those
 * classes need not know who serves them. Install must run before the callbacks are used; it also
 * gives an opening sandbox wall its page.
 */
#include "purchase/PurchaseServices.h"

#include "chrome/Footer.h"
#include "dialogs/DialogManager.h"
#include "platform/offerwall/SandboxOfferwall.h"
#include "purchase/ChargeDialog.h"
#include "purchase/OfferwallPage.h"
#include "purchase/TapjoyUtil.h"

void PurchaseServices::Install()
{
    Footer::s_ShowChargeDialog = [] { ShowChargeDialog(); };
    Footer::s_CloseChargeDialog = [] { CloseChargeDialog(); };
    ChargeDialog::s_ShowOfferwall = [] { TapjoyUtil::Instance()->ShowTapjoyContent(); };
    SandboxOfferwall::s_OpenPage = [](SandboxOfferwall *wall) {
        if (auto *page = DialogManager::Instance()->GetOrCreateDialog<OfferwallPage>())
            page->Open(wall);
    };
}

void PurchaseServices::ShowChargeDialog(bool isBoothKeepTransition, std::function<void(bool)> closed)
{
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<ChargeDialog>();
    if (!dialog) {
        if (closed)
            closed(false);
        return;
    }
    // A refused request still answers closed(false), so a caller waiting for the result can go on.
    if (!dialog->canDownloadTypes) {
        if (closed)
            closed(false);
        return;
    }
    // Set on every opening, before the download starts, because a reused dialog would keep the
    // flag of its last use.
    dialog->m_IsBoothKeepTransition = isBoothKeepTransition;
    dialog->DownloadTypes(std::move(closed));
}

void PurchaseServices::CloseChargeDialog()
{
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<ChargeDialog>();
    if (dialog && dialog->IsActive())
        dialog->CloseDialog(false);
}
