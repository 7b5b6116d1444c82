/*
 * Declares the QML scene on which a player chooses how to sign in. The button slots are its entry
 * points, and the exchanges with the server are coroutines, so the scene stays responsive while
 * they wait. QML fills the four item pointers through MEMBER properties and reads the captions and
 * the panel state through getters. The captions share one change signal and the panel state has
 * another.
 */
#pragma once
// The way in when no login could be restored: LINE, Facebook, Sign in with Apple, the mail
// panel, or a new guest account.
#include "account/LoginRequests.h"
#include "frame/SceneBase.h"
#include "startup/HighlightCurrentLoginMethod.h"
#include "startup/LoginUseMail.h"
#include "startup/SignInServices.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

class MultiButtonDialog;

class SceneLogin : public SceneBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LoginUseMail *m_LoginUseMail MEMBER m_LoginUseMail)
    Q_PROPERTY(QQuickItem *m_LoginMenu MEMBER m_LoginMenu)
    Q_PROPERTY(QQuickItem *m_UseAppleIDButton MEMBER m_UseAppleIDButton)
    Q_PROPERTY(HighlightCurrentLoginMethod *m_HighlightCurrentLoginMethod MEMBER m_HighlightCurrentLoginMethod)
    Q_PROPERTY(QString title READ Title NOTIFY textsChanged)
    Q_PROPERTY(QString lineButtonText READ LineButtonText NOTIFY textsChanged)
    Q_PROPERTY(QString facebookButtonText READ FacebookButtonText NOTIFY textsChanged)
    Q_PROPERTY(QString appleButtonText READ AppleButtonText NOTIFY textsChanged)
    Q_PROPERTY(QString mailButtonText READ MailButtonText NOTIFY textsChanged)
    Q_PROPERTY(QString guestButtonText READ GuestButtonText NOTIFY textsChanged)
    Q_PROPERTY(QString snsCaptionText READ SnsCaptionText NOTIFY textsChanged)
    Q_PROPERTY(QString loginCaptionText READ LoginCaptionText NOTIFY textsChanged)
    Q_PROPERTY(QString notLoginCaptionText READ NotLoginCaptionText NOTIFY textsChanged)
    Q_PROPERTY(bool mailPanelShown READ MailPanelShown NOTIFY viewChanged)
    Q_PROPERTY(bool appleShown READ AppleShown CONSTANT)
public:
    // Start-up screens: never shown again once the catalogue has cleared the history.
    bool IsReleasedOutOfReach() const override { return true; }
    explicit SceneLogin(QQuickItem *parent = nullptr);
    ~SceneLogin() override;

    // The strings are taken by value because a coroutine outlives the call that started it:
    // references to a caller's temporaries would dangle after the first suspension.
    Routine<> DoSNSLogin(QString provider, QString access_token, QString id_token);
    Routine<> DoUsersAddLogin();
    Routine<> DoAppleLogin(QString authorization_code);
    void AuthCallback(const SignInResult &result);
    void InitializeAppleLogin();
    void CheckCredentialStatusForUserId(const QString &appleUserId);
    void SignInWithApple();
    void SetupAppleData(const QString &appleUserId, const AppleIdCredential *credential);

    QString Title() const { return m_title; }
    QString LineButtonText() const;
    QString FacebookButtonText() const;
    QString AppleButtonText() const;
    QString MailButtonText() const;
    QString GuestButtonText() const;
    QString SnsCaptionText() const;
    QString LoginCaptionText() const;
    QString NotLoginCaptionText() const;
    bool MailPanelShown() const { return m_mailShown; }
    // Exposed as a CONSTANT property, so QML bindings are not told of a later change; the answer
    // has to stay the same for the life of the scene.
    bool AppleShown() const;

    // QPointer turns null when QML destroys the item, so these four need a null test before use.
    // They are also null until QML has assigned them.
    QPointer<LoginUseMail> m_LoginUseMail;
    QPointer<QQuickItem> m_LoginMenu;
    QPointer<QQuickItem> m_UseAppleIDButton;
    QPointer<HighlightCurrentLoginMethod> m_HighlightCurrentLoginMethod;

public Q_SLOTS:
    void onLineButton();
    void onFacebookButton();
    void onAppleButton();
    void onMailButton();
    void onGuestButton();
    // The warning shown before a guest start, with the current language's texts.
    static MultiButtonDialog *PrepareGuestWarning();

Q_SIGNALS:
    // One signal refreshes all nine caption properties, so a language change needs a single
    // emission.
    void textsChanged();
    void viewChanged();

protected:
    void OnCreated() override;
    void OnInitialize() override;
    void OnTransitionCompleted() override;
    void OnPrevButtonClicked(bool isCalledByAndroidBackButton) override;

private:
    void ShowLoginError(const QString &message);
    void ShowMailPanel(bool show);
    void ShowMailInputFields();
    void HideIndicator();
    void ShowIndicator();
    bool Busy() const;
    QString m_title;
    // Backs mailPanelShown. A change has to be followed by viewChanged, or QML bindings keep the
    // old value.
    bool m_mailShown = false;
    int m_frameCallback = 0;
};
