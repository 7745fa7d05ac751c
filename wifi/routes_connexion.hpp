#pragma once
// The routes a collaborator uses before and around a session: the public information,
// the salt, joining a team with an invitation code, sign-in (with first-access credential
// replacement) and logout. Sign-in and joining are throttled (wifi/limitation.hpp).

#include "wifi/etat_wifi.hpp"
#include "wifi/reponse_http.hpp"
#include "wifi/requete_http.hpp"
#include "wifi/route_api.hpp"

#include <cstddef>
#include <string_view>

namespace velkor::wifi {

inline constexpr std::size_t longueur_max_appareil = 80; // characters of device_label
inline constexpr std::string_view appareil_par_defaut = "Appareil collaborateur";
inline constexpr std::string_view role_par_defaut = "operateur";

// Sign-in failures count for the account from that address (the short delay), for the
// account from every address (a higher threshold, to which one address adds at most its
// first streak, so a single device cannot lock a colleague out) and for the address
// (which bounds what one device may try across identifiers). Invitation codes count for
// the address, on a counter of their own. A success clears only what it proves: a
// sign-in, that account's counts; a join, nothing.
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
// A sign-in keeps its new session in the state file.
ReponseRoute route_login(EtatWifi& etat, const RequeteHttp& requete,
                         const ContexteRequete& contexte);
// Revokes the presented token's session; the state file is written whether or not there
// was one.
ReponseRoute route_logout(EtatWifi& etat, const RequeteHttp& requete);

} // namespace velkor::wifi
