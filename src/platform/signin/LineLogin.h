#pragma once
// LINE login as the splash and login screens use it: log in with scopes, the access token and
// the raw ID token of the last login, verify the access token, log out (revokes the token).
// Results arrive on the main thread.
#include "platform/signin/SignInResult.h"

#include <QString>
#include <QStringList>

class LineLogin
{
public:
    virtual ~LineLogin() = default;

    // Success: AccessToken() and IdToken() hold the new credential. Cancelled / Failed otherwise.
    virtual void Login(const QStringList &scopes, SignInCallback onResult) = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual QString AccessToken() const = 0;
    // The ID token itself (a JWT), not a serialised description of it.
    virtual QString IdToken() const = 0;

    // Asks LINE whether AccessToken() is still valid; Failed (also with no token) drops it.
    virtual void VerifyAccessToken(SignInCallback onResult) = 0;
    // Revokes the token with LINE and forgets it; Success even when there was none.
    virtual void Logout(SignInCallback onResult) = 0;
};
