#include "startup/LoginCompletion.h"

#include "account/AppUserAgent.h"
#include "account/AuthUserIdHash.h"
#include "account/LoginTypes.h"
#include "analytics/ReproEvent.h"
#include "dialogs/StoreSave.h"
#include "frame/DF.h"
#include "frame/SceneManager.h"
#include "platform/secrets/SecretStore.h"
#include "startup/HighlightCurrentLoginMethod.h"
#include "storage/Preferences.h"

void LoginCompletion::Complete(bool setIsLogin, NotGuestEvent notGuest)
{
    if (setIsLogin)
        AppUserAgent::Instance()->SetIsLogin(true);
    // The offerwall starts by fetching the hashed user id, which the play screen also needs.
    AuthUserIdHash::Instance()->StartFetch();
    if (OnInitOfferwall)
        OnInitOfferwall();
    if (OnUploadUserProfile)
        OnUploadUserProfile();
    ReproUtil::SendEvent(ReproUtil::Repro_Event::LOGIN_COMPLETE);
    const LoginTypes stored = HighlightCurrentLoginMethod::GetCurrentLoginType();
    const bool notGuestEvent = notGuest == NotGuestEvent::Always
        || (notGuest == NotGuestEvent::ByStoredLoginType && stored != LoginTypes::GUEST && stored != LoginTypes::NONE);
    if (notGuestEvent)
        ReproUtil::SendEvent(ReproUtil::Repro_Event::NOT_GUEST_LOGIN_COMPLETE);
    SceneManager::Instance()->Transition(QStringLiteral("ScenePrizeList"), true);
}

void LoginCompletion::FirstInstallStep()
{
    if (!Preferences::GetString(DF::PREFS_KEY_FIRST_INSTALL).isEmpty())
        return;
    ReproUtil::SendEvent(ReproUtil::Repro_Event::TUTORIAL_COMPLETE_REGIST);
    // Only emptiness is tested above, so this text serves purely as a mark that the event was
    // sent.
    Preferences::SetString(DF::PREFS_KEY_FIRST_INSTALL, QStringLiteral("Install Copmlete"));
    Preferences::Save();
}

namespace {
Routine<bool> keepToken(QString token)
{
    const bool kept = co_await Secrets::SetApiToken(token);
    co_return kept && Preferences::Save();
}
}

Routine<bool> LoginCompletion::KeepToken(QString token)
{
    // Named, not a lambda temporary inside the co_await: GCC 12 corrupted the heap with that.
    const std::function<Routine<bool>()> attempt = [token] { return keepToken(token); };
    co_return co_await StoreSave::SaveOrAskAwaiting(attempt);
}
