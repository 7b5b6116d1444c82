/*
 * Passes a click to the footer's static opener, needing no Footer instance.
 */
#include "chrome/ContactButton.h"

#include "chrome/Footer.h"

void ContactButton::onClicked()
{
    Footer::OpenContactPage();
}
