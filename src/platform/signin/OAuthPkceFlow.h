#pragma once
// One OAuth 2.0 authorization-code sign-in with PKCE (S256) for a desktop public client, on Qt
// Network Auth: QOAuth2AuthorizationCodeFlow builds the authorize page's address and makes the
// code exchange, QOAuthHttpServerReplyHandler takes the browser's loopback redirect (RFC 8252).
// PKCE goes in through the flow's parameter hook. Around them: the authorize page opens through
// an opener seam, the answer's `state` is checked before anything else, the listener closes after
// the first answer on its path (requests on other paths are ignored), the exchange runs over
// verified TLS, and cancel, errors and the time-out all end as a failure result. The time-out
// counts the frames' unscaled time, so tests step it. Nothing here logs a token or a code.
#include "platform/signin/SignInResult.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <utility>

class QOAuth2AuthorizationCodeFlow;

class SignInReplyHandler;
class SignInNetworkAccess;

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
    void onCallback(const QVariantMap &query);
    void onTokenAnswer(int status, bool transportError, const QJsonObject &answer);
    void onFrame();
    void finish(const SignInResult &result, const QJsonObject &answer = {});
    void cleanUp();

    SignInUrlOpener m_opener;
    OAuthPkceRequest m_request;
    Finished m_done;
    SignInNetworkAccess *m_net = nullptr;
    // One flow and one listener per sign-in, so nothing (state, status, port) carries over.
    QPointer<QOAuth2AuthorizationCodeFlow> m_oauth;
    QPointer<SignInReplyHandler> m_handler;
    QJsonObject m_answer;
    bool m_answered = false;
    QByteArray m_verifier;
    QByteArray m_state;
    QString m_redirectUri;
    double m_deadline = 0;
    int m_frameCallback = -1;
};
