#pragma once
#include "commun/commandes.hpp"

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <utility>

namespace velkor {

// Name of the page's message channel to the host; the bridge script posts to it.
inline constexpr const char* canal_pont = "velkor";

// Texts of long arguments that the bridge may hold at once, and their total size: a
// transfer that a reload cut short is dropped when newer ones need the room.
struct LimitesMorceaux {
    std::size_t textes = 4;
    std::size_t caracteres = std::size_t{1} << 30;
};

// The messages of the page's bridge script. A command is the JSON text
// {"commande": <name>, "args": <argument object>}; a malformed message is refused with
// the bridge's own error and no command runs.
//
// A long text argument comes ahead of its command in slices, {"morceau": <id>, "texte":
// <slice>} (so that the page never has to write one huge message), and the command names
// it in "morceaux": {<argument>: <id>}; the argument is put back whole before the command
// is checked and run. Messages are handled one at a time, in the order the page sent them.
class PontCommandes {
  public:
    explicit PontCommandes(const TableCommandes& table, LimitesMorceaux limites = {})
        : table_(table), limites_(limites) {}

    ResultatCommande executer(std::string_view message);

  private:
    using Textes = std::deque<std::pair<std::string, std::string>>;

    Textes::iterator trouver(std::string_view id);
    // Forgets a text, keeping the count of characters held.
    void retirer(Textes::iterator it);
    ResultatCommande ajouter_morceau(std::string_view id, std::string_view texte);
    ResultatCommande executer_commande(boost::json::value& message);

    const TableCommandes& table_;
    LimitesMorceaux limites_;
    // Oldest first.
    Textes textes_;
    std::size_t caracteres_ = 0;
};

} // namespace velkor
