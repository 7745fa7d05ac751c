#include "commun/commandes.hpp"
#include "outils_wifi.hpp"
#include "wifi/commandes_wifi.hpp"
#include "wifi/echange.hpp"
#include "wifi/messages.hpp"
#include "wifi/sessions.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace velkor::wifi {
namespace {
using namespace test;
using namespace std::chrono_literals;

// A started server on a free port, stopped by the fixture's destructor.
struct ServeurLance : ServeurTest {
    std::uint16_t port = 0;
    ServeurLance() {
        etat().comptes = json::array{compte("c1", "alice", "gestionnaire")};
        etat().tables = json::object{{"t", json::array{}}};
        const auto resultat = demarrer_serveur(serveur, port_libre());
        port = std::get<std::uint16_t>(resultat);
    }
    std::string jeton() {
        const auto r =
            echanger(port, requete_brute("POST", "/api/wifi/login",
                                         R"({"identifiant":"alice","pin_hash_hex":"aa11"})"));
        return std::string(json::parse(corps_de(r)).at("token").as_string());
    }
};

std::string reponse_json(std::string_view ligne, std::string_view corps) {
    return entete_attendu(ligne, type_json, corps.size()) + std::string(corps);
}

// --- Every route over a real socket ---------------------------------------------------------

TEST(ServeurBoucleLocale, OctetsExactsParRoute) {
    ServeurLance s;
    const auto jeton = s.jeton();
    s.etat().invitations =
        json::array{json::object{{"code", "123456"}, {"collaborateur_id", "c1"}}};
    const auto index =
        R"(<html><head><title>t</title><meta name="velkor-wifi-host" content="1" /></head><body></body></html>)";
    struct Cas {
        const char* nom;
        std::string requete;
        std::string reponse;
    };
    const Cas cas[] = {
        {"options", "OPTIONS /x HTTP/1.1\r\n\r\n",
         entete_attendu("HTTP/1.1 204 No Content", "text/plain", 0)},
        {"info decodee", "GET /api/wifi/inf%6F HTTP/1.1\r\n\r\n",
         reponse_json(
             "HTTP/1.1 200 OK",
             R"({"mode_principal":true,"app_nom":"VELKOR","app_version":"1.2.0","structure_nom":"Mon Entreprise","revision":1})")},
        {"sel", "GET /api/wifi/salt?identifiant=ALICE HTTP/1.1\r\n\r\n",
         reponse_json(
             "HTTP/1.1 200 OK",
             R"({"ok":true,"sel_hex":"5e1","a_mot_de_passe":false,"premier_acces":false})")},
        {"sel inconnu", "GET /api/wifi/salt?identifiant=x HTTP/1.1\r\n\r\n",
         reponse_json("HTTP/1.1 404 Not Found",
                      corps_refus(messages::identifiant_collaborateur_introuvable))},
        {"rejoindre", requete_brute("POST", "/api/wifi/rejoindre", R"({"code":"123456"})"),
         reponse_json(
             "HTTP/1.1 200 OK",
             R"({"ok":true,"identifiant":"alice","nom_complet":"Nom c1","role":"gestionnaire","premier_acces":false,"a_mot_de_passe":false,"sel_hex":"5e1"})")},
        {"longueur 12abc: corps vide",
         "POST /api/wifi/login HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n{\"a\":1}",
         reponse_json("HTTP/1.1 401 Unauthorized", corps_refus(messages::identifiant_introuvable))},
        {"snapshot sans jeton", requete_brute("GET", "/api/wifi/snapshot"),
         reponse_json("HTTP/1.1 401 Unauthorized", corps_refus(messages::jeton_manquant))},
        {"mutation conflit absent",
         requete_brute("POST", "/api/wifi/mutate", R"({"type":"x","table":"t","op_uuid":"u"})",
                       jeton),
         reponse_json("HTTP/1.1 400 Bad Request", corps_refus(messages::type_mutation_inconnu))},
        {"mutation",
         requete_brute("POST", "/api/wifi/mutate",
                       R"({"type":"delete","table":"t","op_uuid":"u","id":"a"})", jeton),
         reponse_json("HTTP/1.1 200 OK", R"({"ok":true,"revision":2})")},
        {"delete 405", requete_brute("DELETE", "/api/wifi/mutate"),
         entete_attendu("HTTP/1.1 405 Method Not Allowed", "text/plain", 18) +
             "Method Not Allowed"},
        {"index", "GET /rejoindre-equipe?invite=123456 HTTP/1.1\r\n\r\n",
         entete_page_attendu("HTTP/1.1 200 OK", std::strlen(index)) + index},
        {"head", "HEAD /api/wifi/info HTTP/1.1\r\n\r\n",
         entete_page_attendu("HTTP/1.1 200 OK", std::strlen(index))},
        // A folded header line is refused, not read as a header of its own.
        {"ligne repliee",
         "GET /api/wifi/snapshot HTTP/1.1\r\nX-Note: a\r\n Authorization: Bearer " + jeton +
             "\r\n\r\n",
         entete_attendu("HTTP/1.1 400 Bad Request", "text/plain", 11) + "Bad Request"},
        {"remontee", "GET /assets/../index.html HTTP/1.1\r\n\r\n",
         entete_attendu("HTTP/1.1 404 Not Found", "text/plain", 9) + "Not Found"},
        {"deconnexion", requete_brute("POST", "/api/wifi/logout", "", jeton),
         reponse_json("HTTP/1.1 200 OK", R"({"ok":true})")},
        {"apres deconnexion", requete_brute("GET", "/api/wifi/snapshot", "", jeton),
         reponse_json("HTTP/1.1 401 Unauthorized", corps_refus(messages::session_revoquee))},
    };
    for (const auto& c : cas)
        EXPECT_EQ(echanger(s.port, c.requete), c.reponse) << c.nom;
}

// --- The snapshot and its entity tag ---------------------------------------------------------

// The quoted tag of a raw answer's ETag line; empty when it has none.
std::string etiquette_de(const std::string& reponse) {
    const auto debut = reponse.find("\r\nETag: ");
    if (debut == std::string::npos || debut > reponse.find("\r\n\r\n")) return {};
    const auto valeur = debut + 8;
    return reponse.substr(valeur, reponse.find("\r\n", valeur) - valeur);
}

std::string lire_snapshot_http(std::uint16_t port, std::string_view jeton,
                               std::string_view si_aucune_correspondance = {}) {
    auto octets = requete_brute("GET", "/api/wifi/snapshot", "", jeton);
    if (!si_aucune_correspondance.empty())
        octets.insert(octets.size() - 2,
                      "If-None-Match: " + std::string(si_aucune_correspondance) + "\r\n");
    return echanger(port, octets);
}

std::string non_modifie(std::string_view etiquette) {
    return "HTTP/1.1 304 Not Modified\r\nETag: " + std::string(etiquette) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
}

TEST(ServeurBoucleLocale, SnapshotInchangeRepond304SansCorps) {
    ServeurLance s;
    const auto jeton = s.jeton();

    // The full answer, with its tag as one more header.
    const auto premiere = lire_snapshot_http(s.port, jeton);
    const auto etiquette = etiquette_de(premiere);
    ASSERT_EQ(etiquette.size(), 34u) << premiere.substr(0, 300);
    EXPECT_EQ(etiquette.find_first_not_of("0123456789abcdef", 1), 33u) << etiquette;
    const std::string corps =
        R"({"ok":true,"revision":1,"structure":{},"compte":{"id":"c1","identifiant":"alice","nom_complet":"Nom c1","role":"gestionnaire","actif":true,"premier_acces":false},"tables":{"t":[]},"tombstones":[]})";
    auto entete = entete_attendu("HTTP/1.1 200 OK", type_json, corps.size());
    entete.insert(entete.size() - 2, "ETag: " + etiquette + "\r\n");
    EXPECT_EQ(premiere, entete + corps);

    // The same tag back: the headers alone, exactly; also weak, in a list, or as "*".
    for (const auto& valeur :
         {etiquette, "W/" + etiquette, "\"autre\", " + etiquette, std::string("*")})
        EXPECT_EQ(lire_snapshot_http(s.port, jeton, valeur), non_modifie(etiquette)) << valeur;
    for (const std::string& valeur : {std::string("\"autre\""), etiquette.substr(1, 32)})
        EXPECT_EQ(lire_snapshot_http(s.port, jeton, valeur), premiere) << valeur;

    // The session is checked first: no token, or a token past its idle time, is refused
    // whatever the tag. A poll answered 304 keeps the session alive like a full read:
    // polls 4 minutes apart carry it past 5 minutes since sign-in.
    EXPECT_EQ(statut_http(lire_snapshot_http(s.port, "", etiquette)), 401);
    for (int i = 0; i < 3; ++i) {
        s.avancer(240'000);
        EXPECT_EQ(lire_snapshot_http(s.port, jeton, etiquette), non_modifie(etiquette)) << i;
    }
    s.avancer(300'001);
    EXPECT_EQ(corps_de(lire_snapshot_http(s.port, jeton, etiquette)),
              corps_refus(messages::session_inactive));
}

// Whatever the body would carry differently gives another tag, so a poll holding the old
// one gets the full answer; the tag is the caller's own (it covers their account).
TEST(ServeurBoucleLocale, EtiquetteSuitToutCeQueLeCorpsPorte) {
    ServeurLance s;
    {
        std::lock_guard verrou(s.serveur->verrou);
        s.etat().comptes.push_back(compte("c2", "bruno", "gestionnaire"));
    }
    const auto jeton = s.jeton();
    const auto autre = std::string(
        json::parse(corps_de(echanger(
                        s.port, requete_brute("POST", "/api/wifi/login",
                                              R"({"identifiant":"bruno","pin_hash_hex":"aa11"})"))))
            .at("token")
            .as_string());

    struct Changement {
        const char* nom;
        std::function<void(EtatWifi&)> faire;
    };
    const Changement changements[] = {
        // The account changed on the server (a first sign-in, a list read back from the state
        // file) while the revision stays: the caller's role or name must still reach them.
        {"compte sans révision",
         [](EtatWifi& e) { e.comptes[0].as_object()["role"] = "operateur"; }},
        {"tables sans révision",
         [](EtatWifi& e) {
             e.tables["t"].as_array().push_back(json::object{{"id", "a"}});
             ++e.generation_donnees;
         }},
        {"publication",
         [](EtatWifi& e) {
             appliquer_snapshot(e, json::parse(R"({"structure":{"nomOrganisme":"U"}})"));
         }},
        {"révision seule", [](EtatWifi& e) { ++e.revision; }},
    };
    auto etiquette = etiquette_de(lire_snapshot_http(s.port, jeton));
    const auto etiquette_autre = etiquette_de(lire_snapshot_http(s.port, autre));
    EXPECT_NE(etiquette_autre, etiquette);
    EXPECT_EQ(statut_http(lire_snapshot_http(s.port, autre, etiquette)), 200);
    for (const auto& c : changements) {
        {
            std::lock_guard verrou(s.serveur->verrou);
            c.faire(s.etat());
        }
        const auto reponse = lire_snapshot_http(s.port, jeton, etiquette);
        EXPECT_EQ(statut_http(reponse), 200) << c.nom;
        EXPECT_NE(etiquette_de(reponse), etiquette) << c.nom;
        etiquette = etiquette_de(reponse);
        EXPECT_EQ(lire_snapshot_http(s.port, jeton, etiquette), non_modifie(etiquette)) << c.nom;
    }
    // The structure's change is in the body the new tag stands for.
    EXPECT_EQ(
        json::parse(corps_de(lire_snapshot_http(s.port, jeton))).at("structure").at("nomOrganisme"),
        "U");

    // Another server holding the same data hands out the same tag: a restart costs no
    // device a full read.
    ServeurLance t;
    {
        std::lock_guard verrou(t.serveur->verrou);
        std::lock_guard verrou_s(s.serveur->verrou);
        auto& e = t.etat();
        e.comptes = s.etat().comptes;
        e.structure = s.etat().structure;
        e.tables = s.etat().tables;
        e.revision = s.etat().revision;
    }
    EXPECT_EQ(etiquette_de(lire_snapshot_http(t.port, t.jeton())), etiquette);
}

TEST(ServeurBoucleLocale, FermetureSansReponse) {
    ServeurLance s;
    // End of stream before the blank line; no method or target; a header block too large.
    EXPECT_EQ(echanger(s.port, "GET / HTTP/1.1\r\nHost: x\r\n"), "");
    EXPECT_EQ(echanger(s.port, "\r\n\r\n"), "");
    EXPECT_EQ(echanger(s.port, "GET / HTTP/1.1\r\nX: " + std::string(70000, 'a')), "");
    // A body cut short is processed as received.
    const int fd = connecter(s.port);
    envoyer(fd,
            "POST /api/wifi/login HTTP/1.1\r\nContent-Length: 100\r\n\r\n{\"identifiant\":\"x\"}");
    ::shutdown(fd, SHUT_WR);
    EXPECT_EQ(corps_de(lire_jusqua_fermeture(fd)), corps_refus(messages::identifiant_introuvable));
    ::close(fd);
}

// A request whose bytes are all there is served by the thread that accepted it; these are
// the other roads, where the connection goes on on a thread of its own from where it was.
TEST(ServeurBoucleLocale, RequeteEnDeuxTempsEtReponseQuiDeborde) {
    ServeurLance s;
    const auto jeton = s.jeton();

    // The client pauses in the middle of its request: what was read is read again.
    const auto connexion = requete_brute("POST", "/api/wifi/login",
                                         R"({"identifiant":"alice","pin_hash_hex":"aa11"})");
    const int fd = connecter(s.port);
    envoyer(fd, connexion.substr(0, connexion.size() - 10));
    std::this_thread::sleep_for(100ms); // the client's pause
    envoyer(fd, connexion.substr(connexion.size() - 10));
    EXPECT_EQ(statut_http(lire_jusqua_fermeture(fd)), 200);
    ::close(fd);

    // An answer larger than the socket's buffer, read late: the rest follows, whole.
    json::array grandes;
    for (int i = 0; i < 20000; ++i)
        grandes.push_back(
            json::object{{"id", "f" + std::to_string(i)}, {"texte", std::string(400, 'x')}});
    s.etat().tables["t"] = std::move(grandes);
    ++s.etat().generation_donnees;
    const int lent = connecter(s.port);
    envoyer(lent, requete_brute("GET", "/api/wifi/snapshot", "", jeton));
    std::this_thread::sleep_for(200ms); // the client reads late
    const auto recu = lire_jusqua_fermeture(lent);
    ::close(lent);
    ASSERT_EQ(statut_http(recu), 200);
    const auto corps = json::parse(corps_de(recu));
    EXPECT_GT(corps_de(recu).size(), 8'000'000u);
    EXPECT_EQ(corps.at("tables").at("t").as_array().size(), 20000u);

    // A client that sends more than its request still reads its answer.
    const int bavard = connecter(s.port);
    envoyer(bavard, "GET /api/wifi/info HTTP/1.1\r\n\r\nen trop");
    EXPECT_EQ(statut_http(lire_jusqua_fermeture(bavard)), 200);
    ::close(bavard);
}

// A change past the 4 MiB the server reads is refused as such, on every API route, instead
// of being cut and read as an empty request ("Paramètres de mutation incomplets").
TEST(ServeurBoucleLocale, CorpsAuDelaDe4MioRefuse413) {
    ServeurLance s;
    const auto jeton = s.jeton();
    const auto revision = s.etat().revision;
    const auto refus_413 = reponse_json("HTTP/1.1 413 Content Too Large",
                                        corps_refus(messages::corps_trop_volumineux));
    // A whole, valid upsert whose text alone is 4.5 MB.
    auto mutation = [](std::size_t taille_texte) {
        return R"({"type":"upsert","table":"t","op_uuid":"u","record":{"id":"a","texte":")" +
               std::string(taille_texte, 'x') + R"("}})";
    };
    const auto trop = mutation(4'500'000);

    // Like a browser: the whole body sent, the answer read; the server drops the body as it
    // comes and closes once it has all arrived.
    const auto debut = std::chrono::steady_clock::now();
    const int fd = connecter(s.port);
    ASSERT_TRUE(envoyer(fd, requete_brute("POST", "/api/wifi/mutate", trop, jeton)));
    EXPECT_EQ(lire_jusqua_fermeture(fd), refus_413);
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 5s);
    ::close(fd);

    // The answer does not wait for the body, on every API route.
    for (const auto& [methode, chemin] : {std::pair{"POST", "/api/wifi/mutate"},
                                          {"POST", "/api/wifi/login"},
                                          {"POST", "/api/wifi/rejoindre"},
                                          {"GET", "/api/wifi/snapshot"}}) {
        const int attend = connecter(s.port);
        envoyer(attend, std::string(methode) + " " + chemin +
                            " HTTP/1.1\r\nAuthorization: Bearer " + jeton +
                            "\r\nContent-Length: 4194305\r\n\r\n{\"type\":");
        pollfd attente{attend, POLLIN, 0};
        ASSERT_EQ(::poll(&attente, 1, 2000), 1) << chemin;
        char tampon[4096];
        const auto n = ::recv(attend, tampon, sizeof tampon, 0);
        EXPECT_EQ(std::string(tampon, n > 0 ? static_cast<std::size_t>(n) : 0), refus_413)
            << chemin;
        ::close(attend);
    }
    EXPECT_TRUE(s.etat().tables.at("t").as_array().empty());
    EXPECT_TRUE(s.etat().mutations_en_attente.empty());
    EXPECT_EQ(s.etat().revision, revision);

    // Up to the limit the change is taken.
    auto juste = mutation(0);
    juste = mutation(taille_max_corps - juste.size());
    ASSERT_EQ(juste.size(), taille_max_corps);
    EXPECT_EQ(
        statut_http(echanger(s.port, requete_brute("POST", "/api/wifi/mutate", juste, jeton))),
        200);
    EXPECT_EQ(s.etat().mutations_en_attente.size(), 1u);
}

