/*
 * Sends the app's API requests over Qt's network stack as coroutines, so the main thread never
 * blocks on an answer. Request waits until the shared turn flag is free, holds it through a
 * RequestTurn in its frame, and calls Send until it gets a 200, the silent retries run out, or a
 * dialog decides what follows. GetConfiguration takes the same turn but accepts any HTTP answer
 * and sets the web host from it. Routines that use the manager after a co_await check a QPointer
 * first, since it may be destroyed while they are suspended. The busy indicator is noted at the
 * start and put back at the end, or by the turn's destructor if the routine is stopped.
 */
#include "api/NetworkManager.h"

#include "frame/DF.h"
#include "dialogs/DialogManager.h"
#include "frame/Environment.h"
#include "frame/FrameDriver.h"
#include "dialogs/MultiButtonDialog.h"
#include "storage/Preferences.h"
#include "frame/SceneBase.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "platform/tls/TlsTrust.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <QPointer>

#include <algorithm>
#include <memory>

namespace {
// A cancelled request routine may be destroyed after its manager (and the replies with it).
class ReplyPtr
{
public:
    explicit ReplyPtr(QNetworkReply *r) : m_reply(r) {}
    ~ReplyPtr()
    {
        // Null once the reply has been deleted, for instance together with its parent network
        // manager.
        if (!m_reply)
            return;
        if (m_reply->isRunning())
            m_reply->abort();
        // Deletion is deferred because this destructor may run while the reply is still emitting a
        // signal.
        m_reply->deleteLater();
    }
    ReplyPtr(const ReplyPtr &) = delete;
    ReplyPtr &operator=(const ReplyPtr &) = delete;
    QNetworkReply *get() const { return m_reply; }

private:
    QPointer<QNetworkReply> m_reply;
};

// May be null, so the helpers below test it before each use.
IBusyIndicator *indicator()
{
    return SceneManager::Instance()->Indicator();
}
bool indicatorVisible()
{
    IBusyIndicator *i = indicator();
    return i && i->IsVisible();
}
void showIndicator()
{
    if (IBusyIndicator *i = indicator())
        i->Show(false);
}
void hideIndicator()
{
    if (IBusyIndicator *i = indicator())
        i->Hide(false);
}
// How the indicator was when a request began. A spinner up then belonged to the screen in front
// then: once another one is in front (its transition hid the spinner), it is not brought back.
struct IndicatorBefore {
    bool visible = indicatorVisible();
    // The raw pointer is kept only for comparing, while the QPointer beside it shows whether that
    // scene still exists. A new scene at a reused address therefore does not pass for the old one.
    // The order matters: `alive` is initialised from `screen`.
    SceneBase *screen = SceneManager::Instance()->CurrentScene();
    QPointer<SceneBase> alive = screen;
    bool showAgain() const { return visible && alive.data() == screen && SceneManager::Instance()->CurrentScene() == screen; }
};
// The end of a request: hide the indicator, or bring it back to how it was before.
void restoreIndicator(bool hide, const IndicatorBefore &before)
{
    // An indicator that came up during the request is taken down even without the hide option. One
    // that was up before and is hidden now returns only if its screen is still in front.
    if (hide || (!before.visible && indicatorVisible()))
        hideIndicator();
    else if (before.showAgain() && !indicatorVisible())
        showIndicator();
}
// A request running this long (game time) shows the busy indicator.
constexpr double kIndicatorDelay = 1.0;

// Picks the dialog in Request: 302 or 503 leads to the server-error dialog that ends the app,
// while 404 or 0 (no answer) leads to the retry dialog.
bool isServerError(int status)
{
    return (status >= 300 && status <= 399) || (status >= 500 && status <= 599);
}
}

NetworkManager::NetworkManager() : m_network(new QNetworkAccessManager(this))
{
    TlsTrust::acceptExtraCa(m_network);
    m_Paths = ApiPaths::Table(BasePath());
    m_QuitApp = [] { QCoreApplication::exit(0); };
    m_OpenBrowser = [](const QUrl &url) { QDesktopServices::openUrl(url); };
}

