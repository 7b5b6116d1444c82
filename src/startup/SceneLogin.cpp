#include "startup/SceneLogin.h"

#include "account/AppUserAgent.h"
#include "analytics/ReproEvent.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "dialogs/StoreSave.h"
#include "frame/DF.h"
#include "frame/FrameDriver.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "startup/LoginCompletion.h"
#include "storage/Preferences.h"

#include <QLoggingCategory>
#include <functional>

namespace {
Q_LOGGING_CATEGORY(lcLogin, "catchova.login")

QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

// Does not save: the caller must follow with Preferences::Save(). SceneSplash reads these flags at
// the next start to decide which provider to check, so a login by another way has to clear them.
void storeSocialFlags(int line, int facebook)
{
    Preferences::SetInt(DF::PREFS_KEY_LINE_LOGIN, line);
    Preferences::SetInt(DF::PREFS_KEY_FACEBOOK_LOGIN, facebook);
}
}

SceneLogin::SceneLogin(QQuickItem *parent) : SceneBase(parent) {}

SceneLogin::~SceneLogin()
{
    // Zero means no callback was registered, which is the case when there is no Apple service.
    if (m_frameCallback)
        FrameDriver::instance().removeFrameCallback(m_frameCallback);
}


QString SceneLogin::LineButtonText() const { return text("line_login_button_text"); }
QString SceneLogin::FacebookButtonText() const { return text("facebook_login_button_text"); }
QString SceneLogin::AppleButtonText() const { return text("apple_login_button_text"); }
QString SceneLogin::MailButtonText() const { return text("mail_address_login_button_text"); }
QString SceneLogin::GuestButtonText() const { return text("guest_login_button_text"); }
QString SceneLogin::SnsCaptionText() const { return text("sns_login_caption_text"); }
QString SceneLogin::LoginCaptionText() const { return text("login_caption_text"); }
QString SceneLogin::NotLoginCaptionText() const { return text("not_login_caption_text"); }

bool SceneLogin::AppleShown() const
{
    // The QML property is declared CONSTANT, so the service pointer must be set before the scene
    // is created and stay as it is.
    return SignInServices::Instance().apple != nullptr;
}

// Guards the button slots: a tap that lands during a scene change is dropped, so no second login
// starts while the scene is being left.
bool SceneLogin::Busy() const
{
    return SceneManager::Instance()->IsTransition();
}

void SceneLogin::ShowIndicator()
{
    if (auto *i = SceneManager::Instance()->Indicator())
        i->Show();
}

void SceneLogin::HideIndicator()
{
    if (auto *i = SceneManager::Instance()->Indicator())
        i->Hide();
}

void SceneLogin::OnCreated()
{
    // The Apple button exists only where the platform offers Sign in with Apple.
    if (m_UseAppleIDButton)
        m_UseAppleIDButton->setVisible(AppleShown());
    if (AppleShown()) {
        InitializeAppleLogin();
        // The Apple service delivers its answers from its per-frame update.
        m_frameCallback = FrameDriver::instance().addFrameCallback([] {
            // The service is looked up again on each frame and nothing is captured, so clearing
            // the pointer simply stops the updates.
            if (AppleSignIn *apple = SignInServices::Instance().apple)
                apple->Update();
        });
    }
    Q_EMIT textsChanged();
}

// Brings the scene back to the menu and reads the stored login type again, so the highlighted
// button reflects the latest login.
void SceneLogin::OnInitialize()
{
    m_title = text("login_select_title");
    ShowMailPanel(false);
    if (m_HighlightCurrentLoginMethod)
        m_HighlightCurrentLoginMethod->HighlightCurrentLoginButton();
    Q_EMIT textsChanged();
}

void SceneLogin::OnTransitionCompleted()
{
    // The plugins are requested one frame after the transition has completed, not within its
    // completion handler.
    SceneManager::Instance()->DelayActionFrame([] { SceneManager::Instance()->ShowPlugins(); }, 1);
}

