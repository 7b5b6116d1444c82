/*
 * Holds the web view state that does not depend on the engine and filters what pages send.
 * IsHooked() tests an address against the pattern given to SetHookPattern(). OnPageMessage() turns
 * each message into exactly one signal, received or refused.
 */
#include "platform/webview/WebViewPort.h"

#include "log/Log.h"

void WebViewPort::SetTopMargin(qreal margin)
{
    if (qFuzzyCompare(m_topMargin, margin))
        return;
    m_topMargin = margin;
    Q_EMIT topMarginChanged();
}

void WebViewPort::SetOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    Q_EMIT openChanged();
}

bool WebViewPort::SameOrigin(const QUrl &a, const QUrl &b)
{
    if (!a.isValid() || !b.isValid() || a.scheme().isEmpty() || a.host().isEmpty())
        return false;
    // A missing port counts as the scheme's default, so https without a port equals https with
    // port 443.
    const int defA = a.scheme() == QStringLiteral("https") ? 443 : 80;
    const int defB = b.scheme() == QStringLiteral("https") ? 443 : 80;
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defA) == b.port(defB);
}

void WebViewPort::SetHookPattern(const QString &pattern)
{
    m_hook = pattern.isEmpty() ? QRegularExpression() : QRegularExpression(pattern);
}

bool WebViewPort::IsHooked(const QUrl &url) const
{
    // An empty expression would match every address, so no pattern has to mean no hook.
    if (m_hook.pattern().isEmpty() || !m_hook.isValid())
        return false;
    return m_hook.match(url.toString(QUrl::FullyEncoded)).hasMatch();
}

void WebViewPort::OnPageMessage(const QString &text, const QUrl &senderOrigin)
{
    // Any page the view shows can send, so every message is judged by its sender's origin.
    if (!m_open || text.size() > MaxMessageLength || !SameOrigin(senderOrigin, m_allowedOrigin)) {
        // The log gets the length and the origin, not the text of the message.
        qCWarning(lcPlatform, "page message refused (%lld characters from %s)", qlonglong(text.size()),
                  qPrintable(senderOrigin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toString()));
        Q_EMIT messageRefused(senderOrigin);
        return;
    }
    Q_EMIT messageReceived(text);
}
