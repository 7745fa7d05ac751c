/*
 * Implements the sign-in API: public server information, salt lookup, reserving an invitation
 * code, signing in with session creation, and signing out. Identifiers are compared after
 * minuscules_unicode is applied to both sides. Repeated failures are counted in the state under
 * string keys (address and identifier pair, account, address, invitation by address). Each
 * throttled route first refuses with 429 while any of its keys is blocked, then records a failure
 * through a local echec lambda on each refusal. Routes change EtatWifi in place and set its change
 * flags, and only login and logout return ReponseRoute::a_sauver.
 */
#include "wifi/routes_connexion.hpp"

#include "wifi/jetons.hpp"
#include "wifi/json_outils.hpp"
#include "wifi/limitation.hpp"
#include "wifi/messages.hpp"
#include "wifi/sessions.hpp"
#include "wifi/texte.hpp"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace velkor::wifi {

namespace json = boost::json;

namespace {
// Used by route_info when the structure has no text nomOrganisme.
constexpr std::string_view nom_structure_par_defaut = "Mon Entreprise";

std::string identifiant_compare(std::string_view identifiant) {
    return minuscules_unicode(identifiant);
}

// Throttling keys. The address comes first in a pair: it holds no "|", so no identifier
// can make two pairs share a key.
std::string cle_paire(std::string_view identifiant, std::string_view adresse) {
    return "paire:" + std::string(adresse) + "|" + std::string(identifiant);
}
std::string cle_compte(std::string_view identifiant) {
    return "compte:" + std::string(identifiant);
}
std::string cle_adresse(std::string_view adresse) {
    return "adresse:" + std::string(adresse);
}
std::string cle_invitation(std::string_view adresse) {
    return "rejoindre:" + std::string(adresse);
}

// The longest wait among the keys, or nullopt when none is blocked.
std::optional<ReponseHttp> refus_si_bloque(const EtatWifi& etat,
                                           std::initializer_list<std::string_view> cles,
                                           std::int64_t maintenant_ms) {
    // Waits of 3000 and 10000 ms give a 429 naming 10000. When no key is blocked the caller goes
    // on.
    std::optional<std::int64_t> attente;
    for (const auto cle : cles)
        if (const auto reste = attente_restante(etat, cle, maintenant_ms))
            attente = std::max(attente.value_or(0), *reste);
    if (!attente) return std::nullopt;
    return refuser(429, messages::trop_de_tentatives(*attente));
}

// The first account whose lower-cased identifier is `identifiant` (in list order, so of
// two identifiers differing only in case the first one always wins).
template <typename Etat>
auto* premier_compte_par_identifiant(Etat& etat, std::string_view identifiant) {
    // Works for a const and a non-const state. The typed null at the end gives every return the
    // same type, which the deduced auto* needs; entries that are not objects are skipped.
    for (auto& compte : etat.comptes) {
        if (!compte.is_object()) continue;
        if (identifiant_compare(texte(compte.get_object(), "identifiant")) == identifiant)
            return &compte.get_object();
    }
    return static_cast<decltype(&etat.comptes[0].get_object())>(nullptr);
}

// The invitations whose code is `code`, in list order.
std::vector<json::object*> invitations_du_code(EtatWifi& etat, std::string_view code) {
    // Entries whose code is missing or not text never match. The pointers stay valid only while
    // etat.invitations is not resized.
    std::vector<json::object*> trouvees;
    for (auto& i : etat.invitations)
        if (i.is_object() && est_texte(i.get_object(), "code") &&
            texte(i.get_object(), "code") == code)
            trouvees.push_back(&i.get_object());
    return trouvees;
}

// A password counts as set once its stored hash is non-empty.
bool a_mot_de_passe(const json::object& compte) {
    return !texte(compte, "mot_de_passe_hash_hex").empty();
}

// role_par_defaut applies when the role is missing or is not text.
std::string_view role_du_compte(const json::object& compte) {
    return est_texte(compte, "role") ? texte(compte, "role") : role_par_defaut;
}
} // namespace

// Unauthenticated and unthrottled; revision lets a client tell whether the shared state has
// changed.
ReponseHttp route_info(const EtatWifi& etat) {
    const auto nom = est_texte(etat.structure, "nomOrganisme")
                         ? texte(etat.structure, "nomOrganisme")
                         : nom_structure_par_defaut;
    return repondre_json(200, json::object{{"mode_principal", true},
                                           {"app_nom", etat.app_nom},
                                           {"app_version", etat.app_version},
                                           {"structure_nom", nom},
                                           {"revision", etat.revision}});
}

