#pragma once
#include "commun/commandes.hpp"

#include <string_view>

namespace velkor {

// Name of the page's message channel to the host; the bridge script posts to it.
inline constexpr const char* canal_pont = "velkor";

// One message of the page's bridge script: the JSON text
// {"commande": <name>, "args": <argument object>}. A malformed message is refused with
// the bridge's own error and no command runs.
ResultatCommande executer_message_pont(const TableCommandes& table, std::string_view message);

} // namespace velkor
