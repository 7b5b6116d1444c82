/*
 * Keeps one process-wide set of sign-in service pointers, filled with sandbox implementations on
 * behalf of an owner and emptied when that owner is destroyed.
 */
#include "startup/SignInServices.h"

#include "platform/signin/SandboxAppleSignIn.h"
#include "platform/signin/SandboxFacebookLogin.h"
#include "platform/signin/SandboxLineLogin.h"
#include "platform/signin/SandboxSignIn.h"

#include <QObject>

SignInServices &SignInServices::Instance()
{
    static SignInServices services;
    return services;
}

void SignInServices::InstallSandbox(QObject *owner, SignInUrlOpener opener)
{
    SandboxSignInConfig config = SandboxSignInConfig::FromEnvironment();
    config.openUrl = std::move(opener);
    SignInServices &s = Instance();
    s.facebook = new SandboxFacebookLogin(config, owner);
    s.line = new SandboxLineLogin(config, owner);
    s.apple = AppleSignIn::IsSupported() ? new SandboxAppleSignIn(config, owner) : nullptr;
    // QObject emits destroyed before it deletes its children, so the shared pointers are already
    // null when the services go.
    QObject::connect(owner, &QObject::destroyed, [] { Clear(); });
}

void SignInServices::Clear()
{
    Instance() = SignInServices();
}
