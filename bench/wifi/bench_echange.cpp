// The main device's publication and one collaborator change, each against a baseline
// measured in the same run:
//  - maj_snapshot_wifi of a snapshot of 25 000 records (about 10 MB) against a bare parse
//    of the same text;
//  - one accepted mutation (parse, checks, apply, queue, durable state file) against one
//    fsync'd write of a file of the state file's size in the same folder.
//
//   build/bench_echange_wifi [folder for the state file, default: the temporary folder]
#include "commun/commandes.hpp"
#include "wifi/commandes_wifi.hpp"
#include "wifi/echange.hpp"
#include "wifi/routes.hpp"

#include <algorithm>
#include <boost/json.hpp>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {
namespace json = boost::json;
using horloge = std::chrono::steady_clock;
using namespace velkor::wifi;

// Takes the vector by value because nth_element reorders it. With the 15 publication runs, index 7
// is the exact middle.
double mediane(std::vector<double> valeurs) {
    std::nth_element(valeurs.begin(), valeurs.begin() + valeurs.size() / 2, valeurs.end());
    return valeurs[valeurs.size() / 2];
}

template <typename F> double duree_us(F&& travail) {
    const auto debut = horloge::now();
    travail();
    return std::chrono::duration<double, std::micro>(horloge::now() - debut).count();
}

// 25 000 records spread over the five module tables, about 400 bytes each.
std::string snapshot_dix_mo() {
    // Records are dealt round-robin over these five tables by i % 5, so each table gets 5 000.
    const char* tables[] = {"unites_enseignement", "emploi_du_temps", "examens_notes",
                            "inscriptions", "budget"};
    json::object donnees;
    for (const char* t : tables)
        donnees[t] = json::array();
    for (int i = 0; i < 25000; ++i) {
        const auto n = std::to_string(i);
        // The id pads the counter with zeros to twelve digits, so every id is distinct and of one
        // length: i = 42 gives ten zeros then 42. The version (1 to 7) and semester (S1 to S6)
        // also vary with i.
        donnees[tables[i % 5]].as_array().push_back(json::object{
            {"id", "2f1c9a7e-4b1d-4c3a-9e2f-" + std::string(12 - n.size(), '0') + n},
            {"op_uuid", "7d3e1b2a-5c4f-4e6d-8a9b-0c1d2e3f" +
                            std::string(4 - std::min<std::size_t>(4, n.size() % 5), '0')},
            {"version_enregistrement", 1 + i % 7},
            {"cree_le", "2026-02-14T09:30:12.345Z"},
            {"modifie_le", "2026-02-20T16:05:44.001Z"},
            {"est_exemple", false},
            {"est_formation", false},
            {"intitule", "Analyse mathématique et algèbre linéaire — groupe " + n},
            {"code", "UE-" + n},
            {"semestre", "S" + std::to_string(1 + i % 6)},
            {"credits", 6},
            {"coefficient", 2.5},
            {"enseignant", "Mme Dubois-Lefèvre"},
            {"date", "14/02/2026"}});
    }
    // The single account here is the one the login request below signs in with; its identifier and
    // pin hash must match that request's body.
    return json::serialize(
        json::object{{"app_nom", "VELKOR"},
                     {"structure", json::object{{"nomOrganisme", "Université"}}},
                     {"comptes", json::array{json::object{{"id", "c1"},
                                                          {"identifiant", "alice"},
                                                          {"role", "gestionnaire"},
                                                          {"actif", true},
                                                          {"pin_hash_hex", "aa11"}}}},
                     {"tables", donnees},
                     {"tombstones", json::array()}});
}
} // namespace

