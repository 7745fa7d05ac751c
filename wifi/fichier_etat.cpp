#include "wifi/fichier_etat.hpp"

#include "commun/ecriture_atomique.hpp"
#include "commun/identite.hpp"
#include "commun/noms_fichiers.hpp"
#include "wifi/echange.hpp"
#include "wifi/json_outils.hpp"

#include <boost/json/serialize.hpp>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace velkor::wifi {

namespace json = boost::json;
namespace fs = std::filesystem;

namespace {
std::string_view etape_echouee(EtapeEcriture etape) {
    switch (etape) {
    case EtapeEcriture::dossier:
        return "Création dossier impossible";
    case EtapeEcriture::temporaire:
        return "Fichier temporaire impossible";
    case EtapeEcriture::ecriture:
        return "Écriture impossible";
    case EtapeEcriture::remplacement:
        return "Remplacement impossible";
    }
    return "Écriture impossible";
}

std::optional<std::string> lire_texte(const fs::path& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    if (!flux) return std::nullopt;
    std::ostringstream tampon;
    tampon << flux.rdbuf();
    if (flux.bad()) return std::nullopt;
    return tampon.str();
}
} // namespace

std::optional<fs::path> chemin_fichier_etat(const Environnement& env,
                                            std::string_view identifiant_paquet) {
    const auto racine = dossier_donnees_locales(env);
    if (!racine) return std::nullopt;
    return *racine / identite::dossier_editeur /
           nettoyer_nom_dossier(identifiant_paquet, identite::paquet_serveur_initial) /
           nom_fichier_etat;
}

std::string texte_etat_wifi(const EtatWifi& etat) {
    json::object contenu{{"sessions", etat.sessions},
                         {"applied_op_uuids", etat.applied_op_uuids},
                         {"revision", etat.revision},
                         {"mutations_en_attente", etat.mutations_en_attente}};
    // What the server changed in the lists itself (a first access, a used invitation),
    // kept until the main device has pulled it: after a restart the main device publishes
    // its older lists again.
    if (etat.comptes_modifies) contenu["comptes_maj"] = etat.comptes;
    if (etat.invitations_modifiees) contenu["invitations_maj"] = etat.invitations;
    return json::serialize(contenu);
}

std::optional<std::string> sauver_etat_wifi(const EtatWifi& etat, const Environnement& env) {
    const auto chemin = chemin_fichier_etat(env, etat.identifiant_paquet);
    if (!chemin) return std::nullopt;
    // Sessions are in it: owner-only. Flushed before the rename, so that an acknowledged
    // change is on disk once its answer leaves.
    const auto echec = ecrire_fichier_atomique(*chemin, texte_etat_wifi(etat),
                                               {.proprietaire_seul = true, .synchroniser = true});
    if (!echec) return std::nullopt;
    return std::string(etape_echouee(echec->etape)) + " : " + echec->code.message();
}

void charger_etat_wifi(EtatWifi& etat, const Environnement& env, std::int64_t maintenant_ms) {
    const auto chemin = chemin_fichier_etat(env, etat.identifiant_paquet);
    if (!chemin) return;
    if (const auto contenu = lire_texte(*chemin))
        reprendre_etat_wifi(etat, *contenu, maintenant_ms);
}

void reprendre_etat_wifi(EtatWifi& etat, std::string_view contenu, std::int64_t maintenant_ms) {
    std::error_code erreur;
    auto valeur = lire_json(contenu, erreur);
    if (erreur || !valeur.is_object()) return;
    auto& objet = valeur.get_object();

    if (auto* sessions = objet.if_contains("sessions"); sessions && sessions->is_array()) {
        json::array gardees;
        for (auto& session : sessions->get_array()) {
            if (!session.is_object()) continue;
            const auto& s = session.get_object();
            const auto expire = entier(s.if_contains("expire_le_ms"));
            if (est_vrai(s, "revoquee") || !expire || *expire <= maintenant_ms) continue;
            gardees.push_back(std::move(session));
        }
        etat.sessions = std::move(gardees);
    }
    if (auto* uuids = objet.if_contains("applied_op_uuids"); uuids && uuids->is_array()) {
        json::array textes;
        for (auto& uuid : uuids->get_array())
            if (uuid.is_string()) textes.push_back(std::move(uuid));
        etat.applied_op_uuids = std::move(textes);
    }
    if (const auto revision = entier_non_negatif(objet.if_contains("revision")))
        etat.revision = std::max(etat.revision, *revision);

    // Lists changed here and not pulled yet win over those the main device has just
    // published (it publishes before the file is read), and stay protected until its next
    // pull. While the server has unpulled changes of its own in memory, those are newer
    // than the file's and are kept.
    if (auto* comptes = objet.if_contains("comptes_maj");
        !etat.comptes_modifies && comptes && comptes->is_array()) {
        etat.comptes = std::move(comptes->get_array());
        etat.comptes_modifies = true;
    }
    if (auto* invitations = objet.if_contains("invitations_maj");
        !etat.invitations_modifiees && invitations && invitations->is_array()) {
        etat.invitations = std::move(invitations->get_array());
        etat.invitations_modifiees = true;
    }

    // Accepted changes the main device had not pulled when the file was written: queued
    // again (before those of this run, which are newer) and shown to collaborators.
    if (auto* file = objet.if_contains("mutations_en_attente"); file && file->is_array()) {
        std::unordered_set<std::string_view> deja;
        for (const auto& m : etat.mutations_en_attente)
            if (m.is_object()) deja.insert(texte(m.get_object(), "op_uuid"));
        json::array restaurees;
        for (auto& m : file->get_array()) {
            if (!m.is_object() || !est_texte(m.get_object(), "op_uuid")) continue;
            if (deja.contains(texte(m.get_object(), "op_uuid"))) continue;
            restaurees.push_back(std::move(m));
        }
        if (!restaurees.empty()) {
            rejouer_mutations(etat.tables, restaurees);
            ++etat.generation_donnees;
            for (auto& m : etat.mutations_en_attente)
                restaurees.push_back(std::move(m));
            etat.mutations_en_attente = std::move(restaurees);
        }
    }
}

} // namespace velkor::wifi
