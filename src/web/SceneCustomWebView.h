#pragma once
// The operator's web pages inside the app: signed in with the session cookie and the app's
// user agent; the page talks back with short messages; links to outside services open in the
// platform browser; back always leaves the screen.
#include "frame/SceneBase.h"
#include "platform/webview/WebViewPort.h"

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class SceneCustomWebView : public SceneBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(WebViewPort *m_WebView MEMBER m_WebView)
    Q_PROPERTY(QString m_Title READ Title NOTIFY titleChanged)
public:
    // The outside digital-gift service; its pages open in the browser.
    static inline QString s_DigitalGiftHost = QStringLiteral("gift.catchova.example");

    explicit SceneCustomWebView(QQuickItem *parent = nullptr);
    ~SceneCustomWebView() override;

    // Anchored patterns of URLs opened outside the app, and their join (the hook pattern).
    static QStringList ExternLinkPatternList();
    static QString HookPattern();
    // A page function name the app may run: a plain identifier.
    static bool IsPlainIdentifier(const QString &name);

    // Acts on one page message (already checked for origin and length).
    void OnMessage(const QString &message);
    void EvaluateJS(const QString &data);
    QString GetWeviewTitle(const QString &openUrl) const;

    QString Title() const { return m_title; }
    QUrl targetURL() const { return m_targetURL; }
    WebViewPort *WebView() const { return m_WebView; }

Q_SIGNALS:
    void titleChanged();

protected:
    void OnCreated() override;
    void OnInitialize() override;
    void OnTransitionCompleted() override;
    void OnOrientationChanged(DeviceOrientation orientation) override;
    void OnPrevButtonClicked(bool isCalledByAndroidBackButton) override;

private:
    void SetTitle(const QString &title);
    void UpdateHeaderMargin();
    void OnPageLoaded(const QUrl &url);
    void OnHooked(const QUrl &url);
    void OnChargeCompleteCredit(const QString &message);
    void RunIfNotGranted(const QString &message, const QString &prefix, bool granted);
    Routine<> RefreshUserProfile();

    QPointer<WebViewPort> m_WebView;
    QString m_title;
    QUrl m_targetURL;
    QPointF defaultBackButtonPos;
};
