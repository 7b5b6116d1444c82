#pragma once
// What a screen runs when the store's purchase window opens over it and when it closes. The
// window comes from a higher layer: it calls NotifyVisibled / NotifyClosed; the screen that is
// current sets the two actions and removes them when it is left. One owner at a time: a later
// Set replaces the earlier owner's actions, and an owner's Remove never drops another's.
#include <QObject>
#include <QPointer>

#include <functional>

class PurchaseWindowHooks
{
public:
    static PurchaseWindowHooks &Instance();

    void Set(QObject *owner, std::function<void()> onVisibledWindow, std::function<void()> onClosedWindow);
    void Remove(QObject *owner);
    bool IsSetBy(const QObject *owner) const { return owner && m_owner == owner; }

    // The purchase window's side. Actions of an owner that is gone are not run.
    void NotifyVisibled();
    void NotifyClosed();
    bool IsShowWindow() const { return m_isShowWindow; }

private:
    QPointer<QObject> m_owner;
    std::function<void()> m_onVisibled;
    std::function<void()> m_onClosed;
    bool m_isShowWindow = false;
};
