/*
 * Exercises the file commands through the command table, the way the front end calls them. It
 * covers saving base64 content under the Documents folder of a fake profile, ranked names that
 * never overwrite, refusals that create nothing, and the allow-list for external links.
 */
#include "host/commandes_fichiers.hpp"
#include "tests/outils/dossier_temporaire.hpp"

#include <boost/json/parse.hpp>
#include <functional>
#include <gtest/gtest.h>

namespace velkor {
namespace {

using test::DossierTemporaire;
using test::lire_fichier;

// The file commands over a temporary profile folder, with a system opener that only
// records what it was asked to open.
struct Banc {
    // Each Banc has its own temporary folder, so cases never see each other's files.
    DossierTemporaire profil;
    std::vector<std::string> ouvertures;
    // The opener returns this on every call; nullopt means the opening went through.
    std::optional<std::string> echec_ouverture;
    TableCommandes table;

    Banc() {
        // Only USERPROFILE is answered, so the documents folder resolves to the profile's
        // Documents subfolder, the first rule of dossier_documents.
        ServicesFichiers services{{[this](std::string_view nom) -> std::optional<std::string> {
                                      if (nom == "USERPROFILE") return profil.chemin().string();
                                      return std::nullopt;
                                  }},
                                  [this](const std::string& cible) {
                                      ouvertures.push_back(cible);
                                      return echec_ouverture;
                                  }};
        enregistrer_commandes_fichiers(table, services);
    }

    // ouvrirApres asks for the saved file to be handed to the opener once written.
    ResultatCommande enregistrer(std::string_view dossier, std::string_view nom,
                                 std::string_view b64, bool ouvrir = false) {
        boost::json::object a{{"dossierApp", dossier},
                              {"nomFichier", nom},
                              {"contenuBase64", b64},
                              {"ouvrirApres", ouvrir}};
        return table.executer("enregistrer_fichier_local", a);
    }
    std::filesystem::path documents() const { return profil.chemin() / "Documents"; }
};

// A successful save returns the written path as a JSON string.
std::string chemin_du_resultat(const ResultatCommande& r) {
    return std::string(boost::json::parse(r.texte).as_string());
}

TEST(EnregistrerFichierLocal, EcritDansDocumentsEtRendLeChemin) {
    Banc banc;
    // dossierApp becomes a subfolder of Documents, and the opener receives exactly the returned
    // path.
    const auto r = banc.enregistrer("VELKOR Studelio Pro", "releve.csv", "SGVsbG8=", true);
    ASSERT_TRUE(r.reussi) << r.texte;
    const auto attendu = banc.documents() / "VELKOR Studelio Pro" / "releve.csv";
    EXPECT_EQ(chemin_du_resultat(r), attendu.string());
    EXPECT_EQ(lire_fichier(attendu), "Hello");
    EXPECT_EQ(banc.ouvertures, std::vector<std::string>{attendu.string()});
}

TEST(EnregistrerFichierLocal, NomsNettoyesEtReplis) {
    Banc banc;
    // An empty folder name and an unsafe file name fall back to VELKOR and document-velkor.pdf.
    // Without ouvrirApres, the opener is never called.
    const auto r = banc.enregistrer("", "../../x.pdf", "");
    ASSERT_TRUE(r.reussi) << r.texte;
    EXPECT_EQ(chemin_du_resultat(r),
              (banc.documents() / "VELKOR" / "document-velkor.pdf").string());
    EXPECT_TRUE(banc.ouvertures.empty());
}

TEST(EnregistrerFichierLocal, LeMemeNomNeRemplaceRienEtPrendLeNomLibreSuivant) {
    Banc banc;
    const auto dossier = banc.documents() / "App";
    struct Cas {
        const char* b64;
        const char* contenu;
        const char* nom_ecrit;
    };
    // The first save keeps the name. Each later one inserts the next free rank, (2) and then (3),
    // before the extension. The folder ends with exactly three files.
    const Cas cas[] = {
        {"cHJlbWllcg==", "premier", "module1-01-12-2026.csv"},
        {"Mg==", "2", "module1-01-12-2026 (2).csv"},
        {"dHJvaXNpw6htZQ==", "troisième", "module1-01-12-2026 (3).csv"},
    };
    for (const auto& c : cas) {
        const auto r = banc.enregistrer("App", "module1-01-12-2026.csv", c.b64);
        ASSERT_TRUE(r.reussi) << r.texte;
        EXPECT_EQ(chemin_du_resultat(r), (dossier / c.nom_ecrit).string());
    }
    for (const auto& c : cas)
        EXPECT_EQ(lire_fichier(dossier / c.nom_ecrit), c.contenu);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dossier),
                            std::filesystem::directory_iterator{}),
              3);
}

