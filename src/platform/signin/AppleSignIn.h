#pragma once
// Sign in with Apple as the login screen uses it: log in asking for name and e-mail, quick
// login, the credential state of a user id, the credentials-revoked callback, and the per-frame
// Update() that delivers the callbacks (they run only from Update()). Shown only where the
// platform offers it: IsSupported().
#include "platform/signin/SignInResult.h"

#include <QByteArray>
#include <QString>

#include <functional>

enum class AppleCredentialState { Revoked, Authorized, NotFound };

struct AppleIdCredential
{
    QString user;                  // stable user id ("AppleUserId")
    QByteArray identityToken;      // JWT
    QByteArray authorizationCode;  // one-time code for the app's server (UTF-8)
    QString email;
};

class AppleSignIn
{
public:
    enum LoginOption { None = 0, IncludeFullName = 1, IncludeEmail = 2 };
    using CredentialCallback = std::function<void(const SignInResult &, const AppleIdCredential &)>;
    using StateCallback = std::function<void(const SignInResult &, AppleCredentialState)>;

    virtual ~AppleSignIn() = default;

    // Whether this build offers Sign in with Apple at all.
    static bool IsSupported();

    virtual void LoginWithAppleId(int options, CredentialCallback onResult) = 0;
    // A credential without asking, when one is at hand; Failed otherwise.
    virtual void QuickLogin(CredentialCallback onResult) = 0;
    // Failed (with the state NotFound) when the provider cannot be asked.
    virtual void GetCredentialState(const QString &userId, StateCallback onResult) = 0;
    virtual void SetCredentialsRevokedCallback(std::function<void()> onRevoked) = 0;
    // Forgets the credential this process holds.
    virtual void SignOut() = 0;
    // Once per frame: runs the callbacks that came in.
    virtual void Update() = 0;
};
