#pragma once
// The six host commands that drive the sharing server from the main device's front end.
// Results are JSON texts (the status, the pull batch…) that the page parses.

#include "commun/commandes.hpp"
#include "wifi/etat_wifi.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace velkor::wifi {

void enregistrer_commandes_wifi(TableCommandes& table, std::shared_ptr<ServeurWifi> serveur);

} // namespace velkor::wifi
