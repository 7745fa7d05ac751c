#pragma once
// Collaborator sessions: the check every data route makes, the valid sessions the status
// and the pull show, and revocation.
//
// A stored session's "token" is the SHA-256 (lower-case hex) of the bearer token the
// client holds; the bearer token itself is never kept. The stored value doubles as the
// session's handle in the status and pull results.

#include "commun/environnement.hpp"
#include "wifi/etat_wifi.hpp"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <string_view>
#include <variant>

namespace velkor::wifi {

inline constexpr std::int64_t duree_session_ms = 86'400'000; // 24 hours
inline constexpr std::int64_t inactivite_max_ms = 300'000;   // 5 minutes

struct RefusSession {
    int statut;
    std::string_view message; // one of wifi/messages.hpp
};

// The account behind a bearer token (pointing into `etat.comptes`), or the refusal. May
// mark the session revoked (expired, idle, account inactive) and refreshes its activity
// time on success.
std::variant<const boost::json::object*, RefusSession>
verifier_session(EtatWifi& etat, std::string_view jeton, std::int64_t maintenant_ms);

bool session_valide(const boost::json::object& session, std::int64_t maintenant_ms);
boost::json::array sessions_valides(const EtatWifi& etat, std::int64_t maintenant_ms);

// What a presented value may stand for.
enum class Designation {
    jeton,            // a bearer token: the sessions whose stored digest is its digest
    jeton_ou_poignee, // also a stored value itself (the handle shown in the status)
};

// Revokes every session `valeur` designates; none for an empty value.
void revoquer_sessions(EtatWifi& etat, std::string_view valeur, Designation designation);

// The owner's revocation, by the raw token or the handle, then the state file is written.
void revoquer_session(EtatWifi& etat, std::string_view jeton_ou_poignee, const Environnement& env);

// The account without its salt and hashes.
boost::json::object compte_public(const boost::json::object& compte);

} // namespace velkor::wifi
