/*
 * Maps the PKCE flow's token answer to an Apple credential and asks the sandbox for the state of a
 * user id. Results go through later() into m_pending, and only Update() runs them, so no caller is
 * called back from inside its own request. m_user remembers the last successful login and decides
 * whether a revoked state concerns this process.
 */
#include "platform/signin/SandboxAppleSignIn.h"

#include "platform/signin/OAuthPkceFlow.h"
#include "platform/signin/Pkce.h"

#include <QNetworkAccessManager>
#include <QStringList>

SandboxAppleSignIn::SandboxAppleSignIn(SandboxSignInConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_flow(new OAuthPkceFlow(m_config.openUrl, this))
    , m_net(new QNetworkAccessManager(this))
{
}

SandboxAppleSignIn::~SandboxAppleSignIn()
{
    // The flow is a child, deleted by the QObject base after the members here are gone. Its
    // callback captures `this`, so it is dropped now.
    m_flow->Abort();
}

void SandboxAppleSignIn::LoginWithAppleId(int options, CredentialCallback onResult)
{
    if (!IsSupported()) {
        // Even an immediate refusal is queued, so callers see the same order as with a real login.
        later([onResult] {
            if (onResult)
                onResult(SignInResult::Failed(QStringLiteral("not supported")), {});
        });
        return;
    }
    QStringList scopes;
    // The options are bits: 3 asks for "name email", 0 leaves the scope empty.
    if (options & IncludeFullName)
        scopes << QStringLiteral("name");
    if (options & IncludeEmail)
        scopes << QStringLiteral("email");
    OAuthPkceRequest request;
    request.authorizeUrl = m_config.Endpoint(QStringLiteral("apple"), QStringLiteral("authorize"));
    request.tokenUrl = m_config.Endpoint(QStringLiteral("apple"), QStringLiteral("token"));
    request.clientId = SandboxSignIn::kAppleClientId;
    request.scope = scopes.join(QLatin1Char(' '));
    request.extraAuthorizeParams = {{QStringLiteral("nonce"), QString::fromLatin1(Pkce::RandomUrlSafe(16))}};
    request.timeoutSeconds = m_config.timeoutSeconds;
    // If a login is already running, Start refuses at once through this same callback, and the
    // refusal is queued too.
    m_flow->Start(request, [this, onResult = std::move(onResult)](const SignInResult &result, const QJsonObject &answer) {
        SignInResult outcome = result;
        AppleIdCredential credential;
        if (result.IsSuccess()) {
            credential.user = answer.value(QStringLiteral("user")).toString();
            credential.identityToken = answer.value(QStringLiteral("id_token")).toString().toUtf8();
            // The credential's code is for the app's server; the PKCE code was spent here.
            credential.authorizationCode = answer.value(QStringLiteral("server_code")).toString().toUtf8();
            // Without a user id or server code the success becomes a failure with an empty
            // credential, and m_user keeps its former value.
            if (credential.user.isEmpty() || credential.authorizationCode.isEmpty()) {
                outcome = SignInResult::Failed(QStringLiteral("incomplete credential"));
                credential = {};
            } else {
                m_user = credential.user;
            }
        }
        later([onResult, outcome, credential] {
            if (onResult)
                onResult(outcome, credential);
        });
    });
}

void SandboxAppleSignIn::QuickLogin(CredentialCallback onResult)
{
    // The sandbox keeps no silent session: a credential needs the consent page.
    later([onResult] {
        if (onResult)
            onResult(SignInResult::Failed(QStringLiteral("no credential at hand")), {});
    });
}

void SandboxAppleSignIn::GetCredentialState(const QString &userId, StateCallback onResult)
{
    SandboxSignIn::PostForm(
        m_net, this, m_config.Endpoint(QStringLiteral("apple"), QStringLiteral("credential_state")),
        {{QStringLiteral("user"), userId}, {QStringLiteral("client_id"), SandboxSignIn::kAppleClientId}},
        [this, userId, onResult = std::move(onResult)](int status, const QJsonObject &answer) {
            const QString state = answer.value(QStringLiteral("state")).toString();
            SignInResult result = SignInResult::Success();
            AppleCredentialState value = AppleCredentialState::NotFound;
            // Status 0 stands for no HTTP answer. A 200 with an unknown state word remains a
            // success with NotFound.
            if (status != 200)
                result = SignInResult::Failed(status == 0 ? QStringLiteral("no answer") : QStringLiteral("HTTP %1").arg(status));
            else if (state == QLatin1String("authorized"))
                value = AppleCredentialState::Authorized;
            else if (state == QLatin1String("revoked"))
                value = AppleCredentialState::Revoked;
            // Only a revoked answer for the signed-in user raises the revoked callback. Clearing
            // m_user here keeps a second such answer from raising it again before a new login.
            const bool revokedMine = value == AppleCredentialState::Revoked && !m_user.isEmpty() && userId == m_user;
            if (revokedMine)
                m_user.clear();
            // The state result is delivered before the revoked callback, and m_onRevoked is read
            // when Update() runs, so one set in the meantime is used.
            later([this, onResult, result, value, revokedMine] {
                if (onResult)
                    onResult(result, value);
                if (revokedMine && m_onRevoked)
                    m_onRevoked();
            });
        });
}

void SandboxAppleSignIn::Update()
{
    // Only what was queued before this frame; callbacks may queue more.
    std::deque<std::function<void()>> now;
    // Swapping leaves m_pending empty for new entries, which wait for the next Update(). Looping
    // over m_pending itself would break when a callback queues more, since push_back invalidates a
    // deque's iterators.
    now.swap(m_pending);
    for (auto &action : now)
        action();
}
