// The command harness: the host's whole command table over standard input and output,
// one JSON object per line, for tests that play the main device without a window.
//
//   in:  {"cmd": "<name>", "args": {...}}
//   out: {"ok": true, "resultat": <the command's result>} or {"ok": false, "erreur": "<text>"}
//
// The sharing server it starts serves the embedded front end like the application, and
// the state file follows the same environment variables. At the end of the input the
// server is stopped and the harness exits.
#include "src/assemblage.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <csignal>
#include <exception>
#include <iostream>
#include <string>

namespace {
namespace json = boost::json;
using velkor::ResultatCommande;

constexpr auto attente_arret = std::chrono::milliseconds(2000);

ResultatCommande executer_ligne(const velkor::TableCommandes& table, const std::string& ligne) {
    return velkor::executer_message(table, ligne, "cmd",
                                    "Ligne invalide : objet JSON {\"cmd\", \"args\"} attendu");
}

std::string reponse(const ResultatCommande& resultat) {
    if (!resultat.reussi)
        return json::serialize(json::object{{"ok", false}, {"erreur", resultat.texte}});
    std::error_code erreur;
    auto valeur = json::parse(resultat.texte, erreur);
    if (erreur) valeur = nullptr;
    return json::serialize(json::object{{"ok", true}, {"resultat", std::move(valeur)}});
}
} // namespace

int main() {
    // A reader that goes away must end the harness through end of input, not a signal.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);

    auto hote = velkor::assembler_hote(velkor::Environnement::systeme());

    std::string ligne;
    while (std::getline(std::cin, ligne)) {
        if (ligne.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::string sortie;
        try {
            sortie = reponse(executer_ligne(hote.commandes, ligne));
        } catch (const std::exception& e) {
            sortie = reponse(ResultatCommande::echec(std::string("Erreur interne : ") + e.what()));
        }
        std::cout << sortie << '\n' << std::flush;
        if (!std::cout) break;
    }
    velkor::arreter_hote(hote, attente_arret);
    return 0;
}
