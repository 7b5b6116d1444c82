#include "platform/webview/EngineWebView.h"

#include "log/Log.h"
#include "platform/webview/ChainVerifier.h"
#include "platform/webview/WebEngineSetup.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QTimer>
#include <QtWebEngineCore/QWebEngineCookieStore>
#include <QtWebEngineCore/QWebEngineNavigationRequest>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

namespace {
// The page loads once the cookie store has taken the session cookie; should the store never
// say so, the page loads anyway (signed out) rather than never.
constexpr int kCookieWaitMs = 3000;
}

void PageMessageSink::postMessage(const QString &text, const QString &senderOrigin)
{
    // The view's URL tells nothing about the sender: it names a page still loading while the
    // document before it runs on, and a frame may be of another origin.
    if (m_port)
        m_port->OnPageMessage(text, QUrl(senderOrigin));
}

EngineWebView::EngineWebView(QObject *parent) : WebViewPort(parent)
{
}

EngineWebView::~EngineWebView() = default;

QNetworkCookie EngineWebView::SessionCookie(const Session &session)
{
    QNetworkCookie cookie(session.cookieName.toUtf8(), session.cookieValue.toUtf8());
    // No domain attribute: a host-only cookie, never sent to other hosts of the domain.
    cookie.setPath(QStringLiteral("/"));
    cookie.setSecure(true);
    cookie.setHttpOnly(true);
    cookie.setSameSitePolicy(QNetworkCookie::SameSite::Lax);
    return cookie;
}

void EngineWebView::Open(const Session &session, const QUrl &url)
{
    m_session = session;
    m_pending = url;
    if (IsOpen())
        Close();
    if (!WebEngineSetup::IsInitialized()) {
        // The engine cannot start once the application object exists.
        qCWarning(lcPlatform, "web view: the web engine was not initialised; no page is shown");
        return;
    }
    SetOpen(true); // the loader makes the view, which attaches itself
}

void EngineWebView::attach(QQuickItem *view, QQuickWebEngineProfile *profile, PageMessageSink *sink)
{
    m_view = view;
    m_profile = profile;
    if (sink)
        sink->m_port = this;
    if (!profile)
        return;
    profile->setHttpUserAgent(m_session.userAgent);
    if (!m_session.language.isEmpty())
        profile->setHttpAcceptLanguage(m_session.language);
    profile->setPersistentCookiesPolicy(QQuickWebEngineProfile::NoPersistentCookies);
    LoadWhenCookieSet();
}

void EngineWebView::LoadWhenCookieSet()
{
    QWebEngineCookieStore *store = m_profile->cookieStore();
    const QUrl target = m_pending;
    const QPointer<QQuickItem> view = m_view;
    auto loaded = std::make_shared<bool>(false);
    auto load = [view, target, loaded] {
        if (*loaded || !view)
            return;
        *loaded = true;
        view->setProperty("url", target);
    };
    // Every visit has a new off-the-record profile: it starts with no cookies at all, so the
    // session cookie is the only one the page gets from the app.
    if (m_session.cookieName.isEmpty() || m_session.cookieValue.isEmpty() || m_session.cookieDomain.isEmpty()) {
        load();
        return;
    }
    const QNetworkCookie cookie = SessionCookie(m_session);
    connect(store, &QWebEngineCookieStore::cookieAdded, view, [load, name = cookie.name()](const QNetworkCookie &added) {
        if (added.name() == name)
            load();
    });
    QUrl origin;
    origin.setScheme(QStringLiteral("https"));
    origin.setHost(m_session.cookieDomain);
    store->setCookie(cookie, origin);
    QTimer::singleShot(kCookieWaitMs, view, load);
}

void EngineWebView::Close()
{
    if (QGuiApplication::inputMethod())
        QGuiApplication::inputMethod()->hide();
    m_pending.clear();
    SetOpen(false); // the loader destroys the view
    m_view.clear();
    m_profile.clear();
}

void EngineWebView::EvaluateJS(const QString &script)
{
    if (m_view)
        if (!QMetaObject::invokeMethod(m_view, "runJavaScript", Q_ARG(QString, script)))
            qCWarning(lcPlatform, "web view: the script could not be run");
}

QUrl EngineWebView::CurrentUrl() const
{
    return m_view ? m_view->property("url").toUrl() : QUrl();
}

void EngineWebView::onCertificateError(const QWebEngineCertificateError &error)
{
    // The only error taken over is an issuer the engine's own store does not know, and only
    // when the chain verifies, for this host, against the app's trust (which holds the
    // configured CA). Every other error, or a chain that does not verify, keeps the page away.
    QWebEngineCertificateError e = error;
    const bool ours = e.type() == QWebEngineCertificateError::CertificateAuthorityInvalid && e.isOverridable()
        && ChainVerifier::Verifies(e.certificateChain(), e.url().host());
    if (ours) {
        e.acceptCertificate();
        return;
    }
    e.rejectCertificate();
    qCWarning(lcPlatform, "web view: certificate refused for %s (%s)", qPrintable(e.url().host()), qPrintable(e.description()));
    Q_EMIT certificateRefused(e.url());
}

void EngineWebView::onNavigationRequested(QWebEngineNavigationRequest *request)
{
    if (!request || !request->isMainFrame() || !IsHooked(request->url()))
        return;
    request->reject();
    Q_EMIT hooked(request->url());
}

void EngineWebView::onNewWindowRequested(const QUrl &url)
{
    // Pages never open windows of their own; hooked links still reach the screen.
    if (IsHooked(url))
        Q_EMIT hooked(url);
}

void EngineWebView::onLoadSucceeded(const QUrl &url)
{
    Q_EMIT pageLoaded(url);
}
