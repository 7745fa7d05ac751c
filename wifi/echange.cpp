#include "wifi/echange.hpp"

#include "wifi/fichier_etat.hpp"
#include "wifi/jetons.hpp"
#include "wifi/json_outils.hpp"
#include "wifi/messages.hpp"
#include "wifi/sessions.hpp"

#include <algorithm>
#include <boost/json/error.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/stream_parser.hpp>
#include <cstdio>
#include <limits>

namespace velkor::wifi {

namespace json = boost::json;

namespace {
constexpr std::string_view role_lecteur = "lecteur";
constexpr std::string_view role_operateur = "operateur";
constexpr std::string_view utilisateur_par_defaut = "collab";

// The state file ({"mutations_en_attente": [{"record": …}]}) and the snapshot
// ({"tables": {name: […]}}) hold a record three levels down: a stored record leaves them
// that much room under the limit every JSON text is read with.
constexpr std::size_t profondeur_max_fiche = profondeur_max_json - 3;

bool meme_id(const json::value& element, std::string_view id) {
    return element.is_object() ? texte(element.get_object(), "id") == id : id.empty();
}

void retirer_marqueurs(json::array& tombstones, std::string_view table, std::string_view id) {
    const auto fin =
        std::remove_if(tombstones.begin(), tombstones.end(), [&](const json::value& m) {
            return m.is_object() && texte(m.get_object(), "table") == table &&
                   texte(m.get_object(), "id") == id;
        });
    tombstones.erase(fin, tombstones.end());
}

void retirer_par_id(json::array& enregistrements, std::string_view id) {
    const auto fin = std::remove_if(enregistrements.begin(), enregistrements.end(),
                                    [&](const json::value& e) { return meme_id(e, id); });
    enregistrements.erase(fin, enregistrements.end());
}

bool operation_appliquee(const EtatWifi& etat, std::string_view op_uuid) {
    return std::any_of(
        etat.applied_op_uuids.begin(), etat.applied_op_uuids.end(),
        [&](const json::value& v) { return v.is_string() && v.get_string() == op_uuid; });
}

// The request's `base_version`: none when it is missing or null; refused when it is anything
// but a whole number from 0 to version_max. Read as absent, a base the server cannot
// count (2^64, "3") would let a stale edit through without its version check.
std::variant<std::optional<std::uint64_t>, ReponseHttp> base_demandee(const json::object& corps) {
    const auto* valeur = corps.if_contains("base_version");
    if (valeur == nullptr || valeur->is_null()) return std::optional<std::uint64_t>();
    const auto base = lire_version(valeur);
    if (base.genre != Version::Genre::exacte) return refuser(400, messages::version_invalide);
    return std::optional<std::uint64_t>(base.valeur);
}

std::string description_erreur_json(const std::error_code& erreur) {
    if (erreur == json::error::syntax) return "erreur de syntaxe";
    if (erreur == json::error::extra_data) return "données en trop après la valeur";
    if (erreur == json::error::incomplete) return "texte incomplet";
    if (erreur == json::error::too_deep) return "imbrication trop profonde";
    if (erreur == json::error::exponent_overflow) return "exposant trop grand";
    if (erreur == json::error::illegal_leading_surrogate ||
        erreur == json::error::illegal_trailing_surrogate ||
        erreur == json::error::expected_hex_digit || erreur == json::error::expected_utf16_escape)
        return "échappement Unicode invalide";
    return "JSON mal formé";
}

// The snapshot answer's entity tag: a digest of everything its body holds — the revision,
// the caller's public account (a change of role or name shows), and the cached structure,
// tables and markers — so it changes with any of them, and two answers with the same tag
// are the same bytes, across restarts too. Empty when no digest could be made (no tag is
// then sent).
std::string etiquette_snapshot(const EtatWifi& etat, std::string_view texte_compte) {
    if (etat.empreinte_cache.empty()) return {};
    const auto condensat =
        condensat_parties({std::to_string(etat.revision), texte_compte, etat.empreinte_cache});
    if (condensat.empty()) return {};
    // 128 bits are ample to tell versions apart.
    return '"' + hexa_minuscules(std::string_view(condensat).substr(0, 16)) + '"';
}

ReponseHttp reponse_session_refusee(const RefusSession& refus) {
    return refuser(refus.statut, refus.message);
}

ReponseRoute upsert(EtatWifi& etat, const json::object& corps, std::string_view table,
                    std::string_view op_uuid, bool force, std::string_view utilisateur,
                    const std::string& maintenant) {
    const auto* envoye = corps.if_contains("record");
    if (envoye == nullptr || !envoye->is_object())
        return refuser(400, messages::enregistrement_manquant);
    const auto id = std::string(texte(envoye->get_object(), "id"));
    if (id.empty()) return refuser(400, messages::identifiant_enregistrement_manquant);
    auto lue = base_demandee(corps);
    if (auto* refus = std::get_if<ReponseHttp>(&lue)) return std::move(*refus);
    const auto base = std::get<std::optional<std::uint64_t>>(lue);
    // The edit must raise the version past its base; the largest base leaves no room.
    if (base == version_max) return refuser(400, messages::version_epuisee);

    // Only the tables the main device published: any other name would be handed to every
    // collaborator and queued for a store the main device does not have.
    auto* valeur_table = etat.tables.if_contains(table);
    if (valeur_table == nullptr) return refuser(400, messages::table_inconnue);
    // Snapshots of the main device only hold arrays here; anything else is refused
    // rather than guessed at.
    if (!valeur_table->is_array()) return refuser(400, messages::table_invalide);
    // What is stored must be written back as JSON (state file, snapshot, pull) and read
    // again: refused here rather than lost later.
    if (const auto defaut = defaut_stockage(*envoye, profondeur_max_fiche))
        return refuser(400, *defaut == DefautStockage::nombre_hors_limites
                                ? messages::nombre_hors_limites
                                : messages::fiche_trop_profonde);
    json::object enregistrement = envoye->get_object();
    auto& enregistrements = valeur_table->get_array();

    const auto trouve = std::find_if(enregistrements.begin(), enregistrements.end(),
                                     [&](const json::value& e) { return meme_id(e, id); });
    std::uint64_t version = 1;
    json::value cree_le = json::string(maintenant);
    if (trouve != enregistrements.end()) {
        const auto& stocke = trouve->get_object();
        // A stored version that is not a whole number counts as 1; one the main device
        // published past the limit (or at it) cannot be raised: the record is refused
        // rather than stored at a version no device can count, even when forced.
        const auto lue_stockee = lire_version(stocke.if_contains("version_enregistrement"));
        if (lue_stockee.genre == Version::Genre::trop_grande ||
            (lue_stockee.genre == Version::Genre::exacte && lue_stockee.valeur == version_max))
            return refuser(400, messages::version_epuisee);
        const auto courante =
            lue_stockee.genre == Version::Genre::exacte ? lue_stockee.valeur : std::uint64_t{1};
        if (base && !force && *base < courante)
            return repondre_json(409, json::object{{"ok", false},
                                                   {"conflit", true},
                                                   {"erreur", messages::conflit_version},
                                                   {"current", stocke},
                                                   {"revision", etat.revision}});
        version = (base ? std::max(courante, *base) : courante) + 1;
        if (est_texte(stocke, "cree_le")) cree_le = stocke.at("cree_le");
    }

    enregistrement["version_enregistrement"] = version;
    enregistrement["op_uuid"] = op_uuid;
    enregistrement["cree_le"] = std::move(cree_le);
    enregistrement["modifie_le"] = maintenant;
    enregistrement["est_formation"] = false;
    if (trouve != enregistrements.end())
        *trouve = enregistrement;
    else
        enregistrements.push_back(enregistrement);

    retirer_marqueurs(etat.tombstones, table, id);
    ++etat.generation_donnees;
    etat.applied_op_uuids.push_back(json::string(op_uuid));
    if (etat.applied_op_uuids.size() > operations_retenues)
        etat.applied_op_uuids.erase(
            etat.applied_op_uuids.begin(),
            etat.applied_op_uuids.begin() +
                static_cast<std::ptrdiff_t>(etat.applied_op_uuids.size() - operations_retenues));
    etat.mutations_en_attente.push_back(json::object{{"op_uuid", op_uuid},
                                                     {"type", "upsert"},
                                                     {"table", table},
                                                     {"record", enregistrement},
                                                     {"utilisateur", utilisateur}});
    ++etat.revision;
    return ReponseRoute::a_sauver(
        repondre_json(200, json::object{{"ok", true},
                                        {"record", std::move(enregistrement)},
                                        {"revision", etat.revision}}));
}

ReponseRoute supprimer(EtatWifi& etat, const json::object& corps, std::string_view table,
                       std::string_view op_uuid, std::string_view utilisateur,
                       const std::string& maintenant) {
    const auto id = std::string(texte(corps, "id"));
    if (id.empty()) return refuser(400, messages::identifiant_suppression_manquant);
    auto lue = base_demandee(corps);
    if (auto* refus = std::get_if<ReponseHttp>(&lue)) return std::move(*refus);
    auto base = std::get<std::optional<std::uint64_t>>(lue);
    auto* valeur_table = etat.tables.if_contains(table);
    if (valeur_table == nullptr) return refuser(400, messages::table_inconnue);
    if (valeur_table->is_array()) {
        auto& enregistrements = valeur_table->get_array();
        // The main device decides whether the delete overrides a newer copy of its own: it
        // needs the version the collaborator deleted — the one they saw when they said so,
        // else the one this server held.
        if (!base) {
            const auto copie = std::find_if(enregistrements.begin(), enregistrements.end(),
                                            [&](const json::value& e) { return meme_id(e, id); });
            if (copie != enregistrements.end() && copie->is_object()) {
                const auto version =
                    lire_version(copie->get_object().if_contains("version_enregistrement"));
                if (version.genre == Version::Genre::exacte) base = version.valeur;
            }
        }
        retirer_par_id(enregistrements, id);
    }
    retirer_marqueurs(etat.tombstones, table, id);
    etat.tombstones.push_back(json::object{
        {"table", table}, {"id", id}, {"deleted_at", maintenant}, {"deleted_by", utilisateur}});
    ++etat.generation_donnees;
    etat.applied_op_uuids.push_back(json::string(op_uuid));
    json::object suppression{{"op_uuid", op_uuid},
                             {"type", "delete"},
                             {"table", table},
                             {"id", id},
                             {"utilisateur", utilisateur}};
    if (base) suppression["base_version"] = *base;
    etat.mutations_en_attente.push_back(std::move(suppression));
    ++etat.revision;
    return ReponseRoute::a_sauver(
        repondre_json(200, json::object{{"ok", true}, {"revision", etat.revision}}));
}
} // namespace

std::string maintenant_iso(std::int64_t maintenant_ms) {
    // Civil date from a day count (proleptic Gregorian calendar).
    std::int64_t jours = maintenant_ms / 86'400'000;
    std::int64_t reste = maintenant_ms % 86'400'000;
    if (reste < 0) reste += 86'400'000, --jours;
    jours += 719'468;
    const std::int64_t ere = (jours >= 0 ? jours : jours - 146'096) / 146'097;
    const std::int64_t jour_ere = jours - ere * 146'097;
    const std::int64_t annee_ere =
        (jour_ere - jour_ere / 1460 + jour_ere / 36'524 - jour_ere / 146'096) / 365;
    const std::int64_t jour_annee = jour_ere - (365 * annee_ere + annee_ere / 4 - annee_ere / 100);
    const std::int64_t mp = (5 * jour_annee + 2) / 153;
    const std::int64_t jour = jour_annee - (153 * mp + 2) / 5 + 1;
    const std::int64_t mois = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t annee = annee_ere + ere * 400 + (mois <= 2 ? 1 : 0);

    char tampon[96];
    std::snprintf(tampon, sizeof tampon, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lld.%03lldZ",
                  static_cast<long long>(annee), static_cast<long long>(mois),
                  static_cast<long long>(jour), static_cast<long long>(reste / 3'600'000),
                  static_cast<long long>(reste / 60'000 % 60),
                  static_cast<long long>(reste / 1000 % 60), static_cast<long long>(reste % 1000));
    return tampon;
}

std::variant<json::value, std::string> lire_snapshot(std::string_view texte) {
    std::error_code erreur;
    auto snapshot = lire_json(texte, erreur);
    if (!erreur) {
        // Depth is already bounded by the reader; a number that overflowed to infinity
        // would make every collaborator's snapshot something other than JSON.
        if (defaut_stockage(snapshot))
            return std::string(messages::snapshot_invalide) +
                   std::string(messages::snapshot_nombre_hors_limites);
        return snapshot;
    }
    // A second pass only to tell where the fault lies, on the text the reader saw (the
    // repair keeps every length, so positions hold for the text sent).
    const auto repare = reparer_surrogats_isoles(texte);
    const std::string_view lu = repare ? std::string_view(*repare) : texte;
    json::parse_options options;
    options.max_depth = profondeur_max_json;
    json::stream_parser lecteur({}, options);
    std::error_code ignore;
    const auto lus = lecteur.write_some(lu.data(), lu.size(), ignore);
    if (!ignore) lecteur.finish(ignore);
    return std::string(messages::snapshot_invalide) + description_erreur_json(erreur) +
           " (position " + std::to_string(lus) + ")";
}

void rejouer_mutations(json::object& tables, const json::array& mutations) {
    for (const auto& valeur : mutations) {
        if (!valeur.is_object()) continue;
        const auto& mutation = valeur.get_object();
        const auto table = texte(mutation, "table");
        if (table.empty()) continue;
        auto& cible = tables[table];
        if (cible.is_null()) cible = json::array();
        if (!cible.is_array()) continue;
        auto& enregistrements = cible.get_array();
        const auto type = texte(mutation, "type");
        if (type == "upsert") {
            const auto* record = mutation.if_contains("record");
            if (record == nullptr) continue;
            const auto id =
                record->is_object() ? texte(record->get_object(), "id") : std::string_view();
            const auto trouve = std::find_if(enregistrements.begin(), enregistrements.end(),
                                             [&](const json::value& e) { return meme_id(e, id); });
            if (trouve != enregistrements.end())
                *trouve = *record;
            else
                enregistrements.push_back(*record);
        } else if (type == "delete") {
            retirer_par_id(enregistrements, texte(mutation, "id"));
        }
    }
}

void appliquer_snapshot(EtatWifi& etat, json::value snapshot) {
    static json::object vide;
    auto& s = snapshot.is_object() ? snapshot.get_object() : vide;

    if (est_texte(s, "app_nom")) etat.app_nom = texte(s, "app_nom");
    if (est_texte(s, "app_version")) etat.app_version = texte(s, "app_version");
    if (est_texte(s, "identifiant_paquet"))
        etat.identifiant_paquet = texte(s, "identifiant_paquet");
    if (auto* structure = s.if_contains("structure"); structure && structure->is_object()) {
        etat.structure = std::move(structure->get_object());
        ++etat.generation_donnees;
    }

    if (auto* comptes = s.if_contains("comptes");
        !etat.comptes_modifies && comptes && comptes->is_array()) {
        etat.comptes = std::move(comptes->get_array());
        for (auto& session : etat.sessions) {
            if (!session.is_object()) continue;
            auto& o = session.get_object();
            const auto compte_id = texte(o, "compte_id");
            const auto compte =
                std::find_if(etat.comptes.begin(), etat.comptes.end(), [&](const json::value& c) {
                    return c.is_object() && texte(c.get_object(), "id") == compte_id;
                });
            if (compte == etat.comptes.end() || !est_vrai(compte->get_object(), "actif"))
                o["revoquee"] = true;
        }
    }
    if (auto* invitations = s.if_contains("invitations");
        !etat.invitations_modifiees && invitations && invitations->is_array())
        etat.invitations = std::move(invitations->get_array());

    if (auto* tables = s.if_contains("tables"); tables && tables->is_object()) {
        // The published copy is ours to change: the queued changes are replayed on it in
        // place, so a publication made before the main device pulled hides none of them.
        rejouer_mutations(tables->get_object(), etat.mutations_en_attente);
        etat.tables = std::move(tables->get_object());
        ++etat.generation_donnees;
    }
    if (auto* tombstones = s.if_contains("tombstones"); tombstones && tombstones->is_array()) {
        etat.tombstones = std::move(tombstones->get_array());
        ++etat.generation_donnees;
    }
    ++etat.revision;
}

ReponseHttp route_snapshot(EtatWifi& etat, const RequeteHttp& requete,
                           const ContexteRequete& contexte) {
    // First, as for any read: a poll answered 304 keeps the session alive all the same.
    const auto verdict = verifier_session(etat, requete.jeton, contexte.maintenant_ms);
    if (const auto* refus = std::get_if<RefusSession>(&verdict))
        return reponse_session_refusee(*refus);
    const auto& compte = *std::get<const json::object*>(verdict);

    if (!etat.cache_donnees || etat.generation_cache != etat.generation_donnees) {
        auto donnees = std::make_shared<std::string>(",\"tables\":");
        *donnees += json::serialize(etat.tables);
        *donnees += ",\"tombstones\":";
        *donnees += json::serialize(etat.tombstones);
        *donnees += '}';
        etat.cache_structure = json::serialize(etat.structure);
        etat.empreinte_cache = condensat_parties({etat.cache_structure, *donnees});
        etat.cache_donnees = std::move(donnees);
        etat.generation_cache = etat.generation_donnees;
    }

    const auto texte_compte = json::serialize(compte_public(compte));
    const auto etiquette = etiquette_snapshot(etat, texte_compte);
    // The caller holds this very answer (an idle collaborator's poll): only the headers go.
    if (!etiquette.empty() && etiquette_citee(requete.si_aucune_correspondance, etiquette))
        return reponse_non_modifiee(etiquette);

    ReponseHttp reponse;
    reponse.corps = "{\"ok\":true,\"revision\":" + std::to_string(etat.revision) +
                    ",\"structure\":" + etat.cache_structure + ",\"compte\":" + texte_compte;
    reponse.partage = etat.cache_donnees;
    completer_entete(reponse, 200, type_json);
    if (!etiquette.empty()) ajouter_entete(reponse, "ETag", etiquette);
    return reponse;
}

ReponseRoute route_mutate(EtatWifi& etat, const RequeteHttp& requete,
                          const ContexteRequete& contexte) {
    const auto corps = lire_objet(requete.corps);
    const auto verdict = verifier_session(etat, requete.jeton, contexte.maintenant_ms);
    if (const auto* refus = std::get_if<RefusSession>(&verdict))
        return reponse_session_refusee(*refus);
    const auto& compte = *std::get<const json::object*>(verdict);
    const std::string role(est_texte(compte, "role") ? texte(compte, "role") : role_lecteur);
    const std::string utilisateur(est_texte(compte, "identifiant") ? texte(compte, "identifiant")
                                                                   : utilisateur_par_defaut);

    const auto type = texte(corps, "type");
    const auto table = texte(corps, "table");
    const auto op_uuid = texte(corps, "op_uuid");
    const bool force = est_vrai(corps, "force");

    if (role == role_lecteur) return refuser(403, messages::lecture_seule);
    if (type == "delete" && role == role_operateur)
        return refuser(403, messages::suppression_reservee);
    if (table.empty() || op_uuid.empty()) return refuser(400, messages::mutation_incomplete);
    if (operation_appliquee(etat, op_uuid))
        return repondre_json(
            200, json::object{{"ok", true}, {"idempotent", true}, {"revision", etat.revision}});

    const auto maintenant = maintenant_iso(contexte.maintenant_ms);
    if (type == "upsert")
        return upsert(etat, corps, table, op_uuid, force, utilisateur, maintenant);
    if (type == "delete") return supprimer(etat, corps, table, op_uuid, utilisateur, maintenant);
    return refuser(400, messages::type_mutation_inconnu);
}

json::object etat_json(const EtatWifi& etat, bool actif, std::int64_t maintenant_ms) {
    return json::object{
        {"actif", actif},
        {"ip", etat.ip},
        {"port", etat.port},
        {"url_base", actif ? "http://" + etat.ip + ":" + std::to_string(etat.port) : std::string()},
        {"sessions", sessions_valides(etat, maintenant_ms)},
        {"revision", etat.revision}};
}

LotMutations tirer_mutations(EtatWifi& etat, std::int64_t maintenant_ms, const Environnement& env) {
    json::object lot{
        {"mutations", std::move(etat.mutations_en_attente)},
        {"comptes_maj", etat.comptes_modifies ? json::value(etat.comptes) : nullptr},
        {"invitations_maj", etat.invitations_modifiees ? json::value(etat.invitations) : nullptr},
        {"sessions", sessions_valides(etat, maintenant_ms)},
        {"revision", etat.revision}};
    etat.mutations_en_attente = json::array();
    // The main device reads the batch without a nesting limit; what it cannot read at all
    // stays queued rather than being handed over as text that is not JSON.
    if (defaut_stockage(lot, std::numeric_limits<std::size_t>::max())) {
        etat.mutations_en_attente = std::move(lot.at("mutations").get_array());
        return {{}, std::string(messages::lot_illisible)};
    }
    auto texte_lot = json::serialize(lot);
    const bool listes_tirees = etat.comptes_modifies || etat.invitations_modifiees;
    etat.comptes_modifies = false;
    etat.invitations_modifiees = false;
    if (!lot.at("mutations").get_array().empty() || listes_tirees)
        (void)sauver_etat_wifi(etat, env);
    return {std::move(texte_lot), {}};
}

} // namespace velkor::wifi
