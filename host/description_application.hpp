#pragma once
// Everything the window needs to run, assembled once at start-up: the identity, the
// window's properties, the security policy of its pages, the embedded files and the
// bridge script, and where the web view keeps its data.

#include "commun/environnement.hpp"
#include "commun/fichiers_embarques.hpp"

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace velkor {

struct ProprietesFenetre {
    std::string libelle = "main";
    std::string titre;
    int largeur = 1200;
    int hauteur = 800;
    int largeur_minimale = 360;
    int hauteur_minimale = 560;
    std::string page_depart; // full address of the start page
    // The window's icon as PNG bytes (the application's logo from the embedded files);
    // empty when the build carries none.
    std::string icone_png;
};

struct DescriptionApplication {
    std::string nom;
    std::string version;
    std::string identifiant_paquet;
    ProprietesFenetre fenetre;
    std::string politique_securite;
    std::span<const FichierEmbarque> fichiers;
    std::string script_pont;
    // Persistent folder of the web view's data (IndexedDB, local storage); nullopt when
    // no local data folder exists, in which case the data live only for the session.
    std::optional<std::filesystem::path> dossier_webview;
};

DescriptionApplication construire_description(const Environnement& env);

// Builds the description on a thread of its own with an 8 MiB stack and waits for it.
// nullopt when the thread cannot be created or the build fails; `erreur` says why.
std::optional<DescriptionApplication> construire_description_sur_fil_dedie(const Environnement& env,
                                                                           std::string& erreur);

} // namespace velkor
