/*
 * Sends a JSON POST or a GET to a path on one host and hands the parsed reply to a callback. Post
 * and Get both build on request() and pass the reply to Answer, which counts it in flight until it
 * finishes and then calls back from the event loop.
 */
#include "platform/sandbox/SandboxHttp.h"

#include "frame/Environment.h"
#include "platform/tls/TlsTrust.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {
QNetworkRequest request(const QUrl &base, const QString &path)
{
    QUrl url = base;
    // The path replaces the base's own: a base ending in /v1 with path /pay asks for /pay, not
    // /v1/pay.
    url.setPath(path);
    url.setQuery(QString());
    QNetworkRequest req(url);
    req.setSslConfiguration(TlsTrust::requestConfiguration());
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setTransferTimeout(30000);
    return req;
}
}

SandboxHttp::SandboxHttp(QUrl base, QObject *parent) : QObject(parent), m_base(std::move(base)), m_net(new QNetworkAccessManager(this))
{
    // Made at start-up: the requests never wait for the full list of system roots.
    TlsTrust::acceptExtraCa(m_net);
    if (m_base.isEmpty())
        m_base = QUrl(Environment::Instance()->GetProductFlavors().m_UrlApi);
}

void SandboxHttp::Post(const QString &path, const QJsonObject &body, Done done)
{
    QNetworkRequest req = request(m_base, path);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    Answer(m_net->post(req, QJsonDocument(body).toJson(QJsonDocument::Compact)), std::move(done));
}

void SandboxHttp::Get(const QString &path, Done done)
{
    Answer(m_net->get(request(m_base, path)), std::move(done));
}

void SandboxHttp::Answer(QNetworkReply *reply, Done done)
{
    ++m_inFlight;
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        // Counted down before done runs, so the last callback already sees IsIdle() as true.
        --m_inFlight;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // A body that is not a JSON object becomes an empty one; the status still tells what
        // happened.
        done(status, QJsonDocument::fromJson(reply->readAll()).object());
    });
}
