/*
 * Tests how the Wi-Fi server's state is saved to and loaded from a JSON file under the local data
 * folder. They cover how the app id becomes a file path and how a save replaces the file without
 * leaving a temporary one. Loading is checked key by key: dead sessions and entries of the wrong
 * type are dropped, and damaged files are ignored. Other tests show that unpulled mutations, a
 * first access and a used invitation survive a restart until a pull removes them from the file.
 */
#include "outils_wifi.hpp"
#include "wifi/echange.hpp"
#include "wifi/fichier_etat.hpp"
#include "wifi/messages.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace velkor::wifi {
namespace {
using namespace test;

// The expiry is a json::value rather than a number so a test can store a string there and check
// that loading drops that session.
json::object session(std::string token, bool revoquee, json::value expire) {
    return json::object{{"token", token},
                        {"compte_id", "c1"},
                        {"derniere_activite_ms", 5},
                        {"expire_le_ms", expire},
                        {"revoquee", revoquee}};
}

// The path exists only when LOCALAPPDATA is set, and it always ends in
// VELKOR/<id>/wifi_state.json.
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
    // The id never reaches the path raw: ".." falls back to the default id, "../.." collapses to
    // "_" and a slash becomes "_", so no id can climb out of VELKOR.
    EXPECT_EQ(chemin_fichier_etat(avec, ".."), "/donnees/VELKOR/com.velkor.app/wifi_state.json");
    EXPECT_EQ(chemin_fichier_etat(avec, "../.."), "/donnees/VELKOR/_/wifi_state.json");
    EXPECT_EQ(chemin_fichier_etat(avec, "a/b"), "/donnees/VELKOR/a_b/wifi_state.json");
}

// The saved file is compact JSON with keys in a fixed order: sessions, applied_op_uuids, revision,
// then mutations_en_attente.
TEST(FichierEtat, SauvegardeAtomiqueEtContenu) {
    ServeurTest t;
    t.etat().sessions.push_back(session("empreinte", false, 10));
    t.etat().applied_op_uuids.push_back("u1");
    t.etat().mutations_en_attente.push_back(json::object{{"op_uuid", "u1"}, {"type", "delete"}});
    t.etat().revision = 7;
    // sauver_etat_wifi returns nullopt on success and an error value on failure.
    ASSERT_EQ(sauver_etat_wifi(t.etat(), t.serveur->services.environnement), std::nullopt);
    EXPECT_EQ(
        velkor::test::lire_fichier(t.fichier_etat()),
        R"({"sessions":[{"token":"empreinte","compte_id":"c1","derniere_activite_ms":5,"expire_le_ms":10,"revoquee":false}],)"
        R"("applied_op_uuids":["u1"],"revision":7,"mutations_en_attente":[{"op_uuid":"u1","type":"delete"}]})");
    // Rewriting leaves no temporary file behind.
    t.etat().revision = 8;
    ASSERT_EQ(sauver_etat_wifi(t.etat(), t.serveur->services.environnement), std::nullopt);
    // After the second save the folder holds exactly one entry, the state file itself, so nothing
    // temporary is left.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(t.fichier_etat().parent_path()), {}), 1);

    // A folder that cannot be written: the failure is reported and the old file stays.
    std::filesystem::permissions(t.fichier_etat().parent_path(),
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::owner_exec);
    // Root ignores the read-only bits, so the write failure can only be checked for other users.
    if (::geteuid() != 0) {
        t.etat().revision = 9;
        EXPECT_TRUE(sauver_etat_wifi(t.etat(), t.serveur->services.environnement).has_value());
        // The old content with revision 8 is still there after the failed save of revision 9.
        EXPECT_NE(velkor::test::lire_fichier(t.fichier_etat()).find("\"revision\":8"),
                  std::string::npos);
    }
}

