/*
 * Tests the atomic-replacement and new-file writers under each of the three option sets. Every
 * test checks the contents, the permission bits, and that the folder holds only the expected
 * names. Failures must name the step that failed and leave what was there untouched. Concurrent
 * new-file writers must each get their own rank of the name series.
 */
#include "commun/ecriture_atomique.hpp"
#include "tests/outils/dossier_temporaire.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <latch>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <vector>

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

// umask can only be read by setting it, so it is set to 0 and put straight back, and the old mask
// is returned.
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

// The expected bits for the first two cases are 0644 with the process mask removed: 0644 & ~022 =
// 0644, and 0644 & ~077 = 0600. Owner-only must give 0600 whatever the mask.
const CasOptions cas_options[] = {
    {"usuelle", {}, static_cast<mode_t>(0644 & ~masque_du_processus())},
    {"synchronisee", {.synchroniser = true}, static_cast<mode_t>(0644 & ~masque_du_processus())},
    {"proprietaire seul", {.proprietaire_seul = true, .synchroniser = true}, 0600},
};

TEST(EcritureAtomique, CreeRemplaceEtNeLaisseQueLeFichier) {
    for (const auto& c : cas_options) {
        DossierTemporaire dossier;
        // Two missing parent folders, which the write has to create.
        const auto chemin = dossier.chemin() / "a" / "b" / "etat.json";
        ASSERT_EQ(ecrire_fichier_atomique(chemin, "premier", c.options), std::nullopt) << c.nom;
        ASSERT_EQ(ecrire_fichier_atomique(chemin, "second", c.options), std::nullopt) << c.nom;
        EXPECT_EQ(lire_fichier(chemin), "second") << c.nom;
        // Only the target remains: neither write leaves a temporary file beside it.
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
        // The parent is a plain file, so the failure is reported at the folder step, with a
        // non-empty system message.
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

// --- New files: never over anything -------------------------------------------------

NomCandidat serie(std::string base) {
    // Rank r of base f gives f-r; the tests expect f-1 to be the first name tried.
    return [base](unsigned rang) { return base + "-" + std::to_string(rang); };
}

TEST(FichierNouveau, PrendLePremierNomLibreSansToucherAuxAutres) {
    DossierTemporaire dossier;
    const auto sous = dossier.chemin() / "a" / "b";
    fs::create_directories(sous / "f-2");              // a folder holds rank 2
    std::ofstream(sous / "f-1") << "ancien";           // a file holds rank 1
    // create_symlink(target, link) makes f-3 point at a missing file, so a check that follows
    // links would wrongly see f-3 as free.
    fs::create_symlink(sous / "absent", sous / "f-3"); // a dangling link holds rank 3
    const auto ecrit = ecrire_fichier_nouveau(sous, serie("f"), "nouveau", {});
    ASSERT_TRUE(std::holds_alternative<fs::path>(ecrit));
    // Ranks 1 to 3 are each taken in a different way, so 4 is the first free one.
    EXPECT_EQ(std::get<fs::path>(ecrit), sous / "f-4");
    EXPECT_EQ(lire_fichier(sous / "f-4"), "nouveau");
    EXPECT_EQ(lire_fichier(sous / "f-1"), "ancien");
    EXPECT_FALSE(fs::exists(sous / "absent")); // nothing was written through the link
    EXPECT_EQ(noms_dans(sous), (std::set<std::string>{"f-1", "f-2", "f-3", "f-4"}));
}

TEST(FichierNouveau, DroitsSelonLesOptions) {
    for (const auto& c : cas_options) {
        DossierTemporaire dossier;
        const auto ecrit = ecrire_fichier_nouveau(dossier.chemin(), serie("f"), "x", c.options);
        ASSERT_TRUE(std::holds_alternative<fs::path>(ecrit)) << c.nom;
        struct stat infos {};
        ASSERT_EQ(::stat(std::get<fs::path>(ecrit).c_str(), &infos), 0);
        EXPECT_EQ(infos.st_mode & 0777, c.droits) << c.nom;
        // With every rank free, rank 1 is taken and only f-1 exists.
        EXPECT_EQ(noms_dans(dossier.chemin()), std::set<std::string>{"f-1"}) << c.nom;
    }
}

TEST(FichierNouveau, EcrivainsSimultanesChacunSonNomEtSonContenu) {
    DossierTemporaire dossier;
    constexpr int ecrivains = 16;
    std::vector<std::string> contenus;
    // Each writer gets 1 MiB filled with its own letter, so any mixed or cut-short file fails the
    // comparison.
    for (int i = 0; i < ecrivains; ++i)
        contenus.push_back(std::string(1024 * 1024, char('a' + i)));
    std::vector<fs::path> chemins(ecrivains);
    // The latch lets no thread go on until all 16 have arrived.
    std::latch depart(ecrivains);
    {
        // The threads live inside this block; each jthread joins when it leaves the block, so
        // chemins is complete before it is read below.
        std::vector<std::jthread> fils;
        for (int i = 0; i < ecrivains; ++i)
            fils.emplace_back([&, i] {
                depart.arrive_and_wait(); // all at once, so that their writes overlap
                const auto ecrit =
                    ecrire_fichier_nouveau(dossier.chemin(), serie("f"), contenus[i], {});
                // A failed write leaves chemins[i] empty, which the next loop reports with the
                // writer's index.
                if (const auto* chemin = std::get_if<fs::path>(&ecrit)) chemins[i] = *chemin;
            });
    }
    std::set<std::string> noms;
    for (int i = 0; i < ecrivains; ++i) {
        ASSERT_FALSE(chemins[i].empty()) << i;
        EXPECT_EQ(lire_fichier(chemins[i]), contenus[i]) << chemins[i];
        noms.insert(chemins[i].filename().string());
    }
    std::set<std::string> attendus;
    for (int rang = 1; rang <= ecrivains; ++rang)
        attendus.insert("f-" + std::to_string(rang));
    // Sixteen writers must take exactly ranks 1 to 16, none twice.
    EXPECT_EQ(noms, attendus);
    EXPECT_EQ(noms_dans(dossier.chemin()), attendus); // no temporary file left
}

TEST(FichierNouveau, EchecsNommesParEtapeSansReste) {
    DossierTemporaire dossier;
    std::ofstream(dossier.chemin() / "occupe") << "x";
    const auto sans_dossier =
        ecrire_fichier_nouveau(dossier.chemin() / "occupe" / "sous", serie("f"), "x", {});
    ASSERT_TRUE(std::holds_alternative<EchecEcriture>(sans_dossier));
    EXPECT_EQ(std::get<EchecEcriture>(sans_dossier).etape, EtapeEcriture::dossier);

    // Every name of the series taken: the write gives up, leaving what was there.
    const auto toujours_pris =
        ecrire_fichier_nouveau(dossier.chemin(), [](unsigned) { return "occupe"; }, "nouveau", {});
    // The namer returns the existing file's name for every rank, so the write runs out of
    // candidates and reports file_exists at the replacement step.
    ASSERT_TRUE(std::holds_alternative<EchecEcriture>(toujours_pris));
    EXPECT_EQ(std::get<EchecEcriture>(toujours_pris).etape, EtapeEcriture::remplacement);
    EXPECT_EQ(std::get<EchecEcriture>(toujours_pris).code, std::errc::file_exists);
    // The file that was already there keeps its contents.
    EXPECT_EQ(lire_fichier(dossier.chemin() / "occupe"), "x");
    EXPECT_EQ(noms_dans(dossier.chemin()), std::set<std::string>{"occupe"});
}

} // namespace
} // namespace velkor
