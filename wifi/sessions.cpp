#include "wifi/sessions.hpp"

#include "wifi/fichier_etat.hpp"
#include "wifi/json_outils.hpp"
#include "wifi/limitation.hpp"
#include "wifi/texte.hpp"

#include <algorithm>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace velkor::wifi {

namespace json = boost::json;

namespace {
constexpr std::string_view nom_structure_par_defaut = "Mon Entreprise";
constexpr std::size_t octets_jeton = 32;
constexpr std::string_view message_identifiant_trop_long = "Identifiant trop long.";

// Why a session was revoked by a check, so that the next call with its token is told the
// same thing rather than that the owner revoked it.
constexpr std::string_view cle_motif = "revoquee_motif";
constexpr std::string_view motif_duree = "duree";
constexpr std::string_view motif_inactivite = "inactivite";
constexpr std::string_view motif_compte = "compte";
constexpr std::string_view message_revoquee = "Session révoquée par le Propriétaire.";
constexpr std::string_view message_duree =
    "Session expirée (durée maximale de 24 heures atteinte).";
constexpr std::string_view message_inactivite = "Session expirée après 5 minutes d'inactivité.";
constexpr std::string_view message_compte_revoque = "Ce compte a été révoqué par le Propriétaire.";

std::string hexa(const unsigned char* octets, std::size_t taille) {
    static constexpr char chiffres[] = "0123456789abcdef";
    std::string sortie(taille * 2, '0');
    for (std::size_t i = 0; i < taille; ++i) {
        sortie[2 * i] = chiffres[octets[i] >> 4];
        sortie[2 * i + 1] = chiffres[octets[i] & 0x0F];
    }
    return sortie;
}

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

std::string message_attente(std::int64_t secondes) {
    return "Trop de tentatives. Réessayez dans " + std::to_string(secondes) + " secondes.";
}

// The longest wait among the keys, or nullopt when none is blocked.
std::optional<ReponseHttp> refus_si_bloque(const EtatWifi& etat,
                                           std::initializer_list<std::string_view> cles,
                                           std::int64_t maintenant_ms) {
    std::optional<std::int64_t> attente;
    for (const auto cle : cles)
        if (const auto reste = attente_restante(etat, cle, maintenant_ms))
            attente = std::max(attente.value_or(0), *reste);
    if (!attente) return std::nullopt;
    return refuser(429, message_attente(*attente));
}

// The first account whose lower-cased identifier is `identifiant` (in list order, so of
// two identifiers differing only in case the first one always wins).
template <typename Etat>
auto* premier_compte_par_identifiant(Etat& etat, std::string_view identifiant) {
    for (auto& compte : etat.comptes) {
        if (!compte.is_object()) continue;
        if (identifiant_compare(texte(compte.get_object(), "identifiant")) == identifiant)
            return &compte.get_object();
    }
    return static_cast<decltype(&etat.comptes[0].get_object())>(nullptr);
}

const json::object* compte_par_id(const EtatWifi& etat, std::string_view id) {
    for (const auto& compte : etat.comptes)
        if (compte.is_object() && texte(compte.get_object(), "id") == id)
            return &compte.get_object();
    return nullptr;
}

bool a_mot_de_passe(const json::object& compte) {
    return !texte(compte, "mot_de_passe_hash_hex").empty();
}

void sauver(const EtatWifi& etat, const ContexteRequete& contexte) {
    if (contexte.environnement) (void)sauver_etat_wifi(etat, *contexte.environnement);
}

// The login refusals, each counted as a failed attempt for both keys.
struct EchecConnexion {
    int statut;
    std::string_view message;
};
} // namespace

// --- Tokens and comparisons -----------------------------------------------------------

std::optional<std::string> nouveau_jeton() {
    unsigned char octets[octets_jeton];
    if (RAND_bytes(octets, sizeof octets) != 1) return std::nullopt;
    return hexa(octets, sizeof octets);
}