// Back only closes the mail panel. On the menu it does nothing, so the user cannot leave this
// scene that way.
void SceneLogin::OnPrevButtonClicked(bool isCalledByAndroidBackButton)
{
    Q_UNUSED(isCalledByAndroidBackButton);
    if (!m_mailShown)
        return;
    ShowMailPanel(false);
    m_title = text("login_select_title");
    Q_EMIT textsChanged();
}

void SceneLogin::ShowMailPanel(bool show)
{
    m_mailShown = show;
    if (m_LoginUseMail) {
        m_LoginUseMail->setVisible(show);
        if (!show)
            m_LoginUseMail->SetVisibleMobileInputField(false);
    }
    if (m_LoginMenu)
        m_LoginMenu->setVisible(!show);
    if (m_PrevButton)
        m_PrevButton->setVisible(show);
    Q_EMIT viewChanged();
}

void SceneLogin::ShowMailInputFields()
{
    // Only the open mail panel takes input.
    if (m_LoginUseMail && m_mailShown)
        m_LoginUseMail->SetVisibleMobileInputField(true);
}

void SceneLogin::ShowLoginError(const QString &message)
{
    // The message is dropped when no dialog can be had; the login flow itself goes on as if it had
    // been shown.
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("LoginError"));
    if (!dialog)
        return;
    dialog->Initialize(text("login_error"), message, text("dialog_close"), true);
    dialog->ShowDialog(false);
}

void SceneLogin::onLineButton()
{
    if (Busy())
        return;
    LineLogin *line = SignInServices::Instance().line;
    if (!line) {
        ShowLoginError(text("line_login_failed"));
        return;
    }
    // The login answer may arrive after the scene is destroyed; the null check in the callback
    // then ends it. The service pointer is captured raw and must outlive the request.
    QPointer<SceneLogin> self(this);
    line->Login({QStringLiteral("profile"), QStringLiteral("openid"), QStringLiteral("email")}, [self, line](const SignInResult &result) {
        if (!self)
            return;
        if (!result.IsSuccess()) {
            self->ShowLoginError(text("line_login_failed"));
            self->HideIndicator();
            return;
        }
        // The service hands over the raw ID token itself, not a text form to cut it from.
        self->Routines().start(self->DoSNSLogin(QStringLiteral("line"), line->AccessToken(), line->IdToken()));
    });
}

void SceneLogin::onFacebookButton()
{
    if (Busy())
        return;
    FacebookLogin *facebook = SignInServices::Instance().facebook;
    // Without a Facebook service the tap has no effect, unlike the LINE button, which reports an
    // error.
    if (!facebook)
        return;
    QPointer<SceneLogin> self(this);
    facebook->LogInWithReadPermissions({QStringLiteral("public_profile"), QStringLiteral("email")}, [self](const SignInResult &result) {
        if (self)
            self->AuthCallback(result);
    });
}

// Decides what a Facebook answer leads to. The session check comes first, so without a logged-in
// session the method ends before any dialog; after that, a cancelled or failed result is reported,
// and what remains starts the server login.
void SceneLogin::AuthCallback(const SignInResult &result)
{
    FacebookLogin *facebook = SignInServices::Instance().facebook;
    if (!facebook || !facebook->IsLoggedIn())
        return;
    if (result.IsCancelled()) {
        ShowLoginError(text("dialog_login_cancel"));
        return;
    }
    if (result.IsFailed()) {
        ShowLoginError(text("dialog_token_error"));
        return;
    }
    // Facebook gives no ID token here, so the third argument is empty.
    Routines().start(DoSNSLogin(QStringLiteral("facebook"), facebook->CurrentAccessToken(), QString()));
}

