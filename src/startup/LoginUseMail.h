#pragma once
// The mail panel of the login screen: a registered address and password sign in by handing the
// account over to this device; registration and the password reminder are web pages.
#include "frame/Routine.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class LoginUseMail : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *m_LoginCaption MEMBER m_LoginCaption)
    Q_PROPERTY(QQuickItem *m_PasswordCaption MEMBER m_PasswordCaption)
    Q_PROPERTY(QQuickItem *m_LoginInputField MEMBER m_LoginInputField)
    Q_PROPERTY(QQuickItem *m_PasswordInputField MEMBER m_PasswordInputField)
    Q_PROPERTY(QQuickItem *m_LinkRemind MEMBER m_LinkRemind)
    Q_PROPERTY(QQuickItem *m_LinkRemindText MEMBER m_LinkRemindText)
    Q_PROPERTY(QQuickItem *m_Login MEMBER m_Login)
    Q_PROPERTY(QQuickItem *m_LoginTitle MEMBER m_LoginTitle)
    Q_PROPERTY(QQuickItem *m_SignUp MEMBER m_SignUp)
    Q_PROPERTY(QQuickItem *m_SignUpText MEMBER m_SignUpText)
    // Whether the input fields take input; off during the panel's dialogs and requests.
    Q_PROPERTY(bool inputShown READ InputShown NOTIFY inputShownChanged)
public:
    explicit LoginUseMail(QQuickItem *parent = nullptr);

    // Called by the login screen when the panel opens: prefills the stored address and password.
    void Initialzie();
    void SetVisibleMobileInputField(bool visible);
    Routine<> DoLogin();
    Routine<> DoUpdatePasswordText();
    Routine<> DoSetVisibleMobileInputField(bool visible);
    Routine<> DoCreateUserAgent();

    // The password's input item; null until the layout has made it.
    QQuickItem *PassField() const { return m_PasswordInputField; }
    bool InputShown() const { return m_inputShown; }

    QPointer<QQuickItem> m_LoginCaption;
    QPointer<QQuickItem> m_PasswordCaption;
    QPointer<QQuickItem> m_LoginInputField;
    QPointer<QQuickItem> m_PasswordInputField;
    QPointer<QQuickItem> m_LinkRemind;
    QPointer<QQuickItem> m_LinkRemindText;
    QPointer<QQuickItem> m_Login;
    QPointer<QQuickItem> m_LoginTitle;
    QPointer<QQuickItem> m_SignUp;
    QPointer<QQuickItem> m_SignUpText;

public Q_SLOTS:
    void onLoginButton();
    void onSignUpButton();
    void onRemindLink();
    // The return key of a field gives up its focus.
    void onFieldReturn(QQuickItem *field);

Q_SIGNALS:
    void inputShownChanged();

protected:
    void componentComplete() override;

private:
    void ApplyTexts();
    QString FieldText(QQuickItem *field) const;
    void OpenWebPage(const QString &path);
    void ShowError(const QString &caption, const QString &message);
    Routine<> Finish(QString address, QString password, QString appKey);
    void EndRequest();
    void SetInputShown(bool shown);
    bool m_inputShown = false;
    RoutineOwner m_routines;
    RoutineOwner m_login;
    RoutineOwner m_visibility;
};
