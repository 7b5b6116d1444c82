/*
 * Keeps the mail login in two places, the address in the preferences and the password in the
 * secret store. Store writes the address first, then waits for the secret store and passes on its
 * answer.
 */
#include "account/MailCredential.h"

#include "frame/DF.h"
#include "platform/secrets/SecretStore.h"
#include "storage/Preferences.h"

QString MailCredential::StoredId()
{
    return Preferences::GetString(DF::PREFS_KEY_USER_ID);
}

QString MailCredential::StoredPassword()
{
    return Secrets::MailPassword();
}

bool MailCredential::HasStoredPassword()
{
    return !Secrets::MailPassword().isEmpty();
}

Routine<bool> MailCredential::Store(QString mailAddress, QString password)
{
    Preferences::SetString(DF::PREFS_KEY_USER_ID, mailAddress);
    Preferences::Save();
    // The address is already saved here and stays so when this yields false.
    co_return co_await Secrets::SetMailPassword(password);
}

void MailCredential::Clear()
{
    Preferences::SetString(DF::PREFS_KEY_USER_ID, QString());
    // An older version's copy too, so it cannot come back.
    Preferences::SetString(DF::PREFS_KEY_USER_PW, QString());
    Secrets::ForgetMailPassword();
}