NetworkManager::~NetworkManager()
{
    // Stops the routines while the members and m_network still exist. The child m_network is
    // deleted later, by the QObject destructor.
    m_routines.stopAll();
}

QString NetworkManager::BasePath()
{
    return QStringLiteral("/") + Environment::Instance()->GetProductFlavors().m_BaseApiVersion;
}

QString NetworkManager::ApiHost()
{
    return Environment::Instance()->GetProductFlavors().m_UrlApi + BasePath();
}

QPair<QString, QString> NetworkManager::GetUserAuthHeader()
{
    const QString ua = Preferences::GetString(DF::PREFS_KEY_USER_AGENT);
    // With an empty pair as its request header, Send adds no such header and gives a POST the
    // octet-stream type.
    if (ua.isEmpty())
        return {};
    return {QStringLiteral("User-Agent"), ua};
}

bool NetworkManager::IsConnectionNetwork() const
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    QNetworkInformation *info = QNetworkInformation::instance();
    // Without a usable backend the device counts as connected, and so does an unknown or
    // local-only reachability. Only a definite "disconnected" yields false.
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

class NetworkManager::RequestTurn
{
public:
    // Takes the flag without testing it, so WaitForTurn must have just finished, with no co_await
    // in between.
    explicit RequestTurn(NetworkManager *manager) : m_manager(manager) { manager->m_isSendRequest = true; }
    RequestTurn(const RequestTurn &) = delete;
    RequestTurn &operator=(const RequestTurn &) = delete;
    ~RequestTurn()
    {
        if (!m_held)
            return;
        release();
        // Stopped halfway. At process end the scene manager may be gone: never make one here.
        if (m_onAbandoned && SceneManager::HasInstance())
            m_onAbandoned();
    }
    // Safe to call twice: the second call finds m_held false. The flag is cleared before the
    // signal because woken waiters test it again. After a release the destructor returns early, so
    // m_onAbandoned runs only for a request that was stopped.
    void release()
    {
        if (m_held && m_manager) {
            m_manager->m_isSendRequest = false;
            Q_EMIT m_manager->requestTurnFreed();
        }
        m_held = false;
    }
    // What to undo when the request is stopped before its end.
    std::function<void()> m_onAbandoned;

private:
    QPointer<NetworkManager> m_manager;
    bool m_held = true;
};

// Static, with its own QPointer, so it does not depend on `this` while suspended. It also ends
// when the manager is gone, so callers must check their own pointer before taking the turn.
Routine<> NetworkManager::WaitForTurn(QPointer<NetworkManager> self)
{
    // Woken when the holder lets the turn go; every waiter wakes and the first one takes it.
    while (self && self->m_isSendRequest)
        co_await waitSignal(self.data(), &NetworkManager::requestTurnFreed);
}

// Makes one attempt, without retries or dialogs. The parameters are taken by value because the
// coroutine outlives the caller's expression.
Routine<HttpOutcome> NetworkManager::Send(bool post, QString url, QByteArray body, RequestOptions options, bool watchIndicator)
{
    HttpOutcome out;
    QNetworkRequest request{QUrl(url)};
    // Lists no system root: nothing on the way to the first frame waits for one.
    request.setSslConfiguration(TlsTrust::requestConfiguration());
    // Seconds become milliseconds, so 5 gives 5000. Zero or less sets no limit here.
    if (options.timeout > 0)
        request.setTransferTimeout(options.timeout * 1000);
    if (!options.requestHeader.first.isEmpty()) {
        request.setRawHeader(options.requestHeader.first.toUtf8(), options.requestHeader.second.toUtf8());
        if (post)
            request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    } else if (post) {
        // Raw data without the form type, as a plain HTTP client would send it.
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    }
    request.setRawHeader("Accept-Language", Environment::Instance()->GetLanguageCode().toUtf8());

    // Lives in the coroutine frame, so destroying a suspended Send also aborts its transfer.
    ReplyPtr reply(post ? m_network->post(request, body) : m_network->get(request));
    // Resumed by the reply's own signal, not by a look at it each frame: an answer runs at
    // once. The one wait with a time limit is the busy indicator's second.
    const double start = FrameDriver::instance().time();
    bool indicatorDue = watchIndicator;
    while (reply.get() && !reply.get()->isFinished()) {
        // With start 10.0 and the clock at 10.4, the wait is limited to 0.6 seconds. Once the
        // indicator has had its turn, the wait has no limit.
        const double left = indicatorDue ? start + kIndicatorDelay - FrameDriver::instance().time() : detail::kForever;
        co_await waitSignal(reply.get(), &QNetworkReply::finished, std::max(0.0, left));
        // The wait can end by the signal or by the limit, so the reply is tested again. An answer
        // that arrives in time never brings up the indicator.
        if (indicatorDue && reply.get() && !reply.get()->isFinished()
            && detail::reachedGameTime(start + kIndicatorDelay)) {
            indicatorDue = false;
            if (!indicatorVisible())
                showIndicator();
        }
    }
    QNetworkReply *r = reply.get();
    if (!r) {
        out.dropped = true; // deleted with the manager
        co_return out;
    }
    const QVariant status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The attribute is missing when no HTTP answer came, as after a time-out or a lost connection,
    // which gives status 0.
    out.status = status.isValid() ? status.toInt() : 0;
    out.body = r->readAll();
    out.setCookie = r->rawHeader("set-cookie");
    co_return out;
}