Routine<> SceneLogin::DoSNSLogin(QString provider, QString access_token, QString id_token)
{
    ShowIndicator();
    AuthSNSLogin request(access_token, id_token);
    co_await request.DoSNSLogin(provider);
    const bool line = provider == QStringLiteral("line");
    const QString flag = line ? DF::PREFS_KEY_LINE_LOGIN : DF::PREFS_KEY_FACEBOOK_LOGIN;
    if (request.Result && request.Result->Result()) {
        const QString token = request.Result->Token();
        co_await LoginCompletion::KeepToken(token);
        LoginCompletion::Complete(true, LoginCompletion::NotGuestEvent::Always);
        storeSocialFlags(line ? 1 : 0, line ? 0 : 1);
        Preferences::Save();
        HighlightCurrentLoginMethod::SaveCurrentLoginType(line ? LoginTypes::LINE : LoginTypes::FACEBOOK);
        LoginCompletion::FirstInstallStep();
        co_return;
    }
    if (request.Result) {
        const QString data = request.Result->Token();
        ShowLoginError(data.isEmpty() ? text("dialog_token_error") : data);
    }
    HideIndicator();
    Preferences::SetInt(flag, 0);
    Preferences::Save();
}

MultiButtonDialog *SceneLogin::PrepareGuestWarning()
{
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("GuestWarning"));
    if (dialog)
        dialog->Initialize(text("dialog_users_add_login_warning_title"), text("dialog_users_add_login_warning_message"),
                           MultiButtonDialogElement::Create(text("dialog_users_add_login_warning_ok"), DF::BaseColor), true);
    return dialog;
}

void SceneLogin::onGuestButton()
{
    if (Busy())
        return;
    ReproUtil::SendEvent(ReproUtil::Repro_Event::LOGIN_TAP_GUEST);
    auto *dialog = PrepareGuestWarning();
    if (!dialog)
        return;
    QPointer<MultiButtonDialog> d(dialog);
    dialog->OnSelectButton = [d](int) {
        if (d)
            d->CloseDialog(true);
    };
    QPointer<SceneLogin> self(this);
    dialog->ShowDialog(false, [self](bool ok) {
        if (!self || !ok)
            return;
        ReproUtil::SendEvent(ReproUtil::Repro_Event::LOGIN_START_GUEST);
        AppUserAgent::Instance()->SetIsLogin(true);
        self->ShowIndicator();
        self->Routines().start(self->DoUsersAddLogin());
    });
}

Routine<> SceneLogin::DoUsersAddLogin()
{
    UsersAddLogin add;
    co_await add.DoUsersAddLogin();
    if (!add.Result) {
        HideIndicator();
        ShowMailInputFields();
        co_return;
    }
    if (!add.Result->Result()) {
        ShowLoginError(text("dialog_users_add_login_error"));
        ShowMailInputFields();
        HideIndicator();
        co_return;
    }
    // Stored before the exchange, so a later start can sign in silently even if it fails.
    Preferences::SetString(DF::PREFS_KEY_APP_LOGIN_KEY, add.Result->AppKey());
    storeSocialFlags(0, 0);
    co_await StoreSave::SaveOrAsk();
    AuthLogin login;
    co_await login.DoLogin();
    if (!login.Result) {
        HideIndicator();
        co_return;
    }
    if (!login.Result->Result()) {
        ShowLoginError(text("activity_main_004"));
        ShowMailInputFields();
        HideIndicator();
        co_return;
    }
    ShowIndicator();
    storeSocialFlags(0, 0);
    const QString token = login.Result->Token();
    co_await LoginCompletion::KeepToken(token);
    AppUserAgent::Instance()->SetIsLogin(true);
    HighlightCurrentLoginMethod::SaveCurrentLoginType(LoginTypes::GUEST);
    LoginCompletion::Complete(false, LoginCompletion::NotGuestEvent::Never);
    LoginCompletion::FirstInstallStep();
}

void SceneLogin::onMailButton()
{
    if (Busy())
        return;
    m_title = text("mail_address_login_button_text");
    ShowMailPanel(true);
    if (m_LoginUseMail)
        m_LoginUseMail->Initialzie();
    Q_EMIT textsChanged();
}

// Registers the revocation handler before asking about a stored user ID. Without a stored ID there
// is nothing to check.
void SceneLogin::InitializeAppleLogin()
{
    AppleSignIn *apple = SignInServices::Instance().apple;
    if (!apple)
        return;
    apple->SetCredentialsRevokedCallback([] {
        Preferences::DeleteKey(DF::PREFS_KEY_APPLE_USER_ID);
        Preferences::Save();
    });
    if (Preferences::HasKey(DF::PREFS_KEY_APPLE_USER_ID))
        CheckCredentialStatusForUserId(Preferences::GetString(DF::PREFS_KEY_APPLE_USER_ID));
}

