#pragma once
// The host's own commands: saving a document into the user's documents folder (never
// over a file already there) and opening an allowed external address with the system's
// default program.

#include "commun/commandes.hpp"
#include "commun/environnement.hpp"
#include "commun/identite.hpp"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace velkor {

// Hands a path or an address to the system's default handler without waiting; returns
// the system's error text when the handler cannot be launched.
using OuvreurSysteme = std::function<std::optional<std::string>(const std::string&)>;

struct ServicesFichiers {
    Environnement environnement;
    OuvreurSysteme ouvrir;
};

inline constexpr std::string_view dossier_app_par_defaut = identite::dossier_editeur;
inline constexpr std::string_view nom_fichier_par_defaut = "document-velkor.pdf";

// The name of the rang-th try at saving `nom` (from 1): the name itself, then the name
// with " (2)", " (3)"… before its extension ("releve (2).csv").
std::string nom_fichier_rang(std::string_view nom, unsigned rang);

struct ResultatEnregistrement {
    std::optional<std::filesystem::path> chemin;
    std::string erreur;
};

ResultatEnregistrement enregistrer_fichier_local(const ServicesFichiers& services,
                                                 std::string_view dossier_app,
                                                 std::string_view nom_fichier,
                                                 std::string_view contenu_base64,
                                                 bool ouvrir_apres);

bool adresse_externe_permise(std::string_view url);

void enregistrer_commandes_fichiers(TableCommandes& table, ServicesFichiers services);

} // namespace velkor
