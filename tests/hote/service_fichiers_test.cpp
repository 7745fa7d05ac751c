/*
 * Tests the front end embedded in the program and how the window is served from it. Each embedded
 * file is decompressed and compared byte for byte with the built folder named by VELKOR_DIST_TEST,
 * and the counts must match. Truncated data must be refused. servir_pour_fenetre answers a known
 * path exactly and anything else with index.html, and only HTML answers carry the security policy.
 */
#include "commun/fichiers_embarques.hpp"
#include "host/politique_securite.hpp"
#include "host/service_fichiers.hpp"
#include "tests/outils/dossier_temporaire.hpp"

#include <gtest/gtest.h>

namespace velkor {
namespace {

const std::filesystem::path dist = VELKOR_DIST_TEST;

TEST(FichiersEmbarques, LesOctetsServisSontCeuxDuFrontConstruit) {
    std::size_t nombre = 0;
    for (const auto& fichier : fichiers_embarques()) {
        const auto octets = decompresser(fichier);
        ASSERT_TRUE(octets) << fichier.chemin;
        // Embedded paths begin with a slash, so substr(1) makes them relative; joining an absolute
        // path onto dist would drop dist.
        EXPECT_EQ(*octets, test::lire_fichier(dist / std::string(fichier.chemin.substr(1))))
            << fichier.chemin;
        ++nombre;
    }
    std::size_t sur_disque = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dist))
        sur_disque += e.is_regular_file();
    // Each embedded file has already been matched to a file on disk, so equal counts also mean no
    // built file was left out.
    EXPECT_EQ(nombre, sur_disque);
}

TEST(FichiersEmbarques, DonneesAbimeesRefusees) {
    const auto* index = trouver_fichier_embarque("/index.html");
    ASSERT_NE(index, nullptr);
    FichierEmbarque abime = *index;
    // Keeping half the compressed bytes must make decompresser return nullopt rather than partial
    // output.
    abime.compresse = abime.compresse.substr(0, abime.compresse.size() / 2);
    EXPECT_EQ(decompresser(abime), std::nullopt);
}

// An unknown asset, an extensionless path, an app route and the root all fall back to index.html.
// Known files keep the type given by their extension.
TEST(ServicePourFenetre, EntreeExacteOuReplis) {
    const auto index = test::lire_fichier(dist / "index.html");
    struct Cas {
        const char* demande;
        const char* servi;
        const char* type;
    };
    const Cas cas[] = {
        {"/index.html", "/index.html", "text/html; charset=utf-8"},
        {"/icones/recherche.svg", "/icones/recherche.svg", "image/svg+xml"},
        {"/medias/logos/logo-studelio-256.png", "/medias/logos/logo-studelio-256.png", "image/png"},
        {"/VELKOR_GATE_PASS.json", "/VELKOR_GATE_PASS.json", "application/json; charset=utf-8"},
        {"/assets/inconnu.js", "/index.html", "text/html; charset=utf-8"},
        {"/index", "/index.html", "text/html; charset=utf-8"},
        {"/parametres", "/index.html", "text/html; charset=utf-8"},
        {"/", "/index.html", "text/html; charset=utf-8"},
    };
    for (const auto& c : cas) {
        const auto r = servir_pour_fenetre(c.demande);
        ASSERT_TRUE(r) << c.demande;
        EXPECT_EQ(r->chemin, c.servi) << c.demande;
        EXPECT_EQ(r->type, c.type) << c.demande;
        // The policy is present exactly when the type is HTML.
        EXPECT_EQ(r->politique.has_value(), std::string_view(c.type).starts_with("text/html"));
    }
    // The fallback serves index.html's actual bytes, not only its name.
    EXPECT_EQ(servir_pour_fenetre("/assets/inconnu.js")->octets, index);
}

// The policy is compared as one exact string, so any change to it must be mirrored here; the root
// answer must carry that same text.
TEST(ServicePourFenetre, PolitiqueDeSecuriteDesPagesHtml) {
    EXPECT_EQ(
        politique_securite_fenetre(),
        "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; "
        "img-src 'self' data: blob:; "
        "font-src 'self' data:; "
        "connect-src 'self' https://www.velkor.example https://velkor.example ipc: "
        "http://velkor.localhost https://velkor.localhost http://127.0.0.1:* http://localhost:*");
    EXPECT_EQ(servir_pour_fenetre("/")->politique, politique_securite_fenetre());
}

} // namespace
} // namespace velkor