Routine<> NetworkManager::ShowServerError()
{
    QPointer<NetworkManager> self(this);
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("ServerErrorDialog"));
    if (dialog) {
        dialog->Initialize(
            UiText::Get(QStringLiteral("dialog_network_server_error_caption")),
            UiText::Get(QStringLiteral("dialog_network_server_error")),
            UiText::Get(QStringLiteral("dialog_inquiry_close")), false);
        dialog->setCloseDialogWhenBackgroundClicked(false);
        dialog->setCloseDialogPrevButtonClicked(false);
        co_await DialogBase::ShowAndWait(dialog, true);
        // The hooks below are members, so they may be called only while the manager lives. If no
        // dialog could be made, the browser and the exit follow at once.
        if (!self)
            co_return;
    }
    m_OpenBrowser(QUrl(Environment::Instance()->m_WebPath + QStringLiteral("/inquiry")));
    m_QuitApp();
    // The app is leaving; this request never finishes.
    co_await waitUntil([] { return false; });
}

// Uses no member after its wait, so it needs no check of its own. Without a dialog it returns at
// once, and the caller carries on as if it had been closed.
Routine<> NetworkManager::ShowRetry(QString tag)
{
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>();
    if (!dialog)
        co_return;
    dialog->Initialize(UiText::Get(QStringLiteral("dialog_network_error_caption")),
                       UiText::Get(QStringLiteral("dialog_network_error")) + tag,
                       UiText::Get(QStringLiteral("dialog_retry_close")), true);
    co_await DialogBase::ShowAndWait(dialog, true);
}

Routine<HttpOutcome> NetworkManager::Request(bool post, int type, QString url, QByteArray body, RequestOptions options)
{
    QPointer<NetworkManager> self(this);
    // The dropped mark keeps Deliver from calling any callback.
    const HttpOutcome dropped{0, {}, {}, true};
    co_await WaitForTurn(self);
    if (!self)
        co_return dropped;
    RequestTurn turn(this);
    DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>();
    const IndicatorBefore indicatorBefore;
    // Captured by value because this runs from the turn's destructor. Locals are destroyed in
    // reverse order, so `indicatorBefore`, declared after `turn`, is already gone by then.
    turn.m_onAbandoned = [hide = options.hideIndicator, indicatorBefore] { restoreIndicator(hide, indicatorBefore); };
    HttpOutcome out;
    bool ended = false;
    while (!ended) {
        // Starts again after each dialog: a retryCount of 2 allows three sends per round. Any
        // status other than 200 uses up a retry, not just a lost connection.
        int attempts = 0;
        while (true) {
            out = co_await Send(post, url, body, options, true);
            if (!self)
                co_return dropped;
            if (out.status != RESPONSE_SUCCESS && attempts < options.retryCount) {
                ++attempts;
                continue;
            }
            break;
        }
        if (out.status == RESPONSE_SUCCESS)
            break;
        hideIndicator();
        if (isServerError(out.status)) {
            co_await ShowServerError();
        } else {
            // For status 404 and type 12, a POST gives "[NE404:12]" and a GET "[NE40412]". A
            // negative type gives "[NE404]".
            const QString typePart = type < 0 ? QString() : (post ? QStringLiteral(":") : QString()) + QString::number(type);
            const QString tag = QStringLiteral("[NE") + QString::number(out.status) + typePart + QStringLiteral("]");
            co_await ShowRetry(tag);
            if (!options.errorRetry)
                ended = true;
        }
        if (!self)
            co_return dropped;
        // Covers the next round. If the loop is ending instead, restoreIndicator below corrects
        // it.
        showIndicator();
    }
    // Also disarms m_onAbandoned, so the indicator is not restored a second time when the frame is
    // destroyed.
    turn.release();
    restoreIndicator(options.hideIndicator, indicatorBefore);
    if (out.status == RESPONSE_SUCCESS)
        CaptureSessionCookie(post, url, out.setCookie);
    co_return out;
}

