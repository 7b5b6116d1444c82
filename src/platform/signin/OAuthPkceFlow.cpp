/*
 * Runs one OAuth authorization-code sign-in at a time, from opening the provider's page to the
 * token answer. Start sets up a loopback handler and a Qt flow, onCallback checks the redirect
 * before the flow exchanges its code, and onTokenAnswer judges the reply to that exchange. A frame
 * callback enforces the deadline. Results go through finish, which clears the run's state and then
 * calls the caller back, while Abort clears it in silence.
 */
#include "platform/signin/OAuthPkceFlow.h"

#include "frame/FrameDriver.h"
#include "platform/signin/Pkce.h"
#include "platform/tls/TlsTrust.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QTimer>

// Every request of the flow goes out with our TLS trust and without following redirects (the
// flow itself has no TLS setting before Qt 6.5). The replies are kept so a sign-in that ends
// early can drop its exchange.
class SignInNetworkAccess : public QNetworkAccessManager
{
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    void DropReplies()
    {
        // The list is emptied before the walk, so nothing set off inside the loop can change what
        // is being walked.
        for (const QPointer<QNetworkReply> &reply : std::exchange(m_replies, {})) {
            if (!reply)
                continue;
            reply->disconnect(); // the flow's own handler of `finished` has no context object
            // abort() emits `finished`, so it has to come after the disconnect or the dropped
            // exchange would be handled as an answer.
            if (!reply->isFinished())
                reply->abort();
            reply->deleteLater();
        }
    }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &original, QIODevice *body) override
    {
        QNetworkRequest request(original);
        request.setSslConfiguration(TlsTrust::configuration());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = QNetworkAccessManager::createRequest(op, request, body);
        // Replies deleted elsewhere, as networkReplyFinished does, leave null pointers here; each
        // new request sweeps them out so the list does not grow.
        m_replies.removeIf([](const QPointer<QNetworkReply> &r) { return r.isNull(); });
        m_replies.append(reply);
        return reply;
    }

private:
    QList<QPointer<QNetworkReply>> m_replies;
};

// The loopback redirect target, on 127.0.0.1 only. The library's handler drops a token answer
// that is not a 200 without a word; this one hands every answer to the sign-in, which decides.
class SignInReplyHandler : public QOAuthHttpServerReplyHandler
{
public:
    // Port 0 lets the system pick a free one, which Start reads back for the redirect address.
    explicit SignInReplyHandler(QObject *parent)
        : QOAuthHttpServerReplyHandler(QHostAddress(QHostAddress::LocalHost), 0, parent)
    {
    }

    // Emptied in cleanUp, because the handler outlives its sign-in by a moment and the callback
    // captures the flow.
    std::function<void(int status, bool transportError, const QJsonObject &answer)> OnTokenAnswer;

    void networkReplyFinished(QNetworkReply *reply) override
    {
        reply->deleteLater();
        // 0 when no HTTP answer came (refused, TLS not trusted, aborted).
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An HTTP error such as 400 has a status and so is no transport error: its body may still
        // name the cause.
        const bool transportError = status == 0 && reply->error() != QNetworkReply::NoError;
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        if (OnTokenAnswer)
            OnTokenAnswer(status, transportError, answer);
    }
};

