#pragma once
// The first screen after boot: while the logo plays it builds the user agent, checks the
// version and the stored token, re-checks social logins, fetches the configuration and picks
// the language, then leaves for the prize list or the login screen.
#include "account/LoginRequests.h"
#include "frame/EventQueue.h"
#include "frame/SceneBase.h"
#include "startup/SplashAnimation.h"
#include "startup/SplashFlow.h"

#include <QLocale>
#include <QPointer>

#include <functional>
#include <optional>
#include <QtQml/qqmlregistration.h>

class SceneSplash : public SceneBase
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SplashAnimation *m_SplashAnimation MEMBER m_SplashAnimation)
    Q_PROPERTY(SplashLoadingImage *m_LoadingImage MEMBER m_LoadingImage)
    Q_PROPERTY(QQuickItem *m_IconAnimator MEMBER m_IconAnimator)
public:
    // Start-up screens: never shown again once the catalogue has cleared the history.
    bool IsReleasedOutOfReach() const override { return true; }
    // Under the first catalogue: the loading picture while it loads; it shows once the logo
    // animation allows.
    void OnNextSceneLoading() override { ShowLoadImage(); }
    bool IsReadyToLeave() const override { return IsFinishLogoAnimation(); }
    void OnNextSceneLoaded() override;
    using VersionUpState = SplashFlow::VersionUpState;

    explicit SceneSplash(QQuickItem *parent = nullptr);
    ~SceneSplash() override;

    bool IsFinishLogoAnimation() const;
    Routine<> GetToken();
    Routine<> DoCreateUserAgent();
    void InitCallback();
    Routine<> IsVerifyLineAccessToken();
    Routine<> DoSNSLogin(QString provider, QString access_token, QString id_token);
    Routine<> DoRetryLogin();
    Routine<> GetConfiguration();
    Routine<> DoSetApplicationLanguage();
    Routine<> DoGetVersionUpData();
    void showUpdateDialog();
    Routine<> DoTransitionLoginAfterFinishAnimation(QString sceneName, bool initialize);
    void ShowLoadImage();
    void HideLoadImage();
    void OnFinishAnimation();

    VersionUpState versionUpState() const { return m_flow.versionUpState; }
    std::optional<bool> isValidTokenState() const { return m_flow.isValidToken; }
    const SplashFlow::Flow &flow() const { return m_flow; }

    // Platform seams.
    // The web view's own agent, or empty while it cannot tell yet.
    static inline std::function<QString()> s_WebViewUserAgent;
    // The device's language, for the first start.
    static inline std::function<QLocale()> s_DeviceLocale = [] { return QLocale::system(); };
    // Opening the store page, and leaving the app; by default the pipeline's own.
    static inline std::function<void(const QUrl &)> s_OpenStore;
    static inline std::function<void()> s_QuitApp;

    QPointer<SplashAnimation> m_SplashAnimation;
    QPointer<SplashLoadingImage> m_LoadingImage;
    QPointer<QQuickItem> m_IconAnimator;

protected:
    void OnCreated() override;
    void OnInitialize() override;

private:
    void OnFrame();
    void OpenStoreAndQuit();
    void InvalidateTokenAndRecheck(const QString &flagKey);
    // Runs the event through the flow and starts what it asks for; an event raised meanwhile
    // waits its turn.
    void Dispatch(const SplashFlow::Event &event);
    void Apply(SplashFlow::Effect effect);

    SplashFlow::Flow m_flow;
    EventQueue<SplashFlow::Event> m_events;
    bool isShowUpdateDialog = false;
    bool isForceUpdate = false;
    QString storeUrl;
    bool m_started = false;
    int m_frameCallback = 0;
    AuthLogin m_authLogin;
};
