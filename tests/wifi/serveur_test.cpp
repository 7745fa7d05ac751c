#include "commun/commandes.hpp"
#include "outils_wifi.hpp"
#include "wifi/commandes_wifi.hpp"
#include "wifi/messages.hpp"
#include "wifi/sessions.hpp"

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
        {"snapshot", requete_brute("GET", "/api/wifi/snapshot", "", jeton),
         reponse_json(
             "HTTP/1.1 200 OK",
             R"({"ok":true,"revision":1,"structure":{},"compte":{"id":"c1","identifiant":"alice","nom_complet":"Nom c1","role":"gestionnaire","actif":true,"premier_acces":false},"tables":{"t":[]},"tombstones":[]})")},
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
