#pragma once
// The web view port on Qt WebEngine. The screen's QML holds a WebEngineView in a loader that
// follows `open`; the view hands itself, its profile and its message sink over on creation and
// forwards its certificate errors, navigations and loads here.
#include "platform/webview/WebViewPort.h"

#include <QNetworkCookie>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <QtWebEngineCore/QWebEngineCertificateError>
#include <QtWebEngineCore/QWebEngineNavigationRequest>
#include <QtWebEngineQuick/QQuickWebEngineProfile>

class EngineWebView;

// The one object on the web channel, reached only by the app's own script in each page (a
// script world of its own): it has nothing but postMessage, which names the sending document.
class PageMessageSink : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;
    Q_INVOKABLE void postMessage(const QString &text, const QString &senderOrigin);

private:
    friend class EngineWebView;
    QPointer<EngineWebView> m_port;
};

class EngineWebView : public WebViewPort
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit EngineWebView(QObject *parent = nullptr);
    ~EngineWebView() override;

    void Open(const Session &session, const QUrl &url) override;
    void Close() override;
    void EvaluateJS(const QString &script) override;
    QUrl CurrentUrl() const override;

    // From the view's QML.
    Q_INVOKABLE void attach(QQuickItem *view, QQuickWebEngineProfile *profile, PageMessageSink *sink);
    Q_INVOKABLE void onCertificateError(const QWebEngineCertificateError &error);
    Q_INVOKABLE void onNavigationRequested(QWebEngineNavigationRequest *request);
    Q_INVOKABLE void onNewWindowRequested(const QUrl &url);
    Q_INVOKABLE void onLoadSucceeded(const QUrl &url);

    // The cookie set for a session: host-only, secure, HTTP only.
    static QNetworkCookie SessionCookie(const Session &session);

private:
    void LoadWhenCookieSet();
    QPointer<QQuickItem> m_view;
    QPointer<QQuickWebEngineProfile> m_profile;
    Session m_session;
    QUrl m_pending;
};
