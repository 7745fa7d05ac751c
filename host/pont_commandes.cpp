#include "host/pont_commandes.hpp"

#include <boost/json/parse.hpp>

namespace velkor {

ResultatCommande executer_message_pont(const TableCommandes& table, std::string_view message) {
    std::error_code erreur;
    const auto valeur = boost::json::parse(message, erreur);
    const auto* objet = (!erreur && valeur.is_object()) ? &valeur.get_object() : nullptr;
    const auto* commande = objet ? objet->if_contains("commande") : nullptr;
    if (commande == nullptr || !commande->is_string())
        return ResultatCommande::echec("Message du pont hôte invalide");

    const auto* arguments = objet->if_contains("args");
    if (arguments == nullptr || arguments->is_null())
        return table.executer(commande->get_string(), boost::json::object{});
    if (!arguments->is_object())
        return ResultatCommande::echec("Arguments de commande invalides : objet JSON attendu");
    return table.executer(commande->get_string(), arguments->get_object());
}

} // namespace velkor
