/*
 * Assembles the window's description from identity constants and embedded files, and can run that
 * assembly on a pthread with a larger stack. construire_sur_fil turns a std::exception thrown by
 * construire_description into text stored in the shared TravailDescription, which the caller reads
 * only after joining the thread, so no exception crosses the thread boundary.
 */
#include "host/description_application.hpp"

#include "commun/identite.hpp"
#include "host/adresses_externes.hpp"
#include "host/politique_securite.hpp"

#include <cstring>
#include <exception>
#include <pthread.h>
#include <stdexcept>

namespace velkor {

namespace {
constexpr std::size_t pile_description = 8u * 1024u * 1024u;
constexpr std::string_view sous_dossier_webview = "webview";
// The logo the front end shows, drawn as the installed application icon is.
constexpr std::string_view icone_fenetre = "/medias/logos/logo-studelio-256.png";

struct TravailDescription {
    const Environnement* env;
    std::optional<DescriptionApplication> resultat;
    std::string erreur;
};

void* construire_sur_fil(void* donnees) {
    auto* travail = static_cast<TravailDescription*>(donnees);
    try {
        travail->resultat = construire_description(*travail->env);
    } catch (const std::exception& e) {
        travail->erreur = e.what();
    }
    return nullptr;
}
} // namespace

DescriptionApplication construire_description(const Environnement& env) {
    DescriptionApplication d;
    d.nom = identite::nom_produit;
    d.version = identite::version;
    d.identifiant_paquet = identite::identifiant_paquet;
    d.fenetre.titre = identite::nom_produit;
    d.fenetre.page_depart = std::string(adresses::origine_interne) + "/index.html";
    d.fenetre.icone_png = lire_fichier_embarque(icone_fenetre).value_or(std::string());
    d.politique_securite = politique_securite_fenetre();
    d.fichiers = fichiers_embarques();
    d.script_pont = script_pont_hote();
    // A build without the start page is refused outright, while a missing icon only leaves
    // icone_png empty.
    if (trouver_fichier_embarque("/index.html") == nullptr)
        throw std::runtime_error("la page /index.html n'est pas embarquée");
    if (auto locales = dossier_donnees_locales(env))
        d.dossier_webview = *locales / identite::dossier_editeur / identite::identifiant_paquet /
                            sous_dossier_webview;
    return d;
}

std::optional<DescriptionApplication> construire_description_sur_fil_dedie(const Environnement& env,
                                                                           std::string& erreur) {
    // travail lives on this stack; the join below keeps it alive until the thread has finished
    // writing into it.
    TravailDescription travail{&env, std::nullopt, {}};
    pthread_attr_t attributs;
    pthread_attr_init(&attributs);
    pthread_attr_setstacksize(&attributs, pile_description);
    pthread_t fil{};
    const int code = pthread_create(&fil, &attributs, construire_sur_fil, &travail);
    pthread_attr_destroy(&attributs);
    // pthread_create returns its error number instead of setting errno, hence strerror(code).
    if (code != 0) {
        erreur = std::string("fil de préparation impossible à créer : ") + std::strerror(code);
        return std::nullopt;
    }
    pthread_join(fil, nullptr);
    // On failure erreur receives the exception text; on success it is left as the caller passed
    // it.
    if (!travail.resultat) erreur = travail.erreur;
    return std::move(travail.resultat);
}

} // namespace velkor
