#include "host/pont_commandes.hpp"

namespace velkor {

ResultatCommande executer_message_pont(const TableCommandes& table, std::string_view message) {
    return executer_message(table, message, "commande", "Message du pont hôte invalide");
}

} // namespace velkor