namespace {

const QString kCallbackPath = QStringLiteral("/callback");

// Goes through all the bytes even after a difference, so the time taken does not show how much of
// the value matched. Only a different length returns early.
bool sameSecret(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// Undoes percent-encoding, so "a%2Fb" becomes "a/b". A key that is not there gives an empty
// string, the same as an empty value.
QString queryValue(const QVariantMap &query, const char *key)
{
    return QUrl::fromPercentEncoding(query.value(QLatin1String(key)).toString().toUtf8());
}

}

// An empty opener means the system browser. The network manager is made once and serves each
// sign-in, while the handler and the flow are made anew by Start.
OAuthPkceFlow::OAuthPkceFlow(SignInUrlOpener opener, QObject *parent)
    : QObject(parent)
    , m_opener(opener ? std::move(opener) : SignInUrlOpener(&OAuthPkceFlow::OpenInSystemBrowser))
    , m_net(new SignInNetworkAccess(this))
{
}

OAuthPkceFlow::~OAuthPkceFlow()
{
    // Abort and not Cancel: a flow being destroyed must not call its caller.
    Abort();
}

bool OAuthPkceFlow::OpenInSystemBrowser(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void OAuthPkceFlow::Start(const OAuthPkceRequest &request, Finished done)
{
    // Only the new caller is told of the failure; the sign-in under way keeps its callback and
    // state.
    if (IsRunning()) {
        if (done)
            done(SignInResult::Failed(QStringLiteral("a sign-in is already running")), {});
        return;
    }
    m_request = request;
    // Stored before the checks below, since they report through finish, which takes the callback
    // from here.
    m_done = std::move(done);
    m_answer = {};
    // cleanUp leaves this flag alone, so each sign-in has to reset it.
    m_answered = false;
    m_verifier = Pkce::NewVerifier();
    m_state = Pkce::RandomUrlSafe(16);
    if (m_verifier.isEmpty() || m_state.isEmpty())
        return finish(SignInResult::Failed(QStringLiteral("no random source")));

    m_handler = new SignInReplyHandler(this);
    if (!m_handler->isListening())
        return finish(SignInResult::Failed(QStringLiteral("no loopback port")));
    m_handler->setCallbackPath(kCallbackPath);
    m_handler->setCallbackText(QStringLiteral("Sign-in finished. You can close this window and return to Catchova."));
    // RFC 8252 §7.3: the literal loopback address, not "localhost".
    QUrl redirect;
    redirect.setScheme(QStringLiteral("http"));
    redirect.setHost(QStringLiteral("127.0.0.1"));
    redirect.setPort(m_handler->port());
    redirect.setPath(kCallbackPath);
    m_redirectUri = redirect.toString(QUrl::FullyEncoded);
    // Ours is connected first, so a forged or failed answer is stopped before the flow sees it.
    connect(m_handler, &QAbstractOAuthReplyHandler::callbackReceived, this, &OAuthPkceFlow::onCallback);
    m_handler->OnTokenAnswer = [this](int status, bool transportError, const QJsonObject &answer) {
        onTokenAnswer(status, transportError, answer);
    };

    m_oauth = new QOAuth2AuthorizationCodeFlow(this);
    m_oauth->setNetworkAccessManager(m_net);
    m_oauth->setReplyHandler(m_handler);
    m_oauth->setAuthorizationUrl(m_request.authorizeUrl);
    m_oauth->setAccessTokenUrl(m_request.tokenUrl);
    m_oauth->setClientIdentifier(m_request.clientId);
    m_oauth->setScope(m_request.scope);
    m_oauth->setState(QString::fromLatin1(m_state));
    // Runs for the authorize URL and again for the token request. Both must carry the same
    // redirect_uri. The first sends only the hash of the verifier, the second the verifier itself,
    // which lets the provider check that both came from the same app.
    m_oauth->setModifyParametersFunction([this](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *params) {
        // insert() on a QMultiMap adds a second value beside the first, so the library's own must
        // go first.
        params->remove(QStringLiteral("redirect_uri"));
        params->insert(QStringLiteral("redirect_uri"), m_redirectUri);
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            params->insert(QStringLiteral("code_challenge"), QString::fromLatin1(Pkce::ChallengeS256(m_verifier)));
            params->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
            for (const auto &[k, v] : m_request.extraAuthorizeParams)
                params->insert(k, v);
        } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
            params->insert(QStringLiteral("code_verifier"), QString::fromLatin1(m_verifier));
        }
    });
    connect(m_oauth, &QAbstractOAuth::granted, this, [this] {
        if (IsRunning())
            finish(SignInResult::Success(), std::exchange(m_answer, {})); // the clean-up empties m_answer
    });
    connect(m_oauth, &QAbstractOAuth::requestFailed, this, [this](QAbstractOAuth::Error error) {
        if (IsRunning())
            finish(SignInResult::Failed(QStringLiteral("sign-in error %1").arg(int(error))));
    });
    bool opened = true;
    // `opened` is a local taken by reference, so this connection must not outlive Start; it is cut
    // below, or by cleanUp when the sign-in ends first.
    connect(m_oauth, &QAbstractOAuth::authorizeWithBrowser, this, [this, &opened](const QUrl &url) { opened = m_opener(url); });

    FrameDriver &frames = FrameDriver::instance();
    // Set before grant(), so time spent in the opener counts too. With the clock at 40 s and a
    // timeout of 120 s, the first frame at or after 160 s ends the sign-in.
    m_deadline = frames.realtime() + m_request.timeoutSeconds;
    m_frameCallback = frames.addFrameCallback([this] { onFrame(); });
    m_oauth->grant();
    if (!opened && IsRunning())
        return finish(SignInResult::Failed(QStringLiteral("no browser")));
    // Null when the sign-in already ended during grant().
    if (m_oauth)
        disconnect(m_oauth, &QAbstractOAuth::authorizeWithBrowser, this, nullptr);
}

void OAuthPkceFlow::Cancel()
{
    if (IsRunning())
        finish(SignInResult::Cancelled());
}

void OAuthPkceFlow::Abort()
{
    // Dropped first, so nothing the clean-up sets off can still report a result.
    m_done = nullptr;
    cleanUp();
}