TEST(EnregistrerFichierLocal, CeQuiOccupeLeNomResteIntact) {
    namespace fs = std::filesystem;
    struct Cas {
        const char* quoi;
        std::function<void(const fs::path&)> occuper;
    };
    // Four ways the name a.pdf can already be taken; in each, the new save must go to a (2).pdf.
    const Cas cas[] = {
        {"un fichier", [](const fs::path& p) { std::ofstream(p) << "modifié à la main"; }},
        {"un dossier", [](const fs::path& p) { fs::create_directories(p / "dedans"); }},
        {"un lien vers rien",
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "cible", p); }},
        {"un lien vers un fichier",
         [](const fs::path& p) {
             std::ofstream(p.parent_path() / "cible") << "modifié à la main";
             fs::create_symlink(p.parent_path() / "cible", p);
         }},
    };
    for (const auto& c : cas) {
        Banc banc;
        const auto dossier = banc.documents() / "App";
        fs::create_directories(dossier);
        c.occuper(dossier / "a.pdf");
        // symlink_status does not follow links, so the occupant itself is compared, not its
        // target.
        const auto avant = fs::symlink_status(dossier / "a.pdf").type();

        const auto r = banc.enregistrer("App", "a.pdf", "SGk=");
        ASSERT_TRUE(r.reussi) << c.quoi << " : " << r.texte;
        EXPECT_EQ(chemin_du_resultat(r), (dossier / "a (2).pdf").string()) << c.quoi;
        EXPECT_EQ(lire_fichier(dossier / "a (2).pdf"), "Hi") << c.quoi;
        EXPECT_EQ(fs::symlink_status(dossier / "a.pdf").type(), avant) << c.quoi;
        // Nothing was written through a link: its target, when there is one, is as it was.
        if (fs::exists(dossier / "cible")) {
            EXPECT_EQ(lire_fichier(dossier / "cible"), "modifié à la main") << c.quoi;
        }
    }
}

// Rank 1 keeps the name. From 2 on, " (n)" goes before the last extension only, so .velkor stays
// in the stem. A name with no extension, or only a leading dot, gets the rank at its end.
TEST(NomFichierRang, RangAvantLExtension) {
    struct Cas {
        const char* nom;
        unsigned rang;
        const char* attendu;
    };
    const Cas cas[] = {
        {"module1-01-12-2026.csv", 1, "module1-01-12-2026.csv"},
        {"module1-01-12-2026.csv", 2, "module1-01-12-2026 (2).csv"},
        {"releve.pdf", 12, "releve (12).pdf"},
        {"sdx-sauvegarde-1765.velkor.json", 2, "sdx-sauvegarde-1765.velkor (2).json"},
        {"notes", 3, "notes (3)"},
        {".profil", 2, ".profil (2)"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(nom_fichier_rang(c.nom, c.rang), c.attendu) << c.nom;
}

// ab-_ uses URL-safe characters, which the decoder rejects. The refusal comes before any folder is
// made, so even Documents is absent.
TEST(EnregistrerFichierLocal, Base64InvalideNeCreeRien) {
    Banc banc;
    const auto r = banc.enregistrer("App", "a.pdf", "ab-_");
    EXPECT_FALSE(r.reussi);
    EXPECT_EQ(r.texte, "Caractère base64 invalide");
    EXPECT_FALSE(std::filesystem::exists(banc.documents()));
}

// Documents is a file here, so creating the App folder below it fails, and the message names the
// folder step.
TEST(EnregistrerFichierLocal, DossierImpossibleACreer) {
    Banc banc;
    // A plain file stands where the Documents folder should be.
    std::ofstream(banc.documents()) << "occupé";
    const auto r = banc.enregistrer("App", "a.pdf", "SGk=");
    EXPECT_FALSE(r.reussi);
    EXPECT_TRUE(r.texte.starts_with("Création dossier impossible : ")) << r.texte;
}

TEST(EnregistrerFichierLocal, FichierImpossibleAEcrire) {
    Banc banc;
    // A name the file system refuses (longer than a name may be): the write fails, says
    // so, and leaves nothing behind.
    const auto r = banc.enregistrer("App", std::string(300, 'a') + ".pdf", "SGk=");
    EXPECT_FALSE(r.reussi);
    EXPECT_TRUE(r.texte.starts_with("Écriture fichier impossible : ")) << r.texte;
    // The App folder was created before the write failed, and it is left empty.
    EXPECT_TRUE(std::filesystem::is_empty(banc.documents() / "App"));
}

// A failure of the opener still leaves the save reported as successful.
TEST(EnregistrerFichierLocal, UnEchecDOuvertureNeFaitPasEchouerLEnregistrement) {
    Banc banc;
    banc.echec_ouverture = "No such file or directory";
    EXPECT_TRUE(banc.enregistrer("App", "a.pdf", "SGk=", true).reussi);
}

TEST(OuvrirUrlExterne, SeulesLesAdressesPermisesSontOuvertes) {
    struct Cas {
        const char* url;
        bool permise;
    };
    const Cas cas[] = {
        {"https://wa.me/242061234567?text=Bonjour", true},
        {"https://wa.me/", true},
        {"https://www.velkor.example/", true},
        {"https://www.velkor.example/aide", true},
        {"http://wa.me/242061234567", false},
        {"https://wa.me", false},
        {"HTTPS://WA.ME/1", false},
        {"https://wa.me.evil.example/", false},
        {"https://www.velkor.example.evil/", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cas) {
        Banc banc;
        const auto r =
            banc.table.executer("ouvrir_url_externe", boost::json::object{{"url", c.url}});
        EXPECT_EQ(r.reussi, c.permise) << c.url;
        if (c.permise) {
            // A permitted link returns JSON null, and the opener gets the URL unchanged.
            EXPECT_EQ(r.texte, "null");
            EXPECT_EQ(banc.ouvertures, std::vector<std::string>{c.url});
        } else {
            EXPECT_TRUE(r.texte.starts_with("Ouverture refusée : ")) << r.texte;
            EXPECT_TRUE(banc.ouvertures.empty());
        }
    }
}

TEST(OuvrirUrlExterne, EchecDuLanceur) {
    Banc banc;
    banc.echec_ouverture = "No such file or directory";
    const auto r =
        banc.table.executer("ouvrir_url_externe", boost::json::object{{"url", "https://wa.me/1"}});
    EXPECT_FALSE(r.reussi);
    // The opener's own error text is appended to the message.
    EXPECT_EQ(r.texte, "Ouverture externe impossible : No such file or directory");
}

} // namespace
} // namespace velkor
