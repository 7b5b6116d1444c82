#pragma once
// Desktop Sign in with Apple against the arcade's sandbox identity pages (built only with
// CATCHOVA_SANDBOX_APPLE_SIGNIN). Callbacks are held until Update(), as the phone plugin does.
#include "platform/signin/AppleSignIn.h"
#include "platform/signin/SandboxSignIn.h"

#include <QObject>

#include <deque>

class OAuthPkceFlow;
class QNetworkAccessManager;

class SandboxAppleSignIn : public QObject, public AppleSignIn
{
    Q_OBJECT
public:
    explicit SandboxAppleSignIn(SandboxSignInConfig config, QObject *parent = nullptr);
    ~SandboxAppleSignIn() override;

    void LoginWithAppleId(int options, CredentialCallback onResult) override;
    void QuickLogin(CredentialCallback onResult) override;
    void GetCredentialState(const QString &userId, StateCallback onResult) override;
    void SetCredentialsRevokedCallback(std::function<void()> onRevoked) override { m_onRevoked = std::move(onRevoked); }
    void SignOut() override { m_user.clear(); }
    void Update() override;

    OAuthPkceFlow *Flow() const { return m_flow; }

private:
    void later(std::function<void()> action) { m_pending.push_back(std::move(action)); }

    SandboxSignInConfig m_config;
    OAuthPkceFlow *m_flow;
    QNetworkAccessManager *m_net;
    std::function<void()> m_onRevoked;
    std::deque<std::function<void()>> m_pending;
    QString m_user; // the user of the credential this process signed in with
};
