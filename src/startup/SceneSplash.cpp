/*
 * Drives the start-up by running several jobs side by side and letting a state machine decide what
 * follows. OnCreated starts the jobs, and they report through Dispatch, which feeds events to
 * SplashFlow::Next, stores the returned flow in m_flow and hands the returned effects to Apply.
 * Effects may start further routines, whose results come back as new events. OnFrame adds an event
 * per frame with the elapsed time and the stored login state. The version and token requests are
 * started by DoCreateUserAgent once the agent text exists.
 */
#include "startup/SceneSplash.h"

#include "account/AppUserAgent.h"
#include "account/LoginTypes.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "analytics/ReproUtil.h"
#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "dialogs/StoreSave.h"
#include "frame/DF.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "i18n/ApplicationLanguageUtil.h"
#include "i18n/SelectLanguageDialog.h"
#include "platform/secrets/SecretStore.h"
#include "sound/SoundManager.h"
#include "startup/HighlightCurrentLoginMethod.h"
#include "startup/LoginCompletion.h"
#include "startup/SignInServices.h"
#include "storage/Preferences.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <functional>

namespace {
QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

// Where the store's app page lives when the server names none.
const QString kStorePagePrefix = QStringLiteral("https://play.google.com/store/apps/");
// The agent text used when the web view cannot tell its own.
QString fallbackAgent()
{
    return QStringLiteral("Qt/%1 (%2)").arg(QString::fromLatin1(qVersion()), QSysInfo::prettyProductName());
}

// The pause follows every empty answer, the fifth included, so the fallback agent is used after 5
// x 0.5 = 2.5 seconds.
constexpr int kWebViewTries = 5;
constexpr double kWebViewWait = 0.5;

using Kind = SplashFlow::EventKind;
using Event = SplashFlow::Event;
}

SceneSplash::SceneSplash(QQuickItem *parent) : SceneBase(parent) {}

SceneSplash::~SceneSplash()
{
    // The frame callback captures a bare this, so it must be gone before the scene is; 0 means
    // none was registered.
    if (m_frameCallback)
        FrameDriver::instance().removeFrameCallback(m_frameCallback);
}

bool SceneSplash::IsFinishLogoAnimation() const
{
    // Without a loading image there is nothing to wait for, and the scene may leave at once.
    return !m_LoadingImage || m_LoadingImage->EnableTransition();
}

