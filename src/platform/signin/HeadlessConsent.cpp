/*
 * Plays the browser's part in a sign-in: fetches the authorize URL, reads the redirect from the
 * answer and requests that address. Both requests run on one network manager owned by `context`,
 * so the opener must not be called after `context` is gone.
 */
#include "platform/signin/HeadlessConsent.h"

#include "platform/tls/TlsTrust.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

SignInUrlOpener HeadlessConsent::Opener(QObject *context, const std::function<QUrl(const QUrl &)> &rewrite)
{
    auto *net = new QNetworkAccessManager(context);
    return [net, rewrite](const QUrl &authorize) {
        QNetworkRequest req(authorize);
        req.setSslConfiguration(TlsTrust::configuration());
        // Qt would otherwise follow the redirect itself, and the Location header could not be
        // inspected or rewritten.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = net->get(req);
        QObject::connect(reply, &QNetworkReply::finished, net, [net, reply, rewrite] {
            reply->deleteLater();
            QUrl back = QUrl(QString::fromLatin1(reply->rawHeader("Location")), QUrl::StrictMode);
            // Only a redirect to this machine's loopback is followed.
            if (!back.isValid() || back.scheme() != QLatin1String("http") || back.host() != QLatin1String("127.0.0.1"))
                return;
            if (rewrite)
                back = rewrite(back);
            QNetworkReply *answer = net->get(QNetworkRequest(back));
            QObject::connect(answer, &QNetworkReply::finished, answer, &QObject::deleteLater);
        });
        // True means only that the fetch has started; if it fails later, the waiting sign-in ends
        // by its time-out.
        return true;
    };
}
