// libFuzzer target: whole mutation bodies through the exchange, the way a collaborator's
// change travels — parsed and applied, written to the state file and read back by a new
// process, served in the snapshot, published again by the main device and pulled by it.
// Every change the server accepts must survive that road; every answer must be JSON; a
// refusal must leave the data as it was.
#include "wifi/echange.hpp"
#include "wifi/fichier_etat.hpp"
#include "wifi/json_outils.hpp"
#include "wifi/routes_connexion.hpp"

#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {
using namespace velkor::wifi;
namespace json = boost::json;

constexpr std::int64_t maintenant = 1'772'352'000'000;

void verifier(bool condition) {
    if (!condition) __builtin_trap();
}

std::string corps_complet(const ReponseHttp& r) {
    return r.corps + (r.partage ? *r.partage : std::string()) + r.suite;
}

json::value lire(const std::string& texte) {
    std::error_code erreur;
    auto valeur = lire_json(texte, erreur);
    verifier(!erreur);
    return valeur;
}

const velkor::Environnement sans_dossier{
    [](std::string_view) -> std::optional<std::string> { return std::nullopt; }};

// A main device that published two tables, and one signed-in manager.
struct Depart {
    EtatWifi etat;
    std::string jeton;
    Depart() {
        etat.comptes = json::array{json::object{{"id", "g"},
                                                {"identifiant", "gina"},
                                                {"role", "gestionnaire"},
                                                {"actif", true},
                                                {"pin_hash_hex", "aa"}}};
        etat.tables =
            json::object{{"examens_notes",
                          json::array{json::object{{"id", "n1"}, {"version_enregistrement", 3}}}},
                         {"unites_enseignement", json::array{}}};
        RequeteHttp connexion;
        connexion.corps = R"({"identifiant":"gina","pin_hash_hex":"aa"})";
        const auto r = route_login(etat, connexion, ContexteRequete{maintenant, "10.0.0.2"});
        jeton = std::string(lire(r.http.corps).at("token").as_string());
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    static const Depart depart;
    EtatWifi etat = depart.etat;
    const ContexteRequete contexte{maintenant, "10.0.0.2"};

    RequeteHttp mutation;
    mutation.methode = "POST";
    mutation.chemin = "/api/wifi/mutate";
    mutation.jeton = depart.jeton;
    mutation.corps.assign(reinterpret_cast<const char*>(donnees), taille);
    mutation.longueur = taille;
    const auto route = route_mutate(etat, mutation, contexte);
    const auto& reponse = route.http;
    const auto statut = std::stoi(reponse.entete.substr(9, 3));
    const auto valeur = lire(corps_complet(reponse));

    if (statut != 200 || valeur.as_object().contains("idempotent")) {
        verifier(etat.tables == depart.etat.tables);
        verifier(etat.tombstones == depart.etat.tombstones);
        verifier(etat.mutations_en_attente.empty());
        verifier(!route.etat_a_sauver);
        return 0;
    }
    verifier(etat.mutations_en_attente.size() == 1);
    verifier(route.etat_a_sauver);

    // A new process reads the state file back and delivers the same change.
    EtatWifi relu;
    relu.tables = depart.etat.tables;
    reprendre_etat_wifi(relu, texte_etat_wifi(etat), maintenant);
    verifier(relu.mutations_en_attente == etat.mutations_en_attente);
    verifier(relu.tables == etat.tables);

    // Collaborators read the snapshot; the main device can publish those tables again.
    RequeteHttp lecture;
    lecture.methode = "GET";
    lecture.chemin = "/api/wifi/snapshot";
    lecture.jeton = depart.jeton;
    const auto snapshot = lire(corps_complet(route_snapshot(etat, lecture, contexte)));
    verifier(snapshot.at("tables") == etat.tables);
    auto publication = lire_snapshot(json::serialize(json::object{
        {"tables", snapshot.at("tables")}, {"tombstones", snapshot.at("tombstones")}}));
    verifier(std::holds_alternative<json::value>(publication));
    appliquer_snapshot(relu, std::move(std::get<json::value>(publication)));
    verifier(relu.tables == etat.tables);

    // The main device pulls the change as JSON.
    const auto lot = tirer_mutations(etat, maintenant, sans_dossier);
    verifier(lot.erreur.empty());
    verifier(lire(lot.json).at("mutations").as_array() == relu.mutations_en_attente);
    return 0;
}
