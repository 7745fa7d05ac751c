/*
 * Checks and runs the host's registered commands. An argument text is parsed into an object and
 * passed to the object overload. That overload looks the command up, checks each declared
 * parameter's presence and type, and only then calls the action. A std::exception thrown by the
 * action becomes a failure result. executer_message unwraps a message that names the command and
 * its "args", then takes the same path, so every failure comes back as a French text rather than
 * an exception.
 */
#include "commun/commandes.hpp"

#include <boost/json/parse.hpp>
#include <exception>
#include <limits>

namespace velkor {

namespace {
namespace json = boost::json;

constexpr std::string_view message_arguments_invalides =
    "Arguments de commande invalides : objet JSON attendu";

// A port must be an integer from 0 to 65535, whichever integer kind the parser stored. 70000 and
// -1 are refused, and so is 8080.0, since a double is neither kind.
bool type_accepte(const json::value& valeur, TypeArgument type) {
    switch (type) {
    case TypeArgument::texte:
        return valeur.is_string();
    case TypeArgument::booleen:
        return valeur.is_bool();
    case TypeArgument::port:
        if (valeur.is_uint64()) return valeur.get_uint64() <= std::numeric_limits<uint16_t>::max();
        if (valeur.is_int64())
            return valeur.get_int64() >= 0 &&
                   valeur.get_int64() <= std::numeric_limits<uint16_t>::max();
        return false;
    case TypeArgument::nombre:
        return valeur.is_number();
    }
    // Reached only for a value outside the enumeration.
    return false;
}

std::string_view description_type(TypeArgument type) {
    switch (type) {
    case TypeArgument::texte:
        return "texte attendu";
    case TypeArgument::booleen:
        return "booléen attendu";
    case TypeArgument::port:
        return "entier de 0 à 65535 attendu";
    case TypeArgument::nombre:
        return "nombre attendu";
    }
    return "";
}
} // namespace

void TableCommandes::enregistrer(std::string nom, std::vector<ParametreCommande> parametres,
                                 ActionCommande action) {
    // Registering a name a second time replaces the earlier command and its parameters.
    commandes_[std::move(nom)] = Commande{std::move(parametres), std::move(action)};
}

ResultatCommande TableCommandes::executer(std::string_view nom,
                                          std::string_view arguments_json) const {
    // An empty text, or one made only of blanks, counts as an empty object rather than a parse
    // error.
    if (arguments_json.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return executer(nom, json::object{});
    std::error_code erreur;
    // The error_code overload turns malformed text into a failure instead of an exception. An
    // array or a number parses but is refused the same way.
    const json::value valeur = json::parse(arguments_json, erreur);
    if (erreur || !valeur.is_object())
        return ResultatCommande::echec(std::string(message_arguments_invalides));
    return executer(nom, valeur.get_object());
}

ResultatCommande TableCommandes::executer(std::string_view nom,
                                          const json::object& arguments) const {
    // The map's transparent comparator lets the lookup take the string_view without building a
    // string.
    const auto it = commandes_.find(nom);
    if (it == commandes_.end())
        return ResultatCommande::echec("Commande hôte inconnue : " + std::string(nom));

    // Parameters are checked in declared order, and only the first missing or mistyped one is
    // reported. Arguments that no parameter declares stay in the object unchecked.
    for (const auto& parametre : it->second.parametres) {
        const auto* valeur = arguments.if_contains(parametre.nom);
        if (valeur == nullptr)
            return ResultatCommande::echec("Argument manquant : " + parametre.nom);
        if (!type_accepte(*valeur, parametre.type))
            return ResultatCommande::echec("Argument invalide : " + parametre.nom + " (" +
                                           std::string(description_type(parametre.type)) + ")");
    }
    // An exception from the action becomes a failure naming the command and the exception's text.
    try {
        return it->second.action(arguments);
    } catch (const std::exception& e) {
        return ResultatCommande::echec("Erreur interne de la commande " + std::string(nom) + " : " +
                                       e.what());
    }
}

ResultatCommande executer_message(const TableCommandes& table, std::string_view message,
                                  std::string_view cle_commande, std::string_view refus) {
    std::error_code erreur;
    const auto valeur = json::parse(message, erreur);
    if (erreur) return ResultatCommande::echec(std::string(refus));
    return executer_message(table, valeur, cle_commande, refus);
}

ResultatCommande executer_message(const TableCommandes& table, const json::value& valeur,
                                  std::string_view cle_commande, std::string_view refus) {
    // A non-object message, a missing key and a non-string command name all give the same `refus`
    // text.
    const auto* objet = valeur.is_object() ? &valeur.get_object() : nullptr;
    const auto* commande = objet ? objet->if_contains(cle_commande) : nullptr;
    if (commande == nullptr || !commande->is_string())
        return ResultatCommande::echec(std::string(refus));

    const auto* arguments = objet->if_contains("args");
    // Absent or null "args" runs the command with an empty object, which still fails if the
    // command declares parameters.
    if (arguments == nullptr || arguments->is_null())
        return table.executer(commande->get_string(), json::object{});
    if (!arguments->is_object())
        return ResultatCommande::echec(std::string(message_arguments_invalides));
    return table.executer(commande->get_string(), arguments->get_object());
}

// Names come out in the map's sorted order.
std::vector<std::string> TableCommandes::noms() const {
    std::vector<std::string> liste;
    for (const auto& [nom, commande] : commandes_)
        liste.push_back(nom);
    return liste;
}

} // namespace velkor
