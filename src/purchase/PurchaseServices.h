#pragma once
// Plugs the charge paths into the layers below: the footer's charge button opens the charge
// dialog, and the scene manager knows the purchase window (back key, orientation).
#include <functional>

namespace PurchaseServices {
void Install();
// Opens the charge dialog; `closed(isOk)` hears how it closed (not OK when nothing was shown).
void ShowChargeDialog(bool isBoothKeepTransition = false, std::function<void(bool)> closed = {});
void CloseChargeDialog();
}
