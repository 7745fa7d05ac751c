/*
 * Tests the Wi-Fi exchange by calling traiter_requete directly, without sockets, against the state
 * of a fixture server. It covers mutations and their version rules, role checks, refusals that
 * must leave the state untouched, and number and depth limits. It also covers the round trip
 * through texte_etat_wifi and reprendre_etat_wifi, snapshots applied with appliquer_snapshot and
 * served on /api/wifi/snapshot, timestamps and the host command table. The Echange fixture logs in
 * one account per role, so each request picks its token by role name.
 */
#include "commun/commandes.hpp"
#include "outils_wifi.hpp"
#include "wifi/commandes_wifi.hpp"
#include "wifi/echange.hpp"
#include "wifi/fichier_etat.hpp"
#include "wifi/json_outils.hpp"
#include "wifi/messages.hpp"
#include "wifi/routes.hpp"
#include "wifi/sessions.hpp"

#include <cmath>
#include <gtest/gtest.h>

namespace velkor::wifi {
namespace {
using namespace test;

// A server with one signed-in collaborator per role and a table "examens_notes".
struct Echange : ServeurTest {
    // Filled in the constructor. A role missing from it reads as an empty token through
    // operator[].
    std::map<std::string, std::string> jetons; // role -> bearer token

    Echange() {
        etat().comptes =
            json::array{compte("g", "gina", "gestionnaire"), compte("o", "omar", "operateur"),
                        compte("l", "lea", "lecteur"), compte("s", "sam", "")};
        // The fourth account loses its role key altogether, to test an account with no role.
        etat().comptes[3].as_object().erase("role");
        etat().tables = json::object{{"examens_notes", json::array{}}};
        // Each account logs in through the login route. at() throws if an answer has no token, so
        // a fixture that cannot log in fails at once.
        for (const auto& [role, identifiant] : {std::pair{"gestionnaire", "gina"},
                                                {"operateur", "omar"},
                                                {"lecteur", "lea"},
                                                {"sans", "sam"}}) {
            const auto r =
                traiter_requete(*serveur,
                                requete("POST", "/api/wifi/login",
                                        json::serialize(json::object{{"identifiant", identifiant},
                                                                     {"pin_hash_hex", "aa11"}})),
                                "127.0.0.1");
            jetons[role] = std::string(corps_json(r).at("token").as_string());
        }
    }

