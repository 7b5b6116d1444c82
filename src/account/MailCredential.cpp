#include "account/MailCredential.h"

#include "frame/DF.h"
#include "platform/crypto/AesCrypto.h"
#include "storage/Preferences.h"

QString MailCredential::StoredId()
{
    return Preferences::GetString(DF::PREFS_KEY_USER_ID);
}

QString MailCredential::StoredPassword()
{
    const QString stored = Preferences::GetString(DF::PREFS_KEY_USER_PW);
    if (stored.isEmpty())
        return {};
    return AesCrypto::Decrypt(stored, AesCrypto::DefaultIv(), AesCrypto::DefaultKey());
}

bool MailCredential::HasStoredPassword()
{
    return !Preferences::GetString(DF::PREFS_KEY_USER_PW).isEmpty();
}

void MailCredential::Store(const QString &mailAddress, const QString &password)
{
    Preferences::SetString(DF::PREFS_KEY_USER_ID, mailAddress);
    Preferences::SetString(DF::PREFS_KEY_USER_PW, AesCrypto::Encrypt(password, AesCrypto::DefaultIv(), AesCrypto::DefaultKey()));
    Preferences::Save();
}

void MailCredential::Clear()
{
    Preferences::SetString(DF::PREFS_KEY_USER_ID, QString());
    Preferences::SetString(DF::PREFS_KEY_USER_PW, QString());
}
