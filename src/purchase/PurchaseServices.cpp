#include "purchase/PurchaseServices.h"

#include "chrome/Footer.h"
#include "dialogs/DialogManager.h"
#include "purchase/ChargeDialog.h"
#include "purchase/TapjoyUtil.h"

void PurchaseServices::Install()
{
    Footer::s_ShowChargeDialog = [] { ShowChargeDialog(); };
    Footer::s_CloseChargeDialog = [] { CloseChargeDialog(); };
    ChargeDialog::s_ShowOfferwall = [] { TapjoyUtil::Instance()->ShowTapjoyContent(); };
}

void PurchaseServices::ShowChargeDialog(bool isBoothKeepTransition, std::function<void(bool)> closed)
{
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<ChargeDialog>();
    if (!dialog) {
        if (closed)
            closed(false);
        return;
    }
    if (!dialog->canDownloadTypes) {
        if (closed)
            closed(false);
        return;
    }
    dialog->m_IsBoothKeepTransition = isBoothKeepTransition;
    dialog->DownloadTypes(std::move(closed));
}

void PurchaseServices::CloseChargeDialog()
{
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<ChargeDialog>();
    if (dialog && dialog->IsActive())
        dialog->CloseDialog(false);
}