void SceneSplash::OnCreated()
{
    // 2. The A/B flag is drawn once, on the first start.
    if (!AppUserAgent::isCreatedUserAgent()) {
        // bounded(2) yields 0 or 1. Both analytics services get the same draw, so their groups
        // agree.
        const int flag = int(QRandomGenerator::global()->bounded(2));
        ReproUtil::SetIntProfile(QStringLiteral("効果測定フラグ(A/Bテスト)"), flag);
        FirebaseAnalyticsUtil::setUserProperty(QStringLiteral("効果測定フラグ_ABテスト"), QString::number(flag));
    }
    // 3. The user agent is rebuilt at every start.
    Preferences::SetString(DF::PREFS_KEY_USER_AGENT, QString());
    Routines().start(DoCreateUserAgent());
    // 4. A new build forgets a declined optional update.
    if (Preferences::GetString(DF::PREFS_KEY_APP_VERSION) != AppUserAgent::GetBuildVersion()) {
        // DoGetVersionUpData skips the optional dialog when this flag is 1. Setting it to 0 brings
        // the dialog back even if the server still names the version that was declined.
        Preferences::SetInt(DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG, 0);
        Preferences::SaveSoon();
    }
    // 5. (The flow counts its time from zero.)
    Preferences::SetString(DF::PREFS_KEY_EVENTDIALOG, QString());
    // The splash's first frame never waits for the disk: these writes go to the writer thread.
    Preferences::SaveSoon();
    // 6. Old flags name the login type when none is stored.
    if (HighlightCurrentLoginMethod::GetCurrentLoginType() == LoginTypes::NONE) {
        LoginTypes found = LoginTypes::NONE;
        // The first match wins: with the Facebook and LINE flags both 1 the type becomes FACEBOOK.
        // If nothing matches, NONE is stored again and the search is repeated at the next start.
        if (Preferences::GetInt(DF::PREFS_KEY_FACEBOOK_LOGIN) == 1)
            found = LoginTypes::FACEBOOK;
        else if (Preferences::GetInt(DF::PREFS_KEY_LINE_LOGIN) == 1)
            found = LoginTypes::LINE;
        else if (Preferences::HasKey(DF::PREFS_KEY_APPLE_USER_ID))
            found = LoginTypes::APPLE;
        HighlightCurrentLoginMethod::SaveCurrentLoginType(found);
    }
    // 7. Facebook.
    FacebookLogin *facebook = SignInServices::Instance().facebook;
    // A missing service reports ready at once, so the flow gets its FacebookReady event in this
    // case too.
    if (!facebook) {
        Dispatch(Event::Of(Kind::FacebookReady));
    } else if (facebook->IsInitialized()) {
        facebook->ActivateApp();
        Dispatch(Event::Of(Kind::FacebookReady));
    } else {
        // Init may answer after the scene has been destroyed; the guarded pointer makes that late
        // answer a no-op.
        QPointer<SceneSplash> self(this);
        // The second callback's argument speaks of the game, not of the provider's screen: false
        // sets the time scale to 0, true restores it to 1.
        facebook->Init(
            [self] {
                if (self)
                    self->InitCallback();
            },
            // The provider's own screens pause the game while they cover it.
            [](bool isShown) { FrameDriver::instance().setTimeScale(isShown ? 1.0 : 0.0); });
    }
    // 8. LINE.
    if (Preferences::GetInt(DF::PREFS_KEY_LINE_LOGIN) == 1)
        Routines().start(IsVerifyLineAccessToken());
    else
        Dispatch(Event::Of(Kind::LineConfirmed));
    // 9. New installs start with music off.
    SoundManager::Instance()->ChangeMute(Preferences::GetInt(DF::PREFS_IS_BGM_MUTED, 1) == 1);
    // 10.
    Routines().start(GetConfiguration());
    // 11.
    if (ApplicationLanguageUtil::getApplicationLanguage() != SystemLanguage::Other) {
        // A language is already stored, so the flow hears of it now. Otherwise the event comes
        // from DoSetApplicationLanguage, which the StartLanguage effect starts.
        ApplicationLanguageUtil::setReproUserProfile();
        Dispatch(Event::Of(Kind::LanguageSet));
    }
    m_frameCallback = FrameDriver::instance().addFrameCallback([this] { OnFrame(); });
}

void SceneSplash::OnInitialize()
{
    // A repeated call must not start the animation or the analytics a second time.
    if (m_started)
        return;
    m_started = true;
    // On desktop the analytics dependencies are there at once.
    ReproUtil::Initialzie();
    FirebaseAnalyticsUtil::setScreen(Name(), Name() + QStringLiteral("Class"));
    if (m_SplashAnimation)
        m_SplashAnimation->StartAnimation();
}

Routine<> SceneSplash::DoCreateUserAgent()
{
    // The token (a keychain or file read), the requests and their TLS come after the splash's
    // first frame, not before it; and after the configuration request, which the flow's clock
    // waits for (requests go out one at a time).
    co_await nextFrame();
    co_await nextFrame();
    // The first requests carry the token: the keychain answers first (a few milliseconds).
    co_await Secrets::Load();
    QString agent;
    // A non-empty answer ends the loop without a further pause. An unset hook counts as an empty
    // answer.
    for (int i = 0; i < kWebViewTries && agent.isEmpty(); ++i) {
        if (s_WebViewUserAgent)
            agent = s_WebViewUserAgent();
        if (agent.isEmpty())
            co_await waitSeconds(kWebViewWait);
    }
    if (agent.isEmpty())
        agent = fallbackAgent();
    // The agent has to be in place before the two requests below start. DoSNSLogin also holds back
    // until isCreatedUserAgent is true.
    AppUserAgent::Instance()->CreateUserAgent(agent);
    Routines().start(DoGetVersionUpData());
    Routines().start(GetToken());
}

