/*
 * Decides what a tap on a banner opens: the click slot passes the stored path to OpenWebView,
 * which tries the in-app page first and the browser second. The single setters emit changed just
 * for a new value, while setUpEventImage emits it once for both fields.
 */
#include "catalogue/EventImage.h"

#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "frame/SceneManager.h"
#include "storage/Preferences.h"

EventImage::EventImage(QQuickItem *parent) : QQuickItem(parent) {}

void EventImage::setUpEventImage(const QUrl &source, const QString &eventPath)
{
    m_source = source;
    m_eventPath = eventPath;
    Q_EMIT changed();
}

void EventImage::setSource(const QUrl &s)
{
    if (s == m_source)
        return;
    m_source = s;
    Q_EMIT changed();
}

void EventImage::setEventPath(const QString &p)
{
    if (p == m_eventPath)
        return;
    m_eventPath = p;
    Q_EMIT changed();
}

void EventImage::DestroyEventImage()
{
    m_source = QUrl();
    Q_EMIT changed();
    deleteLater();
}

bool EventImage::OpenWebView(const QString &eventPath)
{
    if (eventPath.isEmpty())
        return false;
    // Our subscription page: the link must start with our own web base (a link that only
    // mentions it somewhere, say in a query, is someone else's page).
    const QString base = Environment::Instance()->m_WebPath;
    // The rest after the base must equal kSubscriptionPath, so an added query falls through to the
    // browser check.
    if (!base.isEmpty() && eventPath.startsWith(base) && eventPath.mid(base.size()) == kSubscriptionPath) {
        // Saved before the transition, so the path is already stored when the new scene starts.
        Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, kSubscriptionPath);
        Preferences::Save();
        SceneManager::Instance()->Transition(QStringLiteral("SceneCustomWebView"), true);
        return true;
    }
    const QUrl url(eventPath, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty())
        return false;
    // The handler may be unset. The result is false even after the browser opened, since true
    // means handled inside the app.
    if (NetworkManager::Instance()->m_OpenBrowser)
        NetworkManager::Instance()->m_OpenBrowser(url);
    return false;
}

void EventImage::onClicked()
{
    // Taps during a scene change are dropped, not queued.
    if (SceneManager::Instance()->IsTransition())
        return;
    OpenWebView(m_eventPath);
}
