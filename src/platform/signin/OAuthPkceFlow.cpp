/*
 * Carries one sign-in from the authorize page to the token answer. Start makes the verifier and
 * state, opens the listener and calls the opener; onRedirect checks what comes back, exchange
 * posts the code, and onTokenReply reads the result. A non-empty m_done is what marks the flow as
 * running. A running sign-in ends through finish, which calls back, or through Abort, which does
 * not, and both release everything in cleanUp.
 */
#include "platform/signin/OAuthPkceFlow.h"

#include "frame/FrameDriver.h"
#include "platform/signin/LoopbackRedirectListener.h"
#include "platform/signin/Pkce.h"
#include "platform/tls/TlsTrust.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace {

// Encoding the value keeps its own separators from splitting the body: "a&b" is sent as "a%26b".
QByteArray formField(const char *name, const QString &value)
{
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

// Looks at every byte even after a difference, so for equal lengths the time taken does not tell
// how much matched.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}

OAuthPkceFlow::OAuthPkceFlow(SignInUrlOpener opener, QObject *parent)
    : QObject(parent)
    , m_opener(opener ? std::move(opener) : SignInUrlOpener(&OAuthPkceFlow::OpenInSystemBrowser))
    , m_net(new QNetworkAccessManager(this))
{
}

OAuthPkceFlow::~OAuthPkceFlow()
{
    Abort();
}

bool OAuthPkceFlow::OpenInSystemBrowser(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void OAuthPkceFlow::Start(const OAuthPkceRequest &request, Finished done)
{
    // The refusal goes to the second caller's `done`; the running sign-in and its members stay
    // untouched.
    if (IsRunning()) {
        if (done)
            done(SignInResult::Failed(QStringLiteral("a sign-in is already running")), {});
        return;
    }
    m_request = request;
    // From here IsRunning() is true and finish can report the failures below. `done` must hold a
    // function: with an empty one the flow counts as idle and ignores the redirect and the
    // time-out.
    m_done = std::move(done);
    m_verifier = Pkce::NewVerifier();
    m_state = Pkce::RandomUrlSafe(16);
    if (m_verifier.isEmpty() || m_state.isEmpty())
        return finish(SignInResult::Failed(QStringLiteral("no random source")));

    m_listener = new LoopbackRedirectListener(this);
    m_listener->OnRedirect = [this](bool ok, const QUrlQuery &query) { onRedirect(ok, query); };
    if (!m_listener->Listen())
        return finish(SignInResult::Failed(QStringLiteral("no loopback port")));
    // Kept because the token request must repeat the same URI, and by then the listener has closed
    // its server and reports port 0.
    m_redirectUri = m_listener->RedirectUri();

    QUrlQuery query;
    auto add = [&query](const QString &k, const QString &v) {
        // Encoded beforehand so that characters such as '&' or '+' in a value survive: the scope
        // "name email" becomes "name%20email".
        query.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    };
    add(QStringLiteral("response_type"), QStringLiteral("code"));
    add(QStringLiteral("client_id"), m_request.clientId);
    add(QStringLiteral("redirect_uri"), m_redirectUri.toString(QUrl::FullyEncoded));
    add(QStringLiteral("scope"), m_request.scope);
    add(QStringLiteral("state"), QString::fromLatin1(m_state));
    add(QStringLiteral("code_challenge"), QString::fromLatin1(Pkce::ChallengeS256(m_verifier)));
    add(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    for (const auto &[k, v] : m_request.extraAuthorizeParams)
        add(k, v);
    QUrl url = m_request.authorizeUrl;
    // Replaces any query that authorizeUrl already carried, so fixed parameters belong in
    // extraAuthorizeParams.
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);

    FrameDriver &frames = FrameDriver::instance();
    // With the default of 180 seconds, a start at realtime 20 times out on the first frame at 200
    // or later.
    m_deadline = frames.realtime() + m_request.timeoutSeconds;
    m_frameCallback = frames.addFrameCallback([this] { onFrame(); });
    // Opened last, when listener, state and deadline are ready for an answer or a cancel.
    if (!m_opener(url))
        return finish(SignInResult::Failed(QStringLiteral("no browser")));
}

void OAuthPkceFlow::Cancel()
{
    if (IsRunning())
        finish(SignInResult::Cancelled());
}

void OAuthPkceFlow::Abort()
{
    m_done = nullptr;
    cleanUp();
}

quint16 OAuthPkceFlow::ListenerPort() const
{
    return m_listener ? m_listener->Port() : 0;
}

bool OAuthPkceFlow::IsListening() const
{
    return m_listener && m_listener->IsListening();
}

void OAuthPkceFlow::onFrame()
{
    // finish removes this frame callback while it is still running.
    if (IsRunning() && FrameDriver::instance().realtime() >= m_deadline)
        finish(SignInResult::Failed(QStringLiteral("timed out")));
}

void OAuthPkceFlow::onRedirect(bool ok, const QUrlQuery &query)
{
    if (!IsRunning())
        return;
    if (!ok)
        return finish(SignInResult::Failed(QStringLiteral("bad redirect")));
    // The answer must belong to the request this app made (RFC 6749 §10.12).
    const QByteArray state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toLatin1();
    // Compared before `error` or `code` is read, so an answer with a foreign state cannot pass as
    // a cancel or reach the exchange. A mismatch ends the sign-in; there is no wait for a second
    // answer.
    if (!sameSecret(state, m_state))
        return finish(SignInResult::Failed(QStringLiteral("state mismatch")));
    const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    // The user's refusal on the consent page counts as a cancel, not as a failure.
    if (error == QLatin1String("access_denied"))
        return finish(SignInResult::Cancelled());
    if (!error.isEmpty())
        return finish(SignInResult::Failed(error.left(64)));
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        return finish(SignInResult::Failed(QStringLiteral("no code")));
    exchange(code);
}

void OAuthPkceFlow::exchange(const QString &code)
{
    QNetworkRequest req(m_request.tokenUrl);
    req.setSslConfiguration(TlsTrust::configuration());
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The code and verifier go to tokenUrl only; a redirect answer is not followed and ends as a
    // failure in onTokenReply.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QByteArray body = formField("grant_type", QStringLiteral("authorization_code")) + '&' +
                            formField("code", code) + '&' +
                            formField("redirect_uri", m_redirectUri.toString(QUrl::FullyEncoded)) + '&' +
                            formField("client_id", m_request.clientId) + '&' +
                            formField("code_verifier", QString::fromLatin1(m_verifier));
    m_reply = m_net->post(req, body);
    connect(m_reply, &QNetworkReply::finished, this, &OAuthPkceFlow::onTokenReply);
}

void OAuthPkceFlow::onTokenReply()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Cleared so that cleanUp, called by finish, does not abort the finished reply; deleteLater
    // keeps it readable until this method is done.
    m_reply = nullptr;
    reply->deleteLater();
    if (!IsRunning())
        return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    if (status == 200 && !answer.value(QStringLiteral("access_token")).toString().isEmpty())
        return finish(SignInResult::Success(), answer);
    // The provider's own error name is preferred: an HTTP 400 with a JSON `error` also sets
    // reply->error(), which says less.
    const QString error = answer.value(QStringLiteral("error")).toString();
    if (!error.isEmpty())
        return finish(SignInResult::Failed(error.left(64)));
    if (reply->error() != QNetworkReply::NoError)
        return finish(SignInResult::Failed(QStringLiteral("network error %1").arg(int(reply->error()))));
    // Reached, for example, by a 200 whose body is not JSON or has no access_token.
    finish(SignInResult::Failed(QStringLiteral("bad token answer (HTTP %1)").arg(status)));
}

void OAuthPkceFlow::finish(const SignInResult &result, const QJsonObject &answer)
{
    // Taken out first, so the flow is idle and cleaned up when `done` runs, and `done` may call
    // Start again.
    Finished done = std::exchange(m_done, nullptr);
    cleanUp();
    if (done)
        done(result, answer); // last: it may delete this flow
}

// May run repeatedly, as when the destructor follows finish: each resource is released only if
// still held, then marked as gone.
void OAuthPkceFlow::cleanUp()
{
    if (m_frameCallback >= 0) {
        FrameDriver::instance().removeFrameCallback(m_frameCallback);
        m_frameCallback = -1;
    }
    if (m_listener) {
        m_listener->OnRedirect = nullptr;
        m_listener->Close();
        // Deleted later because this may run inside the listener's own callback.
        m_listener->deleteLater();
        m_listener = nullptr;
    }
    if (QNetworkReply *reply = m_reply) {
        m_reply = nullptr;
        // abort() emits finished, which must not come back into onTokenReply.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_verifier.fill('\0');
    m_verifier.clear();
    m_state.clear();
}
