/*
 * Implements the LineLogin interface around a pair of token strings, with the login flow and
 * network manager as child objects that do the asynchronous work.
 */
#pragma once
// Desktop LINE login against the arcade's sandbox identity pages. The credential is kept in
// memory only.
#include "platform/signin/LineLogin.h"
#include "platform/signin/SandboxSignIn.h"

#include <QObject>

class OAuthPkceFlow;
class QNetworkAccessManager;

class SandboxLineLogin : public QObject, public LineLogin
{
    Q_OBJECT
public:
    explicit SandboxLineLogin(SandboxSignInConfig config, QObject *parent = nullptr);
    ~SandboxLineLogin() override;

    void Login(const QStringList &scopes, SignInCallback onResult) override;
    // Judged by the access token alone, so the ID token has to be cleared along with it.
    bool IsLoggedIn() const override { return !m_accessToken.isEmpty(); }
    QString AccessToken() const override { return m_accessToken; }
    QString IdToken() const override { return m_idToken; }
    void VerifyAccessToken(SignInCallback onResult) override;
    void Logout(SignInCallback onResult) override;

    // Ownership stays with this object; the pointer is valid only during its lifetime.
    OAuthPkceFlow *Flow() const { return m_flow; }

private:
    void forget();

    SandboxSignInConfig m_config;
    OAuthPkceFlow *m_flow;
    QNetworkAccessManager *m_net;
    QString m_accessToken;
    QString m_idToken;
};
