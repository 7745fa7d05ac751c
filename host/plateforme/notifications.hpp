#pragma once
// Reminders as desktop notifications of the application: sent by the application object
// that holds its identifier on the session bus, so that the desktop files them under the
// application's entry. A click on one (its default action) brings the window to the front
// on the week screen.

#include "host/plateforme/instance.hpp"
#include "host/rappels.hpp"

namespace velkor {

// Adds the click's action to `instance` and returns what shows a reminder. It may be
// called from any thread: the notification is sent from the window's. Without a session
// bus there is no notification service to reach, and it says so.
AfficheurRappel afficheur_notifications(InstanceBureau& instance);

} // namespace velkor