// The query value is trimmed and lowered like stored identifiers. A missing parameter is looked up
// as an empty identifier, and an unknown one gets 404.
ReponseHttp route_salt(const EtatWifi& etat, const RequeteHttp& requete) {
    const auto identifiant =
        identifiant_compare(rogner(valeur_requete(requete.requete, "identifiant")));
    const auto* compte = premier_compte_par_identifiant(etat, identifiant);
    if (compte == nullptr) return refuser(404, messages::identifiant_collaborateur_introuvable);
    if (!est_vrai(*compte, "actif")) return refuser(403, messages::compte_revoque);
    return repondre_json(200, json::object{{"ok", true},
                                           {"sel_hex", texte(*compte, "sel_hex")},
                                           {"a_mot_de_passe", a_mot_de_passe(*compte)},
                                           {"premier_acces", est_vrai(*compte, "premier_acces")}});
}

ReponseHttp route_rejoindre(EtatWifi& etat, const RequeteHttp& requete,
                            const ContexteRequete& contexte) {
    // Codes have a counter of their own, which no success clears: reserving a code proves
    // nothing about the codes tried before it.
    const auto cle = cle_invitation(contexte.adresse_client);
    // Checked before the body is read, so a blocked address learns nothing about its code.
    if (auto refus = refus_si_bloque(etat, {cle}, contexte.maintenant_ms)) return std::move(*refus);
    auto echec = [&](int statut, std::string_view message) {
        noter_echec(etat, cle, echecs_avant_blocage_invitation, contexte.maintenant_ms);
        return refuser(statut, message);
    };

    const auto corps = lire_objet(requete.corps);
    // Only the first invitation with the trimmed code is examined.
    const auto invitations = invitations_du_code(etat, rogner(texte(corps, "code")));
    if (invitations.empty()) return echec(404, messages::code_invitation_introuvable);
    auto& invitation = *invitations.front();
    const auto statut = texte(invitation, "statut");
    // Any other status, "reservee" included, passes on to the expiry check.
    if (statut == "consommee") return echec(400, messages::invitation_utilisee);
    if (statut == "annulee") return echec(400, messages::invitation_annulee);
    // A missing or zero expiry never expires. The value is capped at INT64_MAX before the signed
    // cast, so 2^63 + 5 becomes INT64_MAX and is never below the clock. Expiry is strict: an
    // invitation is still good in its last millisecond.
    const auto expire = entier_non_negatif(invitation.if_contains("expire_le_ms")).value_or(0);
    if (expire != 0 && static_cast<std::int64_t>(std::min<std::uint64_t>(expire, INT64_MAX)) <
                           contexte.maintenant_ms) {
        // Setting the status to expired is kept as a change and still counts as a failure.
        invitation["statut"] = "expiree";
        etat.invitations_modifiees = true;
        return echec(400, messages::invitation_expiree);
    }

    const auto collaborateur = texte(invitation, "collaborateur_id");
    const auto identifiant = identifiant_compare(texte(invitation, "identifiant"));
    const json::object* compte = nullptr;
    // The first account in list order that matches either the invitation's account id or its
    // lowered identifier wins.
    for (const auto& c : etat.comptes) {
        if (!c.is_object()) continue;
        const auto& o = c.get_object();
        if (texte(o, "id") == collaborateur ||
            identifiant_compare(texte(o, "identifiant")) == identifiant) {
            compte = &o;
            break;
        }
    }
    if (compte == nullptr) return echec(404, messages::compte_invitation_introuvable);
    if (!est_vrai(*compte, "actif")) return echec(403, messages::compte_invitation_revoque);

    // Reserving creates no session: it returns the account and salt, and the sign-in call that
    // later names this code consumes it.
    invitation["statut"] = "reservee";
    etat.invitations_modifiees = true;
    return repondre_json(200, json::object{{"ok", true},
                                           {"identifiant", texte(*compte, "identifiant")},
                                           {"nom_complet", texte(*compte, "nom_complet")},
                                           {"role", role_du_compte(*compte)},
                                           {"premier_acces", est_vrai(*compte, "premier_acces")},
                                           {"a_mot_de_passe", a_mot_de_passe(*compte)},
                                           {"sel_hex", texte(*compte, "sel_hex")}});
}

