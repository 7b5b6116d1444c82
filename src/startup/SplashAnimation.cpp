/*
 * Plays the splash as coroutines steered by a per-frame check. StartAnimation starts the logo, the
 * picture request and the minimum-time count side by side, and OnFrame starts one of two endings
 * once the picture question is settled. Both endings wait for the logo, then report to the
 * SplashLoadingImage in two steps: the logo is finished, which releases a held-back loading image,
 * and the transition is enabled. The routines signal each other through plain flags that are
 * polled.
 */
#include "startup/SplashAnimation.h"

#include "account/AppUserAgent.h"
#include "api/ApiCalls.h"
#include "api/ImageDownloader.h"
#include "api/ImageProvider.h"
#include "api/NetworkManager.h"
#include "frame/FrameDriver.h"

SplashLoadingImage::SplashLoadingImage(QQuickItem *parent) : QQuickItem(parent) {}

// QML has assigned m_LoadingImage by now, which it had not in the constructor.
void SplashLoadingImage::componentComplete()
{
    QQuickItem::componentComplete();
    if (m_LoadingImage)
        m_LoadingImage->Initialize();
}

void SplashLoadingImage::Show()
{
    m_shown = true;
    if (m_LoadingImage) {
        m_LoadingImage->SetFillAmount(1.0);
        m_LoadingImage->SetSpinning(true);
    }
    Q_EMIT changed();
}

// A request made while the logo still plays is remembered in m_EnableShow, and
// OnFinishSplashAnimation carries it out.
void SplashLoadingImage::ShowLoadingImage()
{
    if (IsFinishSplashAnimation)
        Show();
    else
        m_EnableShow = true;
}

void SplashLoadingImage::HideLoadingImage()
{
    m_shown = false;
    // Drops a request still held back, or the image would appear once the logo ends.
    m_EnableShow = false;
    if (m_LoadingImage)
        m_LoadingImage->SetSpinning(false);
    Q_EMIT changed();
}

void SplashLoadingImage::OnFinishSplashAnimation()
{
    IsFinishSplashAnimation = true;
    if (m_EnableShow)
        Show();
}

void SplashLoadingImage::DoEnableTransition()
{
    m_EnableTransition = true;
    Q_EMIT changed();
}

SplashTutorial::SplashTutorial(QQuickItem *parent) : QQuickItem(parent) {}

// IsDownloadImage means the question is settled, not that a picture came: a failed request or an
// empty address sets it too, because OnFrame holds both endings until then.
Routine<> SplashTutorial::GetAndShowImage()
{
    IsDownloadImage = false;
    IsEnbleShowImage = false;
    co_await waitUntil([] { return AppUserAgent::isCreatedUserAgent(); });
    const std::optional<SplashTutorialResult> answer = (co_await NetworkManager::Instance()->Run(ApiCalls::GetSplashTutorial())).record;
    if (answer && answer->Result() && !answer->Data().Image().isEmpty()) {
        const QString address = answer->Data().Image();
        QUrl got;
        if (m_DownloadImage) {
            bool done = false;
            m_DownloadImage(address, [&done, &got](QUrl url) {
                got = std::move(url);
                done = true;
            });
            co_await waitUntil([&done] { return done; });
        } else {
            // The downloader keeps the picture, so the image provider serves it from memory.
            const std::shared_ptr<const ImageFetch> fetch = ImageDownloader::Instance()->Fetch(address);
            const auto fetched = [fetch] { return fetch->done; };
            co_await waitUntil(fetched);
            if (!fetch->image.isNull())
                got = ImageProvider::SourceFor(address);
        }
        if (!got.isEmpty()) {
            m_image = got;
            IsEnbleShowImage = true;
            Q_EMIT changed();
        }
    }
    // Set last, so OnFrame does not act before IsEnbleShowImage has its final value.
    IsDownloadImage = true;
}

SplashAnimation::SplashAnimation(QQuickItem *parent) : QQuickItem(parent)
{
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { OnFrame(); });
}