quint16 OAuthPkceFlow::ListenerPort() const
{
    return m_handler ? m_handler->port() : 0;
}

bool OAuthPkceFlow::IsListening() const
{
    return m_handler && m_handler->isListening();
}

void OAuthPkceFlow::onFrame()
{
    if (IsRunning() && FrameDriver::instance().realtime() >= m_deadline)
        finish(SignInResult::Failed(QStringLiteral("timed out")));
}

void OAuthPkceFlow::onCallback(const QVariantMap &query)
{
    if (!IsRunning() || m_answered)
        return;
    // One answer on the callback path is all this sign-in takes. The port closes once the flow
    // has read its address for the exchange.
    m_answered = true;
    // The handler is also the context object, so the queued call is discarded if the handler is
    // deleted before it runs.
    QMetaObject::invokeMethod(
        m_handler.data(), [handler = m_handler.data()] { handler->close(); }, Qt::QueuedConnection);
    // The disconnect stops the flow's own slot, next in line for this same signal, from exchanging
    // the code of a refused answer. It must precede finish, which sets both pointers to null.
    auto refuse = [this](const SignInResult &result) {
        m_handler->disconnect(m_oauth);
        finish(result);
    };
    // The answer must belong to the request this app made (RFC 6749 §10.12).
    if (!sameSecret(queryValue(query, "state").toLatin1(), m_state))
        return refuse(SignInResult::Failed(QStringLiteral("state mismatch")));
    // Read only once the state has matched, so an error from a foreign answer is reported as a
    // state mismatch. A user who declines at the provider counts as cancelled, not failed.
    const QString error = queryValue(query, "error");
    if (error == QLatin1String("access_denied"))
        return refuse(SignInResult::Cancelled());
    if (!error.isEmpty())
        return refuse(SignInResult::Failed(error.left(64)));
    if (queryValue(query, "code").isEmpty())
        return refuse(SignInResult::Failed(QStringLiteral("no code")));
    // The flow's own handler runs next and exchanges the code.
}

void OAuthPkceFlow::onTokenAnswer(int status, bool transportError, const QJsonObject &answer)
{
    if (!IsRunning() || !m_handler)
        return;
    if (status == 200 && !answer.value(QStringLiteral("access_token")).toString().isEmpty()) {
        // Must be stored before the emit: the `granted` handler passes it to the caller.
        m_answer = answer;
        // The flow takes the token and reports `granted`.
        Q_EMIT m_handler->tokensReceived(answer.toVariantMap());
        if (IsRunning())
            finish(SignInResult::Failed(QStringLiteral("token not taken")));
        return;
    }
    // The most telling cause wins. A 400 with the error "invalid_grant" reports that text, while a
    // 502 with an HTML page has no error field and ends as "bad token answer (HTTP 502)". A 200
    // without a token comes through here as well.
    const QString error = answer.value(QStringLiteral("error")).toString();
    if (!error.isEmpty())
        return finish(SignInResult::Failed(error.left(64)));
    if (transportError)
        return finish(SignInResult::Failed(QStringLiteral("network error")));
    finish(SignInResult::Failed(QStringLiteral("bad token answer (HTTP %1)").arg(status)));
}

void OAuthPkceFlow::finish(const SignInResult &result, const QJsonObject &answer)
{
    // Taken out before the clean-up, so the result is reported once, and a new Start from inside
    // the callback is not undone by this clean-up.
    Finished done = std::exchange(m_done, nullptr);
    cleanUp();
    if (done)
        done(result, answer); // last: it may delete this flow
}

// May be called at any stage: before the handler or the flow exists, when Start fails early, or
// again from the destructor. Each part therefore checks its id or pointer and resets it.
void OAuthPkceFlow::cleanUp()
{
    if (m_frameCallback >= 0) {
        FrameDriver::instance().removeFrameCallback(m_frameCallback);
        m_frameCallback = -1;
    }
    m_net->DropReplies();
    if (m_oauth) {
        m_oauth->disconnect(this);
        // The function captures this object, while the flow lives on until the event loop deletes
        // it. It is not deleted on the spot because the clean-up can run inside one of its
        // signals.
        m_oauth->setModifyParametersFunction({});
        m_oauth->deleteLater();
        m_oauth = nullptr;
    }
    if (m_handler) {
        m_handler->disconnect(this);
        m_handler->OnTokenAnswer = nullptr;
        m_handler->close();
        // Its last answer to the browser may still be on the way out.
        QTimer::singleShot(2000, m_handler.data(), &QObject::deleteLater);
        m_handler = nullptr;
    }
    m_answer = {};
    // clear() alone would let go of the buffer with the verifier still in it.
    m_verifier.fill('\0');
    m_verifier.clear();
    m_state.clear();
}