    ReponseHttp muter(json::object corps, std::string role = "gestionnaire") {
        return muter_texte(json::serialize(corps), std::move(role));
    }
    // Takes raw text so tests can send numbers exactly as written; the role defaults to the
    // manager.
    ReponseHttp muter_texte(std::string corps, std::string role = "gestionnaire") {
        return traiter_requete(*serveur,
                               requete("POST", "/api/wifi/mutate", std::move(corps), jetons[role]),
                               "127.0.0.1");
    }
    // A body writing note 12 to the record; keys in extra are added or replace the defaults.
    json::object upsert(std::string id, std::string op, json::object extra = {}) {
        json::object corps{{"type", "upsert"},
                           {"table", "examens_notes"},
                           {"op_uuid", op},
                           {"record", json::object{{"id", id}, {"note", 12}}}};
        for (const auto& [k, v] : extra)
            corps[k] = v;
        return corps;
    }
    // A live reference into the state, so tests can seed or inspect the stored records.
    json::array& notes() { return etat().tables["examens_notes"].as_array(); }
};

// --- Versions ----------------------------------------------------------------------------

TEST(Mutation, CasDeVersion) {
    // stockee null means no record is stored; a string means a record is stored without a version
    // field.
    struct Cas {
        const char* nom;
        json::value stockee; // version_enregistrement of the stored record; null: no record
        json::object extra;
        int statut;
        std::uint64_t version; // stored afterwards
    };
    // Without a conflict, the new version is the larger of stored and base, plus one: stored 3
    // with base 9 gives 10, and no base gives 4. A base below the stored version conflicts unless
    // force is the boolean true. A missing stored version counts as 1, and a new record always
    // starts at 1.
    const Cas cas[] = {
        {"nouvelle fiche, base ignoree", nullptr, {{"base_version", 7}}, 200, 1},
        {"base plus ancienne", 3, {{"base_version", 2}}, 409, 3},
        {"base plus ancienne forcee", 3, {{"base_version", 2}, {"force", true}}, 200, 4},
        {"force non booleen", 3, {{"base_version", 2}, {"force", "true"}}, 409, 3},
        {"base plus recente", 3, {{"base_version", 9}}, 200, 10},
        {"sans base", 3, {}, 200, 4},
        {"base nulle: sans base", 3, {{"base_version", nullptr}}, 200, 4},
        {"base entiere ecrite en flottant", 3, {{"base_version", 2.0}}, 409, 3},
        {"version stockee absente vaut 1", "x", {{"base_version", 1}}, 200, 2},
        {"version stockee absente, base 0", "x", {{"base_version", 0}}, 409, 0},
    };
    for (const auto& c : cas) {
        Echange e;
        // The seeded record carries its own creation stamp, to show that an edit keeps it.
        if (!c.stockee.is_null()) {
            json::object stocke{{"id", "n1"}, {"note", 8}, {"cree_le", "2025-01-01T00:00:00.000Z"}};
            if (!c.stockee.is_string()) stocke["version_enregistrement"] = c.stockee;
            e.notes().push_back(stocke);
        }
        // A copy of the tables before the request, for the conflict case.
        const auto avant = e.etat().tables;
        const auto r = e.muter(e.upsert("n1", "op-1", c.extra));
        ASSERT_EQ(statut(r), c.statut) << c.nom;
        const auto corps = corps_json(r).as_object();
        // A conflict answers with the stored record as current and changes nothing: no table,
        // queue or applied-operation entry.
        if (c.statut == 409) {
            EXPECT_EQ(corps.at("erreur"), json::string(messages::conflit_version)) << c.nom;
            EXPECT_EQ(corps.at("conflit"), true);
            EXPECT_EQ(corps.at("current"), avant.at("examens_notes").at(0)) << c.nom;
            EXPECT_EQ(e.etat().tables, avant) << c.nom;
            EXPECT_TRUE(e.etat().mutations_en_attente.empty());
            EXPECT_TRUE(e.etat().applied_op_uuids.empty());
            continue;
        }
        // An accepted write replaces the fields and stamps op_uuid and modifie_le from the fixture
        // clock. It keeps the stored cree_le, or sets it for a new record, and sets est_formation
        // to false.
        const auto& fiche = e.notes().at(0).as_object();
        EXPECT_EQ(fiche.at("version_enregistrement").to_number<std::uint64_t>(), c.version)
            << c.nom;
        EXPECT_EQ(corps.at("record"), fiche);
        EXPECT_EQ(fiche.at("note"), 12);
        EXPECT_EQ(fiche.at("op_uuid"), "op-1");
        EXPECT_EQ(fiche.at("modifie_le"), "2026-03-01T08:00:00.000Z");
        EXPECT_EQ(fiche.at("cree_le"),
                  c.stockee.is_null() ? "2026-03-01T08:00:00.000Z" : "2025-01-01T00:00:00.000Z");
        EXPECT_EQ(fiche.at("est_formation"), false);
    }
}

// The same op_uuid is sent twice. The second answer is ok with idempotent set and the current
// revision, and nothing is applied or queued again.
TEST(Mutation, MemeOperationAppliqueeUneSeuleFois) {
    Echange e;
    const auto premiere = corps_json(e.muter(e.upsert("n1", "op-1"))).as_object();
    EXPECT_EQ(premiere.at("revision"), e.etat().revision);
    const auto revision = e.etat().revision;
    const auto seconde = e.muter(e.upsert("n1", "op-1"));
    EXPECT_EQ(statut(seconde), 200);
    EXPECT_EQ(corps_json(seconde),
              (json::object{{"ok", true}, {"idempotent", true}, {"revision", revision}}));
    EXPECT_EQ(e.notes().size(), 1u);
    EXPECT_EQ(e.notes()[0].at("version_enregistrement"), 1);
    EXPECT_EQ(e.etat().mutations_en_attente.size(), 1u);
    EXPECT_EQ(e.etat().revision, revision);
}

// --- Roles and refusals --------------------------------------------------------------------

TEST(Mutation, RolesEtParametres) {
    // Every case is refused with its exact message and no change to tables, revision or queue.
    struct Cas {
        const char* role;
        json::object corps;
        int statut;
        std::string_view erreur;
    };
    const json::object suppression{
        {"type", "delete"}, {"table", "examens_notes"}, {"op_uuid", "d1"}, {"id", "n1"}};
    const auto lecteur = messages::lecture_seule;
    // The order of checks shows here. A reader is refused before its body is looked at, and a
    // delete needs the manager role. Missing fields, an empty op_uuid, an unknown type or a bad
    // record are reported before table "t" is found unknown. "inconnu" has no token in the
    // fixture, so it gets 401.
    const Cas cas[] = {
        {"lecteur", {{"type", "upsert"}}, 403, lecteur},
        {"sans",
         {{"type", "upsert"},
          {"table", "t"},
          {"op_uuid", "u"},
          {"record", json::object{{"id", "a"}}}},
         403,
         lecteur},
        {"operateur", suppression, 403, messages::suppression_reservee},
        {"gestionnaire",
         {{"type", "upsert"}, {"op_uuid", "u"}},
         400,
         messages::mutation_incomplete},
        {"operateur",
         {{"type", "upsert"}, {"table", "t"}, {"op_uuid", ""}},
         400,
         messages::mutation_incomplete},
        {"gestionnaire",
         {{"type", "remplacer"}, {"table", "t"}, {"op_uuid", "u"}},
         400,
         messages::type_mutation_inconnu},
        {"gestionnaire",
         {{"type", "delete"}, {"table", "t"}, {"op_uuid", "u"}},
         400,
         messages::identifiant_suppression_manquant},
        {"operateur",
         {{"type", "upsert"}, {"table", "t"}, {"op_uuid", "u"}, {"record", json::array{}}},
         400,
         messages::enregistrement_manquant},
        {"operateur",
         {{"type", "upsert"},
          {"table", "t"},
          {"op_uuid", "u"},
          {"record", json::object{{"id", 5}}}},
         400,
         messages::identifiant_enregistrement_manquant},
        {"inconnu", suppression, 401, messages::jeton_manquant},
    };
    for (const auto& c : cas) {
        Echange e;
        const auto tables = e.etat().tables;
        const auto revision = e.etat().revision;
        const auto r = e.muter(c.corps, c.role);
        EXPECT_EQ(statut(r), c.statut) << json::serialize(c.corps);
        EXPECT_EQ(corps_json(r), (json::object{{"ok", false}, {"erreur", c.erreur}}));
        EXPECT_EQ(e.etat().tables, tables);
        EXPECT_EQ(e.etat().revision, revision);
        EXPECT_TRUE(e.etat().mutations_en_attente.empty());
    }
}

// A delete removes only that record, replaces the older marker for the same table and id, and
// queues the delete under the manager's login.
TEST(Mutation, SuppressionPuisRecreation) {
    Echange e;
    e.notes().push_back(json::object{{"id", "n1"}});
    e.notes().push_back(json::object{{"id", "n2"}});
    e.etat().tombstones = json::array{
        json::object{{"table", "examens_notes"}, {"id", "n1"}, {"deleted_at", "ancien"}}};
    const json::object suppression{
        {"type", "delete"}, {"table", "examens_notes"}, {"op_uuid", "d1"}, {"id", "n1"}};

    const auto r = e.muter(suppression, "gestionnaire");
    EXPECT_EQ(corps_json(r), (json::object{{"ok", true}, {"revision", e.etat().revision}}));
    // The other record is kept.
    EXPECT_EQ(e.notes(), (json::array{json::object{{"id", "n2"}}}));
    // One marker, not two: the old entry for n1 is replaced and now names the deleter.
    EXPECT_EQ(e.etat().tombstones,
              (json::array{json::object{{"table", "examens_notes"},
                                        {"id", "n1"},
                                        {"deleted_at", "2026-03-01T08:00:00.000Z"},
                                        {"deleted_by", "gina"}}}));
    // The queued delete has no base_version, since the deleted copy had no version.
    EXPECT_EQ(e.etat().mutations_en_attente.back(), (json::object{{"op_uuid", "d1"},
                                                                  {"type", "delete"},
                                                                  {"table", "examens_notes"},
                                                                  {"id", "n1"},
                                                                  {"utilisateur", "gina"}}));

    // Writing the record again removes its marker; an operator may do that.
    EXPECT_EQ(statut(e.muter(e.upsert("n1", "u1"), "operateur")), 200);
    // Writing the record back clears its marker.
    EXPECT_TRUE(e.etat().tombstones.empty());
    EXPECT_EQ(e.etat().mutations_en_attente.back().at("utilisateur"), "omar");
}

// --- What the server must never store ----------------------------------------------------------

// Each refused change leaves the state as it was: nothing stored, queued, published or
// remembered as applied.
void verifier_refus(Echange& e, const std::string& corps, int statut_attendu,
                    std::string_view message) {
    // Taken before the request, so the comparison after it covers tables, markers and revision.
    const auto tables = e.etat().tables;
    const auto tombstones = e.etat().tombstones;
    const auto revision = e.etat().revision;
    const auto r = e.muter_texte(corps);
    EXPECT_EQ(statut(r), statut_attendu) << corps;
    EXPECT_EQ(corps_json(r), (json::object{{"ok", false}, {"erreur", message}})) << corps;
    EXPECT_EQ(e.etat().tables, tables);
    EXPECT_EQ(e.etat().tombstones, tombstones);
    EXPECT_EQ(e.etat().revision, revision);
    EXPECT_TRUE(e.etat().mutations_en_attente.empty());
    EXPECT_TRUE(e.etat().applied_op_uuids.empty());
}
// Serializes an object body and checks it the same way.
void verifier_refus(Echange& e, const json::object& corps, int statut_attendu,
                    std::string_view message) {
    verifier_refus(e, json::serialize(corps), statut_attendu, message);
}

// Table names that are not published are refused for upserts and deletes alike. This includes the
// name of a state field, a prototype-like name, a path-like name and a new name.
TEST(Mutation, SeulesLesTablesPublieesRecoiventDesChangements) {
    Echange e;
    for (const char* table : {"comptes", "__proto__", "../../x", "nouvelle"}) {
        verifier_refus(e,
                       {{"type", "upsert"},
                        {"table", table},
                        {"op_uuid", "u1"},
                        {"record", json::object{{"id", "a"}}}},
                       400, messages::table_inconnue);
        verifier_refus(e, {{"type", "delete"}, {"table", table}, {"op_uuid", "d1"}, {"id", "a"}},
                       400, messages::table_inconnue);
    }
    // A published table that is not a list is refused rather than guessed at.
    e.etat().tables["bizarre"] = json::object{};
    // Refused with 400, and the table is left empty; the message is not checked here.
    const auto r = e.muter({{"type", "upsert"},
                            {"table", "bizarre"},
                            {"op_uuid", "u2"},
                            {"record", json::object{{"id", "a"}}}});
    EXPECT_EQ(statut(r), 400);
    EXPECT_EQ(e.etat().tables.at("bizarre"), json::object{});
}

// Counts the record object as the first level: imbrication(3) gives {"id":"p","v":[[1]]}, one
// object and two arrays.
std::string imbrication(std::size_t niveaux) {
    // A record whose own object is the first level: {"id":"p","v":[[…[1]…]]}.
    return R"({"id":"p","v":)" + std::string(niveaux - 1, '[') + "1" +
           std::string(niveaux - 1, ']') + "}";
}

// A served body may be split into its own text, a shared cached part and a tail; joining them
// gives the full text.
std::string corps_complet(const ReponseHttp& r) {
    return r.corps + (r.partage ? *r.partage : std::string()) + r.suite;
}

// Numbers that overflow a double are refused, whether alone, negative inside a list, or 400 digits
// long. A record 62 levels deep is refused, while 61 is accepted in the next test.
TEST(Mutation, NombresEtImbricationQueJsonNePeutRelire) {
    const auto nombre_hors_limites = messages::nombre_hors_limites;
    struct Cas {
        std::string record; // JSON text
        std::string_view message;
    };
    const Cas cas[] = {
        {R"({"id":"n1","note":1e400})", nombre_hors_limites},
        {R"({"id":"n1","l":[2,-1e400]})", nombre_hors_limites},
        {R"({"id":"n1","note":)" + std::string(400, '9') + "}", nombre_hors_limites},
        {imbrication(62), messages::fiche_trop_profonde},
    };
    for (const auto& c : cas) {
        Echange e;
        const auto corps =
            R"({"type":"upsert","table":"examens_notes","op_uuid":"u1","record":)" + c.record + "}";
        // Each case goes through verifier_refus, so nothing may be stored, queued or remembered.
        verifier_refus(e, corps, 400, c.message);
    }
}

TEST(Mutation, CeQuiEstAccepteSurvitAuFichierEtAuSnapshot) {
    // The deepest record accepted, and texts holding half an emoji (read as U+FFFD).
    const std::string corps[] = {
        R"({"type":"upsert","table":"examens_notes","op_uuid":"u1","record":)" + imbrication(61) +
            "}",
        R"({"type":"upsert","table":"examens_notes","op_uuid":"u\ud83d","record":{"id":"n\udc00","t":"a\ud83db","ok":"\ud83d\ude00","e":"\\ud83d"}})",
    };
    // Each body is accepted, then read back in the two ways a later process would read it.
    for (const auto& texte : corps) {
        Echange e;
        const auto r = traiter_requete(
            *e.serveur, requete("POST", "/api/wifi/mutate", texte, e.jetons["gestionnaire"]),
            "127.0.0.1");
        ASSERT_EQ(statut(r), 200) << r.corps;

        // The state file is read back whole by a new process that publishes the table.
        EtatWifi neuf;
        // The table is published first, before the file is read back.
        neuf.tables = json::object{{"examens_notes", json::array{}}};
        reprendre_etat_wifi(neuf, texte_etat_wifi(e.etat()), instant_initial);
        // The queue and tables read back must equal what was stored.
        EXPECT_EQ(neuf.mutations_en_attente, e.etat().mutations_en_attente);
        EXPECT_EQ(neuf.tables, e.etat().tables);

        // The snapshot parses, and the main device can publish those tables again.
        const auto snapshot = traiter_requete(
            *e.serveur, requete("GET", "/api/wifi/snapshot", {}, e.jetons["lecteur"]), "127.0.0.1");
        std::error_code erreur;
        // The full snapshot text, rebuilt from its parts, must parse with the server's reader.
        const auto lu = lire_json(corps_complet(snapshot), erreur);
        ASSERT_FALSE(erreur) << erreur.message();
        // lire_snapshot holding a json::value means the main device could publish these tables
        // again.
        const auto publication =
            lire_snapshot(json::serialize(json::object{{"tables", lu.at("tables")}}));
        EXPECT_TRUE(std::holds_alternative<json::value>(publication));
    }
    // Half an emoji is replaced; a whole one, and an escaped backslash before "u", are kept.
    Echange e;
    const auto r = traiter_requete(
        *e.serveur, requete("POST", "/api/wifi/mutate", corps[1], e.jetons["gestionnaire"]),
        "127.0.0.1");
    const auto reponse = corps_json(r);
    const auto& fiche = reponse.at("record");
    // A lone surrogate, high or low, becomes U+FFFD in ids, text and op_uuid alike, and the
    // letters around it are kept.
    EXPECT_EQ(fiche.at("id"), "n\xEF\xBF\xBD");
    EXPECT_EQ(fiche.at("t"), "a\xEF\xBF\xBD"
                             "b");
    // A complete surrogate pair stays one character.
    EXPECT_EQ(fiche.at("ok"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(fiche.at("e"), "\\ud83d");
    EXPECT_EQ(e.etat().mutations_en_attente[0].at("op_uuid"), "u\xEF\xBF\xBD");
}

// A body as the collaborator's browser sends it, with its numbers written as given.
std::string upsert_brut(std::string_view base) {
    // The base is pasted into the text unparsed, so forms like 3.0, 1e300 or -0 reach the server
    // as written.
    return R"({"type":"upsert","table":"examens_notes","op_uuid":"u1","record":{"id":"n1"},)"
           R"("base_version":)" +
           std::string(base) + "}";
}

json::object fiche_lue(std::string_view texte) {
    // Parses with the server's reader, so seeded records hold numbers as the server itself would
    // read them.
    std::error_code erreur;
    auto valeur = lire_json(texte, erreur);
    EXPECT_FALSE(erreur) << texte;
    return valeur.as_object();
}

// Versions are counted the way JavaScript counts them: exactly up to 2^53 - 1. A base past
// it, in any form, would otherwise be read as absent and win without a version check.
TEST(Mutation, VersionDeBaseSousToutesSesFormes) {
    // In every case the stored version is 3.
    const auto invalide = messages::version_invalide;
    struct Cas {
        const char* base; // JSON text; the stored record is at version 3
        int statut;
        std::string_view erreur;       // refusals
        std::uint64_t version_stockee; // 200
    };
    // Any integer value from 0 to 2^53 - 2 is accepted in any form; 0.9e1 is 9, giving 10. 2^53 -
    // 1 is read but refused as exhausted. 2^53 and above, negatives, fractions, strings, booleans,
    // lists and objects are invalid. null counts as absent, giving 4. 2.0, -0 and -0.0 read as 2
    // and 0, below 3, so they conflict.
    const Cas cas[] = {
        {"18446744073709552000", 400, invalide, 0}, // 2^64 read as a double
        {"18446744073709551615", 400, invalide, 0},
        {"1e300", 400, invalide, 0},
        {"1e400", 400, invalide, 0},
        {"9007199254740992", 400, invalide, 0},
        {"9007199254740992.0", 400, invalide, 0},
        {"9.007199254740992e15", 400, invalide, 0},
        {"9007199254740991", 400, messages::version_epuisee, 0}, // the next would be 2^53
        {"9007199254740990", 200, {}, 9007199254740991},
        {"-1", 400, invalide, 0},
        {"-1e300", 400, invalide, 0},
        {"2.5", 400, invalide, 0},
        {"3.000001", 400, invalide, 0},
        {"\"3\"", 400, invalide, 0},
        {"true", 400, invalide, 0},
        {"[3]", 400, invalide, 0},
        {"{}", 400, invalide, 0},
        {"3.0", 200, {}, 4},
        {"3e0", 200, {}, 4},
        {"0.9e1", 200, {}, 10},
        {"null", 200, {}, 4},
        {"2.0", 409, messages::conflit_version, 0},
        {"-0", 409, messages::conflit_version, 0},
        {"-0.0", 409, messages::conflit_version, 0},
    };
    for (const auto& c : cas) {
        Echange e;
        e.notes().push_back(json::object{{"id", "n1"}, {"version_enregistrement", 3}});
        const auto corps = upsert_brut(c.base);
        // A refusal goes through verifier_refus for the full no-change check.
        if (c.statut == 400) {
            verifier_refus(e, corps, 400, c.erreur);
            continue;
        }
        const auto r = e.muter_texte(corps);
        ASSERT_EQ(statut(r), c.statut) << c.base;
        if (c.statut == 409) {
            EXPECT_EQ(corps_json(r).at("erreur"), json::string(c.erreur)) << c.base;
            // A conflict leaves the stored version at 3.
            EXPECT_EQ(e.notes()[0].at("version_enregistrement"), 3) << c.base;
            continue;
        }
        EXPECT_EQ(e.notes()[0].at("version_enregistrement").to_number<std::uint64_t>(),
                  c.version_stockee)
            << c.base;
    }

    // A new record is stored at version 1 whatever its base, but its base is still read.
    Echange e;
    // Refusals leave the fixture unchanged, so one fixture serves all three requests.
    verifier_refus(e, upsert_brut("1e300"), 400, invalide);
    verifier_refus(e, upsert_brut("9007199254740991"), 400, messages::version_epuisee);
    EXPECT_EQ(statut(e.muter_texte(upsert_brut("9007199254740990"))), 200);
    EXPECT_EQ(e.notes()[0].at("version_enregistrement"), 1);
}

// The edit carries no base, so only the stored version is judged.
TEST(Mutation, VersionStockeeQueLeServeurNePeutPasRelever) {
    const auto epuisee = messages::version_epuisee;
    struct Cas {
        const char* version; // the stored record's, as the main device published it
        std::string_view erreur;
        std::uint64_t version_stockee; // after an edit without a base
    };
    // A stored version of 2^53 - 1 or more, or too large to count, cannot be raised and is refused
    // as exhausted. 2^53 - 2 rises to 2^53 - 1, and 5.0 rises to 6. A negative number or a text
    // counts as 1 too.
    const Cas cas[] = {
        {"1e300", epuisee, 0},
        {"18446744073709552000", epuisee, 0},
        {"18446744073709551615", epuisee, 0},
        {"9007199254740992", epuisee, 0},
        {"9007199254740991", epuisee, 0},
        {"9007199254740990", {}, 9007199254740991},
        {"5.0", {}, 6},
        // Not a whole number: counts as 1.
        {"2.5", {}, 2},
        {"-4", {}, 2},
        {"\"7\"", {}, 2},
    };
    for (const auto& c : cas) {
        // Read with the server's reader, so 1e300 is held as it would be on the server.
        const auto stocke =
            fiche_lue(R"({"id":"n1","version_enregistrement":)" + std::string(c.version) + "}");
        // Each case is tried unforced and forced; in these cases force never changes the outcome.
        for (const bool force : {false, true}) {
            Echange e;
            e.notes().push_back(stocke);
            const auto corps = e.upsert("n1", "u1", {{"force", force}});
            if (!c.erreur.empty()) {
                verifier_refus(e, corps, 400, c.erreur);
                // The refused record is left exactly as seeded.
                EXPECT_EQ(e.notes()[0], stocke) << c.version;
                continue;
            }
            ASSERT_EQ(statut(e.muter(corps)), 200) << c.version;
            EXPECT_EQ(e.notes()[0].at("version_enregistrement").to_number<std::uint64_t>(),
                      c.version_stockee)
                << c.version;
        }
    }
}

TEST(Mutation, DeuxEditionsDUneFicheNeGagnentPasToutesLesDeux) {
    // Two collaborators edit the record they both saw; the base each sends cannot be counted.
    Echange e;
    e.notes().push_back(json::object{{"id", "n1"}, {"version_enregistrement", 3}});
    // Both requests send 2^64 as a double and are refused, so neither wins without a version
    // check.
    for (const char* role : {"gestionnaire", "operateur"}) {
        const auto r = e.muter_texte(upsert_brut("18446744073709552000"), role);
        EXPECT_EQ(statut(r), 400) << role;
        EXPECT_EQ(corps_json(r).at("erreur"), json::string(messages::version_invalide));
    }
    EXPECT_EQ(e.notes()[0], (json::object{{"id", "n1"}, {"version_enregistrement", 3}}));
    EXPECT_TRUE(e.etat().mutations_en_attente.empty());

    // With the base they saw, the first wins and the second is told of the conflict.
    auto corps = json::parse(upsert_brut("3")).as_object();
    // The first write with base 3 moves the record to 4.
    EXPECT_EQ(statut(e.muter(corps, "gestionnaire")), 200);
    // A new op_uuid is needed; otherwise the second write would be taken as a repeat of the first
    // and answered as idempotent.
    corps["op_uuid"] = "u2";
    const auto seconde = e.muter(corps, "operateur");
    // Its base 3 is now below the stored 4, so it conflicts and learns the current version.
    EXPECT_EQ(statut(seconde), 409);
    EXPECT_EQ(corps_json(seconde).at("current").at("version_enregistrement"), 4);
    EXPECT_EQ(e.etat().mutations_en_attente.size(), 1u);
}

// The main device decides whether a pulled delete overrides a copy changed since: the
// queued delete carries the version the collaborator deleted, as its last member.
TEST(Mutation, SuppressionPorteLaVersionSupprimee) {
    struct Cas {
        const char* nom;
        const char* copie;       // the server's copy as JSON text, "" for none
        const char* base;        // the request's base_version as JSON text, "" for none
        const char* base_queued; // base_version of the queued delete as JSON text, "" for none
    };
    // The queued base comes from the request when one is given, written back as an integer, so 4.0
    // becomes 4. Otherwise it comes from a stored copy whose version is a readable integer, so 7.0
    // gives 7. Otherwise it is left out, and a null base counts as none.
    const Cas cas[] = {
        {"base du client", R"({"id":"n1","version_enregistrement":7})", "5", "5"},
        {"base du client sans copie", "", "4", "4"},
        {"base du client en flottant", "", "4.0", "4"},
        {"la plus grande base", "", "9007199254740991", "9007199254740991"},
        {"version de la copie", R"({"id":"n1","version_enregistrement":7})", "", "7"},
        {"version de la copie en flottant", R"({"id":"n1","version_enregistrement":7.0})", "", "7"},
        {"base nulle: version de la copie", R"({"id":"n1","version_enregistrement":7})", "null",
         "7"},
        {"ni base ni copie", "", "", ""},
        {"copie sans version", R"({"id":"n1"})", "", ""},
        {"copie a version illisible", R"({"id":"n1","version_enregistrement":1e300})", "", ""},
        {"copie a version texte", R"({"id":"n1","version_enregistrement":"7"})", "", ""},
    };
    for (const auto& c : cas) {
        Echange e;
        // Empty text means no copy is seeded.
        if (*c.copie != '\0') e.notes().push_back(fiche_lue(c.copie));
        std::string corps = R"({"type":"delete","table":"examens_notes","op_uuid":"d1","id":"n1")";
        if (*c.base != '\0') corps += std::string(R"(,"base_version":)") + c.base;
        corps += "}";
        ASSERT_EQ(statut(e.muter_texte(corps)), 200) << c.nom;
        // Every case deletes the copy.
        EXPECT_TRUE(e.notes().empty()) << c.nom;
        std::string attendu =
            R"({"op_uuid":"d1","type":"delete","table":"examens_notes","id":"n1","utilisateur":"gina")";
        if (*c.base_queued != '\0') attendu += std::string(R"(,"base_version":)") + c.base_queued;
        attendu += "}";
        ASSERT_EQ(e.etat().mutations_en_attente.size(), 1u);
        // Compared as serialized text, so the member order is checked too and base_version must
        // come last.
        EXPECT_EQ(json::serialize(e.etat().mutations_en_attente[0]), attendu) << c.nom;

        // Kept as it is through the state file and handed over by the pull.
        EtatWifi neuf;
        neuf.tables = json::object{{"examens_notes", json::array{}}};
        // Round trip through the state file.
        reprendre_etat_wifi(neuf, texte_etat_wifi(e.etat()), instant_initial);
        ASSERT_EQ(neuf.mutations_en_attente.size(), 1u);
        EXPECT_EQ(json::serialize(neuf.mutations_en_attente[0]), attendu) << c.nom;
        // The pull's JSON must hand the delete over unchanged.
        const auto lot =
            tirer_mutations(neuf, instant_initial, e.serveur->services.environnement).json;
        EXPECT_EQ(json::serialize(json::parse(lot).at("mutations").at(0)), attendu) << c.nom;
    }

    // A base the server cannot count is refused as on an upsert, and nothing is deleted.
    for (const char* base : {"\"3\"", "2.5", "-1", "1e300", "9007199254740992", "true"}) {
        Echange e;
        e.notes().push_back(json::object{{"id", "n1"}, {"version_enregistrement", 7}});
        // Refused as on an upsert: the copy stays and no marker is written.
        verifier_refus(e,
                       std::string(R"({"type":"delete","table":"examens_notes","op_uuid":"d1",)") +
                           R"("id":"n1","base_version":)" + base + "}",
                       400, messages::version_invalide);
        EXPECT_TRUE(e.etat().tombstones.empty()) << base;
    }
}

TEST(Mutation, LesMilleDernieresOperations) {
    Echange e;
    // 1001 older ids are already remembered.
    for (int i = 0; i < 1001; ++i)
        e.etat().applied_op_uuids.push_back(json::string("ancien-" + std::to_string(i)));
    // A delete does not trim; the next upsert does.
    e.muter({{"type", "delete"}, {"table", "examens_notes"}, {"op_uuid", "d"}, {"id", "x"}});
    // The delete adds its id without trimming, giving 1002.
    EXPECT_EQ(e.etat().applied_op_uuids.size(), 1002u);
    e.muter(e.upsert("n1", "u"));
    // The upsert adds its id and trims to the newest 1000. Of 1003 ids the three oldest go, so
    // ancien-3 is first and u is last.
    ASSERT_EQ(e.etat().applied_op_uuids.size(), 1000u);
    EXPECT_EQ(e.etat().applied_op_uuids.front(), "ancien-3");
    EXPECT_EQ(e.etat().applied_op_uuids.back(), "u");
}

// --- Snapshot ------------------------------------------------------------------------------

TEST(Snapshot, RejeuDesChangementsEnAttente) {
    // A second table receives the queued delete.
    Echange e;
    e.etat().tables["autres"] = json::array{};
    e.muter(e.upsert("n1", "u1"));
    e.muter(e.upsert("n9", "u9"));
    e.muter({{"type", "delete"}, {"table", "autres"}, {"op_uuid", "d1"}, {"id", "z"}});
    const auto revision = e.etat().revision;

    // Published before the main device pulled: the accepted changes stay visible.
    appliquer_snapshot(e.etat(),
                       json::parse(R"({"tables":{"examens_notes":[{"id":"n1","note":1},{"id":"n2"}],
                                                 "autres":[{"id":"z"},{"id":"y"}]}})"));
    // One publication raises the revision by exactly one.
    EXPECT_EQ(e.etat().revision, revision + 1);
    // The published list had n1 and n2. The queue re-applies n1, so note 12 replaces the published
    // 1, and appends n9, giving three records with n9 last.
    EXPECT_EQ(e.notes().size(), 3u);
    EXPECT_EQ(e.notes()[0].at("note"), 12);
    EXPECT_EQ(e.notes()[2].at("id"), "n9");
    // The queued delete removes z again from the published list.
    EXPECT_EQ(e.etat().tables.at("autres"), (json::array{json::object{{"id", "y"}}}));

    // Without tables, the tables are kept; with an empty object, only what the queue touches
    // remains.
    appliquer_snapshot(e.etat(), json::parse(R"({"tables":[1],"app_nom":7})"));
    // A tables value that is not an object and an app_nom that is not a string are ignored, and
    // the previous values stay.
    EXPECT_EQ(e.notes().size(), 3u);
    EXPECT_EQ(e.etat().app_nom, "VELKOR");
    appliquer_snapshot(e.etat(), json::parse(R"({"tables":{}})"));
    // Only the queued records remain in examens_notes, in queue order; autres survives empty
    // because the queue touches it.
    EXPECT_EQ(e.etat().tables,
              json::parse(R"({"examens_notes":[)" +
                          json::serialize(e.etat().mutations_en_attente[0].at("record")) + "," +
                          json::serialize(e.etat().mutations_en_attente[1].at("record")) +
                          R"(],"autres":[]})"));
}

TEST(Snapshot, ComptesProtegesJusquAuTirage) {
    Echange e;
    const auto jeton = e.jetons["operateur"];
    // Marks the accounts as changed on this server, so published accounts may not overwrite them
    // until the next pull.
    e.etat().comptes_modifies = true;
    appliquer_snapshot(
        e.etat(), json::parse(R"({"comptes":[],"invitations":[{"code":"1"}],"app_nom":"Studelio",
                                                 "identifiant_paquet":"com.autre","structure":{"nomOrganisme":"U"}})"));
    // The published empty account list is ignored, while the other fields are taken.
    EXPECT_EQ(e.etat().comptes.size(), 4u);
    EXPECT_EQ(e.etat().invitations.size(), 1u);
    EXPECT_EQ(e.etat().app_nom, "Studelio");
    EXPECT_EQ(e.etat().identifiant_paquet, "com.autre");

    auto tirer = [&] {
        return json::parse(
            tirer_mutations(e.etat(), instant_initial, e.serveur->services.environnement).json);
    };
    // The first pull hands over the four accounts and clears the flag. Invitations are not handed
    // over, since they were not changed here.
    const auto lot = tirer();
    EXPECT_EQ(lot.at("comptes_maj").as_array().size(), 4u);
    EXPECT_TRUE(lot.at("invitations_maj").is_null());
    // A second pull has no accounts to hand over.
    EXPECT_TRUE(tirer().at("comptes_maj").is_null());

    // Now the main device's list wins; sessions of accounts gone or inactive are revoked.
    auto comptes = e.etat().comptes;
    comptes.erase(comptes.begin() + 1);      // omar gone
    comptes[0].as_object()["actif"] = false; // gina inactive
    // With the flag cleared, the published list replaces the accounts.
    appliquer_snapshot(e.etat(), json::object{{"comptes", comptes}});
    EXPECT_EQ(e.etat().comptes.size(), 3u);
    // The operator's token, from a removed account, is now refused as revoked.
    EXPECT_EQ(std::get<RefusSession>(verifier_session(e.etat(), jeton, instant_initial)).message,
              messages::session_revoquee);
    // Of four sessions, the removed operator's and the inactive manager's are dropped, leaving
    // two.
    EXPECT_EQ(sessions_valides(e.etat(), instant_initial).size(), 2u);
}

TEST(Snapshot, RouteEtCacheDesDonnees) {
    Echange e;
    e.etat().structure = json::object{{"nomOrganisme", "U"}};
    auto lire = [&](std::string role) {
        return traiter_requete(*e.serveur, requete("GET", "/api/wifi/snapshot", {}, e.jetons[role]),
                               "127.0.0.1");
    };
    // The reader's own request.
    const auto premiere = lire("lecteur");
    EXPECT_EQ(statut(premiere), 200);
    const auto corps = corps_json(premiere).as_object();
    std::vector<std::string> cles;
    for (const auto& [cle, valeur] : corps)
        cles.emplace_back(cle);
    // The key order of the answer is part of what is checked.
    EXPECT_EQ(cles, (std::vector<std::string>{"ok", "revision", "structure", "compte", "tables",
                                              "tombstones"}));
    // compte is the public form of the requesting account; index 2 is the reader.
    EXPECT_EQ(corps.at("compte"), compte_public(e.etat().comptes[2].as_object()));
    EXPECT_EQ(corps.at("tables"), e.etat().tables);

    // Unchanged data is shared between answers; a change is seen at once.
    EXPECT_EQ(lire("operateur").partage, premiere.partage);
    // A mutation is seen by the very next read, so the shared part is not reused past a change.
    e.muter(e.upsert("n1", "u1"));
    const auto apres = corps_json(lire("lecteur")).as_object();
    EXPECT_EQ(apres.at("tables").at("examens_notes").as_array().size(), 1u);
    EXPECT_EQ(apres.at("revision"), e.etat().revision);
    e.muter({{"type", "delete"}, {"table", "examens_notes"}, {"op_uuid", "d1"}, {"id", "n1"}});
    // The delete's marker appears in the next snapshot.
    EXPECT_EQ(corps_json(lire("lecteur")).at("tombstones").as_array().size(), 1u);
    // A publication is also seen at once.
    appliquer_snapshot(e.etat(), json::parse(R"({"tables":{"autre":[]}})"));
    EXPECT_TRUE(corps_json(lire("lecteur")).at("tables").as_object().contains("autre"));

    // Without a token, the route answers with jeton_manquant.
    EXPECT_EQ(
        corps_json(traiter_requete(*e.serveur, requete("GET", "/api/wifi/snapshot"), "127.0.0.1")),
        (json::object{{"ok", false}, {"erreur", messages::jeton_manquant}}));
}

TEST(Echange, HorodatageIso) {
    // Milliseconds since the epoch: zero, the fixture clock plus 42 ms, a leap day, and the last
    // millisecond of a year. The case -1 must give the millisecond before the epoch, so negatives
    // round down rather than toward zero.
    const std::pair<std::int64_t, const char*> cas[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {instant_initial + 42, "2026-03-01T08:00:00.042Z"},
        {951'782'400'000, "2000-02-29T00:00:00.000Z"},
        {4'102'444'799'999, "2099-12-31T23:59:59.999Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
    };
    for (const auto& [ms, texte] : cas)
        EXPECT_EQ(maintenant_iso(ms), texte);
}

// --- Host commands ------------------------------------------------------------------------

TEST(CommandesWifi, ResultatsEtErreurs) {
    // The commands act on the fixture's own server, so their effects show in its state.
    Echange e;
    TableCommandes table;
    enregistrer_commandes_wifi(table, e.serveur);
    e.muter(e.upsert("n1", "u1"));
    const auto revision = e.etat().revision;

    // A truncated snapshot is refused with a message starting with snapshot_invalide, and the
    // revision stays.
    const auto invalide =
        table.executer("maj_snapshot_wifi", R"({"snapshotJson":"{\"tables\":{"})");
    EXPECT_FALSE(invalide.reussi);
    EXPECT_TRUE(invalide.texte.starts_with(messages::snapshot_invalide)) << invalide.texte;
    EXPECT_EQ(e.etat().revision, revision);
    // A number that would be written back as something other than JSON is refused too…
    const auto infini = table.executer(
        "maj_snapshot_wifi",
        json::object{{"snapshotJson", R"({"tables":{"examens_notes":[{"id":"a","n":1e400}]}})"}});
    // The message is snapshot_invalide followed directly by the out-of-range detail.
    EXPECT_FALSE(infini.reussi);
    EXPECT_EQ(infini.texte, std::string(messages::snapshot_invalide) +
                                std::string(messages::snapshot_nombre_hors_limites));
    EXPECT_EQ(e.etat().revision, revision);
    // …while half an emoji no longer freezes the publication.
    const auto emoji = table.executer(
        "maj_snapshot_wifi",
        json::object{
            {"snapshotJson",
             R"({"structure":{"nomOrganisme":"Fac \ud83d"},"tables":{"examens_notes":[]}})"}});
    // A lone surrogate in the structure is replaced, and the publication goes through.
    EXPECT_TRUE(emoji.reussi) << emoji.texte;
    EXPECT_EQ(e.etat().structure.at("nomOrganisme"), "Fac \xEF\xBF\xBD");
    // The accepted publication raised the revision, so it is reset and the next answer can be
    // checked against the saved value.
    e.etat().revision = revision;

    const auto maj =
        table.executer("maj_snapshot_wifi", R"({"snapshotJson":"{\"app_version\":\"2.0\"}"})");
    // An accepted publication answers with the new revision, one above the saved value.
    EXPECT_EQ(maj.texte, R"({"ok":true,"revision":)" + std::to_string(revision + 1) + "}");

    const auto statut_texte = table.executer("etat_serveur_wifi", "");
    const auto statut_json = json::parse(statut_texte.texte).as_object();
    std::vector<std::string> cles;
    for (const auto& [cle, valeur] : statut_json)
        cles.emplace_back(cle);
    // The key order is exact. The fixture's server was never started, so actif is false and
    // url_base is empty, and the four logins give four sessions.
    EXPECT_EQ(cles, (std::vector<std::string>{"actif", "ip", "port", "url_base", "sessions",
                                              "revision"}));
    EXPECT_EQ(statut_json.at("actif"), false);
    EXPECT_EQ(statut_json.at("url_base"), "");
    EXPECT_EQ(statut_json.at("sessions").as_array().size(), 4u);

    const auto lot = json::parse(table.executer("tirer_mutations_wifi", "").texte).as_object();
    cles.clear();
    for (const auto& [cle, valeur] : lot)
        cles.emplace_back(cle);
    EXPECT_EQ(cles, (std::vector<std::string>{"mutations", "comptes_maj", "invitations_maj",
                                              "sessions", "revision"}));
    // The one queued upsert is handed over, and a second pull finds the queue empty.
    EXPECT_EQ(lot.at("mutations").as_array().size(), 1u);
    EXPECT_TRUE(json::parse(table.executer("tirer_mutations_wifi", "").texte)
                    .at("mutations")
                    .as_array()
                    .empty());

    // A queue that cannot be handed over as JSON is not emptied.
    e.etat().mutations_en_attente.push_back(
        json::object{{"op_uuid", "x"}, {"record", json::object{{"n", HUGE_VAL}}}});
    // Set so the test can see that a failed pull leaves the flag as it is, as well as the queue.
    e.etat().comptes_modifies = true;
    // HUGE_VAL cannot be written as JSON, so the whole pull fails with lot_illisible and nothing
    // is emptied.
    const auto illisible = table.executer("tirer_mutations_wifi", "");
    EXPECT_FALSE(illisible.reussi);
    EXPECT_EQ(illisible.texte, messages::lot_illisible);
    EXPECT_EQ(e.etat().mutations_en_attente.size(), 1u);
    EXPECT_TRUE(e.etat().comptes_modifies);
    // Emptied by hand so it does not affect the later commands.
    e.etat().mutations_en_attente.clear();

    // The first session listed in the status supplies the value to revoke.
    const auto poignee = std::string(statut_json.at("sessions").at(0).at("token").as_string());
    EXPECT_EQ(
        table.executer("revoquer_session_wifi", json::serialize(json::object{{"token", poignee}}))
            .texte,
        "null");
    // Revoking drops the valid sessions from four to three.
    EXPECT_EQ(sessions_valides(e.etat(), instant_initial).size(), 3u);
    // Stopping a server that was never started still answers null.
    EXPECT_EQ(table.executer("arreter_serveur_wifi", "").texte, "null");
}

} // namespace
} // namespace velkor::wifi
