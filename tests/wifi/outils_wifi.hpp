/*
 * Builds test servers and requests for the sharing server's tests, and talks to a running server
 * through raw loopback sockets. ServeurTest points the server's services at state the test owns:
 * an environment that reports the temporary folder as LOCALAPPDATA, a clock read from a shared
 * atomic the test moves forward, and an in-memory map of embedded files seeded with an index page.
 * compte, requete and refus build accounts, already-parsed requests and refusal bodies to hand
 * straight to the route handlers, and statut and corps_json read a ReponseHttp back. For socket
 * tests, echanger chains connecter, envoyer and lire_jusqua_fermeture, half-closing the write side
 * in between.
 */
#pragma once
// Shared fixtures of the sharing server's tests: a server with a clock the test moves,
// a state folder of its own, accounts, and a raw HTTP client for loopback tests.

#include "outils/dossier_temporaire.hpp"
#include "wifi/etat_wifi.hpp"
#include "wifi/messages.hpp"
#include "wifi/reponse_http.hpp"
#include "wifi/requete_http.hpp"
#include "wifi/routes.hpp"
#include "wifi/serveur.hpp"

#include <arpa/inet.h>
#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace velkor::wifi::test {

namespace json = boost::json;

// Starting value of the test clock in milliseconds; avancer adds to it from here.
inline constexpr std::int64_t instant_initial = 1'772'352'000'000; // 2026-03-01T08:00:00.000Z

// A server whose clock, state folder and embedded files belong to the test.
struct ServeurTest {
    // Temporary folder owned by the fixture: the environment hands it out as the LOCALAPPDATA
    // root, and the development folder is placed under it.
    velkor::test::DossierTemporaire dossier;
    // Shared ownership lets the clock lambda installed in the services keep the atomic alive for
    // as long as the server holds that lambda, and lets it read the value the test moves.
    std::shared_ptr<std::atomic<std::int64_t>> horloge =
        std::make_shared<std::atomic<std::int64_t>>(instant_initial);
    // std::less<> makes the map transparent, so find takes the string_view path without building a
    // std::string; the lambda shares this map, so entries tests add or erase later are seen at
    // once.
    std::shared_ptr<std::map<std::string, std::string, std::less<>>> fichiers =
        std::make_shared<std::map<std::string, std::string, std::less<>>>();
    std::shared_ptr<ServeurWifi> serveur = std::make_shared<ServeurWifi>();

    // With avec_dossier_etat false the environment lookup returns nullopt for every name, so the
    // server gets no LOCALAPPDATA root.
    explicit ServeurTest(bool avec_dossier_etat = true) {
        auto& s = serveur->services;
        const auto racine = dossier.chemin().string();
        s.environnement = {
            [racine, avec_dossier_etat](std::string_view nom) -> std::optional<std::string> {
                if (avec_dossier_etat && nom == "LOCALAPPDATA") return racine;
                return std::nullopt;
            }};
        // Each read loads the shared atomic, so an avancer call is seen by the next clock read.
        s.horloge = [h = horloge] { return h->load(); };
        s.lire_embarque = [f = fichiers](std::string_view chemin) -> std::optional<std::string> {
            const auto it = f->find(chemin);
            if (it == f->end()) return std::nullopt;
            return it->second;
        };
        // The development folder is only named here, not created; tests that need it create it
        // themselves.
        s.dossier_developpement = dossier.chemin() / "dist";
        (*fichiers)["/index.html"] = "<html><head><title>t</title></head><body></body></html>";
    }
    // The destructor body runs before the members are destroyed, so the server is stopped and
    // waited for (up to ten seconds) while its temporary folder still exists.
    ~ServeurTest() {
        arreter_serveur(*serveur);
        attendre_fin_serveur(*serveur, std::chrono::seconds(10));
    }

    // Adds ms to the test clock; a negative value moves it back.
    void avancer(std::int64_t ms) { *horloge += ms; }
    EtatWifi& etat() { return serveur->etat; }
    std::filesystem::path fichier_etat() const {
        // Only computes where the state file is expected under the LOCALAPPDATA root; nothing is
        // created here.
        return dossier.chemin() / "VELKOR" / "com.velkor.app" / "wifi_state.json";
    }
};

// The account has a fixed salt, the given text as PIN hash, an empty password hash by default, is
// active and not on first access; nom_complet comes from id, so id "7" gives "Nom 7".
inline json::object compte(std::string id, std::string identifiant, std::string role,
                           std::string pin = "aa11", std::string mdp = "") {
    return json::object{{"id", id},
                        {"identifiant", identifiant},
                        {"nom_complet", "Nom " + id},
                        {"role", role},
                        {"actif", true},
                        {"sel_hex", "5e1"},
                        {"pin_hash_hex", pin},
                        {"mot_de_passe_hash_hex", mdp},
                        {"premier_acces", false}};
}

// Builds a request without going through the reader; longueur is taken from the body before the
// body is moved out, since the moved-from string would no longer give its size.
inline RequeteHttp requete(std::string methode, std::string chemin, std::string corps = {},
                           std::string jeton = {}, std::string requete_brute = {}) {
    RequeteHttp r;
    r.methode = std::move(methode);
    r.chemin = std::move(chemin);
    r.requete = std::move(requete_brute);
    r.jeton = std::move(jeton);
    r.longueur = corps.size();
    r.corps = std::move(corps);
    return r;
}

// The body of a refusal: {"ok": false, "erreur": message}.
inline json::value refus(std::string_view message) {
    return json::object{{"ok", false}, {"erreur", message}};
}
inline std::string corps_refus(std::string_view message) {
    return json::serialize(refus(message));
}

