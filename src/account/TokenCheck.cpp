/*
 * Asks the server whether the session token still holds before a gated scene change or an action
 * goes ahead. Both entry points start a routine owned by m_routines, which waits for Check and
 * then acts on the verdict: go on, show a dialog or do nothing. An accepted scene change continues
 * through TransitionUngated, past the gate that held it. A refusal with the status "quit" also
 * resets the stored account.
 */
#include "account/TokenCheck.h"

#include "api/ApiCalls.h"
#include "frame/App.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "platform/secrets/SecretStore.h"
#include "storage/Preferences.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"

namespace {
// These must stay equal to MAIL, GUEST and NONE in LoginTypes, since the same stored number is
// read and written here.
constexpr int kLoginMail = 3;
constexpr int kLoginGuest = 4;
constexpr int kLoginNone = 20;
}

const QStringList &TokenCheck::PublicWebPaths()
{
    static const QStringList paths = {QStringLiteral("/users/apply"), QStringLiteral("/users/remind"),
                                      QStringLiteral("/inquiry"), QStringLiteral("/inquiry/index")};
    return paths;
}

bool TokenCheck::IsGatedTarget(const QString &sceneName)
{
    if (sceneName == QStringLiteral("SceneGame"))
        return true;
    // The answer depends on the page stored at this moment, so the page has to be stored before
    // the transition is requested. The whole string must match: "/inquiry" is public,
    // "/inquiry/other" is gated.
    if (sceneName == QStringLiteral("SceneCustomWebView"))
        return !PublicWebPaths().contains(Preferences::GetString(DF::PREFS_RREQUEST_WEBVIEW));
    return false;
}

TokenCheck *TokenCheck::Instance()
{
    // Goes with its App before the App's frame driver, so a check still waiting is cancelled.
    return &App::current()->get<TokenCheck>([] { return new TokenCheck; });
}

void TokenCheck::Install()
{
    SceneManager *sm = SceneManager::Instance();
    sm->SetTransitionGate(Instance());
    sm->m_IsGatedTarget = &TokenCheck::IsGatedTarget;
}

bool TokenCheck::Intercept(const QString &nextSceneName, bool initialize)
{
    // The gate takes over every request it is given. The routine carries out the scene change
    // later, and only if the token is accepted.
    m_routines.start(DoCheckToken(nextSceneName, initialize));
    return true;
}

void TokenCheck::CheckTokenBeforeAction(std::function<void()> action)
{
    m_routines.start(DoCheckTokenBeforeAction(std::move(action)));
}

void TokenCheck::DeleteStoredAccountOnQuit()
{
    for (const QString &key : {DF::PREFS_KEY_UUID, DF::PREFS_KEY_USER_ID, DF::PREFS_KEY_USER_PW,
                               DF::PREFS_KEY_APP_LOGIN_KEY, DF::PREFS_KEY_FIRST_LOGIN_DATE})
        Preferences::SetString(key, QString());
    for (const QString &key : {DF::PREFS_KEY_SHOW_VERSIONUP_DIALOG, DF::PREFS_KEY_FACEBOOK_LOGIN,
                               DF::PREFS_KEY_LINE_LOGIN, DF::PREFS_KEY_FIRST_TICKET_PLAY})
        Preferences::SetInt(key, 0);
    // Removed rather than emptied, so later reads get the caller's default; the login type then
    // reads as kLoginNone in UpgradeGuestLogin.
    for (const QString &key : {DF::PREFS_KEY_APPLE_USER_ID, DF::PREFS_KEY_SHOW_NOTFORCE_VERSION, DF::PREFS_KEY_LOGIN_TYPE})
        Preferences::DeleteKey(key);
    Preferences::Save();
    // The password lives in the secret store, so emptying its old preference above does not remove
    // it.
    Secrets::ForgetMailPassword();
}

Routine<TokenVerdict> TokenCheck::Check()
{
    const ApiReply<CheckTokenResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::AuthCheckToken());
    // The verdict starts as GaveUp, so a failed reply returns it unchanged.
    TokenVerdict verdict;
    if (!reply.succeeded())
        co_return verdict;
    if (!reply.record) {
        verdict.kind = TokenVerdict::Unreadable;
        co_return verdict;
    }
    verdict.answer = *reply.record;
    verdict.kind = verdict.answer.result ? TokenVerdict::Accepted : TokenVerdict::Refused;
    co_return verdict;
}

