#pragma once
// Saving what must outlive a restart (the session token, the device key, the language): when
// the save is refused, the user hears it and may try again, rather than finding the app signed
// out or in another language at the next start.
#include "frame/Routine.h"

#include <functional>

namespace StoreSave {
// Runs `save` (by default the preference store's). While it fails, a dialog says so and offers
// to retry; closing it goes on with the values kept for this session only. Yields whether the
// save went through.
Routine<bool> SaveOrAsk(std::function<bool()> save = {});
// The same for a save that waits for its answer (a keychain's).
Routine<bool> SaveOrAskAwaiting(std::function<Routine<bool>()> save);
// The same for callers that are not routines: the scene manager owns the retries.
void SaveOrAskLater(std::function<bool()> save = {});
// Says once that the sign-in is kept in a private file because no keychain runs.
void TellSecretsInFile();
}
