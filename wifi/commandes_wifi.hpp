#pragma once
// The six host commands that drive the sharing server from the main device's front end.
// Results are JSON texts (the status, the pull batch…) that the page parses.

#include "host/commandes.hpp"
#include "wifi/etat_wifi.hpp"

#include <boost/json/value.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace velkor::wifi {

void enregistrer_commandes_wifi(TableCommandes& table, std::shared_ptr<ServeurWifi> serveur);

// The published snapshot read from its text, or "Snapshot JSON invalide : " and where
// and why it cannot be taken.
std::variant<boost::json::value, std::string> lire_snapshot(std::string_view texte);

} // namespace velkor::wifi
