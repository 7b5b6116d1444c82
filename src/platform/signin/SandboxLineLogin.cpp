/*
 * Logs in to LINE through an OAuthPkceFlow and holds the resulting access token and ID token as
 * one credential. Verification posts the access token to the provider and drops both tokens when
 * it is refused, while logout drops them first and then asks the provider to revoke the access
 * token. The member tokens are changed before the caller's callback runs, so the callback reads
 * the state that matches its result.
 */
#include "platform/signin/SandboxLineLogin.h"

#include "platform/signin/OAuthPkceFlow.h"
#include "platform/signin/Pkce.h"

#include <QNetworkAccessManager>

SandboxLineLogin::SandboxLineLogin(SandboxSignInConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_flow(new OAuthPkceFlow(m_config.openUrl, this))
    , m_net(new QNetworkAccessManager(this))
{
}

SandboxLineLogin::~SandboxLineLogin()
{
    // Runs before the token members are destroyed; the flow itself is a child and is deleted
    // later, in ~QObject.
    m_flow->Abort();
}

// Clears both tokens together, so an ID token does not outlive the login it came with.
void SandboxLineLogin::forget()
{
    m_accessToken.clear();
    m_idToken.clear();
}

void SandboxLineLogin::Login(const QStringList &scopes, SignInCallback onResult)
{
    OAuthPkceRequest request;
    request.authorizeUrl = m_config.Endpoint(QStringLiteral("line"), QStringLiteral("authorize"));
    request.tokenUrl = m_config.Endpoint(QStringLiteral("line"), QStringLiteral("token"));
    request.clientId = SandboxSignIn::kLineClientId;
    request.scope = scopes.join(QLatin1Char(' '));
    request.extraAuthorizeParams = {{QStringLiteral("nonce"), QString::fromLatin1(Pkce::RandomUrlSafe(16))}};
    request.timeoutSeconds = m_config.timeoutSeconds;
    m_flow->Start(request, [this, onResult = std::move(onResult)](const SignInResult &result, const QJsonObject &answer) {
        // A copy, because a flow that succeeded can still be turned into a failure below.
        SignInResult outcome = result;
        if (result.IsSuccess()) {
            const QString idToken = answer.value(QStringLiteral("id_token")).toString();
            // An answer without an ID token fails the login and stores nothing from it, so tokens
            // of an earlier login remain as they were.
            if (idToken.isEmpty()) {
                outcome = SignInResult::Failed(QStringLiteral("no ID token"));
            } else {
                m_accessToken = answer.value(QStringLiteral("access_token")).toString();
                m_idToken = idToken;
            }
        }
        if (onResult)
            onResult(outcome);
    });
}

void SandboxLineLogin::VerifyAccessToken(SignInCallback onResult)
{
    // With nothing to verify, the failure is reported at once and no request is sent.
    if (m_accessToken.isEmpty()) {
        if (onResult)
            onResult(SignInResult::Failed(QStringLiteral("no access token")));
        return;
    }
    SandboxSignIn::PostForm(m_net, this, m_config.Endpoint(QStringLiteral("line"), QStringLiteral("verify")),
                            {{QStringLiteral("access_token"), m_accessToken}},
                            [this, onResult = std::move(onResult)](int status, const QJsonObject &answer) {
                                SignInResult result = SignInResult::Success();
                                // Without an HTTP answer the token may still be good, so the
                                // credential is kept. A reply that does arrive must have status
                                // 200 and name this client id, otherwise both tokens are
                                // forgotten.
                                if (status == 0) {
                                    result = SignInResult::Failed(QStringLiteral("no answer"));
                                } else if (status != 200 ||
                                           answer.value(QStringLiteral("client_id")).toString() != SandboxSignIn::kLineClientId) {
                                    // Expired, revoked, or issued to another channel.
                                    forget();
                                    result = SignInResult::Failed(QStringLiteral("token not valid"));
                                }
                                if (onResult)
                                    onResult(result);
                            });
}

void SandboxLineLogin::Logout(SignInCallback onResult)
{
    // The copy has to be taken before forget(), since the revoke request still needs the token.
    // Forgetting first means the user is logged out locally even if the revoke fails.
    const QString token = m_accessToken;
    forget();
    // Nothing to revoke counts as success, so logging out twice is harmless.
    if (token.isEmpty()) {
        if (onResult)
            onResult(SignInResult::Success());
        return;
    }
    // The lambda does not use this object, but passing it as context still means onResult is not
    // called once the object is destroyed.
    SandboxSignIn::PostForm(m_net, this, m_config.Endpoint(QStringLiteral("line"), QStringLiteral("revoke")),
                            {{QStringLiteral("access_token"), token}, {QStringLiteral("client_id"), SandboxSignIn::kLineClientId}},
                            [onResult = std::move(onResult)](int status, const QJsonObject &) {
                                if (onResult)
                                    onResult(status == 200 ? SignInResult::Success()
                                                           : SignInResult::Failed(QStringLiteral("revoke failed")));
                            });
}
