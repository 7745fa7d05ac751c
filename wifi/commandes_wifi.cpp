#include "wifi/commandes_wifi.hpp"

#include "wifi/echange.hpp"
#include "wifi/fichier_etat.hpp"
#include "wifi/json_outils.hpp"
#include "wifi/serveur.hpp"
#include "wifi/sessions.hpp"

#include <boost/json/error.hpp>
#include <boost/json/serialize.hpp>
#include <boost/json/stream_parser.hpp>

namespace velkor::wifi {

namespace json = boost::json;

namespace {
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

ResultatCommande statut(ServeurWifi& serveur) {
    std::lock_guard verrou(serveur.verrou);
    return ResultatCommande::succes(
        json::serialize(etat_json(serveur.etat, serveur.actif.load(), serveur.services.horloge())));
}
} // namespace

std::variant<json::value, std::string> lire_snapshot(std::string_view texte) {
    std::error_code erreur;
    auto snapshot = lire_json(texte, erreur);
    if (!erreur) {
        // Depth is already bounded by the reader; a number that overflowed to infinity
        // would make every collaborator's snapshot something other than JSON.
        if (defaut_stockage(snapshot))
            return std::string("Snapshot JSON invalide : nombre hors limites");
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
    return "Snapshot JSON invalide : " + description_erreur_json(erreur) + " (position " +
           std::to_string(lus) + ")";
}

void enregistrer_commandes_wifi(TableCommandes& table, std::shared_ptr<ServeurWifi> serveur) {
    table.enregistrer("demarrer_serveur_wifi",
                      {{"port", TypeArgument::port}, {"snapshotJson", TypeArgument::texte}},
                      [serveur](const json::object& arguments) {
                          auto lu = lire_snapshot(texte(arguments, "snapshotJson"));
                          // A snapshot that cannot be taken is skipped: the server starts with
                          // what it had.
                          if (auto* snapshot = std::get_if<json::value>(&lu)) {
                              std::lock_guard verrou(serveur->verrou);
                              appliquer_snapshot(serveur->etat, std::move(*snapshot));
                              charger_etat_wifi(serveur->etat, serveur->services.environnement,
                                                serveur->services.horloge());
                          }
                          if (!serveur->actif.load()) {
                              const auto port = static_cast<std::uint16_t>(
                                  entier_non_negatif(arguments.if_contains("port")).value_or(0));
                              const auto demarrage = demarrer_serveur(serveur, port);
                              if (const auto* echec = std::get_if<std::string>(&demarrage))
                                  return ResultatCommande::echec(*echec);
                          }
                          return statut(*serveur);
                      });

    table.enregistrer("arreter_serveur_wifi", {}, [serveur](const json::object&) {
        arreter_serveur(*serveur);
        return ResultatCommande::rien();
    });

    table.enregistrer("etat_serveur_wifi", {},
                      [serveur](const json::object&) { return statut(*serveur); });

    table.enregistrer("maj_snapshot_wifi", {{"snapshotJson", TypeArgument::texte}},
                      [serveur](const json::object& arguments) {
                          auto lu = lire_snapshot(texte(arguments, "snapshotJson"));
                          if (auto* echec = std::get_if<std::string>(&lu))
                              return ResultatCommande::echec(std::move(*echec));
                          std::lock_guard verrou(serveur->verrou);
                          appliquer_snapshot(serveur->etat, std::move(std::get<json::value>(lu)));
                          return ResultatCommande::succes(json::serialize(
                              json::object{{"ok", true}, {"revision", serveur->etat.revision}}));
                      });

    table.enregistrer("tirer_mutations_wifi", {}, [serveur](const json::object&) {
        std::lock_guard verrou(serveur->verrou);
        auto lot = tirer_mutations(serveur->etat, serveur->services.horloge(),
                                   serveur->services.environnement);
        if (!lot.erreur.empty()) return ResultatCommande::echec(std::move(lot.erreur));
        return ResultatCommande::succes(std::move(lot.json));
    });

    table.enregistrer("revoquer_session_wifi", {{"token", TypeArgument::texte}},
                      [serveur](const json::object& arguments) {
                          std::lock_guard verrou(serveur->verrou);
                          revoquer_session(serveur->etat, texte(arguments, "token"),
                                           serveur->services.environnement);
                          return ResultatCommande::rien();
                      });
}

} // namespace velkor::wifi
