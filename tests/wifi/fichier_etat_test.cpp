#include "outils_wifi.hpp"
#include "wifi/echange.hpp"
#include "wifi/fichier_etat.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace velkor::wifi {
namespace {
using namespace test;

json::object session(std::string token, bool revoquee, json::value expire) {
    return json::object{{"token", token},
                        {"compte_id", "c1"},
                        {"derniere_activite_ms", 5},
                        {"expire_le_ms", expire},
                        {"revoquee", revoquee}};
}

TEST(FichierEtat, Emplacement) {
    const Environnement sans{
        [](std::string_view) -> std::optional<std::string> { return std::nullopt; }};
    EXPECT_FALSE(chemin_fichier_etat(sans, "com.velkor.app"));
    const Environnement avec{[](std::string_view nom) -> std::optional<std::string> {
        if (nom == "LOCALAPPDATA") return "/donnees";
        return std::nullopt;
    }};
    EXPECT_EQ(chemin_fichier_etat(avec, "com.velkor.app"),
              "/donnees/VELKOR/com.velkor.app/wifi_state.json");
    EXPECT_EQ(chemin_fichier_etat(avec, ".."), "/donnees/VELKOR/com.velkor.app/wifi_state.json");
    EXPECT_EQ(chemin_fichier_etat(avec, "../.."), "/donnees/VELKOR/_/wifi_state.json");
    EXPECT_EQ(chemin_fichier_etat(avec, "a/b"), "/donnees/VELKOR/a_b/wifi_state.json");
}

TEST(FichierEtat, SauvegardeAtomiqueEtContenu) {
    ServeurTest t;
    t.etat().sessions.push_back(session("empreinte", false, 10));
    t.etat().applied_op_uuids.push_back("u1");
    t.etat().mutations_en_attente.push_back(json::object{{"op_uuid", "u1"}, {"type", "delete"}});
    t.etat().revision = 7;
    ASSERT_EQ(sauver_etat_wifi(t.etat(), t.serveur->services.environnement), std::nullopt);
    EXPECT_EQ(
        velkor::test::lire_fichier(t.fichier_etat()),
        R"({"sessions":[{"token":"empreinte","compte_id":"c1","derniere_activite_ms":5,"expire_le_ms":10,"revoquee":false}],)"
        R"("applied_op_uuids":["u1"],"revision":7,"mutations_en_attente":[{"op_uuid":"u1","type":"delete"}]})");
    // Rewriting leaves no temporary file behind.
    t.etat().revision = 8;
    ASSERT_EQ(sauver_etat_wifi(t.etat(), t.serveur->services.environnement), std::nullopt);
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(t.fichier_etat().parent_path()), {}), 1);

    // A folder that cannot be written: the failure is reported and the old file stays.
    std::filesystem::permissions(t.fichier_etat().parent_path(),
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_exec);
    if (::geteuid() != 0) {
        t.etat().revision = 9;
        EXPECT_TRUE(sauver_etat_wifi(t.etat(), t.serveur->services.environnement).has_value());
        EXPECT_NE(velkor::test::lire_fichier(t.fichier_etat()).find("\"revision\":8"),
                  std::string::npos);
    }
}

TEST(FichierEtat, ChargementCleParCle) {
    ServeurTest t;
    std::filesystem::create_directories(t.fichier_etat().parent_path());
    const auto futur = instant_initial + 1000;
    std::ofstream(t.fichier_etat()) << json::serialize(json::object{
        {"sessions",
         json::array{session("garde", false, futur), session("revoquee", true, futur),
                     session("expiree", false, instant_initial), session("sans", false, "x"), 5}},
        {"applied_op_uuids", json::array{"a", 3, "b"}},
        {"revision", 40}});
    t.etat().revision = 50;
    t.etat().sessions.push_back(session("memoire", false, futur));
    charger_etat_wifi(t.etat(), t.serveur->services.environnement, instant_initial);
    ASSERT_EQ(t.etat().sessions.size(), 1u);
    EXPECT_EQ(t.etat().sessions[0].at("token"), "garde");
    EXPECT_EQ(t.etat().applied_op_uuids, (json::array{"a", "b"}));
    EXPECT_EQ(t.etat().revision, 50u);

    // Keys of another type, and damaged files, change nothing.
    for (const char* contenu :
         {R"({"sessions":{},"applied_op_uuids":"x","revision":-3})", "{\"sessions\":[", "", "[]"}) {
        std::ofstream(t.fichier_etat(), std::ios::trunc) << contenu;
        const auto avant = t.etat().sessions;
        charger_etat_wifi(t.etat(), t.serveur->services.environnement, instant_initial);
        EXPECT_EQ(t.etat().sessions, avant) << contenu;
        EXPECT_EQ(t.etat().applied_op_uuids, (json::array{"a", "b"})) << contenu;
        EXPECT_EQ(t.etat().revision, 50u) << contenu;
    }
}

TEST(FichierEtat, ChangementsNonTiresRestaures) {
    ServeurTest t;
    const json::object upsert{{"op_uuid", "u1"},
                              {"type", "upsert"},
                              {"table", "examens_notes"},
                              {"record", json::object{{"id", "n1"}, {"version_enregistrement", 2}}},
                              {"utilisateur", "a"}};
    const json::object suppression{{"op_uuid", "d1"},
                                   {"type", "delete"},
                                   {"table", "examens_notes"},
                                   {"id", "n2"},
                                   {"utilisateur", "a"}};
    t.etat().mutations_en_attente = json::array{upsert, suppression};
    ASSERT_EQ(sauver_etat_wifi(t.etat(), t.serveur->services.environnement), std::nullopt);

    // A new process: the snapshot is published, then the file is read.
    EtatWifi neuf;
    appliquer_snapshot(
        neuf,
        json::parse(
            R"({"tables":{"examens_notes":[{"id":"n1","version_enregistrement":1},{"id":"n2"}]}})"));
    charger_etat_wifi(neuf, t.serveur->services.environnement, instant_initial);
    EXPECT_EQ(neuf.mutations_en_attente, (json::array{upsert, suppression}));
    EXPECT_EQ(neuf.tables.at("examens_notes"), (json::array{upsert.at("record")}));

    // Loaded again in the same run: nothing is queued twice.
    charger_etat_wifi(neuf, t.serveur->services.environnement, instant_initial);
    EXPECT_EQ(neuf.mutations_en_attente.size(), 2u);

    // Once pulled, they are gone from the file too.
    (void)tirer_mutations(neuf, instant_initial, t.serveur->services.environnement);
    EtatWifi apres;
    charger_etat_wifi(apres, t.serveur->services.environnement, instant_initial);
    EXPECT_TRUE(apres.mutations_en_attente.empty());
}

TEST(FichierEtat, SansDossierLocalToutResteEnMemoire) {
    ServeurTest t(false);
    t.etat().revision = 3;
    EXPECT_EQ(sauver_etat_wifi(t.etat(), t.serveur->services.environnement), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_empty(t.dossier.chemin()));
}

} // namespace
} // namespace velkor::wifi