Routine<> SceneSplash::GetToken()
{
    // Awaited here as well, because InvalidateTokenAndRecheck can start this routine without
    // passing through DoCreateUserAgent.
    co_await Secrets::Load();
    const ApiReply<IsValidTokenResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::AuthIsValidToken());
    // A transport failure counts as an invalid token.
    Dispatch(Event::Of(Kind::TokenChecked, reply.succeeded() && reply.record && reply.record->Result()));
}

// Drops a login that its provider or the server no longer accepts: the token and the provider's
// flag go first, then the token check is run again, so its answer reflects the cleared state.
void SceneSplash::InvalidateTokenAndRecheck(const QString &flagKey)
{
    Secrets::ForgetApiToken();
    Preferences::SetInt(flagKey, 0);
    Preferences::Save();
    // Raised before GetToken starts, so the flow learns of the new check ahead of its TokenChecked
    // answer.
    Dispatch(Event::Of(Kind::TokenRecheck));
    Routines().start(GetToken());
}

void SceneSplash::InitCallback()
{
    FacebookLogin *facebook = SignInServices::Instance().facebook;
    if (facebook && facebook->IsInitialized())
        facebook->ActivateApp();
    // The Facebook login is replayed when its flag is the one set; with the LINE flag set too,
    // this goes straight to FacebookReady.
    if (Preferences::GetInt(DF::PREFS_KEY_FACEBOOK_LOGIN) == 1 && Preferences::GetInt(DF::PREFS_KEY_LINE_LOGIN) == 0) {
        if (facebook && facebook->IsLoggedIn()) {
            Routines().start(DoSNSLogin(QStringLiteral("facebook"), facebook->CurrentAccessToken(), QString()));
            // DoSNSLogin raises FacebookReady itself once the server has been asked, so falling
            // through would send it too early and twice.
            return;
        }
        // The provider no longer has a session. The recheck is announced first and FacebookReady
        // follows, so the flow knows the token is in question before it counts Facebook as done.
        InvalidateTokenAndRecheck(DF::PREFS_KEY_FACEBOOK_LOGIN);
    }
    Dispatch(Event::Of(Kind::FacebookReady));
}

Routine<> SceneSplash::IsVerifyLineAccessToken()
{
    // A verification tried offline could fail, and a failure makes the callback below drop the
    // stored token, so a connection is awaited first.
    co_await waitUntil([] { return NetworkManager::Instance()->IsConnectionNetwork(); });
    QPointer<SceneSplash> self(this);
    LineLogin *line = SignInServices::Instance().line;
    if (line) {
        // Success needs no action because the stored token stays as it is. The answer may come
        // after the scene has gone, hence the guarded pointer.
        line->VerifyAccessToken([self](const SignInResult &result) {
            if (self && !result.IsSuccess())
                self->InvalidateTokenAndRecheck(DF::PREFS_KEY_LINE_LOGIN);
        });
    } else {
        // No LINE service here: the stored LINE login cannot be confirmed.
        InvalidateTokenAndRecheck(DF::PREFS_KEY_LINE_LOGIN);
    }
    Dispatch(Event::Of(Kind::LineConfirmed));
}

