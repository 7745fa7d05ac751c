#include "host/commandes_fichiers.hpp"

#include "host/adresses_externes.hpp"
#include "host/base64.hpp"
#include "host/noms_fichiers.hpp"

#include <boost/json/serialize.hpp>
#include <boost/json/string.hpp>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace velkor {

namespace {
namespace json = boost::json;

constexpr std::string_view refus_adresse =
    "Ouverture refusée : seule l'ouverture volontaire de WhatsApp ou des pages officielles "
    "VELKOR est autorisée.";

std::string texte_erreur_systeme(int code) { return std::generic_category().message(code); }

// Writes the whole file beside its final name, then renames it over the old one, so a
// failed write never leaves a half-written document in place of a good one.
std::optional<std::string> ecrire_fichier(const std::filesystem::path& chemin,
                                          std::string_view octets) {
    const auto temporaire = chemin.string() + ".velkor-ecriture";
    const int fd = ::open(temporaire.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return texte_erreur_systeme(errno);
    std::size_t ecrit = 0;
    while (ecrit < octets.size()) {
        const auto n = ::write(fd, octets.data() + ecrit, octets.size() - ecrit);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int code = errno;
            ::close(fd);
            ::unlink(temporaire.c_str());
            return texte_erreur_systeme(code);
        }
        ecrit += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 || ::rename(temporaire.c_str(), chemin.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporaire.c_str());
        return texte_erreur_systeme(code);
    }
    return std::nullopt;
}

std::string texte_json(std::string_view texte) {
    return json::serialize(json::string(texte));
}
} // namespace

ResultatEnregistrement enregistrer_fichier_local(const ServicesFichiers& services,
                                                 std::string_view dossier_app,
                                                 std::string_view nom_fichier,
                                                 std::string_view contenu_base64,
                                                 bool ouvrir_apres) {
    const auto dossier = nettoyer_nom_dossier(dossier_app, dossier_app_par_defaut);
    const auto nom = nettoyer_nom_dossier(nom_fichier, nom_fichier_par_defaut);
    const auto octets = decoder_base64(contenu_base64);
    if (!octets) return {std::nullopt, "Caractère base64 invalide"};

    const auto destination = dossier_documents(services.environnement) / dossier;
    std::error_code erreur;
    std::filesystem::create_directories(destination, erreur);
    if (erreur) return {std::nullopt, "Création dossier impossible : " + erreur.message()};

    const auto chemin = destination / nom;
    if (auto echec = ecrire_fichier(chemin, *octets))
        return {std::nullopt, "Écriture fichier impossible : " + *echec};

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
                          if (!resultat.chemin) return ResultatCommande::echec(resultat.erreur);
                          return ResultatCommande::succes(texte_json(resultat.chemin->string()));
                      });

    table.enregistrer("ouvrir_url_externe", {{"url", TypeArgument::texte}},
                      [services](const json::object& a) {
                          const std::string url(a.at("url").get_string());
                          if (!adresse_externe_permise(url))
                              return ResultatCommande::echec(std::string(refus_adresse));
                          if (!services.ouvrir)
                              return ResultatCommande::echec("Ouverture externe impossible : "
                                                             "aucun programme disponible");
                          if (auto echec = services.ouvrir(url))
                              return ResultatCommande::echec("Ouverture externe impossible : " +
                                                             *echec);
                          return ResultatCommande::rien();
                      });
}

} // namespace velkor
