/*
 * Asks the server for the hashed user id through the injected fetch and, when the answer is
 * positive, stores the hash before passing it to the services that are connected.
 */
#include "account/AuthUserIdHash.h"

#include "frame/DF.h"
#include "frame/Environment.h"
#include "storage/Preferences.h"

Routine<> AuthUserIdHash::GetUserIdHash()
{
    Result = UserIdHashResult{};
    if (!m_Fetch)
        co_return;
    // A copy: the fetch may be replaced while this one waits.
    const Fetch fetch = m_Fetch;
    const std::optional<UserIdHashResult> answer = co_await fetch(ApiCalls::AuthUserIdHash());
    if (answer)
        Apply(*answer);
}

void AuthUserIdHash::Apply(const UserIdHashResult &answer)
{
    // A negative answer leaves an earlier stored hash in place.
    if (!answer.Result())
        return;
    const QString hash = answer.UserIdHash();
    Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, hash);
    Preferences::Save();
    if (OnOfferwallUserId)
        OnOfferwallUserId(hash);
    if (OnAnalyticsUserId)
        OnAnalyticsUserId(hash);
    // Debug builds report one fixed user to marketing; the other services still get the real hash.
    if (OnMarketingUserId)
        OnMarketingUserId(Environment::Instance()->GetIsDebugBuild() ? QStringLiteral("debugUser") : hash);
}
