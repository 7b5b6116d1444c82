/*
 * Implements the FacebookLogin interface with state held in a few members: the login flow and the
 * network manager do the asynchronous work, and the token string alone answers whether someone is
 * logged in.
 */
#pragma once
// Desktop Facebook login against the arcade's sandbox identity pages. The token is kept in
// memory only, so a new process starts logged out.
#include "platform/signin/FacebookLogin.h"
#include "platform/signin/SandboxSignIn.h"

#include <QObject>

class OAuthPkceFlow;
class QNetworkAccessManager;

class SandboxFacebookLogin : public QObject, public FacebookLogin
{
    Q_OBJECT
public:
    explicit SandboxFacebookLogin(SandboxSignInConfig config, QObject *parent = nullptr);
    ~SandboxFacebookLogin() override;

    bool IsInitialized() const override { return m_initialized; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool isShown)> onVisibility = {}) override;
    void ActivateApp() override {}
    bool IsLoggedIn() const override { return !m_token.isEmpty(); }
    QString CurrentAccessToken() const override { return m_token; }
    void LogInWithReadPermissions(const QStringList &permissions, SignInCallback onResult) override;
    void CheckAccessToken(SignInCallback onResult) override;
    void LogOut() override { m_token.clear(); }

    // The flow stays owned by this object, so the pointer must not be deleted or outlive it.
    OAuthPkceFlow *Flow() const { return m_flow; }

private:
    SandboxSignInConfig m_config;
    OAuthPkceFlow *m_flow;
    QNetworkAccessManager *m_net;
    // Empty until Init supplies it; called with false before a login starts and with true once it
    // ends.
    std::function<void(bool)> m_onVisibility;
    // Empty means logged out; there is no separate flag to keep in step.
    QString m_token;
    bool m_initialized = false;
};
