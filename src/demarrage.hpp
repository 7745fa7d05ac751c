#pragma once
#include "host/plateforme/fenetre.hpp"

namespace velkor {

inline constexpr std::string_view message_echec_demarrage =
    "Erreur au démarrage de l'application VELKOR";

// The whole life of the application: hands the start over to the window already open
// when there is one (OptionsFenetre::instance_unique); otherwise creates the sharing server's
// state, registers the command table, builds the application description on its dedicated thread,
// then runs the main window until it is closed. Returns the process's exit status.
int demarrer_application(const OptionsFenetre& options);

} // namespace velkor
