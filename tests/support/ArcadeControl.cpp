/*
 * Brings the arcade up and turns its settings.json into the origin that control calls use. start()
 * has to succeed before call(), since the origin is empty until then and the TLS trust is applied
 * from the same settings. call() blocks in a local event loop and hands back status and JSON by
 * value; requestsTo() is built on it.
 */
#include "ArcadeControl.h"

#include "frame/Environment.h"
#include "platform/tls/TlsTrust.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

bool ArcadeControl::start(QString *error)
{
    if (!m_peer.startArcade(m_data.path(), error))
        return false;
    QFile f(settingsFile());
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("no settings.json from the arcade");
        return false;
    }
    const QJsonObject settings = QJsonDocument::fromJson(f.readAll()).object();
    const QUrl api(settings.value(QStringLiteral("m_UrlApi")).toString());
    m_caFile = settings.value(QStringLiteral("ca_file")).toString();
    // Only scheme and authority are kept, so a path in the API URL is dropped and call() can
    // append /__control at the root.
    m_origin = QUrl(api.scheme() + QStringLiteral("://") + api.authority());
    applyToApp();
    return true;
}

QString ArcadeControl::settingsFile() const
{
    return m_data.filePath(QStringLiteral("settings.json"));
}

void ArcadeControl::applyToApp() const
{
    Environment::SetSettingsOverride(settingsFile());
    // The override must be set first, so that this forced reload reads the arcade's file.
    Environment::Instance()->GetProductFlavors(true);
    TlsTrust::applyEnvironment();
}

ArcadeControl::Reply ArcadeControl::call(const QByteArray &verb, const QString &path, const QJsonObject &body) const
{
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(m_origin.toString() + QStringLiteral("/__control") + path));
    req.setSslConfiguration(TlsTrust::configuration());
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // GET and DELETE go out with an empty payload; a body passed with them is ignored.
    const QByteArray payload = verb == "GET" || verb == "DELETE" ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact);
    QNetworkReply *reply = nam.sendCustomRequest(req, verb, payload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Bounds the wait at 20 s. If no response headers have come by then, the missing attribute
    // converts to status 0.
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    Reply out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.json = QJsonDocument::fromJson(reply->readAll());
    if (reply->error() != QNetworkReply::NoError)
        qWarning("arcade control %s %s: %s", verb.constData(), qPrintable(path), qPrintable(reply->errorString()));
    delete reply;
    return out;
}

int ArcadeControl::requestsTo(const QString &part) const
{
    const QJsonDocument log = call("GET", QStringLiteral("/requests?contains=") + QString::fromLatin1(QUrl::toPercentEncoding(part))).json;
    // The log may be a bare array or an object holding it under "requests"; other JSON, or none
    // after a failed call, counts as 0.
    const QJsonArray list = log.isArray() ? log.array() : log.object().value(QStringLiteral("requests")).toArray();
    return int(list.size());
}