SplashAnimation::~SplashAnimation()
{
    // The callback captures this, so it must not outlive the object.
    FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

void SplashAnimation::StartAnimation()
{
    enableLogoAnimation = true;
    isSpentMinimunLoadingSecond = false;
    isFinishLogoAnimation = false;
    m_routines.start(PlayLogo());
    if (m_SplashTutorial)
        m_routines.start(m_SplashTutorial->GetAndShowImage());
    m_routines.start(CountMinimum());
}

Routine<> SplashAnimation::PlayLogo()
{
    const double start = FrameDriver::instance().time();
    m_logoProgress = 0;
    Q_EMIT changed();
    while (m_logoProgress < 1.0) {
        co_await nextFrame();
        const double span = m_LogoSeconds > 0 ? m_LogoSeconds : 0.001;
        // Measured from the start time, not summed per frame: with 1.2 logo seconds, 0.3 s gives
        // 0.25, and a late frame at 1.5 s is capped at 1.0, which ends the loop.
        m_logoProgress = std::min(1.0, (FrameDriver::instance().time() - start) / span);
        Q_EMIT changed();
    }
    OnFinishSplashAnimation();
}

Routine<> SplashAnimation::CountMinimum()
{
    co_await waitSeconds(m_MininumLoadingSecond);
    isSpentMinimunLoadingSecond = true;
}

void SplashAnimation::OnFinishSplashAnimation()
{
    isFinishLogoAnimation = true;
}

void SplashAnimation::OnFrame()
{
    if (!enableLogoAnimation)
        return;
    // Without a picture component there is no picture question to wait for.
    const bool settled = !m_SplashTutorial || m_SplashTutorial->IsDownloadImage;
    if (!settled)
        return;
    // Disarmed first, so later frames do not start a second ending.
    enableLogoAnimation = false;
    if (m_SplashTutorial && m_SplashTutorial->IsEnbleShowImage)
        m_routines.start(ShowTutorialImage());
    else
        m_routines.start(CompleteAnimationDelay());
}

Routine<> SplashAnimation::CompleteAnimationDelay()
{
    co_await waitUntil([this] { return isFinishLogoAnimation; });
    if (m_SplashLoadingImage)
        m_SplashLoadingImage->OnFinishSplashAnimation();
    // Both waits must pass: by default the logo ends at 1.2 s and the delay at 1.7 s, so the
    // transition waits for the 2 s minimum; a 3 s logo moves it to 3.5 s.
    co_await waitSeconds(m_ShowLoadingDelaySecond);
    co_await waitUntil([this] { return isSpentMinimunLoadingSecond; });
    if (m_SplashLoadingImage)
        m_SplashLoadingImage->DoEnableTransition();
}

Routine<> SplashAnimation::ShowTutorialImage()
{
    co_await waitUntil([this] { return isFinishLogoAnimation; });
    co_await PlayIconFade();
    OnShowTutorialImage();
}

Routine<> SplashAnimation::PlayIconFade()
{
    const double start = FrameDriver::instance().time();
    constexpr double kFadeSeconds = 0.4;
    while (m_iconFade < 1.0) {
        co_await nextFrame();
        m_iconFade = std::min(1.0, (FrameDriver::instance().time() - start) / kFadeSeconds);
        Q_EMIT changed();
    }
}

void SplashAnimation::OnShowTutorialImage()
{
    // self is a parameter because the lambda object is gone after this statement, while parameters
    // live in the coroutine's frame. Both timers count from the end of the fade: by default 0.5 s
    // to the finish report, 2 s to the transition.
    m_routines.start([](SplashAnimation *self) -> Routine<> {
        co_await waitSeconds(self->m_ShowLoadingDelaySecond);
        if (self->m_SplashLoadingImage)
            self->m_SplashLoadingImage->OnFinishSplashAnimation();
    }(this));
    m_routines.start([](SplashAnimation *self) -> Routine<> {
        co_await waitSeconds(self->m_MininumLoadingSecond);
        if (self->m_SplashLoadingImage)
            self->m_SplashLoadingImage->DoEnableTransition();
    }(this));
}
