#pragma once
// The exchange of data between the main device and collaborators: the snapshot the main
// device publishes, the changes collaborators send one by one, and the queue the main
// device pulls back.

#include "commun/environnement.hpp"
#include "wifi/etat_wifi.hpp"
#include "wifi/reponse_http.hpp"
#include "wifi/requete_http.hpp"
#include "wifi/route_api.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace velkor::wifi {

inline constexpr std::size_t operations_retenues = 1000; // applied_op_uuids after an upsert

// "2026-03-01T08:05:09.042Z" for the given milliseconds since 1970-01-01 UTC.
std::string maintenant_iso(std::int64_t maintenant_ms);

// The published snapshot read from its text, or "Snapshot JSON invalide : " and where
// and why it cannot be taken.
std::variant<boost::json::value, std::string> lire_snapshot(std::string_view texte);

// Takes a published snapshot (any JSON value; keys missing or of another type change
// nothing), keeping the server's accepted but unpulled changes visible. Raises the
// revision whatever it contained.
void appliquer_snapshot(EtatWifi& etat, boost::json::value snapshot);

// Replays queued changes, oldest first, onto `tables`.
void rejouer_mutations(boost::json::object& tables, const boost::json::array& mutations);

// The full answer carries an ETag; a request whose If-None-Match names it is answered
// 304 without a body, after the same session check (and activity refresh).
ReponseHttp route_snapshot(EtatWifi& etat, const RequeteHttp& requete,
                           const ContexteRequete& contexte);
// An accepted change is kept in the state file.
ReponseRoute route_mutate(EtatWifi& etat, const RequeteHttp& requete,
                          const ContexteRequete& contexte);

// {"actif", "ip", "port", "url_base", "sessions", "revision"}
boost::json::object etat_json(const EtatWifi& etat, bool actif, std::int64_t maintenant_ms);

// The pull batch, as JSON text, or why it could not be made.
struct LotMutations {
    std::string json;   // {"mutations", "comptes_maj", "invitations_maj", "sessions", "revision"}
    std::string erreur; // set when nothing was taken
};

// Takes the whole queue and the changed account and invitation lists — only once the
// batch is known to serialise to valid JSON; otherwise nothing is taken. When changes were
// taken, the state file is rewritten so that they are not delivered again after a restart.
LotMutations tirer_mutations(EtatWifi& etat, std::int64_t maintenant_ms, const Environnement& env);

} // namespace velkor::wifi
