#pragma once
// One OAuth 2.0 authorization-code sign-in with PKCE (S256) for a desktop public client: the
// authorize page opens in the browser (through an opener seam), the answer comes back to a
// one-shot loopback listener, its `state` is checked, and the code is exchanged over verified
// TLS. Cancel, errors and the time-out all end as a failure result; the time-out counts the
// frames' unscaled time, so tests step it. Nothing here logs a token or a code.
#include "platform/signin/SignInResult.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <utility>

class LoopbackRedirectListener;
class QNetworkAccessManager;
class QNetworkReply;

struct OAuthPkceRequest
{
    QUrl authorizeUrl;
    QUrl tokenUrl;
    QString clientId;
    QString scope;
    QList<std::pair<QString, QString>> extraAuthorizeParams; // e.g. a nonce
    double timeoutSeconds = 180;
};

class OAuthPkceFlow : public QObject
{
    Q_OBJECT
public:
    using Finished = std::function<void(const SignInResult &, const QJsonObject &tokenAnswer)>;

    OAuthPkceFlow(SignInUrlOpener opener, QObject *parent = nullptr);
    ~OAuthPkceFlow() override;

    // Starts a sign-in; `done` is called exactly once (unless Abort() comes first). A second
    // Start while one runs fails at once.
    void Start(const OAuthPkceRequest &request, Finished done);
    bool IsRunning() const { return static_cast<bool>(m_done); }
    // Ends a running sign-in as cancelled.
    void Cancel();
    // Ends a running sign-in without calling back (its owner is going away).
    void Abort();

    // The listener of the running sign-in (tests check that it closes).
    quint16 ListenerPort() const;
    bool IsListening() const;

    // The system browser.
    static bool OpenInSystemBrowser(const QUrl &url);

private:
    void onRedirect(bool ok, const QUrlQuery &query);
    void exchange(const QString &code);
    void onTokenReply();
    void onFrame();
    void finish(const SignInResult &result, const QJsonObject &answer = {});
    void cleanUp();

    SignInUrlOpener m_opener;
    OAuthPkceRequest m_request;
    Finished m_done;
    LoopbackRedirectListener *m_listener = nullptr;
    QNetworkAccessManager *m_net = nullptr;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_verifier;
    QByteArray m_state;
    QUrl m_redirectUri;
    double m_deadline = 0;
    int m_frameCallback = -1;
};
