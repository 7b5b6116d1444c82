#include "startup/LoginUseMail.h"

#include "dialogs/StoreSave.h"

#include "account/AppUserAgent.h"
#include "account/LoginRequests.h"
#include "account/MailCredential.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "frame/DF.h"
#include "frame/DfWWWPath.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"
#include "startup/HighlightCurrentLoginMethod.h"
#include "startup/LoginCompletion.h"
#include "startup/SceneSplash.h"
#include "storage/Preferences.h"

#include <QSysInfo>

namespace {
QString text(const char *key)
{
    return UiText::Get(QString::fromLatin1(key));
}

void setText(QQuickItem *item, const QString &value)
{
    if (item)
        item->setProperty("text", value);
}

// The same attempts as the splash's: the web view's own agent, else a fixed text.
constexpr int kWebViewTries = 5;
constexpr double kWebViewWait = 0.5;
// How long the prefill waits for the password field to be made.
constexpr double kPassFieldWait = 5.0;

const QString kUnmatchedUuid = QStringLiteral("UNMATCHED_UUID");

void ShowIndicator()
{
    if (auto *i = SceneManager::Instance()->Indicator())
        i->Show();
}

void HideIndicator()
{
    if (auto *i = SceneManager::Instance()->Indicator())
        i->Hide();
}
}

LoginUseMail::LoginUseMail(QQuickItem *parent) : QQuickItem(parent) {}

void LoginUseMail::componentComplete()
{
    QQuickItem::componentComplete();
    ApplyTexts();
}

void LoginUseMail::ApplyTexts()
{
    setText(m_LinkRemindText, text("login_password_forget_title"));
    setText(m_LoginCaption, text("activity_main_005"));
    setText(m_PasswordCaption, text("activity_main_006"));
    setText(m_LoginTitle, text("login_button_title"));
    setText(m_SignUpText, text("new_register_title"));
}

QString LoginUseMail::FieldText(QQuickItem *field) const
{
    return field ? field->property("text").toString() : QString();
}

void LoginUseMail::Initialzie()
{
    // Texts again: the language may have changed since the panel was made.
    ApplyTexts();
    if (m_LoginInputField && FieldText(m_LoginInputField).isEmpty())
        m_LoginInputField->setProperty("text", MailCredential::StoredId());
    if (FieldText(m_PasswordInputField).isEmpty() && MailCredential::HasStoredPassword())
        m_routines.start(DoUpdatePasswordText());
    SetVisibleMobileInputField(true);
}

Routine<> LoginUseMail::DoUpdatePasswordText()
{
    QPointer<LoginUseMail> self(this);
    const auto made = [self] { return !self || self->PassField(); };
    co_await waitUntil(made, kPassFieldWait);
    if (self && self->PassField())
        self->PassField()->setProperty("text", MailCredential::StoredPassword());
}

void LoginUseMail::SetVisibleMobileInputField(bool visible)
{
    m_visibility.stopAll();
    m_visibility.start(DoSetVisibleMobileInputField(visible));
}

Routine<> LoginUseMail::DoSetVisibleMobileInputField(bool visible)
{
    if (!m_LoginInputField)
        co_return;
    if (!visible) {
        SetInputShown(false);
        co_return;
    }
    co_await nextFrame();
    SetInputShown(true);
}

void LoginUseMail::SetInputShown(bool shown)
{
    if (!shown) {
        // No keystroke may reach a field hidden behind a dialog.
        for (QQuickItem *field : {m_LoginInputField.data(), m_PasswordInputField.data()})
            if (field)
                field->setFocus(false);
    }
    if (m_inputShown == shown)
        return;
    m_inputShown = shown;
    Q_EMIT inputShownChanged();
}

void LoginUseMail::onFieldReturn(QQuickItem *field)
{
    if (field)
        field->setFocus(false);
}

void LoginUseMail::OpenWebPage(const QString &path)
{
    if (SceneManager::Instance()->IsTransition())
        return;
    Preferences::SetString(DF::PREFS_RREQUEST_WEBVIEW, path);
    Preferences::Save();
    SceneManager::Instance()->Transition(QStringLiteral("SceneCustomWebView"));
}

void LoginUseMail::onSignUpButton()
{
    OpenWebPage(DfWWWPath::WWW_USERS_REGIST);
}

void LoginUseMail::onRemindLink()
{
    OpenWebPage(DfWWWPath::WWW_USERS_REMIND);
}

