/*
 * Starts the application: builds the command table around a shared sharing-server object, prepares
 * the window description on a dedicated thread, runs the window, then stops the server and waits
 * up to half a second for it. A start-up or run failure is written to standard error and gives
 * exit status 1.
 */
#include "host/demarrage.hpp"

#include "host/commandes_hote.hpp"
#include "host/plateforme/ouverture_systeme.hpp"
#include "wifi/serveur.hpp"

#include <iostream>
#include <memory>

namespace velkor {

namespace {
void signaler_echec(std::string_view description) {
    std::cerr << message_echec_demarrage << " : " << description << std::endl;
}
} // namespace

int demarrer_application(const OptionsFenetre& options) {
    const auto environnement = Environnement::systeme();

    auto serveur = std::make_shared<wifi::ServeurWifi>();
    // The server and the file commands share the same environment value.
    serveur->services.environnement = environnement;

    TableCommandes commandes;
    enregistrer_commandes_hote(commandes, {environnement, ouvrir_avec_systeme}, serveur);

    std::string erreur;
    const auto description = construire_description_sur_fil_dedie(environnement, erreur);
    if (!description) {
        signaler_echec(erreur);
        return 1;
    }

    const auto echec = executer_application(*description, commandes, options);
    // Closing the window ends the sharing server with the process; connections being
    // served get a moment to finish.
    wifi::arreter_serveur(*serveur);
    wifi::attendre_fin_serveur(*serveur, std::chrono::milliseconds(500));
    if (echec) {
        signaler_echec(*echec);
        return 1;
    }
    return 0;
}

} // namespace velkor