TEST(ServeurBoucleLocale, DelaiGlobalDeLecture) {
    ServeurTest t;
    t.serveur->services.delai_requete = 300ms;
    const auto port = std::get<std::uint16_t>(demarrer_serveur(t.serveur, port_libre()));
    const int fd = connecter(port);
    const auto debut = std::chrono::steady_clock::now();
    // One byte every 100 ms never hits the per-read time-out, but the request as a whole
    // runs out of time and the connection is closed.
    bool ferme = false;
    for (int i = 0; i < 30 && !ferme; ++i) {
        ferme = !envoyer(fd, "G");
        pollfd attente{fd, POLLIN, 0};
        if (::poll(&attente, 1, 100) > 0) ferme = true;
    }
    EXPECT_TRUE(ferme);
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 2s);
    ::close(fd);
}

// --- Start and stop --------------------------------------------------------------------------

TEST(ServeurBoucleLocale, ChoixDuPort) {
    EXPECT_EQ(ports_a_essayer(0),
              (std::vector<std::uint16_t>{47820, 47821, 47822, 47823, 47824, 47825, 47826, 47827,
                                          47828, 47829, 0}));
    EXPECT_EQ(ports_a_essayer(65530),
              (std::vector<std::uint16_t>{65530, 65531, 65532, 65533, 65534, 0}));
    EXPECT_EQ(ports_a_essayer(65535), (std::vector<std::uint16_t>{0}));

    // A port in use: the next one.
    ServeurLance occupant;
    ServeurTest t;
    const auto resultat = demarrer_serveur(t.serveur, occupant.port);
    ASSERT_TRUE(std::holds_alternative<std::uint16_t>(resultat));
    EXPECT_NE(std::get<std::uint16_t>(resultat), occupant.port);
    EXPECT_EQ(t.etat().port, std::get<std::uint16_t>(resultat));
}

