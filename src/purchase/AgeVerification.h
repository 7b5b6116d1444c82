#pragma once
// Before every store purchase: the server must know the user's birth month (the user registers
// it in the age dialog when it does not), and the purchase must keep within the monthly limit
// for minors, which the server decides. Only then does the purchase go on.
#include "frame/Routine.h"

#include <QString>

#include <functional>

namespace AgeVerification {
// Stops a check still running, then checks for `productId` (the store-specific id).
// `afterVerifyAction(true)` runs exactly when the purchase may go on; otherwise nothing runs.
void VerifyAgeBeforePurchase(const QString &productId, std::function<void(bool)> afterVerifyAction);
Routine<> DoVerifyAgeBeforePurchase(QString productId, std::function<void(bool)> afterVerifyAction);
// Whether a check is running.
bool IsRunning();
// Ends a running check without calling on.
void Stop();
}
