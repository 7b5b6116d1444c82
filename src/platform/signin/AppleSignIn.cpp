/*
 * Answers from a compile-time switch, so support is fixed per build.
 */
#include "platform/signin/AppleSignIn.h"

bool AppleSignIn::IsSupported()
{
#ifdef CATCHOVA_SANDBOX_APPLE_SIGNIN
    return true;
#else
    return false;
#endif
}
