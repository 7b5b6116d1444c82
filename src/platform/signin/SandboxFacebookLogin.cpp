/*
 * Logs in to Facebook through an OAuthPkceFlow and keeps the access token from its answer in
 * m_token, which then decides whether the user counts as logged in. A later token check posts that
 * token to the debug_token endpoint and clears it when the answer does not confirm it. Outcomes go
 * to the caller's SignInCallback after m_token has been updated, so the callback sees the new
 * state.
 */
#include "platform/signin/SandboxFacebookLogin.h"

#include "frame/FrameDriver.h"
#include "platform/signin/OAuthPkceFlow.h"

#include <QNetworkAccessManager>
#include <QPointer>

// The flow is built from m_config.openUrl, not from the parameter, which has been moved from by
// then. This relies on m_config being declared before m_flow.
SandboxFacebookLogin::SandboxFacebookLogin(SandboxSignInConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_flow(new OAuthPkceFlow(m_config.openUrl, this))
    , m_net(new QNetworkAccessManager(this))
{
}

SandboxFacebookLogin::~SandboxFacebookLogin()
{
    // As a child object the flow is deleted in ~QObject, after m_token and m_onVisibility are
    // gone. Aborting here happens while the members its callback uses still exist.
    m_flow->Abort();
}

void SandboxFacebookLogin::Init(std::function<void()> onInitComplete, std::function<void(bool)> onVisibility)
{
    m_onVisibility = std::move(onVisibility);
    // Set before the posted callback runs, so IsInitialized() is already true when Init returns.
    m_initialized = true;
    // Asynchronous, as the phone SDKs report it.
    QPointer<SandboxFacebookLogin> self(this);
    // The QPointer turns null if this object is destroyed before the post runs, and onInitComplete
    // is then dropped.
    FrameDriver::instance().post([self, cb = std::move(onInitComplete)] {
        if (self && cb)
            cb();
    });
}

void SandboxFacebookLogin::LogInWithReadPermissions(const QStringList &permissions, SignInCallback onResult)
{
    OAuthPkceRequest request;
    request.authorizeUrl = m_config.Endpoint(QStringLiteral("facebook"), QStringLiteral("authorize"));
    request.tokenUrl = m_config.Endpoint(QStringLiteral("facebook"), QStringLiteral("token"));
    request.clientId = SandboxSignIn::kFacebookClientId;
    request.scope = permissions.join(QLatin1Char(' '));
    request.timeoutSeconds = m_config.timeoutSeconds;
    if (m_onVisibility)
        m_onVisibility(false);
    m_flow->Start(request, [this, onResult = std::move(onResult)](const SignInResult &result, const QJsonObject &answer) {
        // A failed or cancelled login leaves an earlier token in place.
        if (result.IsSuccess())
            m_token = answer.value(QStringLiteral("access_token")).toString();
        if (m_onVisibility)
            m_onVisibility(true);
        if (onResult)
            onResult(result);
    });
}

void SandboxFacebookLogin::CheckAccessToken(SignInCallback onResult)
{
    // This failure is reported before CheckAccessToken returns, while the other outcomes arrive
    // later from the network reply.
    if (m_token.isEmpty()) {
        if (onResult)
            onResult(SignInResult::Failed(QStringLiteral("not logged in")));
        return;
    }
    SandboxSignIn::PostForm(m_net, this, m_config.Endpoint(QStringLiteral("facebook"), QStringLiteral("debug_token")),
                            {{QStringLiteral("input_token"), m_token}},
                            [this, onResult = std::move(onResult)](int status, const QJsonObject &answer) {
                                const QJsonObject data = answer.value(QStringLiteral("data")).toObject();
                                SignInResult result = SignInResult::Success();
                                // No HTTP answer says nothing about the token, so it is kept and
                                // the check can be repeated.
                                if (status == 0) {
                                    result = SignInResult::Failed(QStringLiteral("no answer"));
                                } else if (!data.value(QStringLiteral("is_valid")).toBool()) {
                                    m_token.clear();
                                    result = SignInResult::Failed(QStringLiteral("token not valid"));
                                }
                                if (onResult)
                                    onResult(result);
                            });
}
