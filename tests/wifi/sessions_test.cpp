/*
 * Tests the Wi-Fi session layer by calling the request handler and the session checks directly,
 * without sockets. The Equipe fixture seeds three accounts and a structure. Its helpers appeler,
 * connexion and jeton_de build a request and hand it to traiter_requete with a device address,
 * which the throttling counters are keyed by. Each test or table case builds its own Equipe, so
 * sessions, invitations and failure counts never carry from one case to the next. Time moves only
 * through avancer, from instant_initial, so idle limits, the 24-hour cap and throttle delays can
 * be checked to the millisecond.
 */
#include "outils_wifi.hpp"
#include "wifi/jetons.hpp"
#include "wifi/messages.hpp"
#include "wifi/routes.hpp"
#include "wifi/sessions.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace velkor::wifi {
namespace {
using namespace test;

// A server with three accounts: "alice" (PIN aa11, no password), "Bob" (PIN bb22,
// password cc33) and an inactive "carole".
struct Equipe : ServeurTest {
    Equipe() {
        etat().comptes = json::array{compte("c1", "Alice", "operateur"),
                                     compte("c2", "Bob", "gestionnaire", "bb22", "cc33"),
                                     compte("c3", "carole", "lecteur")};
        // Index 2 is carole. She is turned inactive after creation, so both the salt and the
        // sign-in routes must refuse her.
        etat().comptes[2].as_object()["actif"] = false;
        // The info route reports this name as structure_nom.
        etat().structure = json::object{{"nomOrganisme", "Faculté"}};
    }

