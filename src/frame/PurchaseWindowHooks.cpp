/*
 * Keeps one owner's pair of actions and runs the matching one when the purchase window reports
 * opening or closing. The flag is updated first, even with no owner, so an action that asks
 * IsShowWindow sees the new state.
 */
#include "frame/PurchaseWindowHooks.h"

#include "frame/App.h"

PurchaseWindowHooks &PurchaseWindowHooks::Instance()
{
    return App::current()->get<PurchaseWindowHooks>();
}

void PurchaseWindowHooks::Set(QObject *owner, std::function<void()> onVisibledWindow, std::function<void()> onClosedWindow)
{
    m_owner = owner;
    m_onVisibled = std::move(onVisibledWindow);
    m_onClosed = std::move(onClosedWindow);
}

void PurchaseWindowHooks::Remove(QObject *owner)
{
    if (!owner || m_owner != owner)
        return;
    m_owner = nullptr;
    m_onVisibled = {};
    m_onClosed = {};
}

void PurchaseWindowHooks::NotifyVisibled()
{
    m_isShowWindow = true;
    // Copied first: the action may replace or remove the hooks.
    const auto action = m_owner ? m_onVisibled : std::function<void()>();
    if (action)
        action();
}

void PurchaseWindowHooks::NotifyClosed()
{
    m_isShowWindow = false;
    // The QPointer reads null once the owner is destroyed, which keeps its leftover action from
    // running.
    const auto action = m_owner ? m_onClosed : std::function<void()>();
    if (action)
        action();
}