TEST(ServeurBoucleLocale, PortPrefereEssayeEnPremier) {
    // The port that worked last time first, then the requested port's order without it.
    EXPECT_EQ(ports_a_essayer(0, 47821),
              (std::vector<std::uint16_t>{47821, 47820, 47822, 47823, 47824, 47825, 47826, 47827,
                                          47828, 47829, 0}));
    EXPECT_EQ(ports_a_essayer(47820, 50000),
              (std::vector<std::uint16_t>{50000, 47820, 47821, 47822, 47823, 47824, 47825, 47826,
                                          47827, 47828, 47829, 0}));
    EXPECT_EQ(ports_a_essayer(65530, 65532),
              (std::vector<std::uint16_t>{65532, 65530, 65531, 65533, 65534, 0}));

    // Through the start command: a free preferred port is bound; a taken one gives the
    // requested port; a value that is not a port is no preference.
    ServeurLance occupant;
    ServeurTest t;
    TableCommandes table;
    enregistrer_commandes_wifi(table, t.serveur);
    const auto demande = port_libre();
    auto prefere = port_libre();
    while (prefere == demande)
        prefere = port_libre();
    const json::value preferences[] = {prefere, occupant.port, "47821", 70000};
    const std::uint16_t attendus[] = {prefere, demande, demande, demande};
    for (std::size_t i = 0; i < std::size(preferences); ++i) {
        const auto resultat = table.executer(
            "demarrer_serveur_wifi",
            json::serialize(json::object{
                {"port", demande}, {"portPrefere", preferences[i]}, {"snapshotJson", "{}"}}));
        ASSERT_TRUE(resultat.reussi) << resultat.texte;
        EXPECT_EQ(json::parse(resultat.texte).at("port"), attendus[i]) << i;
        arreter_serveur(*t.serveur);
        ASSERT_TRUE(attendre_fin_serveur(*t.serveur, 1s));
    }
}

