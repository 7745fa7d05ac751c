#pragma once
// Collaborator sign-in and sessions: the public information route, the salt, the
// invitation (join) route, sign-in with first-access credential replacement, logout, the
// session check of the data routes, revocation, and sign-in throttling.
//
// A stored session's "token" is the SHA-256 (lower-case hex) of the bearer token the
// client holds; the bearer token itself is never kept. The stored value doubles as the
// session's handle in the status and pull results.

#include "commun/environnement.hpp"
#include "wifi/etat_wifi.hpp"
#include "wifi/reponse_http.hpp"
#include "wifi/requete_http.hpp"

#include <boost/json/object.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velkor::wifi {

// What a route knows besides the request and the state.
struct ContexteRequete {
    std::int64_t maintenant_ms = 0;
    const Environnement* environnement = nullptr; // locates the state file
    std::string adresse_client;                   // dotted IPv4 of the peer
};

inline constexpr std::int64_t duree_session_ms = 86'400'000; // 24 hours
inline constexpr std::int64_t inactivite_max_ms = 300'000;   // 5 minutes
inline constexpr std::size_t longueur_max_appareil = 80;     // characters of device_label
inline constexpr std::string_view appareil_par_defaut = "Appareil collaborateur";
inline constexpr std::string_view role_par_defaut = "operateur";

// Throttling (wifi/limitation.hpp). Sign-in failures count for the account from that
// address (the short delay), for the account from every address (a higher threshold, to
// which one address adds at most its first streak, so a single device cannot lock a
// colleague out) and for the address (which bounds what one device may try across
// identifiers). Invitation codes count for the address, on a counter of their own. A
// success clears only what it proves: a sign-in, that account's counts; a join, nothing.
inline constexpr int echecs_avant_blocage = 5;          // one account from one address
inline constexpr int echecs_avant_blocage_compte = 20;  // one account from every address
inline constexpr int echecs_avant_blocage_adresse = 10; // any account from one address
inline constexpr int echecs_avant_blocage_invitation = 5;
// Longer identifiers are refused before anything is remembered about them.
inline constexpr std::size_t longueur_max_identifiant = 128; // bytes

ReponseHttp route_info(const EtatWifi& etat);
ReponseHttp route_salt(const EtatWifi& etat, const RequeteHttp& requete);
ReponseHttp route_rejoindre(EtatWifi& etat, const RequeteHttp& requete,
                            const ContexteRequete& contexte);
ReponseHttp route_login(EtatWifi& etat, const RequeteHttp& requete,
                        const ContexteRequete& contexte);
ReponseHttp route_logout(EtatWifi& etat, const RequeteHttp& requete,
                         const ContexteRequete& contexte);

struct RefusSession {
    int statut;
    std::string_view message;
};

// The account behind a bearer token (pointing into `etat.comptes`), or the refusal. May
// mark the session revoked (expired, idle, account inactive) and refreshes its activity
// time on success.
std::variant<const boost::json::object*, RefusSession>
verifier_session(EtatWifi& etat, std::string_view jeton, std::int64_t maintenant_ms);

bool session_valide(const boost::json::object& session, std::int64_t maintenant_ms);
boost::json::array sessions_valides(const EtatWifi& etat, std::int64_t maintenant_ms);

// Revokes every session whose stored value is `jeton_ou_poignee` or its digest, then
// writes the state file.
void revoquer_session(EtatWifi& etat, std::string_view jeton_ou_poignee, const Environnement& env);

// 64 lower-case hex characters from the system's cryptographic generator; nullopt when
// the generator fails.
std::optional<std::string> nouveau_jeton();
std::string empreinte_jeton(std::string_view jeton); // SHA-256, lower-case hex
// Equal lengths and equal bytes, every byte examined once the lengths match.
bool egal_temps_constant(std::string_view a, std::string_view b);

// The account without its salt and hashes.
boost::json::object compte_public(const boost::json::object& compte);

} // namespace velkor::wifi
