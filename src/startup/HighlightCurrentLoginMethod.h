/*
 * Pairs of buttons declared in QML feed a container that shows at most one of them, chosen by the
 * stored login type. A LoginButtonImage holds the type, the copy and the real button;
 * HighlightCurrentLoginMethod owns the stored setting and the view state, and emits changed()
 * after each highlight so that bindings on isShowPreviousLogin update.
 */
#pragma once
// Shows which way the user signed in last time, with a copy of that button above the menu.
#include "account/LoginTypes.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>

class LoginButtonImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int m_LoginType READ LoginTypeValue WRITE SetLoginTypeValue)
    Q_PROPERTY(QQuickItem *m_Button MEMBER m_Button)
    Q_PROPERTY(QQuickItem *m_LinkedButton MEMBER m_LinkedButton)
public:
    explicit LoginButtonImage(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    LoginTypes LoginType() const { return m_LoginType; }
    QQuickItem *Button() const { return m_Button; }
    QQuickItem *LinkedButton() const { return m_LinkedButton; }
    // The copy's taps go to the real button, and it takes the real button's label.
    void ActivateButton();

    int LoginTypeValue() const { return int(m_LoginType); }
    // No range check is made: the number set in QML must be the value of a LoginTypes entry.
    void SetLoginTypeValue(int v) { m_LoginType = LoginTypes(v); }

    // An entry that sets no type in QML counts as MAIL.
    LoginTypes m_LoginType = LoginTypes::MAIL;
    QPointer<QQuickItem> m_Button;
    QPointer<QQuickItem> m_LinkedButton;

private:
    // Kept so that ActivateButton can undo its own connection before making a new one.
    QMetaObject::Connection m_forward;
};

class HighlightCurrentLoginMethod : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_Icon MEMBER m_Icon)
    Q_PROPERTY(QQuickItem *m_PreviousLoginPanel MEMBER m_PreviousLoginPanel)
    Q_PROPERTY(QQuickItem *m_PreviousLoginMethodCaption MEMBER m_PreviousLoginMethodCaption)
    Q_PROPERTY(QQmlListProperty<LoginButtonImage> m_LoginButtonList READ LoginButtonList)
    Q_PROPERTY(bool isShowPreviousLogin READ IsShowPreviousLogin NOTIFY changed)
public:
    explicit HighlightCurrentLoginMethod(QQuickItem *parent = nullptr) : QQuickItem(parent) {}

    // Static, so the startup and login code can read and store the type without an item.
    static LoginTypes GetCurrentLoginType();
    static void SaveCurrentLoginType(LoginTypes type);

    void HighlightCurrentLoginButton();
    void ResetButtons();
    LoginButtonImage *getLoginButtonImage(LoginTypes type) const;
    bool IsShowPreviousLogin() const { return isShowPreviousLogin; }
    LoginButtonImage *HighlightedLoginButton() const { return m_HighlightedLoginButton; }

    QPointer<QQuickItem> m_Icon;
    QPointer<QQuickItem> m_PreviousLoginPanel;
    QPointer<QQuickItem> m_PreviousLoginMethodCaption;
    // Filled from QML through LoginButtonList; loops over it skip null entries, and the first
    // entry of a type wins.
    QList<LoginButtonImage *> m_LoginButtonList;

Q_SIGNALS:
    void changed();

protected:
    void componentComplete() override;

private:
    QQmlListProperty<LoginButtonImage> LoginButtonList() { return {this, &m_LoginButtonList}; }
    QPointer<LoginButtonImage> m_HighlightedLoginButton;
    bool isShowPreviousLogin = false;
};