TEST(ServeurBoucleLocale, ArretRapideEtEtatConserve) {
    ServeurLance s;
    const auto jeton = s.jeton();
    echanger(s.port,
             requete_brute("POST", "/api/wifi/mutate",
                           R"({"type":"delete","table":"t","op_uuid":"u","id":"a"})", jeton));

    const auto debut = std::chrono::steady_clock::now();
    arreter_serveur(*s.serveur);
    ASSERT_TRUE(attendre_fin_serveur(*s.serveur, 1s));
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 200ms);
    EXPECT_EQ(connecter(s.port), -1);

    // Started again: same sessions and pending changes, same port free to take.
    ASSERT_EQ(std::get<std::uint16_t>(demarrer_serveur(s.serveur, s.port)), s.port);
    EXPECT_EQ(statut_http(echanger(s.port, requete_brute("GET", "/api/wifi/snapshot", "", jeton))),
              200);
    EXPECT_EQ(s.etat().mutations_en_attente.size(), 1u);
}

TEST(ServeurBoucleLocale, CommandeDemarrerPendantLeFonctionnement) {
    ServeurTest t;
    TableCommandes table;
    enregistrer_commandes_wifi(table, t.serveur);
    const auto port = port_libre();
    const auto premier = table.executer(
        "demarrer_serveur_wifi",
        json::serialize(json::object{{"port", port}, {"snapshotJson", "pas du json"}}));
    ASSERT_TRUE(premier.reussi) << premier.texte;
    const auto statut = json::parse(premier.texte).as_object();
    EXPECT_EQ(statut.at("actif"), true);
    EXPECT_EQ(statut.at("port"), port);
    EXPECT_EQ(statut.at("url_base"),
              json::string("http://" + std::string(statut.at("ip").as_string()) + ":" +
                           std::to_string(port)));
    EXPECT_EQ(statut.at("revision"), 1); // the invalid snapshot was skipped

    // While running: the state file is read again and nothing new is bound.
    t.etat().revision = 1;
    std::filesystem::create_directories(t.fichier_etat().parent_path());
    std::ofstream(t.fichier_etat()) << R"({"sessions":[],"applied_op_uuids":["x"],"revision":30})";
    const auto second =
        table.executer("demarrer_serveur_wifi",
                       json::serialize(json::object{{"port", 0}, {"snapshotJson", "{}"}}));
    EXPECT_EQ(json::parse(second.texte).at("revision"), 30);
    EXPECT_EQ(json::parse(second.texte).at("port"), port);
    EXPECT_EQ(t.etat().applied_op_uuids, json::array{"x"});
}

} // namespace
} // namespace velkor::wifi
