#include "commun/ecriture_atomique.hpp"
#include "tests/outils/dossier_temporaire.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace velkor {
namespace {

using test::DossierTemporaire;
using test::lire_fichier;
namespace fs = std::filesystem;

std::set<std::string> noms_dans(const fs::path& dossier) {
    std::set<std::string> noms;
    for (const auto& entree : fs::directory_iterator(dossier))
        noms.insert(entree.path().filename().string());
    return noms;
}

mode_t masque_du_processus() {
    const mode_t masque = ::umask(0);
    ::umask(masque);
    return masque;
}

struct CasOptions {
    const char* nom;
    OptionsEcriture options;
    mode_t droits;
};

const CasOptions cas_options[] = {
    {"usuelle", {}, static_cast<mode_t>(0644 & ~masque_du_processus())},
    {"synchronisee", {.synchroniser = true}, static_cast<mode_t>(0644 & ~masque_du_processus())},
    {"proprietaire seul", {.proprietaire_seul = true, .synchroniser = true}, 0600},
};

TEST(EcritureAtomique, CreeRemplaceEtNeLaisseQueLeFichier) {
    for (const auto& c : cas_options) {
        DossierTemporaire dossier;
        const auto chemin = dossier.chemin() / "a" / "b" / "etat.json";
        ASSERT_EQ(ecrire_fichier_atomique(chemin, "premier", c.options), std::nullopt) << c.nom;
        ASSERT_EQ(ecrire_fichier_atomique(chemin, "second", c.options), std::nullopt) << c.nom;
        EXPECT_EQ(lire_fichier(chemin), "second") << c.nom;
        EXPECT_EQ(noms_dans(chemin.parent_path()), std::set<std::string>{"etat.json"}) << c.nom;
        struct stat infos {};
        ASSERT_EQ(::stat(chemin.c_str(), &infos), 0);
        EXPECT_EQ(infos.st_mode & 0777, c.droits) << c.nom;
    }
}

TEST(EcritureAtomique, EchecsNommesParEtapeSansResteNiDommage) {
    for (const auto& c : cas_options) {
        DossierTemporaire dossier;
        // A plain file where a parent folder should be.
        std::ofstream(dossier.chemin() / "occupe") << "x";
        const auto sans_dossier =
            ecrire_fichier_atomique(dossier.chemin() / "occupe" / "f.txt", "octets", c.options);
        ASSERT_TRUE(sans_dossier.has_value()) << c.nom;
        EXPECT_EQ(sans_dossier->etape, EtapeEcriture::dossier) << c.nom;
        EXPECT_FALSE(sans_dossier->code.message().empty());

        // A folder where the file should go: the rename fails, the folder stays whole and
        // no temporary file is left beside it.
        fs::create_directories(dossier.chemin() / "f.txt" / "dedans");
        const auto sur_dossier =
            ecrire_fichier_atomique(dossier.chemin() / "f.txt", "octets", c.options);
        ASSERT_TRUE(sur_dossier.has_value()) << c.nom;
        EXPECT_EQ(sur_dossier->etape, EtapeEcriture::remplacement) << c.nom;
        EXPECT_TRUE(fs::is_directory(dossier.chemin() / "f.txt" / "dedans"));
        EXPECT_EQ(noms_dans(dossier.chemin()), (std::set<std::string>{"f.txt", "occupe"})) << c.nom;
    }
}

} // namespace
} // namespace velkor