void LoginUseMail::ShowError(const QString &caption, const QString &message)
{
    auto *dialog = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>(QStringLiteral("LoginError"));
    if (!dialog) {
        SetVisibleMobileInputField(true);
        return;
    }
    dialog->Initialize(caption, message, text("dialog_close"), true);
    QPointer<LoginUseMail> self(this);
    dialog->ShowDialog(false, [self](bool) {
        if (self)
            self->SetVisibleMobileInputField(true);
    });
}

void LoginUseMail::onLoginButton()
{
    // Checked before the fields hide: nothing here would show them again.
    if (SceneManager::Instance()->IsTransition())
        return;
    if (m_login.runningCount() > 0)
        return; // a sign-in is already under way
    SetVisibleMobileInputField(false);
    const QString address = FieldText(m_LoginInputField);
    const QString password = FieldText(m_PasswordInputField);
    QString missing;
    if (address.isEmpty() && password.isEmpty())
        missing = text("activity_main_003");
    else if (address.isEmpty())
        missing = text("activity_main_001");
    else if (password.isEmpty())
        missing = text("activity_main_002");
    if (!missing.isEmpty()) {
        ShowError(text("login_error"), missing);
        return;
    }
    ShowIndicator();
    m_login.start(DoLogin());
}

void LoginUseMail::EndRequest()
{
    HideIndicator();
    SetVisibleMobileInputField(true);
}

Routine<> LoginUseMail::DoLogin()
{
    const QString address = FieldText(m_LoginInputField);
    const QString password = FieldText(m_PasswordInputField);
    UsersOldAppHandoverLogin handover(address, password);
    co_await handover.DoUsersOldAppHandoverLogin();
    if (!handover.Result) {
        EndRequest();
        co_return;
    }
    if (handover.Result->Result()) {
        co_await Finish(address, password, handover.Result->AppKey());
        co_return;
    }
    if (handover.Result->ErrorCode() == kUnmatchedUuid) {
        // The server knows this device under another id: start over as a new device.
        for (const QString &key : {DF::PREFS_KEY_UUID, DF::PREFS_KEY_USER_AGENT, DF::PREFS_KEY_APP_LOGIN_KEY})
            Preferences::SetString(key, QString());
        MailCredential::Clear();
        Preferences::SetInt(DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG, 0);
        Preferences::Save();
        co_await DoCreateUserAgent();
        UsersOldAppHandoverLogin again(address, password);
        co_await again.DoUsersOldAppHandoverLogin();
        if (again.Result && again.Result->Result()) {
            co_await Finish(address, password, again.Result->AppKey());
            co_return;
        }
        EndRequest();
        co_return;
    }
    HideIndicator();
    ShowError(handover.Result->ErrorCode(), handover.Result->ErrorMessage());
}

Routine<> LoginUseMail::Finish(QString address, QString password, QString appKey)
{
    co_await MailCredential::Store(address, password);
    Preferences::SetString(DF::PREFS_KEY_APP_LOGIN_KEY, appKey);
    Preferences::Save();
    AuthLogin login;
    co_await login.DoLogin();
    if (!login.Result) {
        EndRequest();
        co_return;
    }
    if (!login.Result->Result()) {
        HideIndicator();
        ShowError(text("login_error"), text("activity_main_004"));
        co_return;
    }
    Preferences::SetInt(DF::PREFS_KEY_LINE_LOGIN, 0);
    Preferences::SetInt(DF::PREFS_KEY_FACEBOOK_LOGIN, 0);
    // The token matters across a restart: a refused save asks the user, not silence.
    const QString token = login.Result->Token();
    co_await LoginCompletion::KeepToken(token);
    AppUserAgent::Instance()->SetIsLogin(true);
    HighlightCurrentLoginMethod::SaveCurrentLoginType(LoginTypes::MAIL);
    LoginCompletion::Complete(false, LoginCompletion::NotGuestEvent::Always);
    LoginCompletion::FirstInstallStep();
}

Routine<> LoginUseMail::DoCreateUserAgent()
{
    QString agent;
    for (int i = 0; i < kWebViewTries && agent.isEmpty(); ++i) {
        if (SceneSplash::s_WebViewUserAgent)
            agent = SceneSplash::s_WebViewUserAgent();
        if (agent.isEmpty())
            co_await waitSeconds(kWebViewWait);
    }
    if (agent.isEmpty())
        agent = QStringLiteral("Qt/%1 (%2)").arg(QString::fromLatin1(qVersion()), QSysInfo::prettyProductName());
    // "app_uuid" is empty now, so the agent carries a new install id.
    AppUserAgent::Instance()->CreateUserAgent(agent);
}