// Asks Apple whether the stored user is still valid. A failed query keeps the ID, since it says
// nothing about the user; Revoked and NotFound delete it.
void SceneLogin::CheckCredentialStatusForUserId(const QString &appleUserId)
{
    AppleSignIn *apple = SignInServices::Instance().apple;
    if (!apple)
        return;
    QPointer<SceneLogin> self(this);
    apple->GetCredentialState(appleUserId, [self, appleUserId](const SignInResult &result, AppleCredentialState state) {
        if (!result.IsSuccess()) {
            qCWarning(lcLogin) << "Error while trying to get credential state" << result.error;
            return;
        }
        switch (state) {
        case AppleCredentialState::Revoked:
        case AppleCredentialState::NotFound:
            Preferences::DeleteKey(DF::PREFS_KEY_APPLE_USER_ID);
            Preferences::Save();
            break;
        // The null credential makes SetupAppleData return at once, so a still valid user does not
        // start a login from here.
        case AppleCredentialState::Authorized:
            if (self)
                self->SetupAppleData(appleUserId, nullptr);
            break;
        }
    });
}

void SceneLogin::onAppleButton()
{
    if (Busy())
        return;
    SignInWithApple();
}

void SceneLogin::SignInWithApple()
{
    AppleSignIn *apple = SignInServices::Instance().apple;
    if (!apple)
        return;
    QPointer<SceneLogin> self(this);
    apple->LoginWithAppleId(AppleSignIn::IncludeFullName | AppleSignIn::IncludeEmail,
                            [self](const SignInResult &result, const AppleIdCredential &credential) {
                                if (!self)
                                    return;
                                if (!result.IsSuccess()) {
                                    qCWarning(lcLogin) << "Sign in with Apple failed" << result.error;
                                    // The same message is shown for any unsuccessful result,
                                    // whether the user cancelled or the service failed; the log
                                    // line holds the error.
                                    self->ShowLoginError(text("dialog_login_cancel"));
                                    return;
                                }
                                Preferences::SetString(DF::PREFS_KEY_APPLE_USER_ID, credential.user);
                                Preferences::Save();
                                self->SetupAppleData(credential.user, &credential);
                            });
}

// Stores the user ID and starts the server login. The credential is read before the method
// returns, so its pointer need only be valid during the call.
void SceneLogin::SetupAppleData(const QString &appleUserId, const AppleIdCredential *credential)
{
    if (!credential)
        return;
    Preferences::SetString(DF::PREFS_KEY_APPLE_USER_ID, appleUserId);
    Preferences::Save();
    // The bytes become a string owned by the coroutine. With an empty code the ID is kept but no
    // login starts.
    if (!credential->authorizationCode.isEmpty())
        Routines().start(DoAppleLogin(QString::fromUtf8(credential->authorizationCode)));
}

Routine<> SceneLogin::DoAppleLogin(QString authorization_code)
{
    ShowIndicator();
    AuthAppleLogin request(authorization_code);
    co_await request.DoAppleLogin();
    if (request.Result && request.Result->Result()) {
        const QString token = request.Result->Token();
        co_await LoginCompletion::KeepToken(token);
        HighlightCurrentLoginMethod::SaveCurrentLoginType(LoginTypes::APPLE);
        LoginCompletion::Complete(true, LoginCompletion::NotGuestEvent::Always);
        storeSocialFlags(0, 0);
        Preferences::Save();
        LoginCompletion::FirstInstallStep();
        co_return;
    }
    if (request.Result) {
        QString message = request.Result->Token().isEmpty() ? text("dialog_token_error") : request.Result->Token();
        if (request.Result->ErrorCode() == QStringLiteral("401"))
            message = request.Result->ErrorMessage();
        ShowLoginError(message);
    }
    HideIndicator();
}
