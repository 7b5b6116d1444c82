/*
 * Posts each offerwall step to the sandbox service and turns the answers into events. A showing
 * runs from RequestContent through ShowContent and CompleteOffer to Dismiss, tracked by one
 * current placement and the available and shown flags. A new request therefore replaces the
 * placement before it. Create uses the installed factory, or this class when none is set.
 */
#include "platform/offerwall/SandboxOfferwall.h"

#include "frame/Environment.h"
#include "platform/sandbox/SandboxHttp.h"


namespace {
IOfferwall::Factory &factory()
{
    static IOfferwall::Factory f;
    return f;
}

template <class F, class... A>
void fire(const F &f, A &&...args)
{
    if (f)
        f(std::forward<A>(args)...);
}
}

std::unique_ptr<IOfferwall> IOfferwall::Create()
{
    if (factory())
        return factory()();
    return std::make_unique<SandboxOfferwall>();
}

void IOfferwall::SetFactory(Factory f)
{
    factory() = std::move(f);
}

SandboxOfferwall::SandboxOfferwall(QUrl base, QObject *parent)
    : QObject(parent), m_http(new SandboxHttp(std::move(base), this))
{
}

void SandboxOfferwall::Connect()
{
    m_http->Post(QStringLiteral("/sandbox/offerwall/connect"), {}, [this](int status, const QJsonObject &a) {
        // A missing or non-boolean "result" reads as false, so a failed repeat connect also clears
        // an earlier connection.
        m_connected = status == 200 && a.value(QStringLiteral("result")).toBool();
        fire(m_connected ? m_events.onConnectSuccess : m_events.onConnectFailure);
    });
}

void SandboxOfferwall::SetUserId(const QString &userId)
{
    m_http->Post(QStringLiteral("/sandbox/offerwall/user"), {{QStringLiteral("user"), userId}}, [this, userId](int status, const QJsonObject &a) {
        if (status == 200 && a.value(QStringLiteral("result")).toBool()) {
            // Stored only once accepted; after a failure, later requests still carry the previous
            // id.
            m_userId = userId;
            fire(m_events.onSetUserIdSuccess);
        } else {
            fire(m_events.onSetUserIdFailure, a.value(QStringLiteral("error")).toString());
        }
    });
}

void SandboxOfferwall::RequestContent(const QString &placement)
{
    m_placement = placement;
    // Cleared before the answer comes, so older content stops being ready at once and a failed
    // request leaves nothing to show.
    m_available = false;
    // The offers are worded in the app's language.
    m_http->Post(QStringLiteral("/sandbox/offerwall/content"),
         {{QStringLiteral("user"), m_userId}, {QStringLiteral("placement"), placement},
          {QStringLiteral("lang"), Environment::Instance()->GetLanguageCode()}},
         [this, placement](int status, const QJsonObject &a) {
             if (status != 200 || !a.value(QStringLiteral("result")).toBool()) {
                 fire(m_events.onPlacementRequestFailure, placement, a.value(QStringLiteral("error")).toString());
                 return;
             }
             m_available = a.value(QStringLiteral("available")).toBool();
             m_offers = a.value(QStringLiteral("offers")).toArray();
             // State is stored before the events fire, so a handler can call ShowContent straight
             // away. Success with nothing available fires this event alone.
             fire(m_events.onPlacementRequestSuccess, placement);
             if (m_available)
                 fire(m_events.onPlacementContentReady, placement);
         });
}

void SandboxOfferwall::ShowContent(const QString &placement)
{
    // After a request for "a", showing "b" ends here without an event.
    if (!IsContentReady(placement))
        return;
    // Set before the event and the page, because CompleteOffer and Dismiss do nothing useful while
    // it is false.
    m_shown = true;
    fire(m_events.onPlacementContentShow, placement);
    if (s_OpenPage)
        s_OpenPage(this);
}

void SandboxOfferwall::CompleteOffer(const QString &offerId, std::function<void(bool, int)> done)
{
    // Nothing is posted; the caller hears the refusal at once.
    if (!m_shown) {
        if (done)
            done(false, 0);
        return;
    }
    m_http->Post(QStringLiteral("/sandbox/offerwall/complete"),
         {{QStringLiteral("user"), m_userId}, {QStringLiteral("placement"), m_placement}, {QStringLiteral("offer"), offerId}},
         [this, done = std::move(done)](int status, const QJsonObject &a) {
             const bool credited = status == 200 && a.value(QStringLiteral("result")).toBool();
             // The amount comes from the service's answer and stays 0 unless credited; the
             // currency event fires before `done`.
             const int earned = credited ? a.value(QStringLiteral("earned")).toInt() : 0;
             if (credited)
                 fire(m_events.onEarnedCurrency, a.value(QStringLiteral("currency")).toString(), earned);
             if (done)
                 done(credited, earned);
         });
}

void SandboxOfferwall::Dismiss()
{
    // A second Dismiss fires no second event.
    if (!m_shown)
        return;
    m_shown = false;
    // Shown content is used up; the next showing needs a new request.
    m_available = false;
    fire(m_events.onPlacementContentDismiss, m_placement);
}

bool SandboxOfferwall::IsIdle() const
{
    return m_http->IsIdle();
}
