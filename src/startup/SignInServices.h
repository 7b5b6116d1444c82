#pragma once
// The sign-in services the splash and the login screen use, bound once at start-up (one set per
// application object, frame/App). A missing service is one the platform does not offer (Sign in
// with Apple outside Apple's platforms).
#include "platform/signin/AppleSignIn.h"
#include "platform/signin/FacebookLogin.h"
#include "platform/signin/LineLogin.h"
#include "platform/signin/SignInResult.h"

class QObject;

struct SignInServices {
    FacebookLogin *facebook = nullptr;
    LineLogin *line = nullptr;
    AppleSignIn *apple = nullptr;

    static SignInServices &Instance();
    // The desktop bindings against the sandbox identity pages of the current environment, owned
    // by `owner`. `opener` shows the authorize page (empty: the system browser).
    static void InstallSandbox(QObject *owner, SignInUrlOpener opener = {});
    static void Clear();
};
