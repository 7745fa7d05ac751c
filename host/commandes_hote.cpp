/*
 * Fills one command table with the file commands and the sharing server's commands, moving the
 * services and the server pointer into them.
 */
#include "host/commandes_hote.hpp"

#include "wifi/commandes_wifi.hpp"

namespace velkor {

void enregistrer_commandes_hote(TableCommandes& table, ServicesFichiers services_fichiers,
                                std::shared_ptr<wifi::ServeurWifi> serveur) {
    enregistrer_commandes_fichiers(table, std::move(services_fichiers));
    wifi::enregistrer_commandes_wifi(table, std::move(serveur));
}

} // namespace velkor
