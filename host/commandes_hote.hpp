#pragma once
// The host's whole command table: the file and link commands and the six commands of
// the sharing server. The application and the command harness register it through this
// one function, so both serve exactly the same table.

#include "commun/commandes.hpp"
#include "host/commandes_fichiers.hpp"
#include "wifi/etat_wifi.hpp"

#include <memory>

namespace velkor {

void enregistrer_commandes_hote(TableCommandes& table, ServicesFichiers services_fichiers,
                                std::shared_ptr<wifi::ServeurWifi> serveur);

} // namespace velkor
