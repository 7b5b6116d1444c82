#pragma once
// What a screen needs from the embedded web view, without naming the engine: open a signed-in
// page, run a script in it, hear its messages and its loads. The checks every page message
// must pass (origin, length) and the hook on navigations live here, in one place.
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class WebViewPort : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the engine's binding is the one to create")
    Q_PROPERTY(bool open READ IsOpen NOTIFY openChanged)
    Q_PROPERTY(qreal topMargin READ TopMargin NOTIFY topMarginChanged)
public:
    // Longer page messages are refused: the app's own messages are short words.
    static constexpr int MaxMessageLength = 256;

    struct Session {
        QString userAgent;
        QString cookieName;
        QString cookieValue;
        // The host the cookie is for; it is sent to that host only.
        QString cookieDomain;
        // The app's language code ("ja", "en", "zh", "zh-TW"), asked of the pages as Accept-Language.
        QString language;
    };

    using QObject::QObject;

    // Creates the view for `session` and loads `url` once the session cookie is in place.
    virtual void Open(const Session &session, const QUrl &url) = 0;
    // Hides and destroys the view.
    virtual void Close() = 0;
    virtual void EvaluateJS(const QString &script) = 0;
    virtual QUrl CurrentUrl() const = 0;

    bool IsOpen() const { return m_open; }
    qreal TopMargin() const { return m_topMargin; }
    void SetTopMargin(qreal margin);

    // Messages are taken only from pages of this origin (scheme, host and port).
    void SetAllowedOrigin(const QUrl &origin) { m_allowedOrigin = origin; }
    QUrl AllowedOrigin() const { return m_allowedOrigin; }
    static bool SameOrigin(const QUrl &a, const QUrl &b);

    // Navigations of the main frame to a URL matching this are not followed; `hooked` tells.
    void SetHookPattern(const QString &pattern);
    bool IsHooked(const QUrl &url) const;

    // A document of `senderOrigin` sent `text`; emits messageReceived when it passes.
    void OnPageMessage(const QString &text, const QUrl &senderOrigin);

Q_SIGNALS:
    void openChanged();
    void topMarginChanged();
    void messageReceived(const QString &text);
    void messageRefused(const QUrl &senderOrigin);
    void pageLoaded(const QUrl &url);
    void hooked(const QUrl &url);
    // A server certificate did not verify: the page is not shown.
    void certificateRefused(const QUrl &url);

protected:
    void SetOpen(bool open);

private:
    bool m_open = false;
    qreal m_topMargin = 0;
    QUrl m_allowedOrigin;
    QRegularExpression m_hook;
};
