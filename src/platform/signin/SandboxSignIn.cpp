/*
 * Builds the provider endpoint addresses from one configured origin and sends form-encoded POSTs
 * to them, handing back the HTTP status and the JSON answer.
 */
#include "platform/signin/SandboxSignIn.h"

#include "frame/Environment.h"
#include "platform/tls/TlsTrust.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

SandboxSignInConfig SandboxSignInConfig::FromEnvironment()
{
    SandboxSignInConfig config;
    config.base = QUrl(Environment::Instance()->GetProductFlavors().m_UrlApi);
    return config;
}

QUrl SandboxSignInConfig::Endpoint(const QString &provider, const QString &action) const
{
    // Works on a copy and replaces the path and query of the base: a base ending in /api?x=1 gives
    // /signin/line/token for "line" and "token".
    QUrl url = base;
    url.setPath(QStringLiteral("/signin/") + provider + QLatin1Char('/') + action);
    url.setQuery(QString());
    return url;
}

void SandboxSignIn::PostForm(QNetworkAccessManager *net, QObject *context, const QUrl &url, const FormFields &fields,
                             std::function<void(int, const QJsonObject &)> done)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        // Names and values are both encoded, so an '&', '=' or '+' inside a token cannot be read
        // as form syntax.
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    QNetworkRequest req(url);
    req.setSslConfiguration(TlsTrust::configuration());
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // A redirect is reported as its own status instead of being followed, so the form is not sent
    // on to another address.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(30000);
    QNetworkReply *reply = net->post(req, body);
    // If context is destroyed first, this handler does not run at all; the reply then lives until
    // net is deleted.
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        reply->deleteLater();
        // 0 when no HTTP answer came (refused, TLS not trusted, timed out).
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A body that is not a JSON object becomes an empty object, so callers find missing values
        // rather than a parse error.
        done(status, QJsonDocument::fromJson(reply->readAll()).object());
    });
}