std::string empreinte_jeton(std::string_view jeton) {
    unsigned char condensat[EVP_MAX_MD_SIZE];
    unsigned int taille = 0;
    EVP_Digest(jeton.data(), jeton.size(), condensat, &taille, EVP_sha256(), nullptr);
    return hexa(condensat, taille);
}

bool egal_temps_constant(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

json::object compte_public(const json::object& compte) {
    json::object copie = compte;
    copie.erase("sel_hex");
    copie.erase("pin_hash_hex");
    copie.erase("mot_de_passe_hash_hex");
    return copie;
}

// --- Sessions ----------------------------------------------------------------------

bool session_valide(const json::object& session, std::int64_t maintenant_ms) {
    if (est_vrai(session, "revoquee")) return false;
    if (maintenant_ms > entier(session.if_contains("expire_le_ms")).value_or(0)) return false;
    const auto activite = entier(session.if_contains("derniere_activite_ms"));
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
    if (jeton.empty()) return RefusSession{401, "Jeton de session manquant."};
    const auto empreinte = empreinte_jeton(jeton);
    json::object* session = nullptr;
    for (auto& s : etat.sessions) {
        if (!s.is_object() || !est_texte(s.get_object(), "token")) continue;
        if (egal_temps_constant(texte(s.get_object(), "token"), empreinte)) {
            session = &s.get_object();
            break;
        }
    }
    if (session == nullptr) return RefusSession{401, "Session inconnue ou expirée."};
    if (est_vrai(*session, "revoquee")) {
        const auto motif = texte(*session, cle_motif);
        if (motif == motif_duree) return RefusSession{401, message_duree};
        if (motif == motif_inactivite) return RefusSession{401, message_inactivite};
        if (motif == motif_compte) return RefusSession{401, message_compte_revoque};
        return RefusSession{401, message_revoquee};
    }
    auto revoquer = [&](std::string_view motif, std::string_view message) {
        (*session)["revoquee"] = true;
        (*session)[cle_motif] = motif;
        return RefusSession{401, message};
    };
    if (maintenant_ms > entier(session->if_contains("expire_le_ms")).value_or(0))
        return revoquer(motif_duree, message_duree);
    const auto activite = entier(session->if_contains("derniere_activite_ms"));
    if (!activite || maintenant_ms - std::min(*activite, maintenant_ms) > inactivite_max_ms)
        return revoquer(motif_inactivite, message_inactivite);
    const auto* compte = compte_par_id(etat, texte(*session, "compte_id"));
    if (compte == nullptr) return RefusSession{401, "Compte collaborateur introuvable."};
    if (!est_vrai(*compte, "actif")) return revoquer(motif_compte, message_compte_revoque);
    (*session)["derniere_activite_ms"] = maintenant_ms;
    return compte;
}

void revoquer_session(EtatWifi& etat, std::string_view jeton_ou_poignee, const Environnement& env) {
    if (!jeton_ou_poignee.empty()) {
        const auto empreinte = empreinte_jeton(jeton_ou_poignee);
        for (auto& s : etat.sessions) {
            if (!s.is_object()) continue;
            const auto stocke = texte(s.get_object(), "token");
            if (stocke.empty()) continue;
            if (egal_temps_constant(stocke, jeton_ou_poignee) ||
                egal_temps_constant(stocke, empreinte))
                s.get_object()["revoquee"] = true;
        }
    }
    (void)sauver_etat_wifi(etat, env);
}

// --- Routes ------------------------------------------------------------------------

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

ReponseHttp route_salt(const EtatWifi& etat, const RequeteHttp& requete) {
    const auto identifiant =
        identifiant_compare(rogner(valeur_requete(requete.requete, "identifiant")));
    const auto* compte = premier_compte_par_identifiant(etat, identifiant);
    if (compte == nullptr)
        return refuser(404, "Identifiant collaborateur introuvable sur l'appareil maître.");
    if (!est_vrai(*compte, "actif"))
        return refuser(403, "Ce compte a été révoqué par le Propriétaire.");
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
    if (auto refus = refus_si_bloque(etat, {cle}, contexte.maintenant_ms)) return std::move(*refus);
    auto echec = [&](int statut, std::string_view message) {
        noter_echec(etat, cle, echecs_avant_blocage_invitation, contexte.maintenant_ms);
        return refuser(statut, message);
    };

    const auto corps = lire_objet(requete.corps);
    const auto code = rogner(texte(corps, "code"));
    json::object* invitation = nullptr;
    for (auto& i : etat.invitations) {
        if (i.is_object() && est_texte(i.get_object(), "code") &&
            texte(i.get_object(), "code") == code) {
            invitation = &i.get_object();
            break;
        }
    }
    if (invitation == nullptr)
        return echec(404, "Code d'invitation introuvable sur l'appareil maître.");
    const auto statut = texte(*invitation, "statut");
    if (statut == "consommee") return echec(400, "Cette invitation a déjà été utilisée.");
    if (statut == "annulee") return echec(400, "Cette invitation a été annulée.");
    const auto expire = entier_non_negatif(invitation->if_contains("expire_le_ms")).value_or(0);
    if (expire != 0 && static_cast<std::int64_t>(std::min<std::uint64_t>(expire, INT64_MAX)) <
                           contexte.maintenant_ms) {
        (*invitation)["statut"] = "expiree";
        etat.invitations_modifiees = true;
        return echec(
            400,
            "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
    }

    const auto collaborateur = texte(*invitation, "collaborateur_id");
    const auto identifiant = identifiant_compare(texte(*invitation, "identifiant"));
    const json::object* compte = nullptr;
    for (const auto& c : etat.comptes) {
        if (!c.is_object()) continue;
        const auto& o = c.get_object();
        if (texte(o, "id") == collaborateur ||
            identifiant_compare(texte(o, "identifiant")) == identifiant) {
            compte = &o;
            break;
        }
    }
    if (compte == nullptr) return echec(404, "Compte collaborateur associé introuvable.");
    if (!est_vrai(*compte, "actif")) return echec(403, "Ce compte collaborateur a été révoqué.");

    (*invitation)["statut"] = "reservee";
    etat.invitations_modifiees = true;
    return repondre_json(200,
                         json::object{{"ok", true},
                                      {"identifiant", texte(*compte, "identifiant")},
                                      {"nom_complet", texte(*compte, "nom_complet")},
                                      {"role", est_texte(*compte, "role") ? texte(*compte, "role")
                                                                          : role_par_defaut},
                                      {"premier_acces", est_vrai(*compte, "premier_acces")},
                                      {"a_mot_de_passe", a_mot_de_passe(*compte)},
                                      {"sel_hex", texte(*compte, "sel_hex")}});
}

ReponseHttp route_login(EtatWifi& etat, const RequeteHttp& requete,
                        const ContexteRequete& contexte) {
    const auto corps = lire_objet(requete.corps);
    const auto m = contexte.maintenant_ms;
    const auto cle_ip = cle_adresse(contexte.adresse_client);
    const auto saisi = rogner(texte(corps, "identifiant"));
    // No account has such an identifier; it is not kept, even as a throttling key.
    if (saisi.size() > longueur_max_identifiant) {
        if (auto refus = refus_si_bloque(etat, {cle_ip}, m)) return std::move(*refus);
        noter_echec(etat, cle_ip, echecs_avant_blocage_adresse, m);
        return refuser(400, message_identifiant_trop_long);
    }
    const auto identifiant = identifiant_compare(saisi);
    const auto cle_p = cle_paire(identifiant, contexte.adresse_client);
    const auto cle_c = cle_compte(identifiant);
    if (auto refus = refus_si_bloque(etat, {cle_p, cle_c, cle_ip}, m)) return std::move(*refus);
    auto echec = [&](int statut, std::string_view message) {
        if (noter_echec(etat, cle_p, echecs_avant_blocage, m) <= echecs_avant_blocage)
            noter_echec(etat, cle_c, echecs_avant_blocage_compte, m);
        noter_echec(etat, cle_ip, echecs_avant_blocage_adresse, m);
        return refuser(statut, message);
    };

    const auto code_invite = rogner(texte(corps, "code_invite"));
    const auto* label = corps.if_contains("device_label");
    const std::string appareil =
        (label && label->is_string())
            ? premiers_caracteres(texte(corps, "device_label"), longueur_max_appareil)
            : std::string(appareil_par_defaut);

    auto* compte = premier_compte_par_identifiant(etat, identifiant);
    if (compte == nullptr) return echec(401, "Identifiant introuvable sur l'appareil maître.");
    if (!est_vrai(*compte, "actif"))
        return echec(403, "Ce compte collaborateur a été révoqué par le Propriétaire.");

    const auto pin = texte(corps, "pin_hash_hex");
    if (pin.empty() || !egal_temps_constant(pin, texte(*compte, "pin_hash_hex")))
        return echec(401, "Code PIN incorrect.");
    if (a_mot_de_passe(*compte) && !egal_temps_constant(texte(corps, "mot_de_passe_hash_hex"),
                                                        texte(*compte, "mot_de_passe_hash_hex")))
        return echec(401, "Mot de passe incorrect.");

    if (est_vrai(*compte, "premier_acces")) {
        const auto sel = texte(corps, "nouveau_sel_hex");
        const auto nouveau_pin = texte(corps, "nouveau_pin_hash_hex");
        const auto nouveau_mdp = texte(corps, "nouveau_mdp_hash_hex");
        if (sel.empty() || nouveau_pin.empty() || nouveau_mdp.empty())
            return echec(400,
                         "Premier accès : vous devez définir votre nouveau mot de passe personnel "
                         "(6+ caractères) et votre nouveau PIN à 6 chiffres.");
        (*compte)["sel_hex"] = sel;
        (*compte)["pin_hash_hex"] = nouveau_pin;
        (*compte)["mot_de_passe_hash_hex"] = nouveau_mdp;
        (*compte)["premier_acces"] = false;
        etat.comptes_modifies = true;
    }

    const auto jeton = nouveau_jeton();
    if (!jeton) return refuser(500, "Génération du jeton de session impossible.");

    if (!code_invite.empty()) {
        bool consommee = false;
        for (auto& i : etat.invitations) {
            if (i.is_object() && est_texte(i.get_object(), "code") &&
                texte(i.get_object(), "code") == code_invite) {
                i.get_object()["statut"] = "consommee";
                consommee = true;
            }
        }
        if (consommee) etat.invitations_modifiees = true;
    }

    etat.sessions.push_back(json::object{
        {"token", empreinte_jeton(*jeton)},
        {"compte_id", texte(*compte, "id")},
        {"identifiant", texte(*compte, "identifiant")},
        {"nom_complet", texte(*compte, "nom_complet")},
        {"role", est_texte(*compte, "role") ? texte(*compte, "role") : role_par_defaut},
        {"device_label", appareil},
        {"cree_le_ms", m},
        {"derniere_activite_ms", m},
        {"expire_le_ms", m + duree_session_ms},
        {"revoquee", false}});
    // The right credentials prove nothing about what this address tried elsewhere.
    oublier_echecs(etat, cle_p);
    oublier_echecs(etat, cle_c);
    sauver(etat, contexte);

    return repondre_json(200, json::object{{"ok", true},
                                           {"token", *jeton},
                                           {"compte", compte_public(*compte)},
                                           {"structure", etat.structure},
                                           {"revision", etat.revision}});
}

ReponseHttp route_logout(EtatWifi& etat, const RequeteHttp& requete,
                         const ContexteRequete& contexte) {
    if (!requete.jeton.empty()) {
        const auto empreinte = empreinte_jeton(requete.jeton);
        for (auto& s : etat.sessions) {
            if (!s.is_object()) continue;
            const auto stocke = texte(s.get_object(), "token");
            if (!stocke.empty() && egal_temps_constant(stocke, empreinte))
                s.get_object()["revoquee"] = true;
        }
    }
    sauver(etat, contexte);
    return repondre_json(200, json::object{{"ok", true}});
}

} // namespace velkor::wifi
