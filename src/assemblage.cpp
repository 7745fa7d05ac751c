/*
 * Builds the host: one sharing server and one announced page setup, each shared through a
 * shared_ptr. The command table is filled group by group, and the sharing-server group keeps its
 * own reference to the same server. Stopping first asks that server to stop, then waits on it for
 * at most the given delay.
 */
#include "src/assemblage.hpp"

#include "host/commandes_fichiers.hpp"
#include "host/copies_automatiques.hpp"
#include "host/plateforme/ouverture_systeme.hpp"
#include "wifi/commandes_wifi.hpp"
#include "wifi/serveur.hpp"

#include <utility>

namespace velkor {

Hote assembler_hote(const Environnement& environnement, AfficheurRappel afficher_rappel) {
    Hote hote{std::make_shared<wifi::ServeurWifi>(), std::make_shared<MiseEnPageAnnoncee>(), {}};
    hote.serveur->services.environnement = environnement;
    enregistrer_commandes_fichiers(hote.commandes, {environnement, ouvrir_avec_systeme});
    enregistrer_commande_impression(hote.commandes, hote.impression);
    enregistrer_commande_rappel(hote.commandes, std::move(afficher_rappel));
    enregistrer_commandes_copies(hote.commandes, environnement);
    wifi::enregistrer_commandes_wifi(hote.commandes, hote.serveur);
    return hote;
}

void arreter_hote(Hote& hote, std::chrono::milliseconds attente) {
    wifi::arreter_serveur(*hote.serveur);
    wifi::attendre_fin_serveur(*hote.serveur, attente);
}

} // namespace velkor
