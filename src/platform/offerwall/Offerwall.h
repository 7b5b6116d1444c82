#pragma once
// The offerwall SDK as the app needs it: connect, the user's id, a placement's content
// (request, available, ready), show it, the user dismissing it, and the currency earned.
// Events come back through the handlers set; each is invoked only when set.
#include <QString>

#include <functional>
#include <memory>

class IOfferwall
{
public:
    struct Events {
        std::function<void()> onConnectSuccess;
        std::function<void()> onConnectFailure;
        std::function<void()> onSetUserIdSuccess;
        std::function<void(const QString &error)> onSetUserIdFailure;
        std::function<void(const QString &placement)> onPlacementRequestSuccess;
        std::function<void(const QString &placement, const QString &error)> onPlacementRequestFailure;
        std::function<void(const QString &placement)> onPlacementContentReady;
        std::function<void(const QString &placement)> onPlacementContentShow;
        std::function<void(const QString &placement)> onPlacementContentDismiss;
        std::function<void(const QString &currency, int amount)> onEarnedCurrency;
    };

    virtual ~IOfferwall() = default;
    virtual void SetEvents(Events events) = 0;
    virtual void Connect() = 0;
    virtual bool IsConnected() const = 0;
    virtual void SetUserId(const QString &userId) = 0;
    virtual void RequestContent(const QString &placement) = 0;
    virtual bool IsContentAvailable(const QString &placement) const = 0;
    virtual bool IsContentReady(const QString &placement) const = 0;
    virtual void ShowContent(const QString &placement) = 0;

    // The binding the app runs with (the desktop's sandbox offerwall unless replaced).
    using Factory = std::function<std::unique_ptr<IOfferwall>()>;
    static std::unique_ptr<IOfferwall> Create();
    static void SetFactory(Factory factory);
};
