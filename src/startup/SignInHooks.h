#pragma once
// What the splash and the login screen need of the Facebook, LINE and Apple sign-in services.
// The app binds these to the platform's providers at start-up; an unbound service answers as
// "initialised, nobody signed in, not offered".
#include <QString>

#include <functional>

struct FacebookLoginResult {
    bool cancelled = false;
    // The provider's raw answer; an "error" key in it means the login failed.
    QString rawResult;
};

struct AppleSignInResult {
    bool ok = false;
    QString userId;
    QString authorizationCode;
    QString errorCode;
    QString errorText;
};

enum class AppleCredentialState { Authorized, Revoked, NotFound, Error };

struct SignInHooks {
    std::function<bool()> facebookIsInitialized;
    std::function<void(std::function<void(bool initialized)>)> facebookInit;
    std::function<bool()> facebookIsLoggedIn;
    std::function<QString()> facebookAccessToken;
    std::function<void(std::function<void(FacebookLoginResult)>)> facebookLogin;

    // Verifies the stored LINE token; reports whether it is still valid.
    std::function<void(std::function<void(bool valid)>)> lineVerify;
    // Signs in with the scopes given; reports success, the access token and the ID token's text form.
    std::function<void(const QStringList &scopes, std::function<void(bool ok, QString accessToken, QString idTokenText)>)> lineLogin;

    std::function<bool()> appleIsSupported;
    std::function<void(std::function<void(AppleSignInResult)>)> appleSignIn;
    std::function<void(const QString &userId, std::function<void(AppleCredentialState, QString error)>)> appleCredentialState;

    static SignInHooks &Instance()
    {
        static SignInHooks hooks;
        return hooks;
    }
};
