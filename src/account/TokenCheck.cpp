#include "account/TokenCheck.h"

#include "api/ApiCalls.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "dialogs/DialogManager.h"
#include "dialogs/MultiButtonDialog.h"
#include "storage/Preferences.h"
#include "frame/SceneManager.h"
#include "frame/UiText.h"

#include <QPointer>

namespace {
constexpr int kLoginMail = 3;
constexpr int kLoginGuest = 4;
constexpr int kLoginNone = 20;

// Navigation must never stay locked, also when the routine is cancelled mid-request.
struct TransitionLock {
    QPointer<SceneManager> sm;
    bool held = false;
    void take()
    {
        sm = SceneManager::Instance();
        sm->SetIsTransition(true);
        held = true;
    }
    void release()
    {
        if (held && sm)
            sm->SetIsTransition(false);
        held = false;
    }
    ~TransitionLock() { release(); }
};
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
    if (sceneName == QStringLiteral("SceneCustomWebView"))
        return !PublicWebPaths().contains(Preferences::GetString(DF::PREFS_RREQUEST_WEBVIEW));
    return false;
}

TokenCheck *TokenCheck::Instance()
{
    // Never destroyed: a check still waiting at exit must not outlive the frame loop's statics.
    static TokenCheck *instance = new TokenCheck;
    return instance;
}

void TokenCheck::Install()
{
    SceneManager *sm = SceneManager::Instance();
    sm->SetTransitionGate(Instance());
    sm->m_IsGatedTarget = &TokenCheck::IsGatedTarget;
}

bool TokenCheck::Intercept(const QString &nextSceneName, bool initialize)
{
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
    for (const QString &key : {DF::PREFS_KEY_APPLE_USER_ID, DF::PREFS_KEY_SHOW_NOTFORCE_VERSION, DF::PREFS_KEY_LOGIN_TYPE})
        Preferences::DeleteKey(key);
    Preferences::Save();
}

Routine TokenCheck::Request(bool &answered, bool &readable, CheckTokenResult &got)
{
    const auto call = ApiCalls::AuthCheckToken();
    const RequestSpec &s = call.spec;
    RequestOptions options;
    options.requestHeader = {s.extraHeader.first, s.extraHeader.second};
    options.hideIndicator = s.opts.hideIndicator;
    options.retryCount = s.opts.retryCount;
    options.timeout = s.opts.timeout;
    options.errorRetry = s.opts.errorRetry;
    co_await NetworkManager::Instance()->Get<CheckTokenResult>(
        s.reportedType, s.url,
        [&](std::optional<CheckTokenResult> rec) {
            answered = true;
            readable = rec.has_value();
            if (rec)
                got = *rec;
        },
        [](long) {}, options);
}

Routine TokenCheck::DoCheckToken(QString nextSceneName, bool initialize)
{
    SceneManager *sm = SceneManager::Instance();
    if (sm->IsTransition())
        co_return;
    TransitionLock lock;
    lock.take();
    bool answered = false, readable = false;
    CheckTokenResult res;
    co_await Request(answered, readable, res);
    lock.release();
    if (!answered)
        co_return; // the pipeline gave up; the user stays where they are
    if (!readable) {
        ShowUnreadable();
        co_return;
    }
    if (res.result) {
        UpgradeGuestLogin(res);
        SceneManager::Instance()->TransitionUngated(nextSceneName, initialize);
    } else {
        ShowRefused(res);
    }
}

Routine TokenCheck::DoCheckTokenBeforeAction(std::function<void()> action)
{
    if (SceneManager::Instance()->IsTransition())
        co_return;
    bool answered = false, readable = false;
    CheckTokenResult res;
    co_await Request(answered, readable, res);
    if (!answered)
        co_return;
    if (!readable) {
        ShowUnreadable();
        co_return;
    }
    if (res.result) {
        UpgradeGuestLogin(res);
        if (action)
            action();
    } else {
        ShowRefused(res);
    }
}

void TokenCheck::UpgradeGuestLogin(const CheckTokenResult &res)
{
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
    if (!d) {
        if (quit)
            DeleteStoredAccountOnQuit();
        return;
    }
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
