#pragma once
// The session-token check that guards the play screen, the signed-in web pages and a few
// actions, and the account reset that follows when the server has closed the account.
#include "api/records/AccountRecords.h"
#include "frame/NavigationHooks.h"
#include "frame/Routine.h"

#include <QString>
#include <QStringList>

#include <functional>

// What the server said about the stored session token.
struct TokenVerdict {
    enum Kind {
        GaveUp,     // the pipeline gave up (no answer to judge)
        Unreadable, // 200, but the body was not a record
        Accepted,
        Refused,
    };
    Kind kind = GaveUp;
    CheckTokenResult answer; // for Accepted and Refused
};

class TokenCheck : public ITransitionGate
{
public:
    // Web pages that work while signed out: no check before opening them.
    static const QStringList &PublicWebPaths();
    // "SceneGame" always; the web view unless its stored page is public.
    static bool IsGatedTarget(const QString &sceneName);

    static TokenCheck *Instance();
    // Plugs the gate into the current scene manager (call again after a new one is made).
    static void Install();

    bool Intercept(const QString &nextSceneName, bool initialize) override;

    // Runs `action` once the server has accepted the stored token; dropped while a
    // transition runs.
    void CheckTokenBeforeAction(std::function<void()> action);

    // Forgets the account on this device; the session token and cookie stay.
    static void DeleteStoredAccountOnQuit();

    // One AUTH_CHECK_TOKEN request through the pipeline; yields the server's verdict.
    static Routine<TokenVerdict> Check();

    RoutineOwner &Routines() { return m_routines; }

private:
    Routine<> DoCheckToken(QString nextSceneName, bool initialize);
    Routine<> DoCheckTokenBeforeAction(std::function<void()> action);
    static void UpgradeGuestLogin(const CheckTokenResult &res);
    static void ShowRefused(const CheckTokenResult &res);
    static void ShowUnreadable();

    RoutineOwner m_routines;
};
