/*
 * Implements and registers the host's save and link-opening commands. A save cleans the folder and
 * file names, decodes the base64 content, writes it through ecrire_fichier_nouveau under names
 * produced by nom_fichier_rang, and may then hand the path to the system opener. The link command
 * checks the address against the two allowed prefixes before opening it. Both command closures
 * capture their own copy of the services, so the environment and opener they use are fixed when
 * they are registered.
 */
#include "host/commandes_fichiers.hpp"

#include "commun/ecriture_atomique.hpp"
#include "commun/noms_fichiers.hpp"
#include "host/adresses_externes.hpp"
#include "host/base64.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>

namespace velkor {

namespace {
namespace json = boost::json;

constexpr std::string_view refus_adresse =
    "Ouverture refusée : seule l'ouverture volontaire de WhatsApp ou des pages officielles "
    "VELKOR est autorisée.";

std::string texte_json(std::string_view texte) {
    return json::serialize(json::string(texte));
}
} // namespace

std::string nom_fichier_rang(std::string_view nom, unsigned rang) {
    if (rang <= 1) return std::string(nom);
    // The extension starts at the last dot, unless that dot begins the name.
    const auto point = nom.rfind('.');
    // Example: "releve.csv" at rang 2 splits at its last dot, giving "releve (2).csv"; ".bashrc"
    // (dot at 0) and "notes" take the suffix at the end, giving ".bashrc (2)" and "notes (2)".
    const auto fin_base = point == std::string_view::npos || point == 0 ? nom.size() : point;
    return std::string(nom.substr(0, fin_base)) + " (" + std::to_string(rang) + ")" +
           std::string(nom.substr(fin_base));
}

ResultatEnregistrement enregistrer_fichier_local(const ServicesFichiers& services,
                                                 std::string_view dossier_app,
                                                 std::string_view nom_fichier,
                                                 std::string_view contenu_base64,
                                                 bool ouvrir_apres) {
    // An empty or all-space name, or one that cleans down to nothing, becomes the default folder
    // or file name rather than an error.
    const auto dossier = nettoyer_nom_dossier(dossier_app, dossier_app_par_defaut);
    const auto nom = nettoyer_nom_dossier(nom_fichier, nom_fichier_par_defaut);
    const auto octets = decoder_base64(contenu_base64);
    // The content is checked before anything touches the disk, so an invalid payload creates
    // neither the folder nor a file.
    if (!octets) return {std::nullopt, "Caractère base64 invalide"};

    // A file already in the folder may be one the student edited since (two exports of
    // a day share a name): the new one takes the next free name instead of replacing
    // it. A failed write never leaves a half-written document under any name.
    const auto ecrit = ecrire_fichier_nouveau(
        dossier_documents(services.environnement) / dossier,
        [&nom](unsigned rang) { return nom_fichier_rang(nom, rang); }, *octets, {});
    // The failed stage chooses the message: creating the folder, or writing the file for any other
    // stage.
    if (const auto* echec = std::get_if<EchecEcriture>(&ecrit)) {
        const auto raison = echec->code.message();
        if (echec->etape == EtapeEcriture::dossier)
            return {std::nullopt, "Création dossier impossible : " + raison};
        return {std::nullopt, "Écriture fichier impossible : " + raison};
    }
    const auto& chemin = std::get<std::filesystem::path>(ecrit);

    // A document that was saved stays saved even when no program can show it.
    if (ouvrir_apres && services.ouvrir) (void)services.ouvrir(chemin.string());
    return {chemin, {}};
}

bool adresse_externe_permise(std::string_view url) {
    return url.starts_with(adresses::prefixe_whatsapp) ||
           url.starts_with(adresses::prefixe_site_editeur);
}

void enregistrer_commandes_fichiers(TableCommandes& table, ServicesFichiers services) {
    table.enregistrer("enregistrer_fichier_local",
                      {{"dossierApp", TypeArgument::texte},
                       {"nomFichier", TypeArgument::texte},
                       {"contenuBase64", TypeArgument::texte},
                       {"ouvrirApres", TypeArgument::booleen}},
                      [services](const json::object& a) {
                          const auto resultat = enregistrer_fichier_local(
                              services, a.at("dossierApp").get_string(),
                              a.at("nomFichier").get_string(), a.at("contenuBase64").get_string(),
                              a.at("ouvrirApres").get_bool());
                          // An absent path means failure; on success the path is sent as a JSON
                          // string literal, so quotes and backslashes in it are escaped.
                          if (!resultat.chemin) return ResultatCommande::echec(resultat.erreur);
                          return ResultatCommande::succes(texte_json(resultat.chemin->string()));
                      });

    table.enregistrer(
        "ouvrir_url_externe", {{"url", TypeArgument::texte}}, [services](const json::object& a) {
            const std::string url(a.at("url").get_string());
            // The address is checked before the opener's presence, so a refused address gets the
            // refusal text even on a system without an opener.
            if (!adresse_externe_permise(url))
                return ResultatCommande::echec(std::string(refus_adresse));
            if (!services.ouvrir)
                return ResultatCommande::echec("Ouverture externe impossible : "
                                               "aucun programme disponible");
            if (auto echec = services.ouvrir(url))
                return ResultatCommande::echec("Ouverture externe impossible : " + *echec);
            return ResultatCommande::rien();
        });
}

} // namespace velkor
