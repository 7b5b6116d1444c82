#pragma once
// What the desktop sandbox sign-in bindings share: where the arcade's identity pages are, how
// the authorize page is opened, how long a sign-in may take, and form POSTs to the provider
// endpoints over verified TLS (tokens travel in bodies, never in URLs).
#include "platform/signin/SignInResult.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

class QNetworkAccessManager;

struct SandboxSignInConfig
{
    QUrl base;                     // the arcade's origin (https://127.0.0.1:PORT)
    double timeoutSeconds = 180;   // a sign-in left unanswered this long fails
    SignInUrlOpener openUrl;       // empty: the system browser

    // The API host of the current environment's settings.
    static SandboxSignInConfig FromEnvironment();
    // base + "/signin/<provider>/<action>"
    QUrl Endpoint(const QString &provider, const QString &action) const;
};

namespace SandboxSignIn {
// The identity pages' public client ids (public PKCE clients have no secret).
inline const QString kLineClientId = QStringLiteral("catchova-sandbox-line");
inline const QString kFacebookClientId = QStringLiteral("catchova-sandbox-facebook");
inline const QString kAppleClientId = QStringLiteral("catchova-sandbox-apple");

using FormFields = QList<std::pair<QString, QString>>;
// POSTs `fields` form-encoded; `done(httpStatus, json)` runs on the main thread unless
// `context` went away. Status 0 for a transport failure.
void PostForm(QNetworkAccessManager *net, QObject *context, const QUrl &url, const FormFields &fields,
              std::function<void(int status, const QJsonObject &answer)> done);
}