    // The body object is always serialized, so an empty object is sent as a JSON body.
    // requete_brute carries the query string: the salt tests pass "identifiant=..." through it.
    // Tests act as a second device by passing another address.
    ReponseHttp appeler(std::string methode, std::string chemin, json::object corps = {},
                        std::string jeton = {}, std::string requete_brute = {},
                        std::string adresse = "10.1.1.1") {
        return traiter_requete(
            *serveur, requete(methode, chemin, json::serialize(corps), jeton, requete_brute),
            adresse);
    }
    ReponseHttp connexion(json::object corps, std::string adresse = "10.1.1.1") {
        return appeler("POST", "/api/wifi/login", std::move(corps), {}, {}, std::move(adresse));
    }
    // The password hash defaults to an empty string, which is still sent. The status is checked
    // with EXPECT, not ASSERT, so a refusal is reported and the test goes on to read "token".
    std::string jeton_de(std::string identifiant, std::string pin, std::string mdp = "") {
        const auto r = connexion(
            {{"identifiant", identifiant}, {"pin_hash_hex", pin}, {"mot_de_passe_hash_hex", mdp}});
        EXPECT_EQ(statut(r), 200) << r.corps;
        return std::string(corps_json(r).at("token").as_string());
    }
};

// --- Info and salt ---------------------------------------------------------------------

TEST(Sessions, InfoEtSel) {
    Equipe e;
    EXPECT_EQ(corps_json(e.appeler("GET", "/api/wifi/info")).at("structure_nom"), "Faculté");

    // A second account named "ALICE" differs from "Alice" only by case. The mixed-case query below
    // must still get a normal 200 answer.
    e.etat().comptes.push_back(compte("c4", "ALICE", "lecteur"));
    struct Cas {
        const char* requete;
        int statut;
        json::value corps;
    };
    // The query value is percent-decoded, trimmed and compared without regard to case:
    // "%20aLiCe%20" finds alice. An empty query gets the same 404 as an unknown identifier.
    const Cas cas[] = {
        {"identifiant=%20aLiCe%20", 200,
         json::object{{"ok", true},
                      {"sel_hex", "5e1"},
                      {"a_mot_de_passe", false},
                      {"premier_acces", false}}},
        {"identifiant=bob", 200,
         json::object{
             {"ok", true}, {"sel_hex", "5e1"}, {"a_mot_de_passe", true}, {"premier_acces", false}}},
        {"identifiant=CAROLE", 403, refus(messages::compte_revoque)},
        {"identifiant=personne", 404, refus(messages::identifiant_collaborateur_introuvable)},
        {"", 404, refus(messages::identifiant_collaborateur_introuvable)},
    };
    for (const auto& c : cas) {
        const auto r = e.appeler("GET", "/api/wifi/salt", {}, {}, c.requete);
        EXPECT_EQ(statut(r), c.statut) << c.requete;
        EXPECT_EQ(corps_json(r), c.corps) << c.requete;
    }
}

// --- Sign-in ---------------------------------------------------------------------------

TEST(Sessions, ConnexionCreeUneSessionDontLeJetonNestGardeQuEnEmpreinte) {
    Equipe e;
    // The identifier is trimmed and case-folded here too. A password hash sent for an account that
    // has none is ignored rather than refused.
    const auto r = e.connexion({{"identifiant", " ALICE "},
                                {"pin_hash_hex", "aa11"},
                                {"mot_de_passe_hash_hex", "ignore"}});
    ASSERT_EQ(statut(r), 200);
    const auto corps = corps_json(r).as_object();
    const std::string jeton(corps.at("token").as_string());
    // The token is 64 lowercase hex characters.
    EXPECT_EQ(jeton.size(), 64u);
    EXPECT_EQ(jeton.find_first_not_of("0123456789abcdef"), std::string::npos);
    // The account handed back leaves out the PIN hash and the salt.
    EXPECT_FALSE(corps.at("compte").as_object().contains("pin_hash_hex"));
    EXPECT_FALSE(corps.at("compte").as_object().contains("sel_hex"));
    EXPECT_EQ(corps.at("structure"), e.etat().structure);

    ASSERT_EQ(e.etat().sessions.size(), 1u);
    const auto& session = e.etat().sessions[0].as_object();
    // The keys are collected in stored order, so the comparison fixes both which fields a session
    // has and their order.
    std::vector<std::string> cles;
    for (const auto& [cle, valeur] : session)
        cles.emplace_back(cle);
    EXPECT_EQ(cles, (std::vector<std::string>{"token", "compte_id", "identifiant", "nom_complet",
                                              "role", "device_label", "cree_le_ms",
                                              "derniere_activite_ms", "expire_le_ms", "revoquee"}));
    EXPECT_EQ(session.at("token"), json::string(empreinte_jeton(jeton)));
    EXPECT_EQ(session.at("device_label"), "Appareil collaborateur");
    // The expiry is 86,400,000 ms, which is 24 hours, after creation.
    EXPECT_EQ(session.at("expire_le_ms"), instant_initial + 86'400'000);

    // The state file holds the digest, never the bearer token, and only its owner may read it.
    const auto contenu = velkor::test::lire_fichier(e.fichier_etat());
    EXPECT_EQ(contenu.find(jeton), std::string::npos);
    EXPECT_NE(contenu.find(empreinte_jeton(jeton)), std::string::npos);
    // The state file must be readable and writable by its owner only (mode 0600).
    struct stat infos {};
    ASSERT_EQ(::stat(e.fichier_etat().c_str(), &infos), 0);
    EXPECT_EQ(infos.st_mode & 0777, 0600);

    // The bearer token opens the session; its stored digest does not.
    EXPECT_TRUE(std::holds_alternative<const json::object*>(
        verifier_session(e.etat(), jeton, instant_initial)));
    // The stored digest, given as a token, matches no session, so the value kept on disk cannot
    // stand in for the token.
    EXPECT_EQ(
        std::get<RefusSession>(verifier_session(e.etat(), empreinte_jeton(jeton), instant_initial))
            .message,
        messages::session_inconnue);
}

// Each refused sign-in leaves no session and leaves the accounts unchanged. A PIN that is shorter,
// empty or not a string is refused like a wrong one. Bob has a password, so leaving it out fails
// like a wrong password.
TEST(Sessions, ConnexionsRefuseesNeChangentRien) {
    struct Cas {
        json::object corps;
        int statut;
        std::string_view message;
    };
    const Cas cas[] = {
        {{{"identifiant", "inconnu"}, {"pin_hash_hex", "aa11"}},
         401,
         messages::identifiant_introuvable},
        {{{"identifiant", "carole"}, {"pin_hash_hex", "aa11"}},
         403,
         messages::compte_collaborateur_revoque},
        {{{"identifiant", "alice"}, {"pin_hash_hex", "aa12"}}, 401, messages::pin_incorrect},
        {{{"identifiant", "alice"}, {"pin_hash_hex", "aa1"}}, 401, messages::pin_incorrect},
        {{{"identifiant", "alice"}, {"pin_hash_hex", ""}}, 401, messages::pin_incorrect},
        {{{"identifiant", "alice"}, {"pin_hash_hex", 7}}, 401, messages::pin_incorrect},
        {{{"identifiant", "bob"}, {"pin_hash_hex", "bb22"}, {"mot_de_passe_hash_hex", "cc34"}},
         401,
         messages::mot_de_passe_incorrect},
        {{{"identifiant", "bob"}, {"pin_hash_hex", "bb22"}}, 401, messages::mot_de_passe_incorrect},
    };
    for (const auto& c : cas) {
        // A fresh fixture per case matters: eight failures from one address in a single fixture
        // would reach the throttle, and later cases would get 429.
        Equipe e;
        const auto avant = e.etat().comptes;
        const auto r = e.connexion(c.corps);
        EXPECT_EQ(statut(r), c.statut) << json::serialize(c.corps);
        EXPECT_EQ(corps_json(r), refus(c.message));
        EXPECT_TRUE(e.etat().sessions.empty());
        EXPECT_EQ(e.etat().comptes, avant);
    }
}

// An account flagged premier_acces must send a new salt, PIN hash and password hash together with
// its current credentials.
TEST(Sessions, PremierAcces) {
    Equipe e;
    auto& bob = e.etat().comptes[1].as_object();
    bob["premier_acces"] = true;
    // Only the invitation whose code matches " 123456 " once trimmed is consumed. The other keeps
    // its status.
    e.etat().invitations = json::array{json::object{{"code", "123456"}, {"statut", "reservee"}},
                                       json::object{{"code", "999999"}, {"statut", "en_attente"}}};
    json::object corps{{"identifiant", "bob"},
                       {"pin_hash_hex", "bb22"},
                       {"mot_de_passe_hash_hex", "cc33"},
                       {"nouveau_sel_hex", "5e2"},
                       {"nouveau_pin_hash_hex", "dd44"},
                       {"nouveau_mdp_hash_hex", ""},
                       {"code_invite", " 123456 "}};

    // An empty new password hash for Bob is refused with 400, and nothing moves: the PIN hash, the
    // sessions and the comptes_modifies flag stay as they were.
    const auto refus = e.connexion(corps);
    EXPECT_EQ(statut(refus), 400);
    EXPECT_EQ(corps_json(refus), test::refus(messages::premier_acces_incomplet));
    EXPECT_EQ(bob.at("pin_hash_hex"), "bb22");
    EXPECT_TRUE(e.etat().sessions.empty());
    EXPECT_FALSE(e.etat().comptes_modifies);

    // Once complete, the request replaces the salt and both hashes, clears premier_acces, and
    // raises both modification flags.
    corps["nouveau_mdp_hash_hex"] = "ee55";
    ASSERT_EQ(statut(e.connexion(corps)), 200);
    EXPECT_EQ(bob.at("sel_hex"), "5e2");
    EXPECT_EQ(bob.at("pin_hash_hex"), "dd44");
    EXPECT_EQ(bob.at("mot_de_passe_hash_hex"), "ee55");
    EXPECT_EQ(bob.at("premier_acces"), false);
    EXPECT_TRUE(e.etat().comptes_modifies);
    EXPECT_EQ(e.etat().invitations[0].at("statut"), "consommee");
    EXPECT_EQ(e.etat().invitations[1].at("statut"), "en_attente");
    EXPECT_TRUE(e.etat().invitations_modifiees);
    // The old credentials no longer open the account.
    EXPECT_EQ(
        statut(e.connexion(
            {{"identifiant", "bob"}, {"pin_hash_hex", "bb22"}, {"mot_de_passe_hash_hex", "cc33"}},
            "10.9.9.9")),
        401);
}

// The label is cut to at most 80 bytes without splitting a UTF-8 character. With 90 'x' plus the
// two-byte "é", the cut falls at 80 'x'. An empty string is kept as is. A label that is not a
// string gets the default.
TEST(Sessions, LibelleDAppareil) {
    const std::pair<json::value, std::string> cas[] = {
        {json::string(std::string(100, 'x')), std::string(80, 'x')},
        {json::string(std::string(90, 'x') + "\xC3\xA9"), std::string(80, 'x')},
        {json::string("T\xC3\xA9l\xC3\xA9phone"), "T\xC3\xA9l\xC3\xA9phone"},
        {json::string(""), ""},
        {json::value(42), "Appareil collaborateur"},
        {json::value(nullptr), "Appareil collaborateur"},
    };
    for (const auto& [label, attendu] : cas) {
        Equipe e;
        ASSERT_EQ(
            statut(e.connexion(
                {{"identifiant", "alice"}, {"pin_hash_hex", "aa11"}, {"device_label", label}})),
            200);
        EXPECT_EQ(e.etat().sessions[0].at("device_label"), json::string(attendu));
    }
}

// --- Session checks ---------------------------------------------------------------------

TEST(Sessions, ValiditeAvecHorlogeInjectee) {
    Equipe e;
    const auto jeton = e.jeton_de("alice", "aa11");
    // Each call to verdict runs the real check, which refreshes or revokes the session.
    auto verdict = [&](std::int64_t instant) { return verifier_session(e.etat(), jeton, instant); };

    // Idle for exactly 5 minutes: still accepted (and refreshed).
    EXPECT_TRUE(std::holds_alternative<const json::object*>(verdict(instant_initial + 300'000)));
    // The check at +300,000 refreshed the last activity to that instant, so the five-minute idle
    // window now ends at +600,000 and fails 1 ms later.
    EXPECT_TRUE(session_valide(e.etat().sessions[0].as_object(), instant_initial + 600'000));
    EXPECT_FALSE(session_valide(e.etat().sessions[0].as_object(), instant_initial + 600'001));
    // One millisecond more: refused and revoked for good.
    EXPECT_EQ(std::get<RefusSession>(verdict(instant_initial + 600'001)).message,
              messages::session_inactive);
    EXPECT_EQ(e.etat().sessions[0].at("revoquee"), true);
    EXPECT_TRUE(sessions_valides(e.etat(), instant_initial + 600'001).empty());
    // Every later call is told the same: the owner did nothing.
    EXPECT_EQ(std::get<RefusSession>(verdict(instant_initial + 600'002)).message,
              messages::session_inactive);

    // Likewise past 24 hours, while a session the owner revoked still says so.
    const auto longue = e.jeton_de("alice", "aa11");
    // sessions[1] is longue and sessions[2] is revoquee. Revoking takes the raw token here.
    const auto revoquee = e.jeton_de("alice", "aa11");
    revoquer_session(e.etat(), revoquee, e.serveur->services.environnement);
    // Run twice: the first pass revokes longue for its age. The second must still report the age,
    // not a plain revocation.
    for (int appel = 0; appel < 2; ++appel) {
        // Last activity is set to the checking instant, so idle time is zero and only the 24-hour
        // cap, 1 ms past, can refuse.
        e.etat().sessions[1].as_object()["derniere_activite_ms"] = instant_initial + 86'400'001;
        EXPECT_EQ(
            std::get<RefusSession>(verifier_session(e.etat(), longue, instant_initial + 86'400'001))
                .message,
            messages::session_duree_atteinte);
        // A session the owner revoked keeps that reason even once it is also past its 24 hours.
        EXPECT_EQ(std::get<RefusSession>(
                      verifier_session(e.etat(), revoquee, instant_initial + 86'400'001))
                      .message,
                  messages::session_revoquee);
    }
}

TEST(Sessions, OrdreDesRefusDeSession) {
    Equipe e;
    const auto jeton = e.jeton_de("alice", "aa11");
    auto& session = e.etat().sessions[0].as_object();
    // The lambda gives back the refusal message, or "accepte" when the session is let through.
    auto refus = [&](std::string_view j, std::int64_t instant) {
        const auto v = verifier_session(e.etat(), j, instant);
        return std::holds_alternative<RefusSession>(v)
                   ? std::string(std::get<RefusSession>(v).message)
                   : "accepte";
    };
    // An empty token is refused before any lookup. A token that matches nothing is reported as an
    // unknown session.
    EXPECT_EQ(refus("", instant_initial), messages::jeton_manquant);
    EXPECT_EQ(refus("autre", instant_initial), messages::session_inconnue);

    // 24 hours are a hard limit, however active the session.
    session["derniere_activite_ms"] = instant_initial + 86'400'001;
    EXPECT_EQ(refus(jeton, instant_initial + 86'400'001), messages::session_duree_atteinte);
    EXPECT_EQ(session.at("revoquee"), true);

    // An activity time in the future counts as no idle time; a missing one as idle.
    session["revoquee"] = false;
    // revoquee is cleared by hand so that each later refusal is due to the field being changed.
    session["derniere_activite_ms"] = instant_initial + 1'000'000;
    EXPECT_EQ(refus(jeton, instant_initial), "accepte");
    // With no activity time at all, the session counts as idle.
    session.erase("derniere_activite_ms");
    EXPECT_EQ(refus(jeton, instant_initial), messages::session_inactive);

    // An account gone refuses without revoking; an inactive one revokes.
    session["revoquee"] = false;
    session["derniere_activite_ms"] = instant_initial;
    // An account id with no matching account refuses without revoking, so the session still works
    // if the account comes back. Carole's inactive account, in contrast, revokes it.
    session["compte_id"] = "disparu";
    EXPECT_EQ(refus(jeton, instant_initial), messages::compte_session_introuvable);
    EXPECT_EQ(session.at("revoquee"), false);
    session["compte_id"] = "c3";
    EXPECT_EQ(refus(jeton, instant_initial), messages::compte_revoque);
    EXPECT_EQ(session.at("revoquee"), true);
}

TEST(Sessions, DeconnexionEtRevocation) {
    Equipe e;
    const auto a = e.jeton_de("alice", "aa11");
    const auto b = e.jeton_de("alice", "aa11");
    const auto c = e.jeton_de("alice", "aa11");
    const json::value ok = json::object{{"ok", true}};

    // Logging out with an unknown token, or with none, still answers ok and revokes nothing.
    EXPECT_EQ(corps_json(e.appeler("POST", "/api/wifi/logout", {}, "inconnu")), ok);
    EXPECT_EQ(corps_json(e.appeler("POST", "/api/wifi/logout")), ok);
    EXPECT_EQ(sessions_valides(e.etat(), instant_initial).size(), 3u);

    EXPECT_EQ(statut(e.appeler("POST", "/api/wifi/logout", {}, a)), 200);
    // The owner revokes by the handle shown in the status, or by the raw token.
    const auto poignee =
        std::string(sessions_valides(e.etat(), instant_initial)[0].at("token").as_string());
    // sessions_valides shows each session's digest under "token". After a is gone, the first one
    // left is b's.
    EXPECT_EQ(poignee, empreinte_jeton(b));
    revoquer_session(e.etat(), poignee, e.serveur->services.environnement);
    revoquer_session(e.etat(), c, e.serveur->services.environnement);
    // An empty handle revokes nothing. By then all three sessions are revoked by other means.
    revoquer_session(e.etat(), "", e.serveur->services.environnement);
    EXPECT_TRUE(sessions_valides(e.etat(), instant_initial).empty());
    // Revoked sessions stay in the list. Only their flag changes.
    EXPECT_EQ(e.etat().sessions.size(), 3u);
}

// --- Invitations ---------------------------------------------------------------------------

TEST(Sessions, RejoindreUneEquipe) {
    // statut_apres is the invitation's status after the call. An empty erreur means the join is
    // accepted.
    struct Cas {
        json::object invitation;
        int statut;
        std::string_view erreur; // empty: accepted
        const char* statut_apres;
    };
    const auto futur = instant_initial + 60'000;
    const auto passe = instant_initial - 1;
    // A reserved invitation can be joined again, and is matched by identifier without regard to
    // case. An expiry of 0 does not expire it. An expired invitation is marked "expiree". Other
    // refusals leave the status unchanged.
    const Cas cas[] = {
        {{{"code", "111111"},
          {"statut", "en_attente"},
          {"collaborateur_id", "c2"},
          {"expire_le_ms", futur}},
         200,
         {},
         "reservee"},
        {{{"code", "111111"}, {"statut", "reservee"}, {"identifiant", "BOB"}, {"expire_le_ms", 0}},
         200,
         {},
         "reservee"},
        {{{"code", "111111"}, {"statut", "consommee"}, {"collaborateur_id", "c2"}},
         400,
         messages::invitation_utilisee,
         "consommee"},
        {{{"code", "111111"}, {"statut", "annulee"}, {"collaborateur_id", "c2"}},
         400,
         messages::invitation_annulee,
         "annulee"},
        {{{"code", "111111"},
          {"statut", "en_attente"},
          {"collaborateur_id", "c2"},
          {"expire_le_ms", passe}},
         400,
         messages::invitation_expiree,
         "expiree"},
        {{{"code", "111111"},
          {"statut", "en_attente"},
          {"collaborateur_id", "zz"},
          {"identifiant", "zz"}},
         404,
         messages::compte_invitation_introuvable,
         "en_attente"},
        {{{"code", "111111"}, {"statut", "en_attente"}, {"collaborateur_id", "c3"}},
         403,
         messages::compte_invitation_revoque,
         "en_attente"},
        {{{"code", "222222"}, {"statut", "en_attente"}, {"collaborateur_id", "c2"}},
         404,
         messages::code_invitation_introuvable,
         "en_attente"},
    };
    for (const auto& c : cas) {
        Equipe e;
        e.etat().invitations = json::array{c.invitation};
        // The code is sent with spaces around it, and matching trims them.
        const auto r =
            e.appeler("POST", "/api/wifi/rejoindre", {{"code", " 111111 "}, {"device_label", "x"}});
        EXPECT_EQ(statut(r), c.statut) << json::serialize(c.invitation);
        if (!c.erreur.empty()) {
            EXPECT_EQ(corps_json(r), refus(c.erreur));
        } else {
            EXPECT_EQ(corps_json(r), (json::object{{"ok", true},
                                                   {"identifiant", "Bob"},
                                                   {"nom_complet", "Nom c2"},
                                                   {"role", "gestionnaire"},
                                                   {"premier_acces", false},
                                                   {"a_mot_de_passe", true},
                                                   {"sel_hex", "5e1"}}));
        }
        EXPECT_EQ(e.etat().invitations[0].at("statut"), c.statut_apres);
        // The invitations are flagged as modified only when a join is accepted or an expiry is
        // written.
        EXPECT_EQ(e.etat().invitations_modifiees,
                  c.statut == 200 || std::string_view(c.statut_apres) == "expiree");
        // Joining only reserves the invitation. It never opens a session.
        EXPECT_TRUE(e.etat().sessions.empty());
    }
}

// --- Throttling --------------------------------------------------------------------------

json::value attendre(int secondes) {
    // The body of a 429 that names the seconds left to wait.
    return refus(messages::trop_de_tentatives(secondes));
}
const json::object mauvais_pin{{"identifiant", "alice"}, {"pin_hash_hex", "0000"}};
const json::object bon_pin{{"identifiant", "alice"}, {"pin_hash_hex", "aa11"}};

// Five failures from one address on one account block the sixth attempt, even a correct one, for
// 30 seconds.
TEST(Sessions, LeDelaiDoubleParCompteEtAppareil) {
    Equipe e;
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(statut(e.connexion(mauvais_pin)), 401);
    // This device may no longer try this account, even with the right PIN.
    const auto r = e.connexion(bon_pin);
    EXPECT_EQ(r.entete.substr(0, 30), "HTTP/1.1 429 Too Many Requests");
    EXPECT_EQ(corps_json(r), attendre(30));
    // After 10.5 s the wait left is 19.5 s, which is reported rounded up as 20.
    e.avancer(10'500);
    EXPECT_EQ(corps_json(e.connexion(bon_pin)), attendre(20));

    // The delay doubles with each further failure, up to 15 minutes.
    e.avancer(19'500);
    // At 30 s the block has ended. One more failure is answered 401, and it sets the next delay to
    // 60 s.
    EXPECT_EQ(statut(e.connexion(mauvais_pin)), 401);
    EXPECT_EQ(corps_json(e.connexion(mauvais_pin)), attendre(60));
    for (const int attendu : {120, 240, 480, 900, 900}) {
        // A 15-minute step outlasts any delay up to the cap, yet stays under the hour that would
        // reset the streak. The delay doubles from 120 s to 480 s and then holds at 900 s.
        e.avancer(900'000);
        EXPECT_EQ(statut(e.connexion(mauvais_pin)), 401);
        EXPECT_EQ(corps_json(e.connexion(mauvais_pin)), attendre(attendu));
    }
}

TEST(Sessions, UnSuccesNEffaceQueCeQuIlProuve) {
    Equipe e;
    // The right credentials clear that account's streak: four more mistakes are allowed.
    for (int tour = 0; tour < 2; ++tour) {
        // Without the reset, the eight failures over two rounds would reach the block.
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(statut(e.connexion(mauvais_pin)), 401);
        EXPECT_EQ(statut(e.connexion(bon_pin)), 200);
    }
    // Not what this device tried elsewhere: its own count went on (eight so far), and two
    // more failures on any account block it.
    const json::object autre{{"identifiant", "bob"}, {"pin_hash_hex", "0000"}};
    // These bring this address to 10 failures in all, which blocks it on any account, alice's
    // included.
    EXPECT_EQ(statut(e.connexion(autre)), 401);
    EXPECT_EQ(statut(e.connexion(autre)), 401);
    EXPECT_EQ(corps_json(e.connexion(bon_pin)), attendre(30));
    // A streak with no failure for an hour starts over.
    e.avancer(3'600'001);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(statut(e.connexion(autre)), 401);
    EXPECT_EQ(statut(e.connexion(bon_pin)), 200);
}

TEST(Sessions, UnAppareilHostileNeBloquePasUnCollegue) {
    Equipe e;
    // However long one device keeps guessing, the owner of the account still signs in from
    // their own device.
    for (int heure = 0; heure < 30; ++heure) {
        // Each round, the failing address gets blocked. The owner's success from another address
        // still goes through, and a 15-minute step is taken before the next round.
        for (int i = 0; i < 6; ++i)
            e.connexion(mauvais_pin, "10.6.6.6");
        EXPECT_EQ(statut(e.connexion(bon_pin, "10.1.1.1")), 200) << heure;
        e.avancer(900'000);
    }
}

TEST(Sessions, DesEssaisRepartisSurPlusieursAdressesRestentBornes) {
    Equipe e;
    // Four devices, five failures each: the account is now closed to every address.
    for (const char* adresse : {"10.6.6.1", "10.6.6.2", "10.6.6.3", "10.6.6.4"})
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(statut(e.connexion(mauvais_pin, adresse)), 401);
    // Twenty failures spread over four addresses close the account even to a new address with the
    // right PIN. Bob's account at the same address stays open.
    EXPECT_EQ(corps_json(e.connexion(bon_pin, "10.1.1.1")), attendre(30));
    // Other accounts are not affected.
    EXPECT_EQ(
        statut(e.connexion(
            {{"identifiant", "bob"}, {"pin_hash_hex", "bb22"}, {"mot_de_passe_hash_hex", "cc33"}},
            "10.1.1.1")),
        200);
}

TEST(Sessions, UnAppareilNeParcourtPasLesIdentifiants) {
    Equipe e;
    // Failures on identifiers that name no account still count against the device. Ten of them
    // block it, while another address signs in as usual.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(statut(e.connexion(
                      {{"identifiant", "u" + std::to_string(i)}, {"pin_hash_hex", "0000"}})),
                  401);
    EXPECT_EQ(corps_json(e.connexion(bon_pin)), attendre(30));
    EXPECT_EQ(statut(e.connexion(bon_pin, "10.2.2.2")), 200);
}

TEST(Sessions, IdentifiantTropLongOublieAussitot) {
    Equipe e;
    // 128 bytes is still an identifier like any other; beyond, it is refused before anything
    // about it is remembered.
    EXPECT_EQ(corps_json(e.connexion({{"identifiant", std::string(128, 'a')}}, "10.2.2.2")),
              refus(messages::identifiant_introuvable));
    // Identifiers over 128 bytes are refused with identifiant_trop_long.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(corps_json(e.connexion({{"identifiant", std::string(100'000 + i, 'a')}})),
                  refus(messages::identifiant_trop_long));
    // No stored throttling key reaches 200 bytes, so oversized identifiers are never kept as keys.
    for (const auto& [cle, suite] : e.etat().tentatives)
        EXPECT_LT(cle.size(), 200u);
    // Those attempts still count against the device.
    EXPECT_EQ(statut(e.connexion({{"identifiant", std::string(200, 'a')}})), 400);
    EXPECT_EQ(corps_json(e.connexion(bon_pin)), attendre(30));
}

TEST(Sessions, CodesDInvitationLimitesParAdresse) {
    Equipe e;
    e.etat().invitations =
        json::array{json::object{{"code", "424242"}, {"collaborateur_id", "c1"}},
                    json::object{{"code", "515151"}, {"collaborateur_id", "c1"}}};
    auto rejoindre = [&](std::string code, std::string adresse = "10.1.1.1") {
        return e.appeler("POST", "/api/wifi/rejoindre", {{"code", code}}, {}, {}, adresse);
    };
    // Neither reserving a code nor joining it again clears the failures with other codes.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(statut(rejoindre(std::to_string(100000 + i))), 404);
    // A valid code is reserved and then joined again. Neither success clears the four failures
    // counted before.
    EXPECT_EQ(statut(rejoindre("424242")), 200);
    EXPECT_EQ(statut(rejoindre("424242")), 200);
    EXPECT_EQ(statut(rejoindre("100009")), 404);
    // The fifth failure, on 100009, blocks this address even for the valid 515151, while a new
    // address can still join with it.
    EXPECT_EQ(corps_json(rejoindre("515151")), attendre(30));
    EXPECT_EQ(statut(rejoindre("515151", "10.3.3.3")), 200);

    // Codes have a counter of their own: sign-in from that device goes on, and a signed-in
    // device clears nothing of it.
    EXPECT_EQ(statut(e.connexion(bon_pin)), 200);
    // The sign-in above succeeds because codes keep a separate counter, and that success leaves
    // the code block in place.
    EXPECT_EQ(statut(rejoindre("515151")), 429);
}

} // namespace
} // namespace velkor::wifi