// Stores only the cookie's value. With the name "sid" and the header "sid=abc; Path=/", the name
// is at 0, the semicolon at 7 and the value starts at 4, so "abc" is saved.
void NetworkManager::CaptureSessionCookie(bool post, const QString &url, const QByteArray &setCookie)
{
    const bool loginUrl = post ? url.contains(QStringLiteral("/auth/login")) : url.contains(QStringLiteral("/auth/guest"));
    if (!loginUrl || setCookie.isEmpty())
        return;
    const QString header = QString::fromUtf8(setCookie);
    const QString name = Environment::Instance()->GetProductFlavors().m_SessionKey;
    const qsizetype at = name.isEmpty() ? -1 : header.indexOf(name);
    // Searching from the name skips semicolons of earlier text. A value with no semicolon after it
    // is not stored.
    const qsizetype semi = header.indexOf(QLatin1Char(';'), at < 0 ? 0 : at);
    if (at < 0 || semi < 0)
        return;
    const qsizetype start = at + name.size() + 1; // past the "="
    // True when the semicolon directly follows the name, as in "sid;", where there is no value to
    // cut out.
    if (start > semi)
        return;
    Preferences::SetString(DF::PREFS_SESSION_COOKIE, header.mid(start, semi - start));
    Preferences::Save();
}

Routine<> NetworkManager::GetConfiguration()
{
    QPointer<NetworkManager> self(this);
    co_await WaitForTurn(self);
    if (!self)
        co_return;
    RequestTurn turn(this);
    const IndicatorBefore indicatorBefore;
    // Never hides the indicator, because Send is called here without watching it and so does not
    // show it.
    turn.m_onAbandoned = [indicatorBefore] {
        if (indicatorBefore.showAgain() && !indicatorVisible())
            showIndicator();
    };
    DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>();
    const ProductFlavors &flavors = Environment::Instance()->GetProductFlavors();
    HttpOutcome out;
    while (true) {
        RequestOptions plain;
        plain.timeout = 0;
        out = co_await Send(false, flavors.m_UrlApi + QStringLiteral("/configuration.json"), QByteArray(), plain, false);
        if (!self)
            co_return;
        if (out.status != 0)
            break; // any HTTP answer ends the loop
        hideIndicator();
        // The status is 0 whenever this is reached, so the tag reads "[NE0]".
        const QString tag = QStringLiteral("[NE") + QString::number(out.status) + QStringLiteral("]");
        co_await ShowRetry(tag);
        if (!self)
            co_return;
    }
    Environment *env = Environment::Instance();
    const auto config = out.status == RESPONSE_SUCCESS ? JsonRecord::parseObject(out.body) : std::nullopt;
    const QString web = config ? config->value(QStringLiteral("web")).toString() : QString();
    // A failed status, an unreadable body and a missing or empty "web" all fall back to the
    // flavor's own address.
    if (out.status == RESPONSE_SUCCESS && !web.isEmpty())
        env->SetWWWPath(QStringLiteral("https://") + web);
    else
        env->SetWWWPath(flavors.m_UrlWWW);
    if (indicatorBefore.showAgain() && !indicatorVisible())
        showIndicator();
    turn.release();
}