Routine<> TokenCheck::DoCheckToken(QString nextSceneName, bool initialize)
{
    SceneManager *sm = SceneManager::Instance();
    // A request made during a transition is dropped, not queued.
    if (sm->IsTransition())
        co_return;
    // Navigation must never stay locked, also when this routine is stopped mid-request.
    TransitionLock lock(sm);
    const TokenVerdict verdict = co_await Check();
    // Unlocked before the verdict is acted on, so the scene change or dialog below starts with
    // navigation free.
    lock.release();
    switch (verdict.kind) {
    case TokenVerdict::GaveUp:
        co_return; // the user stays where they are
    case TokenVerdict::Unreadable:
        ShowUnreadable();
        co_return;
    case TokenVerdict::Accepted:
        UpgradeGuestLogin(verdict.answer);
        SceneManager::Instance()->TransitionUngated(nextSceneName, initialize);
        co_return;
    case TokenVerdict::Refused:
        ShowRefused(verdict.answer);
        co_return;
    }
}

Routine<> TokenCheck::DoCheckTokenBeforeAction(std::function<void()> action)
{
    // Unlike DoCheckToken this takes no lock: a scene change may begin during the request, and the
    // action still runs once the token is accepted.
    if (SceneManager::Instance()->IsTransition())
        co_return;
    const TokenVerdict verdict = co_await Check();
    switch (verdict.kind) {
    case TokenVerdict::GaveUp:
        co_return;
    case TokenVerdict::Unreadable:
        ShowUnreadable();
        co_return;
    case TokenVerdict::Accepted:
        UpgradeGuestLogin(verdict.answer);
        if (action)
            action();
        co_return;
    case TokenVerdict::Refused:
        ShowRefused(verdict.answer);
        co_return;
    }
}

void TokenCheck::UpgradeGuestLogin(const CheckTokenResult &res)
{
    // Only a stored guest login (4) that the server now calls "normal" becomes a mail login (3).
    // Other sign-in types, and a missing value, which reads as 20, are left alone.
    if (Preferences::GetInt(DF::PREFS_KEY_LOGIN_TYPE, kLoginNone) == kLoginGuest && res.login_type == QStringLiteral("normal")) {
        Preferences::SetInt(DF::PREFS_KEY_LOGIN_TYPE, kLoginMail);
        Preferences::Save();
    }
}

void TokenCheck::ShowRefused(const CheckTokenResult &res)
{
    if (IBusyIndicator *ind = SceneManager::Instance()->Indicator())
        ind->ForceHide();
    auto *d = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>();
    const bool quit = res.status == QStringLiteral("quit");
    // Without a dialog there is no closing callback, so the reset that would wait for it happens
    // right here.
    if (!d) {
        if (quit)
            DeleteStoredAccountOnQuit();
        return;
    }
    // The callback below runs after this function has returned, when the answer may be gone; it
    // therefore holds its own copy of the quit flag.
    d->Initialize(res.error_code, res.error_message, UiText::Get(QStringLiteral("ok")), false);
    // Forced: a transition started meanwhile must not swallow the refusal.
    d->ShowDialog(true, [quit](bool) {
        if (quit)
            DeleteStoredAccountOnQuit();
    });
}

// An answer of 200 that is not a record says nothing about the token: stay on this screen,
// unlocked, and tell the user the check failed so they can try again.
void TokenCheck::ShowUnreadable()
{
    if (IBusyIndicator *ind = SceneManager::Instance()->Indicator())
        ind->ForceHide();
    auto *d = DialogManager::Instance()->GetOrCreateDialog<MultiButtonDialog>();
    if (!d)
        return;
    d->Initialize(UiText::Get(QStringLiteral("login_error")),
                  UiText::Get(QStringLiteral("dialog_token_error")),
                  UiText::Get(QStringLiteral("ok")), false);
    d->ShowDialog(true);
}
