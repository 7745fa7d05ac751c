#pragma once
// The host command table: a named command with one JSON object of named arguments,
// answered by the JSON text of its result or by a French error text. The table checks
// the command name and each declared argument's presence and type before any command
// code runs, so a command sees only well-formed arguments.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace velkor {

enum class TypeArgument { texte, booleen, port, nombre };

struct ParametreCommande {
    std::string nom;
    TypeArgument type;
};

struct ResultatCommande {
    bool reussi = false;
    std::string texte; // the result's JSON text, or the error text

    static ResultatCommande succes(std::string json) { return {true, std::move(json)}; }
    static ResultatCommande rien() { return {true, "null"}; }
    static ResultatCommande echec(std::string message) { return {false, std::move(message)}; }
};

using ActionCommande = std::function<ResultatCommande(const boost::json::object& arguments)>;

class TableCommandes {
  public:
    void enregistrer(std::string nom, std::vector<ParametreCommande> parametres,
                     ActionCommande action);

    // Runs a command; `arguments_json` is the text of the argument object (an empty
    // text stands for an empty object). Never throws.
    ResultatCommande executer(std::string_view nom, std::string_view arguments_json) const;
    ResultatCommande executer(std::string_view nom, const boost::json::object& arguments) const;

    std::vector<std::string> noms() const;

  private:
    struct Commande {
        std::vector<ParametreCommande> parametres;
        ActionCommande action;
    };
    std::map<std::string, Commande, std::less<>> commandes_;
};

// A command named inside a message: the JSON text {<cle_commande>: <name>, "args": <argument
// object>}, a missing or null "args" standing for no arguments. A message that is not such
// an object is refused with `refus` and no command runs. Never throws.
ResultatCommande executer_message(const TableCommandes& table, std::string_view message,
                                  std::string_view cle_commande, std::string_view refus);
// The same, for a message already parsed.
ResultatCommande executer_message(const TableCommandes& table, const boost::json::value& message,
                                  std::string_view cle_commande, std::string_view refus);

} // namespace velkor
