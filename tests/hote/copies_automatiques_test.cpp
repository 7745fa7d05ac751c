#include "host/copies_automatiques.hpp"
#include "tests/outils/dossier_temporaire.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>

namespace velkor {
namespace {

namespace fs = std::filesystem;
using test::DossierTemporaire;
using test::lire_fichier;

// AAAA-MM-JJ of the n-th day after 2026-09-07 (a Monday).
std::string jour(int n) {
    const std::chrono::year_month_day d{std::chrono::sys_days{std::chrono::year{2026} / 9 / 7} +
                                        std::chrono::days{n}};
    char texte[11];
    std::snprintf(texte, sizeof texte, "%04d-%02u-%02u", static_cast<int>(d.year()),
                  static_cast<unsigned>(d.month()), static_cast<unsigned>(d.day()));
    return texte;
}

TEST(CopiesAutomatiques, SeulsLesNomsDeJoursSontDesCopies) {
    EXPECT_EQ(nom_copie("2026-12-15"), "copie-2026-12-15.json");
    EXPECT_EQ(jour_de_copie("copie-2024-02-29.json"), "2024-02-29");
    for (const std::string_view faux : {"2026-02-30", "2026-1-05", "../etc/x", "2026-12-15/..", ""})
        EXPECT_FALSE(nom_copie(faux)) << faux;
    for (const std::string_view faux :
         {"copie-2026-02-30.json", "copie-2026-12-15.json.tmp", "../copie-2026-12-15.json",
          "copie-2026-12-15.txt", "copie-.json"})
        EXPECT_FALSE(jour_de_copie(faux)) << faux;
}

// A copy each day for 60 days, thinned after each one as the host does: what stays is the
// last 7 days and the newest copy of each of the 4 weeks before them.
TEST(CopiesAutomatiques, SeptJoursEtQuatreSemaines) {
    std::vector<std::string> presentes;
    for (int n = 0; n < 60; ++n) {
        presentes.push_back(jour(n));
        const auto gardees = copies_a_garder(presentes);
        presentes.assign(gardees.begin(), gardees.end());
    }
    // day 59 is a Thursday (2026-11-05): days 53 to 59, then the newest older copy of each
    // week: the Thursday 52 of the week the daily ones begin in, and the Sundays 48, 41, 34
    std::vector<std::string> attendues;
    for (const int n : {34, 41, 48, 52, 53, 54, 55, 56, 57, 58, 59})
        attendues.push_back(jour(n));
    EXPECT_EQ(presentes, attendues);
    // days missed leave fewer daily copies, never fewer than there are
    EXPECT_EQ(copies_a_garder({jour(0), jour(20), "pas-un-jour"}),
              (std::set<std::string>{jour(0), jour(20)}));
}

TEST(CopiesAutomatiques, EcriteEntiereAuProprietaireSeulPuisEclaircie) {
    DossierTemporaire profil;
    const auto dossier = profil.chemin() / "sauvegardes-auto";
    for (int n = 0; n < 12; ++n)
        ASSERT_TRUE(std::holds_alternative<CopieAutomatique>(ecrire_copie(dossier, jour(n), "{}")));
    // a file of another kind in the folder is none of the rotation's business
    std::ofstream(dossier / "notes.txt") << "à garder";

    const auto ecrite = ecrire_copie(dossier, jour(12), R"({"tables":1})");
    ASSERT_TRUE(std::holds_alternative<CopieAutomatique>(ecrite)) << std::get<std::string>(ecrite);
    EXPECT_EQ(lire_fichier(dossier / *nom_copie(jour(12))), R"({"tables":1})");
    EXPECT_EQ(fs::status(dossier / *nom_copie(jour(12))).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::status(dossier).permissions() & fs::perms::all, fs::perms::owner_all);

    const auto copies = lister_copies(dossier);
    std::vector<std::string> jours;
    for (const auto& c : copies)
        jours.push_back(c.jour);
    // newest first: days 6 to 12, then the Sunday 5 of the week before
    EXPECT_EQ(jours, (std::vector<std::string>{jour(12), jour(11), jour(10), jour(9), jour(8),
                                               jour(7), jour(6), jour(5)}));
    EXPECT_EQ(copies.front().octets, 12u);
    EXPECT_TRUE(fs::exists(dossier / "notes.txt"));
}

TEST(CopiesAutomatiques, UnEchecLaisseLesCopiesPrecedentes) {
    DossierTemporaire profil;
    const auto dossier = profil.chemin() / "sauvegardes-auto";
    for (int n = 0; n < 8; ++n)
        ASSERT_TRUE(std::holds_alternative<CopieAutomatique>(ecrire_copie(dossier, jour(n), "{}")));
    const auto avant = lister_copies(dossier);
    // the day's name taken by a folder: the new copy cannot take it
    fs::create_directories(dossier / *nom_copie(jour(8)) / "occupe");

    const auto ecrite = ecrire_copie(dossier, jour(8), "{}");
    ASSERT_TRUE(std::holds_alternative<std::string>(ecrite));
    EXPECT_TRUE(std::get<std::string>(ecrite).starts_with("Écriture de la copie impossible : "));
    const auto apres = lister_copies(dossier);
    ASSERT_EQ(apres.size(), avant.size());
    for (std::size_t i = 0; i < apres.size(); ++i)
        EXPECT_EQ(apres[i].nom, avant[i].nom);
    EXPECT_TRUE(std::holds_alternative<std::string>(ecrire_copie(dossier, "2026-13-01", "{}")));
}

TEST(CopiesAutomatiques, CommandesSurLeDossierDeDonnees) {
    DossierTemporaire profil;
    TableCommandes table;
    enregistrer_commandes_copies(table,
                                 {[&profil](std::string_view nom) -> std::optional<std::string> {
                                     if (nom == "XDG_DATA_HOME") return profil.chemin().string();
                                     return std::nullopt;
                                 }});
    const auto ecrite =
        table.executer("ecrire_copie_automatique",
                       boost::json::object{{"jour", "2026-12-15"}, {"contenuBase64", "e30="}});
    ASSERT_TRUE(ecrite.reussi) << ecrite.texte;
    EXPECT_EQ(ecrite.texte, R"({"nom":"copie-2026-12-15.json","jour":"2026-12-15","octets":2})");
    EXPECT_EQ(lire_fichier(profil.chemin() / "VELKOR" / "com.velkor.studelio" / "sauvegardes-auto" /
                           "copie-2026-12-15.json"),
              "{}");
    const auto liste = table.executer("lister_copies_automatiques", boost::json::object{});
    EXPECT_EQ(liste.texte, R"([{"nom":"copie-2026-12-15.json","jour":"2026-12-15","octets":2}])");
    const auto refus = table.executer(
        "ecrire_copie_automatique",
        boost::json::object{{"jour", "2026-12-16"}, {"contenuBase64", "pas du base64 !"}});
    EXPECT_FALSE(refus.reussi);
}

} // namespace
} // namespace velkor
