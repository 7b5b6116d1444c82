/*
 * Holds the application's Facebook, LINE and Apple sign-in providers, filling the set with sandbox
 * versions and emptying it when their owner is destroyed.
 */
#include "startup/SignInServices.h"

#include "frame/App.h"

#include "platform/signin/SandboxAppleSignIn.h"
#include "platform/signin/SandboxFacebookLogin.h"
#include "platform/signin/SandboxLineLogin.h"
#include "platform/signin/SandboxSignIn.h"

#include <QObject>

SignInServices &SignInServices::Instance()
{
    return App::current()->get<SignInServices>();
}

void SignInServices::InstallSandbox(QObject *owner, SignInUrlOpener opener)
{
    SandboxSignInConfig config = SandboxSignInConfig::FromEnvironment();
    config.openUrl = std::move(opener);
    SignInServices &s = Instance();
    s.facebook = new SandboxFacebookLogin(config, owner);
    s.line = new SandboxLineLogin(config, owner);
    // Null where Apple sign-in is unsupported, so users of this pointer must test it.
    s.apple = AppleSignIn::IsSupported() ? new SandboxAppleSignIn(config, owner) : nullptr;
    // Only these bindings: the application may have been replaced before their owner went.
    QObject::connect(owner, &QObject::destroyed, [line = s.line] {
        // The pointer is compared, not followed: it identifies this installation, so providers
        // installed later are left in place.
        if (Instance().line == line)
            Clear();
    });
}

void SignInServices::Clear()
{
    Instance() = SignInServices();
}
