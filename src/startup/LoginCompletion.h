#pragma once
// What every successful login ends with: the signed-in flag, the offerwall user, the marketing
// profile, the login events and the way to the prize list.
#include "frame/Routine.h"

#include <QString>

#include <functional>

namespace LoginCompletion {
enum class NotGuestEvent { ByStoredLoginType, Always, Never };

// Steps 1 to 5: the signed-in flag (when `setIsLogin`), the offerwall, the profile upload, the
// login events, then the prize list as the new root.
void Complete(bool setIsLogin, NotGuestEvent notGuest);
// Keeps a new session token (the secret store, then the preferences); a refused save asks the
// user to retry, since the token matters across a restart.
Routine<bool> KeepToken(QString token);
// The last step: the first completed login of an install is reported once.
void FirstInstallStep();

// Services that are bound elsewhere; each runs only when set.
inline std::function<void()> OnInitOfferwall;
inline std::function<void()> OnUploadUserProfile;
}