// Trades a provider's token for one of the app's own. The strings are passed by value so that they
// survive the suspensions.
Routine<> SceneSplash::DoSNSLogin(QString provider, QString access_token, QString id_token)
{
    co_await waitUntil([] { return AppUserAgent::isCreatedUserAgent(); });
    AuthSNSLogin request(access_token, id_token);
    co_await request.DoSNSLogin(provider);
    if (provider == QStringLiteral("facebook"))
        Dispatch(Event::Of(Kind::FacebookReady));
    // Any provider other than "line" selects the Facebook flag, so a further provider would need
    // its own branch here.
    const QString flag = provider == QStringLiteral("line") ? DF::PREFS_KEY_LINE_LOGIN : DF::PREFS_KEY_FACEBOOK_LOGIN;
    // Three outcomes: an accepted login keeps the new token, a refused one forgets the stored
    // token and checks again, and a missing answer clears the provider's flag but leaves the
    // stored token alone.
    if (request.Result && request.Result->Result()) {
        const QString token = request.Result->Token();
        co_await LoginCompletion::KeepToken(token);
    } else if (request.Result) {
        InvalidateTokenAndRecheck(flag);
    } else {
        Preferences::SetInt(flag, 0);
        Preferences::Save();
    }
}

// Tries once to log in silently and tells the flow how it ended. The request is a member, so its
// result stays readable after the await.
Routine<> SceneSplash::DoRetryLogin()
{
    co_await m_authLogin.DoLogin();
    if (m_authLogin.Result && m_authLogin.Result->Result()) {
        // This login did not come from a social provider, so both flags are cleared; left at 1,
        // they would make the next start verify or replay a social login.
        Preferences::SetInt(DF::PREFS_KEY_LINE_LOGIN, 0);
        Preferences::SetInt(DF::PREFS_KEY_FACEBOOK_LOGIN, 0);
        const QString token = m_authLogin.Result->Token();
        // The token is kept before the login is completed, and the flow is told last, so whatever
        // it starts next finds both done.
        co_await LoginCompletion::KeepToken(token);
        LoginCompletion::Complete(true, LoginCompletion::NotGuestEvent::ByStoredLoginType);
        Dispatch(Event::Of(Kind::RetrySucceeded));
        co_return;
    }
    // No second silent attempt: the login screen.
    Dispatch(Event::Of(Kind::RetryFailed));
}

Routine<> SceneSplash::GetConfiguration()
{
    co_await nextFrame();
    co_await NetworkManager::Instance()->GetConfiguration();
    // Sent whenever the request ends; its outcome is not inspected here, so the event means
    // "finished" rather than "succeeded".
    Dispatch(Event::Of(Kind::ConfigLoaded));
}

Routine<> SceneSplash::DoSetApplicationLanguage()
{
    // An emptied hook falls back to the system locale. The dialog is needed when no language could
    // be chosen from the locale.
    const bool chosen = ApplicationLanguageUtil::ChooseFromDevice(s_DeviceLocale ? s_DeviceLocale() : QLocale::system());
    if (!chosen) {
        auto *dialog = DialogManager::Instance()->GetOrCreateDialog<SelectLanguageDialog>(QStringLiteral("SelectLanguage"));
        if (dialog) {
            // The flag lives in the coroutine's frame and is polled by the wait below until the
            // dialog's callback sets it.
            bool closed = false;
            dialog->Initialize(false);
            dialog->ShowDialog(true, [&closed](bool) { closed = true; });
            co_await waitUntil([&closed] { return closed; });
        }
    }
    // The language may still be on its way to the server; LanguageSet must not be raised until
    // that change has ended.
    co_await waitUntil([] { return !ApplicationLanguageUtil::IsRunChangeServerLanguage(); });
    Dispatch(Event::Of(Kind::LanguageSet));
}