// Reads the three characters after "HTTP/1.1 "; unlike statut_http it throws (from substr or
// std::stoi) when they are missing or not a number.
inline int statut(const ReponseHttp& r) {
    return std::stoi(r.entete.substr(9, 3));
}
// Rejoins the three places a ReponseHttp keeps its body, main part, optional shared part and tail,
// in that order; json::parse throws on invalid JSON.
inline json::value corps_json(const ReponseHttp& r) {
    return json::parse(r.corps + (r.partage ? *r.partage : std::string()) + r.suite);
}

// --- Raw loopback client ------------------------------------------------------------------

// A connection to the server, from `source` when given (any 127.x.y.z address reaches the
// loopback interface, so tests can play several devices).
inline int connecter(std::uint16_t port, const char* source = nullptr) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (source != nullptr) {
        sockaddr_in locale{};
        locale.sin_family = AF_INET;
        ::inet_pton(AF_INET, source, &locale.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&locale), sizeof locale) != 0) {
            ::close(fd);
            return -1;
        }
    }
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(port);
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// send may take fewer bytes than asked, so the loop drops what was sent and retries; MSG_NOSIGNAL
// turns a closed peer into an error return instead of a SIGPIPE signal.
inline bool envoyer(int fd, std::string_view octets) {
    while (!octets.empty()) {
        const auto n = ::send(fd, octets.data(), octets.size(), MSG_NOSIGNAL);
        if (n <= 0) return false;
        octets.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Everything the server sends until it closes, waiting at most `limite`.
inline std::string
lire_jusqua_fermeture(int fd, std::chrono::milliseconds limite = std::chrono::seconds(10)) {
    std::string recu;
    // The deadline is absolute, so each poll waits only for the time left and the whole read stays
    // within limite however many reads it takes.
    const auto fin = std::chrono::steady_clock::now() + limite;
    char tampon[65536];
    while (true) {
        const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(
            fin - std::chrono::steady_clock::now());
        if (reste.count() <= 0) break;
        pollfd attente{fd, POLLIN, 0};
        // Stops on timeout or poll error; recv returning 0 below means the server closed.
        if (::poll(&attente, 1, static_cast<int>(reste.count())) <= 0) break;
        const auto n = ::recv(fd, tampon, sizeof tampon, 0);
        if (n <= 0) break;
        recu.append(tampon, static_cast<std::size_t>(n));
    }
    return recu;
}

// Sends the raw bytes, ends the stream and returns the whole answer ("" when the server
// closed without one).
inline std::string echanger(std::uint16_t port, std::string_view octets,
                            const char* source = nullptr) {
    // A failed connection gives a marker text rather than "", so a test cannot mistake it for a
    // server that closed without answering.
    const int fd = connecter(port, source);
    if (fd < 0) return "<connexion impossible>";
    envoyer(fd, octets);
    ::shutdown(fd, SHUT_WR);
    // Reading starts only after the write side is shut, so the server sees the end of the stream
    // right after the request bytes.
    auto recu = lire_jusqua_fermeture(fd);
    ::close(fd);
    return recu;
}

inline std::string requete_brute(std::string_view methode, std::string_view cible,
                                 std::string_view corps = {}, std::string_view jeton = {}) {
    // A POST always gets Content-Length, even 0 with no body, while other methods get one only
    // with a body; requete_brute("POST", "/x") ends with "Content-Length: 0\r\n\r\n".
    std::string r = std::string(methode) + " " + std::string(cible) + " HTTP/1.1\r\nHost: test\r\n";
    if (!jeton.empty()) r += "Authorization: Bearer " + std::string(jeton) + "\r\n";
    if (!corps.empty() || methode == "POST")
        r += "Content-Length: " + std::to_string(corps.size()) + "\r\n";
    r += "\r\n";
    r += corps;
    return r;
}

// Tests compare whole responses byte for byte, so header order and spelling here must match what
// the server writes.
inline std::string entete_attendu(std::string_view ligne_statut, std::string_view type,
                                  std::size_t longueur) {
    return std::string(ligne_statut) + "\r\nContent-Type: " + std::string(type) +
           "\r\nContent-Length: " + std::to_string(longueur) +
           "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
}

// The header of a page (HTML), which also carries the security policy.
inline std::string entete_page_attendu(std::string_view ligne_statut, std::size_t longueur) {
    auto entete = entete_attendu(ligne_statut, type_html, longueur);
    // Inserting at size() - 2 puts the policy line before the final CRLF, that is, after
    // Connection: close.
    entete.insert(entete.size() - 2,
                  "Content-Security-Policy: " + std::string(politique_securite_partage) + "\r\n");
    return entete;
}

inline std::string corps_de(const std::string& reponse) {
    // Everything after the first blank line; an answer without one gives an empty string.
    const auto fin = reponse.find("\r\n\r\n");
    return fin == std::string::npos ? std::string() : reponse.substr(fin + 4);
}

// The status code of a raw answer, 0 when there is no status line.
inline int statut_http(const std::string& reponse) {
    // The size check comes before indexing; "HTTP/1.1 404 Not Found" gives 404, while "HTTP/1.1
    // 4x4" gives 0.
    if (!reponse.starts_with("HTTP/1.1 ") || reponse.size() < 12) return 0;
    int code = 0;
    for (std::size_t i = 9; i < 12; ++i) {
        if (reponse[i] < '0' || reponse[i] > '9') return 0;
        code = code * 10 + (reponse[i] - '0');
    }
    return code;
}

// A free port chosen by the system, released at once.
inline std::uint16_t port_libre() {
    // sin_port is left at zero, so bind asks the system for a free port, which getsockname then
    // reports.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_ANY);
    ::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse);
    socklen_t taille = sizeof adresse;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&adresse), &taille);
    ::close(fd);
    return ntohs(adresse.sin_port);
}

} // namespace velkor::wifi::test
