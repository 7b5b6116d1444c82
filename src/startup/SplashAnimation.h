#pragma once
// The visual side of the splash: the logo animation, the optional server-chosen picture after
// it, and the loading image that tells the splash screen when it may leave. The logo's
// progress runs on game time, so tests step it like every other wait.
#include "dialogs/Indicator.h"
#include "frame/Routine.h"

#include <QPointer>
#include <QQuickItem>
#include <QUrl>

#include <functional>

class SplashLoadingImage : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(LoadingImage *m_LoadingImage MEMBER m_LoadingImage)
    Q_PROPERTY(bool shown READ IsShown NOTIFY changed)
    Q_PROPERTY(bool enableTransition READ EnableTransition NOTIFY changed)
public:
    explicit SplashLoadingImage(QQuickItem *parent = nullptr);

    void ShowLoadingImage();
    void HideLoadingImage();
    void OnFinishSplashAnimation();
    void DoEnableTransition();

    bool IsShown() const { return m_shown; }
    bool IsFinishSplashAnimation = false;
    bool EnableTransition() const { return m_EnableTransition; }

    QPointer<LoadingImage> m_LoadingImage;

Q_SIGNALS:
    void changed();

protected:
    void componentComplete() override;

private:
    void Show();
    bool m_EnableTransition = false;
    bool m_EnableShow = false;
    bool m_shown = false;
};

class SplashTutorial : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl image READ Image NOTIFY changed)
public:
    explicit SplashTutorial(QQuickItem *parent = nullptr);

    // Asks the server for a picture to show after the logo and fetches it.
    Routine<> GetAndShowImage();
    bool IsDownloadImage = false;
    bool IsEnbleShowImage = false;
    QUrl Image() const { return m_image; }

    // Fetches the picture; reports a URL to show, or an empty one. Unset: the app's image
    // downloader.
    static inline std::function<void(const QString &url, std::function<void(QUrl)> done)> m_DownloadImage;

Q_SIGNALS:
    void changed();

private:
    QUrl m_image;
};

class SplashAnimation : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SplashTutorial *m_SplashTutorial MEMBER m_SplashTutorial)
    Q_PROPERTY(SplashLoadingImage *m_SplashLoadingImage MEMBER m_SplashLoadingImage)
    Q_PROPERTY(double m_MininumLoadingSecond MEMBER m_MininumLoadingSecond)
    Q_PROPERTY(double m_ShowLoadingDelaySecond MEMBER m_ShowLoadingDelaySecond)
    Q_PROPERTY(double logoSeconds MEMBER m_LogoSeconds)
    // 0 → 1 while the logo plays; the layout binds its motion to it.
    Q_PROPERTY(double logoProgress READ LogoProgress NOTIFY changed)
    // 0 → 1 while the logo fades for the tutorial picture ("IconFade").
    Q_PROPERTY(double iconFade READ IconFade NOTIFY changed)
public:
    explicit SplashAnimation(QQuickItem *parent = nullptr);
    ~SplashAnimation() override;

    void StartAnimation();
    void OnFinishSplashAnimation();
    void OnShowTutorialImage();
    Routine<> CompleteAnimationDelay();
    Routine<> ShowTutorialImage();

    double LogoProgress() const { return m_logoProgress; }
    double IconFade() const { return m_iconFade; }

    QPointer<SplashTutorial> m_SplashTutorial;
    QPointer<SplashLoadingImage> m_SplashLoadingImage;
    double m_MininumLoadingSecond = 2.0;
    double m_ShowLoadingDelaySecond = 0.5;
    double m_LogoSeconds = 1.2;

    bool enableLogoAnimation = false;
    bool isSpentMinimunLoadingSecond = false;
    bool isFinishLogoAnimation = false;

Q_SIGNALS:
    void changed();

private:
    void OnFrame();
    Routine<> PlayLogo();
    Routine<> PlayIconFade();
    Routine<> CountMinimum();
    double m_logoProgress = 0;
    double m_iconFade = 0;
    int m_frameCallback = 0;
    RoutineOwner m_routines;
};
