#pragma once
// Facebook login as the splash and login screens use it: initialise (with the visibility
// callback), activate the app event, logged-in state and the current access token, log in with
// read permissions, a token check, log out. Results arrive on the main thread.
#include "platform/signin/SignInResult.h"

#include <QString>
#include <QStringList>

#include <functional>

class FacebookLogin
{
public:
    virtual ~FacebookLogin() = default;

    virtual bool IsInitialized() const = 0;
    // `onInitComplete` runs once initialised; `onVisibility(isShown)` whenever the provider's UI
    // hides or shows the app.
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isShown)> onVisibility = {}) = 0;
    virtual void ActivateApp() = 0;

    virtual bool IsLoggedIn() const = 0;
    // Empty when not logged in.
    virtual QString CurrentAccessToken() const = 0;

    // Success: logged in, CurrentAccessToken() holds the token. Cancelled: the user backed out.
    // Failed: the provider answered with an error, or the sign-in timed out.
    virtual void LogInWithReadPermissions(const QStringList &permissions, SignInCallback onResult) = 0;
    // Asks the provider whether the current token is still good; Failed drops it (logged out).
    virtual void CheckAccessToken(SignInCallback onResult) = 0;
    virtual void LogOut() = 0;
};
