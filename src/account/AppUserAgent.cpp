/*
 * Builds and stores the user-agent string, keeps the install id and reports a sign-in to both
 * analytics services. The id is made when it is first asked for, which can happen inside
 * CreateUserAgent, and is read back from the preferences afterwards. The sign-in flag lives in
 * memory for this run, while the stored first-login date keeps the start date from being reported
 * twice.
 */
#include "account/AppUserAgent.h"
#include "storage/SharedPreferencesUtil.h"

#include "analytics/FirebaseAnalyticsUtil.h"
#include "analytics/ReproUtil.h"
#include "frame/DF.h"
#include "frame/Environment.h"
#include "storage/Preferences.h"

#include <QUuid>

namespace {
// Analytics property names and values, fixed in every UI language and never shown.
const QString kRegistered = QStringLiteral("登録完了");
const QString kRegisteredValue = QStringLiteral("済");
const QString kFirstPlayDate = QStringLiteral("ゲーム開始日");
}

QString AppUserAgent::CreateUserAgent(const QString &webViewUserAgent)
{
    QString agent = Environment::Instance()->GetAppUserAgent().toLower() + QLatin1Char('/') + GetBuildVersion()
        + QLatin1Char(' ') + webViewUserAgent + QStringLiteral(" UUID:") + GetUuid();
    Preferences::SetString(DF::PREFS_KEY_USER_AGENT, agent);
    Preferences::SetString(DF::PREFS_KEY_APP_VERSION, GetBuildVersion());
    // Rebuilt at every start: nobody waits for it to reach the disk.
    Preferences::SaveSoon();
    return agent;
}

bool AppUserAgent::isCreatedUserAgent()
{
    return !Preferences::GetString(DF::PREFS_KEY_USER_AGENT).isEmpty();
}

QString AppUserAgent::GetUuid()
{
    QString uuid = Preferences::GetString(DF::PREFS_KEY_UUID);
    if (uuid.isEmpty()) {
        uuid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Preferences::SetString(DF::PREFS_KEY_UUID, uuid);
        // Written at once, unlike the agent string: an id lost before it reached the disk would be
        // replaced by a different one at the next start.
        Preferences::Save();
    }
    return uuid;
}

QString AppUserAgent::GetBuildVersion()
{
    return QStringLiteral(CATCHOVA_VERSION);
}

void AppUserAgent::SetIsLogin(bool value)
{
    // Signing out only clears the flag; the profile values already sent stay as they are.
    m_IsLogin = value;
    if (!value)
        return;
    FirebaseAnalyticsUtil::setUserProperty(kRegistered, kRegisteredValue);
    ReproUtil::SetStringProfile(kRegistered, kRegisteredValue);
    // The stored date is the once-only marker. TokenCheck::DeleteStoredAccountOnQuit empties it,
    // so the next sign-in after that reports a start date again.
    if (!Preferences::GetString(DF::PREFS_KEY_FIRST_LOGIN_DATE).isEmpty())
        return;
    // The clock is read once, so both services and the stored marker agree even around midnight.
    // An emptied m_Now falls back to the system clock.
    const QDateTime now = m_Now ? m_Now() : QDateTime::currentDateTime();
    // 5 March 2024 is sent as "20240305".
    FirebaseAnalyticsUtil::setUserProperty(kFirstPlayDate, now.toString(QStringLiteral("yyyyMMdd")));
    ReproUtil::SetDateProfile(kFirstPlayDate, now.date());
    Preferences::SetString(DF::PREFS_KEY_FIRST_LOGIN_DATE, now.toString(Qt::ISODate));
    Preferences::SaveSoon();
}

void AppUserAgent::getDataFromNative()
{
    SharedPreferencesUtil::CopyIntoStore({DF::PREFS_KEY_UUID, DF::PREFS_KEY_API_TOKEN, DF::PREFS_KEY_APP_LOGIN_KEY,
                                          DF::PREFS_KEY_USER_ID, DF::PREFS_KEY_USER_PW, DF::PREFS_SESSION_COOKIE});
}
