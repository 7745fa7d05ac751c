/*
 * Checks and revokes collaborator sessions, which are kept as JSON objects in etat.sessions.
 * sessions_designees matches a presented value against each stored "token". verifier_session is
 * the gate: it reads the first matching session and refuses with 401 and a message. When the
 * expiry, idle or account check fails, it also marks the session revoked with a reason; on success
 * it refreshes the activity time. Every change stays in `etat`; only revoquer_session writes the
 * state file.
 */
#include "wifi/sessions.hpp"

#include "wifi/fichier_etat.hpp"
#include "wifi/jetons.hpp"
#include "wifi/json_outils.hpp"
#include "wifi/messages.hpp"

#include <algorithm>
#include <vector>

namespace velkor::wifi {

namespace json = boost::json;

namespace {
// Why a session was revoked by a check, so that the next call with its token is told the
// same thing rather than that the owner revoked it.
constexpr std::string_view cle_motif = "revoquee_motif";
constexpr std::string_view motif_duree = "duree";
constexpr std::string_view motif_inactivite = "inactivite";
constexpr std::string_view motif_compte = "compte";

// The stored sessions `valeur` designates, in list order, compared in constant time.
std::vector<json::object*> sessions_designees(EtatWifi& etat, std::string_view valeur,
                                              Designation designation) {
    // The pointers point into etat.sessions, so they stay usable only while that array is not
    // resized.
    std::vector<json::object*> trouvees;
    // An empty value designates no session; sessions whose stored token is empty are skipped below
    // as well.
    if (valeur.empty()) return trouvees;
    const auto empreinte = empreinte_jeton(valeur);
    for (auto& s : etat.sessions) {
        if (!s.is_object()) continue;
        const auto stocke = texte(s.get_object(), "token");
        if (stocke.empty()) continue;
        // The digest match serves bearer tokens. The raw comparison lets the handle shown in the
        // status designate its session, since that handle is the stored digest itself.
        if (egal_temps_constant(stocke, empreinte) ||
            (designation == Designation::jeton_ou_poignee && egal_temps_constant(stocke, valeur)))
            trouvees.push_back(&s.get_object());
    }
    return trouvees;
}

const json::object* compte_par_id(const EtatWifi& etat, std::string_view id) {
    for (const auto& compte : etat.comptes)
        if (compte.is_object() && texte(compte.get_object(), "id") == id)
            return &compte.get_object();
    return nullptr;
}
} // namespace

bool session_valide(const json::object& session, std::int64_t maintenant_ms) {
    if (est_vrai(session, "revoquee")) return false;
    // A missing or unreadable expiry counts as 0, so the session is invalid at any positive time.
    if (maintenant_ms > entier(session.if_contains("expire_le_ms")).value_or(0)) return false;
    const auto activite = entier(session.if_contains("derniere_activite_ms"));
    // Missing activity makes the session invalid. An activity time in the future is clamped to
    // now, giving an idle time of 0. With activity at 1'000, now = 301'000 is still valid (idle
    // exactly 300'000), and 301'001 is not.
    return activite && maintenant_ms - std::min(*activite, maintenant_ms) <= inactivite_max_ms;
}

json::array sessions_valides(const EtatWifi& etat, std::int64_t maintenant_ms) {
    json::array valides;
    for (const auto& session : etat.sessions)
        if (session.is_object() && session_valide(session.get_object(), maintenant_ms))
            valides.push_back(session);
    return valides;
}

std::variant<const json::object*, RefusSession>
verifier_session(EtatWifi& etat, std::string_view jeton, std::int64_t maintenant_ms) {
    if (jeton.empty()) return RefusSession{401, messages::jeton_manquant};
    // Only the first session in list order is checked when several stored tokens match.
    const auto designees = sessions_designees(etat, jeton, Designation::jeton);
    if (designees.empty()) return RefusSession{401, messages::session_inconnue};
    auto& session = *designees.front();
    // An already revoked session reports its stored reason, so a client whose session expired
    // earlier keeps being told it expired.
    if (est_vrai(session, "revoquee")) {
        const auto motif = texte(session, cle_motif);
        if (motif == motif_duree) return RefusSession{401, messages::session_duree_atteinte};
        if (motif == motif_inactivite) return RefusSession{401, messages::session_inactive};
        if (motif == motif_compte) return RefusSession{401, messages::compte_revoque};
        return RefusSession{401, messages::session_revoquee};
    }
    // Marks the session revoked in `etat` with its reason; nothing is written to disk here.
    auto revoquer = [&](std::string_view motif, std::string_view message) {
        session["revoquee"] = true;
        session[cle_motif] = motif;
        return RefusSession{401, message};
    };
    // Checks run expiry, then idle time, then account, so a session that is both expired and idle
    // is reported as expired.
    if (maintenant_ms > entier(session.if_contains("expire_le_ms")).value_or(0))
        return revoquer(motif_duree, messages::session_duree_atteinte);
    const auto activite = entier(session.if_contains("derniere_activite_ms"));
    if (!activite || maintenant_ms - std::min(*activite, maintenant_ms) > inactivite_max_ms)
        return revoquer(motif_inactivite, messages::session_inactive);
    const auto* compte = compte_par_id(etat, texte(session, "compte_id"));
    // A session whose account id no longer exists is refused without being marked revoked.
    if (compte == nullptr) return RefusSession{401, messages::compte_session_introuvable};
    if (!est_vrai(*compte, "actif")) return revoquer(motif_compte, messages::compte_revoque);
    // Only a check that passes every step extends the idle window.
    session["derniere_activite_ms"] = maintenant_ms;
    return compte;
}

// Sets only the flag and no reason, so verifier_session later answers session_revoquee for these
// sessions.
void revoquer_sessions(EtatWifi& etat, std::string_view valeur, Designation designation) {
    for (auto* session : sessions_designees(etat, valeur, designation))
        (*session)["revoquee"] = true;
}

// The result of writing the state file is discarded.
void revoquer_session(EtatWifi& etat, std::string_view jeton_ou_poignee, const Environnement& env) {
    revoquer_sessions(etat, jeton_ou_poignee, Designation::jeton_ou_poignee);
    (void)sauver_etat_wifi(etat, env);
}

json::object compte_public(const json::object& compte) {
    json::object copie = compte;
    // Erasing a key the account lacks does nothing, so accounts without some of these fields are
    // copied as they are.
    copie.erase("sel_hex");
    copie.erase("pin_hash_hex");
    copie.erase("mot_de_passe_hash_hex");
    return copie;
}

} // namespace velkor::wifi