Routine<> SceneSplash::DoGetVersionUpData()
{
    const std::optional<VersionResult> answer = (co_await NetworkManager::Instance()->Run(ApiCalls::Version())).record;
    if (!answer || !answer->Result()) {
        // Nothing to decide about an update: go on with the login.
        Dispatch(Event::Version(VersionUpState::STATE_DO_LOGIN));
        co_return;
    }
    const VersionResultData data = answer->VersionData();
    // Kept in members because the dialog is built later, when the flow asks for it through the
    // ShowUpdateDialog effect.
    isShowUpdateDialog = data.Show();
    isForceUpdate = data.ForceUpdate();
    storeUrl = data.StoreUrl();
    VersionUpState next = VersionUpState::STATE_SHOW_DIALOG;
    // An optional update stays quiet if that same version was declined before. With "1.2.0"
    // declined, a server answer of "1.2.0" goes on to the login, while "1.3.0" shows the dialog. A
    // forced update skips this test.
    if (!isForceUpdate && Preferences::GetInt(DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG) == 1
        && Preferences::GetString(DF::PREFS_KEY_SHOW_NOTFORCE_VERSION, QStringLiteral("1.0.0")) == data.NotForceVersion()) {
        isShowUpdateDialog = false;
        next = VersionUpState::STATE_DO_LOGIN;
    }
    // Must follow the comparison above: stored earlier, the version would match itself and a newer
    // update would be taken for the declined one.
    Preferences::SetString(DF::PREFS_KEY_SHOW_NOTFORCE_VERSION, data.NotForceVersion());
    Preferences::SaveSoon();
    Dispatch(Event::Version(next));
}

void SceneSplash::OpenStoreAndQuit()
{
    const QUrl url(storeUrl);
    // The scene's own hooks take precedence over those of NetworkManager, separately for opening
    // the store and for quitting.
    if (s_OpenStore)
        s_OpenStore(url);
    else if (NetworkManager::Instance()->m_OpenBrowser)
        NetworkManager::Instance()->m_OpenBrowser(url);
    if (s_QuitApp)
        s_QuitApp();
    else if (NetworkManager::Instance()->m_QuitApp)
        NetworkManager::Instance()->m_QuitApp();
    Dispatch(Event::Version(VersionUpState::STATE_NONE));
}

void SceneSplash::showUpdateDialog()
{
    // A link of nothing but spaces counts as missing too.
    if (storeUrl.trimmed().isEmpty())
        storeUrl = kStorePagePrefix + text("app_store_url");
    // Also the way out when the server answered with Show() false: DoGetVersionUpData still asks
    // for the dialog then, and it is turned into a login here.
    if (!isShowUpdateDialog) {
        Dispatch(Event::Version(VersionUpState::STATE_DO_LOGIN));
        return;
    }
    if (auto *indicator = SceneManager::Instance()->Indicator())
        indicator->ForceHide();
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("VersionUp"));
    if (!dialog) {
        Dispatch(Event::Version(VersionUpState::STATE_DO_LOGIN));
        return;
    }
    QPointer<SceneSplash> self(this);
    if (isForceUpdate) {
        dialog->Initialize(text("version_up_dialog_notice"), text("version_up_dislog_force"),
                           MultiButtonDialogElement::Create(text("version_up_dislog_force_ok"), DF::BaseColor), false);
        // Neither a tap outside nor the back button may close the dialog, which leaves its button
        // as the way on.
        dialog->setCloseDialogWhenBackgroundClicked(false);
        dialog->setCloseDialogPrevButtonClicked(false);
        // The result is ignored, since closing this dialog leads to the store whatever it says.
        // The flag is reset first, so no earlier refusal is remembered.
        dialog->ShowDialog(true, [self](bool) {
            Preferences::SetInt(DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG, 0);
            Preferences::Save();
            if (self)
                self->OpenStoreAndQuit();
        });
    } else {
        dialog->OkCancelInitialize(text("version_up_dialog_notice"), text("version_up_dislog_not_force"),
                                   text("version_up_dislog_not_force_ok"), text("version_up_dislog_not_force_no"), false);
        dialog->setCloseDialogWhenBackgroundClicked(false);
        dialog->setCloseDialogPrevButtonClicked(false);
        dialog->ShowDialog(true, [self](bool ok) {
            if (!self)
                return;
            if (ok) {
                self->OpenStoreAndQuit();
                return;
            }
            // Together with the version saved in DoGetVersionUpData, this 1 keeps the dialog away
            // at the next start until the server names another version.
            Preferences::SetInt(DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG, 1);
            Preferences::Save();
            self->Dispatch(Event::Version(VersionUpState::STATE_DO_LOGIN));
        });
    }
    DialogManager::Instance()->SetInteractiveGuardButton(false);
    // Holds the flow while the dialog is open; the dialog's callbacks move it on. As this method
    // runs as an effect, the event waits until the current one has been handled.
    Dispatch(Event::Version(VersionUpState::STATE_WAIT));
}

