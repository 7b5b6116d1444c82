#pragma once
// The mail login's stored address and password. The address is a preference; the password is a
// secret (the keychain, or the private file). Every read and write of them goes through here.
#include "frame/Routine.h"

#include <QString>

namespace MailCredential {
// The address as typed at the last successful mail login ("userId").
QString StoredId();
// The password; empty when none is stored.
QString StoredPassword();
bool HasStoredPassword();
// Stores both and saves; yields whether the password was kept.
Routine<bool> Store(QString mailAddress, QString password);
// Empties both (the address is not saved: the caller saves with its other changes).
void Clear();
}
