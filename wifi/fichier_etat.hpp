#pragma once
// The state file "wifi_state.json": what survives a restart of the server — sessions
// (their tokens only as SHA-256 digests), the applied operation identifiers, the
// revision, and what the main device has not pulled yet: accepted changes, and the account
// and invitation lists the server changed (they hold the hashes the server keeps anyway).

#include "commun/environnement.hpp"
#include "wifi/etat_wifi.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::wifi {

inline constexpr std::string_view nom_fichier_etat = "wifi_state.json";

// <local data folder>/VELKOR/<package identifier, made safe>/wifi_state.json; nullopt
// when there is no local data folder (then the state lives in memory only).
std::optional<std::filesystem::path> chemin_fichier_etat(const Environnement& env,
                                                         std::string_view identifiant_paquet);

// The file's content: {"sessions", "applied_op_uuids", "revision", "mutations_en_attente"},
// then "comptes_maj" and "invitations_maj" only while their lists wait to be pulled.
std::string texte_etat_wifi(const EtatWifi& etat);

// Writes the state file so that a crash at any point leaves either the old or the new
// file whole: a temporary file in the same folder (owner-only), flushed to disk, then
// renamed over the old one. Returns the failure's text, or nullopt on success.
std::optional<std::string> sauver_etat_wifi(const EtatWifi& etat, const Environnement& env);

// Reads the state file back into `etat`; a file that is missing or damaged changes
// nothing, and each key is taken only when it has the expected type.
void charger_etat_wifi(EtatWifi& etat, const Environnement& env, std::int64_t maintenant_ms);
// The same from the file's content.
void reprendre_etat_wifi(EtatWifi& etat, std::string_view contenu, std::int64_t maintenant_ms);

} // namespace velkor::wifi