Routine<> SceneSplash::DoTransitionLoginAfterFinishAnimation(QString sceneName, bool initialize)
{
    // The flow has left already: nothing is decided while the logo finishes.
    co_await waitUntil([this] { return IsFinishLogoAnimation(); });
    SceneManager::Instance()->Transition(sceneName, initialize);
}

void SceneSplash::ShowLoadImage()
{
    if (m_LoadingImage)
        m_LoadingImage->ShowLoadingImage();
}

void SceneSplash::HideLoadImage()
{
    if (m_LoadingImage)
        m_LoadingImage->HideLoadingImage();
}

void SceneSplash::OnNextSceneLoaded()
{
    OnFinishAnimation();
    HideLoadImage();
}

void SceneSplash::OnFinishAnimation()
{
    if (m_IconAnimator)
        m_IconAnimator->setEnabled(false);
}

void SceneSplash::OnFrame()
{
    // Frames count while the scene is visible or is still the current one; they are dropped once
    // neither holds.
    if (!isVisible() && SceneManager::Instance()->CurrentScene() != this)
        return;
    const bool social = Preferences::GetInt(DF::PREFS_KEY_FACEBOOK_LOGIN) != 0 || Preferences::GetInt(DF::PREFS_KEY_LINE_LOGIN) != 0;
    // Time, transition state and stored logins are sampled here because SplashFlow::Next works
    // from the flow and the event it is given. With both flags 0 and no login key, the last two
    // values are false and true.
    Dispatch(Event::FrameOf(FrameDriver::instance().deltaTime(), SceneManager::Instance()->IsTransition(), social,
                            Preferences::GetString(DF::PREFS_KEY_APP_LOGIN_KEY).isEmpty()));
}

void SceneSplash::Dispatch(const SplashFlow::Event &event)
{
    // An effect can lead to the scene's destruction, so the pointer is tested again before each
    // one.
    const QPointer<SceneSplash> self(this);
    m_events.Post(event, this, [this, &self](const SplashFlow::Event &next) {
        const SplashFlow::Step step = SplashFlow::Next(m_flow, next);
        // The new state is stored before the effects run, so an effect that raises an event or
        // reads the flow builds on the new state, not the old one.
        m_flow = step.flow;
        for (SplashFlow::Effect effect : step.effects)
            if (self)
                Apply(effect);
    });
}

// Turns the flow's decisions into actions. Lengthy work is started as a routine, so the event
// queue is not held up, and its outcome returns as a later event.
void SceneSplash::Apply(SplashFlow::Effect effect)
{
    switch (effect) {
    case SplashFlow::Effect::StartLanguage: Routines().start(DoSetApplicationLanguage()); break;
    case SplashFlow::Effect::ShowUpdateDialog: showUpdateDialog(); break;
    case SplashFlow::Effect::CompleteLogin:
        LoginCompletion::Complete(true, LoginCompletion::NotGuestEvent::ByStoredLoginType);
        LoginCompletion::FirstInstallStep();
        break;
    case SplashFlow::Effect::ToLogin:
        // The loading picture covers the time until the logo animation has finished and the
        // transition can begin.
        ShowLoadImage();
        Routines().start(DoTransitionLoginAfterFinishAnimation(QStringLiteral("SceneLogin"), true));
        break;
    case SplashFlow::Effect::RetryLogin: Routines().start(DoRetryLogin()); break;
    }
}
