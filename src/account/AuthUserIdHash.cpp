#include "account/AuthUserIdHash.h"

#include "account/AppUserAgent.h"
#include "analytics/FirebaseAnalyticsUtil.h"
#include "analytics/ReproUtil.h"
#include "api/NetworkManager.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "storage/Preferences.h"

Routine<> AuthUserIdHash::GetUserIdHash()
{
    Result = UserIdHashResult{};
    m_isFetching = true;
    std::optional<UserIdHashResult> answer;
    if (m_Fetch) {
        // A copy: the fetch may be replaced while this one waits.
        const Fetch fetch = m_Fetch;
        answer = co_await fetch(ApiCalls::AuthUserIdHash());
    } else {
        const ApiReply<UserIdHashResult> reply = co_await NetworkManager::Instance()->Run(ApiCalls::AuthUserIdHash());
        answer = reply.record;
    }
    m_isFetching = false;
    if (answer)
        Apply(*answer);
}

void AuthUserIdHash::StartFetch()
{
    if (m_isFetching)
        return;
    NetworkManager::Instance()->Routines().start(GetUserIdHash());
}

void AuthUserIdHash::Install()
{
    ReproUtil::BeforeEvent = []() -> Routine<> {
        if (!AppUserAgent::Instance()->IsLogin() || !Preferences::GetString(DF::PREFS_KEY_TAPJOY_USER_ID).isEmpty())
            co_return;
        AuthUserIdHash *a = AuthUserIdHash::Instance();
        if (!a->IsFetching()) {
            co_await a->GetUserIdHash();
            co_return;
        }
        // One fetch at a time: wait for the one that runs (the pipeline gives up on its own).
        const auto fetched = [a] { return !a->IsFetching(); };
        co_await waitUntil(fetched, 60.0);
    };
}

void AuthUserIdHash::Apply(const UserIdHashResult &answer)
{
    if (!answer.Result())
        return;
    const QString hash = answer.UserIdHash();
    Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, hash);
    // Asked again whenever it is missing: nobody waits for the disk here.
    Preferences::SaveSoon();
    if (OnOfferwallUserId)
        OnOfferwallUserId(hash);
    FirebaseAnalyticsUtil::setUser(hash);
    ReproUtil::SetUserId(Environment::Instance()->GetIsDebugBuild() ? QStringLiteral("debugUser") : hash);
}
