#pragma once
// The desktop's offerwall: the local arcade's sandbox offerwall over verified TLS. Its shown
// content is the arcade's offer list; an offer completed there is credited by the arcade, and
// CompleteOffer / Dismiss stand for the user's taps on the offerwall's page.
#include "platform/offerwall/Offerwall.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QUrl>

class SandboxHttp;

class SandboxOfferwall : public QObject, public IOfferwall
{
    Q_OBJECT
public:
    explicit SandboxOfferwall(QUrl base = {}, QObject *parent = nullptr);

    void SetEvents(Events events) override { m_events = std::move(events); }
    void Connect() override;
    bool IsConnected() const override { return m_connected; }
    void SetUserId(const QString &userId) override;
    void RequestContent(const QString &placement) override;
    bool IsContentAvailable(const QString &placement) const override { return placement == m_placement && m_available; }
    bool IsContentReady(const QString &placement) const override { return IsContentAvailable(placement); }
    void ShowContent(const QString &placement) override;

    // The page's own taps: an offer done (`done` hears whether the arcade credited it and how
    // much), the page closed.
    void CompleteOffer(const QString &offerId, std::function<void(bool credited, int earned)> done = {});
    void Dismiss();
    // Opens the offerwall's page when content is shown (the purchase layer plugs it in).
    static inline std::function<void(SandboxOfferwall *)> s_OpenPage;
    bool IsShown() const { return m_shown; }
    QJsonArray Offers() const { return m_offers; }
    bool IsIdle() const;

private:
    SandboxHttp *m_http;
    Events m_events;
    QString m_userId;
    QString m_placement;
    QJsonArray m_offers;
    bool m_connected = false;
    bool m_available = false;
    bool m_shown = false;
};
