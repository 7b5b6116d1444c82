#include "account/AuthUserIdHash.h"

#include "frame/DF.h"
#include "frame/Environment.h"
#include "storage/Preferences.h"

Routine AuthUserIdHash::GetUserIdHash()
{
    Result = UserIdHashResult{};
    if (!m_Fetch)
        co_return;
    std::optional<UserIdHashResult> answer;
    co_await m_Fetch(ApiCalls::AuthUserIdHash(), [&answer](std::optional<UserIdHashResult> r) { answer = std::move(r); });
    if (answer)
        Apply(*answer);
}

void AuthUserIdHash::Apply(const UserIdHashResult &answer)
{
    if (!answer.Result())
        return;
    const QString hash = answer.UserIdHash();
    Preferences::SetString(DF::PREFS_KEY_TAPJOY_USER_ID, hash);
    Preferences::Save();
    if (OnOfferwallUserId)
        OnOfferwallUserId(hash);
    if (OnAnalyticsUserId)
        OnAnalyticsUserId(hash);
    if (OnMarketingUserId)
        OnMarketingUserId(Environment::Instance()->GetIsDebugBuild() ? QStringLiteral("debugUser") : hash);
}
