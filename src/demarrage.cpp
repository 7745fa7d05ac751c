#include "src/demarrage.hpp"

#include "commun/identite.hpp"
#include "host/plateforme/notifications.hpp"
#include "src/assemblage.hpp"

#include <iostream>

namespace velkor {

namespace {
// Closing the window ends the sharing server with the process; connections being served
// get this long to finish.
constexpr auto attente_arret = std::chrono::milliseconds(500);

void signaler_echec(std::string_view description) {
    std::cerr << message_echec_demarrage << " : " << description << std::endl;
}
} // namespace

int demarrer_application(const OptionsFenetre& options) {
    // Before anything touches the data folder or the sharing port: a start while the
    // application is already open only brings its window to the front.
    auto ouverture = ouvrir_instance(identite::identifiant_paquet, options.instance_unique);
    if (ouverture.deja_ouverte) return 0;
    if (!ouverture.instance) {
        signaler_echec(ouverture.erreur);
        return 1;
    }

    const auto environnement = Environnement::systeme();
    auto hote = assembler_hote(environnement, afficheur_notifications(*ouverture.instance));

    std::string erreur;
    const auto description = construire_description_sur_fil_dedie(environnement, erreur);
    if (!description) {
        signaler_echec(erreur);
        return 1;
    }

    const auto echec = executer_application(*ouverture.instance, *description, hote.commandes,
                                            *hote.impression, options);
    arreter_hote(hote, attente_arret);
    if (echec) {
        signaler_echec(*echec);
        return 1;
    }
    return 0;
}

} // namespace velkor