ReponseRoute route_login(EtatWifi& etat, const RequeteHttp& requete,
                         const ContexteRequete& contexte) {
    const auto corps = lire_objet(requete.corps);
    const auto m = contexte.maintenant_ms;
    const auto cle_ip = cle_adresse(contexte.adresse_client);
    const auto saisi = rogner(texte(corps, "identifiant"));
    // No account has such an identifier; it is not kept, even as a throttling key.
    if (saisi.size() > longueur_max_identifiant) {
        if (auto refus = refus_si_bloque(etat, {cle_ip}, m)) return std::move(*refus);
        noter_echec(etat, cle_ip, echecs_avant_blocage_adresse, m);
        return refuser(400, messages::identifiant_trop_long);
    }
    const auto identifiant = identifiant_compare(saisi);
    const auto cle_p = cle_paire(identifiant, contexte.adresse_client);
    const auto cle_c = cle_compte(identifiant);
    // All three keys are checked together, and the longest wait is reported.
    if (auto refus = refus_si_bloque(etat, {cle_p, cle_c, cle_ip}, m)) return std::move(*refus);
    auto echec = [&](int statut, std::string_view message) {
        // The account counter rises only while this pair's count stays at or below
        // echecs_avant_blocage. One address guessing at one account therefore adds at most that
        // many failures to the account, while the address counter always rises.
        if (noter_echec(etat, cle_p, echecs_avant_blocage, m) <= echecs_avant_blocage)
            noter_echec(etat, cle_c, echecs_avant_blocage_compte, m);
        noter_echec(etat, cle_ip, echecs_avant_blocage_adresse, m);
        return refuser(statut, message);
    };

    const auto code_invite = rogner(texte(corps, "code_invite"));
    // A label that is not text gets the default, and a text label is cut to longueur_max_appareil
    // characters.
    const auto* label = corps.if_contains("device_label");
    const std::string appareil =
        (label && label->is_string())
            ? premiers_caracteres(texte(corps, "device_label"), longueur_max_appareil)
            : std::string(appareil_par_defaut);

    auto* compte = premier_compte_par_identifiant(etat, identifiant);
    // An unknown identifier and a revoked account are both charged as failures.
    if (compte == nullptr) return echec(401, messages::identifiant_introuvable);
    if (!est_vrai(*compte, "actif")) return echec(403, messages::compte_collaborateur_revoque);

    const auto pin = texte(corps, "pin_hash_hex");
    // An empty PIN hash is refused before any comparison, whatever the account stores.
    if (pin.empty() || !egal_temps_constant(pin, texte(*compte, "pin_hash_hex")))
        return echec(401, messages::pin_incorrect);
    // The password hash is required only when the account has one.
    if (a_mot_de_passe(*compte) && !egal_temps_constant(texte(corps, "mot_de_passe_hash_hex"),
                                                        texte(*compte, "mot_de_passe_hash_hex")))
        return echec(401, messages::mot_de_passe_incorrect);

    // On first access, all three new values must be present; they replace the stored salt and
    // hashes and clear premier_acces before the session is made.
    if (est_vrai(*compte, "premier_acces")) {
        const auto sel = texte(corps, "nouveau_sel_hex");
        const auto nouveau_pin = texte(corps, "nouveau_pin_hash_hex");
        const auto nouveau_mdp = texte(corps, "nouveau_mdp_hash_hex");
        if (sel.empty() || nouveau_pin.empty() || nouveau_mdp.empty())
            return echec(400, messages::premier_acces_incomplet);
        (*compte)["sel_hex"] = sel;
        (*compte)["pin_hash_hex"] = nouveau_pin;
        (*compte)["mot_de_passe_hash_hex"] = nouveau_mdp;
        (*compte)["premier_acces"] = false;
        etat.comptes_modifies = true;
    }

    const auto jeton = nouveau_jeton();
    // A token that cannot be generated gives a 500 without charging any failure counter.
    if (!jeton) return refuser(500, messages::jeton_impossible);

    // Every invitation with this code is marked consumed, whatever account or status it had; an
    // empty code changes none.
    if (!code_invite.empty()) {
        const auto invitations = invitations_du_code(etat, code_invite);
        for (auto* invitation : invitations)
            (*invitation)["statut"] = "consommee";
        if (!invitations.empty()) etat.invitations_modifiees = true;
    }

    // The session keeps only empreinte_jeton of the token; the token itself goes out once, in this
    // answer. It expires duree_session_ms after creation.
    etat.sessions.push_back(json::object{{"token", empreinte_jeton(*jeton)},
                                         {"compte_id", texte(*compte, "id")},
                                         {"identifiant", texte(*compte, "identifiant")},
                                         {"nom_complet", texte(*compte, "nom_complet")},
                                         {"role", role_du_compte(*compte)},
                                         {"device_label", appareil},
                                         {"cree_le_ms", m},
                                         {"derniere_activite_ms", m},
                                         {"expire_le_ms", m + duree_session_ms},
                                         {"revoquee", false}});
    // The right credentials prove nothing about what this address tried elsewhere.
    oublier_echecs(etat, cle_p);
    oublier_echecs(etat, cle_c);

    // a_sauver makes traiter_requete write the new session, the cleared counters and any changed
    // account or invitations before answering.
    return ReponseRoute::a_sauver(
        repondre_json(200, json::object{{"ok", true},
                                        {"token", *jeton},
                                        {"compte", compte_public(*compte)},
                                        {"structure", etat.structure},
                                        {"revision", etat.revision}}));
}

// Always 200 and always saved, even when the request carried no token or its token named no
// session.
ReponseRoute route_logout(EtatWifi& etat, const RequeteHttp& requete) {
    revoquer_sessions(etat, requete.jeton, Designation::jeton);
    return ReponseRoute::a_sauver(repondre_json(200, json::object{{"ok", true}}));
}

} // namespace velkor::wifi
