#pragma once
// What a login earns, shown on the prize list: the tutorial once, then one dialog per grant of
// login tickets and event tickets, then the daily login points. The server decides every
// grant; these routines only ask and show, one dialog at a time.
#include "frame/Routine.h"

namespace LoginBonus {
// Plugs the chain into the prize list's hooks (once at start; tests call it too).
void Install();
void Uninstall();

// The ticket sequence, then the points step when `loginPointShow`, else only the footer's
// ticket count.
Routine<> ShowLoginBonusTicketsDialog(bool loginPointShow);
Routine<> ShowLoginPointDialog();
// The event tickets alone (no flow of the app starts it).
Routine<> ShowBonusTicketsEventDialog();
// Marks the tutorial as seen, shows it, then the ticket sequence with points.
Routine<> ShowTutorial();
}
