#pragma once
// The mail login's stored address and password. The password is kept only encrypted with the
// credential cipher; every read and write of it goes through here.
#include <QString>

namespace MailCredential {
// The address as typed at the last successful mail login ("userId").
QString StoredId();
// The decrypted password ("userPw"); empty when none is stored or it cannot be decrypted.
QString StoredPassword();
bool HasStoredPassword();
// Stores both (the password encrypted) and saves.
void Store(const QString &mailAddress, const QString &password);
// Sets both to empty strings (not saved: the caller saves with its other changes).
void Clear();
}