int main(int argc, char** argv) {
    // The state file goes under the first argument if given, else a fixed subfolder of the
    // temporary folder; either folder is removed at the end.
    const std::filesystem::path racine =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::temp_directory_path() / "velkor-bench-wifi";
    std::filesystem::create_directories(racine);

    const auto texte = snapshot_dix_mo();
    auto serveur = std::make_shared<ServeurWifi>();
    // The server sees only LOCALAPPDATA, pointing at racine, so its state file lands under racine
    // (see fichier_etat) rather than in the user's data folder. Every other variable reads as
    // unset.
    serveur->services.environnement = {
        [racine](std::string_view nom) -> std::optional<std::string> {
            if (nom == "LOCALAPPDATA") return racine.string();
            return std::nullopt;
        }};
    velkor::TableCommandes table;
    // The wifi commands are bound to this server, so maj_snapshot_wifi and tirer_mutations_wifi
    // act on its state.
    enregistrer_commandes_wifi(table, serveur);
    // Built once, so building the argument object is not part of any timed publication.
    const json::object arguments{{"snapshotJson", texte}};

    // --- Publication -------------------------------------------------------------------
    constexpr int tours_snapshot = 15;
    std::vector<double> analyse, publication;
    for (int i = 0; i < tours_snapshot; ++i) {
        // Baseline: a parse of the same text alone, its result discarded.
        analyse.push_back(duree_us([&] { auto v = json::parse(texte); }));
        publication.push_back(duree_us([&] {
            // A refused publication aborts the run, so no median includes a failed call.
            if (!table.executer("maj_snapshot_wifi", arguments).reussi) std::abort();
        }));
    }
    const double a = mediane(analyse), p = mediane(publication);
    std::printf("snapshot : %.1f Mo, 25 000 fiches\n", static_cast<double>(texte.size()) / 1e6);
    std::printf("analyse seule      : %8.1f ms (médiane de %d)\n", a / 1000, tours_snapshot);
    std::printf("maj_snapshot_wifi  : %8.1f ms\n", p / 1000);
    std::printf("ratio maj_snapshot_wifi / analyse : %.2f (objectif <= 1.5)\n\n", p / a);

    // --- One accepted mutation ---------------------------------------------------------
    // A signed-in manager and a full list of applied operations, as after a long session.
    std::string jeton;
    {
        velkor::wifi::RequeteHttp connexion;
        connexion.methode = "POST";
        connexion.chemin = "/api/wifi/login";
        connexion.corps = R"({"identifiant":"alice","pin_hash_hex":"aa11"})";
        // The login's reply carries the token that authorizes every mutation request below.
        const auto r = traiter_requete(*serveur, connexion, "127.0.0.1");
        jeton = std::string(json::parse(r.corps).at("token").as_string());
        // The server's state is filled directly here rather than through a request, so its own
        // lock is held while doing it.
        std::lock_guard verrou(serveur->verrou);
        // 1000 distinct operation ids, told apart by the suffix 100000000000 + i. They make the
        // list of applied operations, and so the state file, as large as after a long session.
        for (int i = 0; i < 1000; ++i)
            serveur->etat.applied_op_uuids.push_back(
                json::string("0b7e2c1d-8f3a-4e5b-9c6d-" + std::to_string(100000000000 + i)));
    }
    constexpr int tours_mutation = 201;
    std::vector<double> mutation, ecriture;
    const auto fichier_temoin = racine / "temoin.json";
    const auto fichier_etat = racine / "VELKOR" / "com.velkor.app" / "wifi_state.json";
    for (int i = 0; i < tours_mutation; ++i) {
        velkor::wifi::RequeteHttp requete;
        requete.methode = "POST";
        requete.chemin = "/api/wifi/mutate";
        requete.jeton = jeton;
        // Each round changes the same record under a fresh op_uuid ("op-0", "op-1"…), so no
        // request repeats an operation id already applied.
        requete.corps = json::serialize(json::object{
            {"type", "upsert"},
            {"table", "examens_notes"},
            {"op_uuid", "op-" + std::to_string(i)},
            {"record", json::object{{"id", "2f1c9a7e-4b1d-4c3a-9e2f-000000000002"}, {"note", i}}},
            {"force", true}});
        requete.longueur = requete.corps.size();
        mutation.push_back(duree_us([&] {
            // Only a reply starting with a 200 status counts; anything else aborts the benchmark.
            if (!traiter_requete(*serveur, requete, "127.0.0.1").entete.starts_with("HTTP/1.1 200"))
                std::abort();
        }));
        // The main device pulls between two changes (not measured).
        table.executer("tirer_mutations_wifi", json::object{});

        // The state file's size is read after each change and the following pull. The baseline
        // then writes that many bytes, so both sides move the same amount of data.
        const auto taille = std::filesystem::file_size(fichier_etat);
        const std::string octets(taille, 'x');
        ecriture.push_back(duree_us([&] {
            // Baseline: one open with truncation, a write of the whole buffer, one fsync and a
            // close. It runs in the same folder, so it shares the state file's file system.
            const int fd =
                ::open(fichier_temoin.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (::write(fd, octets.data(), octets.size()) != static_cast<ssize_t>(octets.size()))
                std::abort();
            ::fsync(fd);
            ::close(fd);
        }));
    }
    // Medians over 201 rounds keep an occasional slow disk flush from deciding the ratio.
    const double m = mediane(mutation), e = mediane(ecriture);
    std::printf("fichier d'état : %ju octets, dans %s\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(fichier_etat)),
                racine.c_str());
    std::printf("mutation acceptée        : %8.1f µs (médiane de %d)\n", m, tours_mutation);
    std::printf("écriture + fsync témoin  : %8.1f µs\n", e);
    std::printf("ratio mutation / écriture : %.2f (objectif <= 2)\n", m / e);
    // Removes the folder with the state file and the witness file, leaving nothing from the run.
    std::filesystem::remove_all(racine);
}
