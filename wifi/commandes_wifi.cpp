/*
 * Registers host commands on a TableCommandes, each a lambda sharing the same ServeurWifi through
 * a shared_ptr. Handlers that read or change `serveur->etat` take `serveur->verrou` first, while
 * `actif` is read atomically. Snapshot text goes through lire_snapshot and appliquer_snapshot, and
 * pulls go through tirer_mutations. Each answer is serialized JSON, ResultatCommande::rien or an
 * error message.
 */
#include "wifi/commandes_wifi.hpp"

#include "wifi/echange.hpp"
#include "wifi/fichier_etat.hpp"
#include "wifi/json_outils.hpp"
#include "wifi/serveur.hpp"
#include "wifi/sessions.hpp"

#include <boost/json/serialize.hpp>

namespace velkor::wifi {

namespace json = boost::json;

namespace {
// The optional `portPrefere`: the port the main device's page saw the server run on last
// time. Only a hint: anything that is not a port number is no preference.
std::uint16_t port_prefere(const json::object& arguments) {
    // Values above 65535 count as no preference. For example, 70000 gives 0, and so does a missing
    // or negative value.
    const auto port = entier_non_negatif(arguments.if_contains("portPrefere"));
    return port && *port <= 65535 ? static_cast<std::uint16_t>(*port) : 0;
}

ResultatCommande statut(ServeurWifi& serveur) {
    // The lock covers reading `etat`; `actif` is an atomic read.
    std::lock_guard verrou(serveur.verrou);
    return ResultatCommande::succes(
        json::serialize(etat_json(serveur.etat, serveur.actif.load(), serveur.services.horloge())));
}
} // namespace

void enregistrer_commandes_wifi(TableCommandes& table, std::shared_ptr<ServeurWifi> serveur) {
    table.enregistrer("demarrer_serveur_wifi",
                      {{"port", TypeArgument::port}, {"snapshotJson", TypeArgument::texte}},
                      [serveur](const json::object& arguments) {
                          // A snapshot that fails to parse yields an error string, which this
                          // command ignores. maj_snapshot_wifi instead reports that error.
                          auto lu = lire_snapshot(texte(arguments, "snapshotJson"));
                          // A snapshot that cannot be taken is skipped: the server starts with
                          // what it had.
                          if (auto* snapshot = std::get_if<json::value>(&lu)) {
                              // This lock ends at the closing brace, so the `actif` check and
                              // demarrer_serveur run without holding `verrou`.
                              std::lock_guard verrou(serveur->verrou);
                              appliquer_snapshot(serveur->etat, std::move(*snapshot));
                              // Called only when a snapshot was applied, under the same lock and
                              // after appliquer_snapshot.
                              charger_etat_wifi(serveur->etat, serveur->services.environnement,
                                                serveur->services.horloge());
                          }
                          // A server that is already running is not restarted: the `port`
                          // arguments are then ignored and the current status is returned.
                          if (!serveur->actif.load()) {
                              const auto port = static_cast<std::uint16_t>(
                                  entier_non_negatif(arguments.if_contains("port")).value_or(0));
                              const auto demarrage =
                                  demarrer_serveur(serveur, port, port_prefere(arguments));
                              // A start failure comes back as a string and becomes the command's
                              // error, with no status.
                              if (const auto* echec = std::get_if<std::string>(&demarrage))
                                  return ResultatCommande::echec(*echec);
                          }
                          return statut(*serveur);
                      });

    table.enregistrer("arreter_serveur_wifi", {}, [serveur](const json::object&) {
        // No lock is taken here, unlike the other handlers.
        arreter_serveur(*serveur);
        return ResultatCommande::rien();
    });

    table.enregistrer("etat_serveur_wifi", {},
                      [serveur](const json::object&) { return statut(*serveur); });

    table.enregistrer("maj_snapshot_wifi", {{"snapshotJson", TypeArgument::texte}},
                      [serveur](const json::object& arguments) {
                          auto lu = lire_snapshot(texte(arguments, "snapshotJson"));
                          // Here a snapshot that cannot be read is an error, with the parser's
                          // message returned to the page.
                          if (auto* echec = std::get_if<std::string>(&lu))
                              return ResultatCommande::echec(std::move(*echec));
                          std::lock_guard verrou(serveur->verrou);
                          appliquer_snapshot(serveur->etat, std::move(std::get<json::value>(lu)));
                          // The revision reported is the one appliquer_snapshot just incremented.
                          return ResultatCommande::succes(json::serialize(
                              json::object{{"ok", true}, {"revision", serveur->etat.revision}}));
                      });

    table.enregistrer("tirer_mutations_wifi", {}, [serveur](const json::object&) {
        std::lock_guard verrou(serveur->verrou);
        auto lot = tirer_mutations(serveur->etat, serveur->services.horloge(),
                                   serveur->services.environnement);
        // When the batch cannot be serialized, tirer_mutations puts the pulled mutations back in
        // the queue and reports an error instead.
        if (!lot.erreur.empty()) return ResultatCommande::echec(std::move(lot.erreur));
        return ResultatCommande::succes(std::move(lot.json));
    });

    table.enregistrer("revoquer_session_wifi", {{"token", TypeArgument::texte}},
                      [serveur](const json::object& arguments) {
                          std::lock_guard verrou(serveur->verrou);
                          // The token comes from the required text argument, and the revocation
                          // runs under the lock.
                          revoquer_session(serveur->etat, texte(arguments, "token"),
                                           serveur->services.environnement);
                          return ResultatCommande::rien();
                      });
}

} // namespace velkor::wifi
