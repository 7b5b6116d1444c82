#pragma once
// An authorize-page opener for tests and headless runs: instead of a browser it fetches the
// authorize URL (the sandbox set to auto-approve answers with a redirect at once) and follows
// that one redirect to the loopback listener itself.
#include "platform/signin/SignInResult.h"

#include <QUrl>

#include <functional>

class QObject;

namespace HeadlessConsent {
// `rewrite` may change the loopback URL before it is followed (tests of a forged answer).
SignInUrlOpener Opener(QObject *context, const std::function<QUrl(const QUrl &)> &rewrite = {});
}