TEST(FichierEtat, ChargementCleParCle) {
    ServeurTest t;
    std::filesystem::create_directories(t.fichier_etat().parent_path());
    // futur lies 1000 after the load instant, so sessions that expire then are still live.
    const auto futur = instant_initial + 1000;
    // Of the five entries only "garde" should survive: one is revoked, one expires exactly at the
    // load instant, one has a string expiry and one is not an object.
    std::ofstream(t.fichier_etat()) << json::serialize(json::object{
        {"sessions",
         json::array{session("garde", false, futur), session("revoquee", true, futur),
                     session("expiree", false, instant_initial), session("sans", false, "x"), 5}},
        {"applied_op_uuids", json::array{"a", 3, "b"}},
        {"revision", 40}});
    // This memory state is set before loading to show what the file overrides and what it does
    // not.
    t.etat().revision = 50;
    t.etat().sessions.push_back(session("memoire", false, futur));
    charger_etat_wifi(t.etat(), t.serveur->services.environnement, instant_initial);
    // The file's sessions replace the in-memory ones, so "memoire" is gone.
    ASSERT_EQ(t.etat().sessions.size(), 1u);
    EXPECT_EQ(t.etat().sessions[0].at("token"), "garde");
    // The number 3 is dropped, leaving only the string ids.
    EXPECT_EQ(t.etat().applied_op_uuids, (json::array{"a", "b"}));
    // The file's revision 40 does not replace the larger in-memory 50.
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
    // Both a queued upsert and a queued delete are saved before the simulated restart.
    t.etat().mutations_en_attente = json::array{upsert, suppression};
    ASSERT_EQ(sauver_etat_wifi(t.etat(), t.serveur->services.environnement), std::nullopt);

    // A new process: the snapshot is published, then the file is read.
    EtatWifi neuf;
    // The snapshot holds n1 at version 1 and n2, which the queued mutations must override once the
    // file is read.
    appliquer_snapshot(
        neuf,
        json::parse(
            R"({"tables":{"examens_notes":[{"id":"n1","version_enregistrement":1},{"id":"n2"}]}})"));
    charger_etat_wifi(neuf, t.serveur->services.environnement, instant_initial);
    EXPECT_EQ(neuf.mutations_en_attente, (json::array{upsert, suppression}));
    // Loading replays the queue over the tables: n1 becomes the version 2 record and n2 is
    // deleted.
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

// A collaborator's first access, and the invitation code it used, made while the main
// device had not pulled them yet when the host restarted.
TEST(FichierEtat, PremierAccesNonTireSurvitAuRedemarrage) {
    ServeurTest t;
    const auto& env = t.serveur->services.environnement;
    // bob signs in with pin hash aa11 and password hash mdp0, and premier_acces forces the
    // first-access flow.
    auto bob = compte("c2", "bob", "operateur", "aa11", "mdp0");
    bob["premier_acces"] = true;
    auto invitation = [](const char* code) {
        return json::object{{"code", code},
                            {"statut", "en_attente"},
                            {"collaborateur_id", "c2"},
                            {"identifiant", "bob"}};
    };
    // What the main device publishes, before and after the restart alike.
    const json::object publie{
        {"comptes", json::array{bob}},
        {"invitations", json::array{invitation("123456"), invitation("654321")}},
        {"tables", json::object{}}};
    appliquer_snapshot(t.etat(), publie);

    // Each login is a POST from loopback with identifiant forced to "bob".
    auto connexion = [](ServeurWifi& serveur, json::object corps) {
        corps["identifiant"] = "bob";
        return traiter_requete(serveur, requete("POST", "/api/wifi/login", json::serialize(corps)),
                               "127.0.0.1");
    };
    // The first access uses invitation 123456 and sets a new salt, pin hash and password hash.
    const auto premier = connexion(*t.serveur, {{"pin_hash_hex", "aa11"},
                                                {"mot_de_passe_hash_hex", "mdp0"},
                                                {"code_invite", "123456"},
                                                {"nouveau_sel_hex", "5e2"},
                                                {"nouveau_pin_hash_hex", "bb22"},
                                                {"nouveau_mdp_hash_hex", "cc33"}});
    ASSERT_EQ(statut(premier), 200);

    // A new process: the main device publishes its lists, then the state file is read.
    auto redemarrer = [&] {
        auto serveur = std::make_shared<ServeurWifi>();
        serveur->services = t.serveur->services;
        appliquer_snapshot(serveur->etat, publie);
        charger_etat_wifi(serveur->etat, env, instant_initial);
        return serveur;
    };
    const auto apres = redemarrer();
    EXPECT_EQ(
        statut(connexion(*apres, {{"pin_hash_hex", "bb22"}, {"mot_de_passe_hash_hex", "cc33"}})),
        200);
    // After the restart the old pin is refused, so the new credentials came from the file and not
    // from the snapshot.
    const auto ancien =
        connexion(*apres, {{"pin_hash_hex", "aa11"}, {"mot_de_passe_hash_hex", "mdp0"}});
    EXPECT_EQ(corps_json(ancien), refus(messages::pin_incorrect));
    auto rejoindre = [&](const char* code) {
        return traiter_requete(
            *apres,
            requete("POST", "/api/wifi/rejoindre", json::serialize(json::object{{"code", code}})),
            "127.0.0.1");
    };
    // The invitation used for the first access stays spent across the restart.
    EXPECT_EQ(corps_json(rejoindre("123456")), refus(messages::invitation_utilisee));

    // Published again and the file read again while running: what this run changed since
    // (a reservation, kept in memory only) is newer than the file and stays.
    ASSERT_EQ(statut(rejoindre("654321")), 200);
    appliquer_snapshot(apres->etat, publie);
    charger_etat_wifi(apres->etat, env, instant_initial);
    // Reloading does not roll back the reservation or the new pin hash.
    EXPECT_EQ(apres->etat.invitations[1].at("statut"), "reservee");
    EXPECT_EQ(apres->etat.comptes[0].at("pin_hash_hex"), "bb22");

    // The next pull hands both lists over.
    const auto lot = json::parse(tirer_mutations(apres->etat, instant_initial, env).json);
    const auto& compte_tire = lot.at("comptes_maj").at(0);
    EXPECT_EQ(compte_tire.at("sel_hex"), "5e2");
    EXPECT_EQ(compte_tire.at("pin_hash_hex"), "bb22");
    EXPECT_EQ(compte_tire.at("mot_de_passe_hash_hex"), "cc33");
    EXPECT_EQ(compte_tire.at("premier_acces"), false);
    // The invitation used at first access comes out as "consommee" and the other as "reservee".
    EXPECT_EQ(lot.at("invitations_maj").at(0).at("statut"), "consommee");
    EXPECT_EQ(lot.at("invitations_maj").at(1).at("statut"), "reservee");

    // Pulled, they are gone from the file: a further restart takes the main device's lists.
    const auto encore = redemarrer();
    EXPECT_EQ(encore->etat.comptes, publie.at("comptes"));
    EXPECT_EQ(encore->etat.invitations, publie.at("invitations"));
    const auto vide = json::parse(tirer_mutations(encore->etat, instant_initial, env).json);
    // Nothing is left to pull, so both update lists are null.
    EXPECT_TRUE(vide.at("comptes_maj").is_null());
    EXPECT_TRUE(vide.at("invitations_maj").is_null());
}

TEST(FichierEtat, SansDossierLocalToutResteEnMemoire) {
    // With this fixture a save reports no error yet writes nothing into the test folder.
    ServeurTest t(false);
    t.etat().revision = 3;
    EXPECT_EQ(sauver_etat_wifi(t.etat(), t.serveur->services.environnement), std::nullopt);
    EXPECT_TRUE(std::filesystem::is_empty(t.dossier.chemin()));
}

} // namespace
} // namespace velkor::wifi
