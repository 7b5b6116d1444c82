#pragma once
// How the desktop's sandbox bindings (store, offerwall) talk to the local arcade: JSON to one
// path on the API host over verified TLS, no redirects followed, 30 s at most; the answer's
// status and JSON object go to `done` (0 and {} when nothing came back).
#include <QJsonObject>
#include <QObject>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class SandboxHttp : public QObject
{
    Q_OBJECT
public:
    using Done = std::function<void(int status, const QJsonObject &answer)>;

    // An empty base is the environment's API host.
    explicit SandboxHttp(QUrl base, QObject *parent);

    void Post(const QString &path, const QJsonObject &body, Done done);
    void Get(const QString &path, Done done);
    bool IsIdle() const { return m_inFlight == 0; }

private:
    void Answer(QNetworkReply *reply, Done done);

    QUrl m_base;
    QNetworkAccessManager *m_net;
    int m_inFlight = 0;
};
