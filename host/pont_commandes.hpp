#pragma once
#include "commun/commandes.hpp"

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace velkor {

// Name of the page's message channel to the host; the bridge script posts to it.
inline constexpr const char* canal_pont = "velkor";

// Where the page may also post a slice of a long text as its bytes, the request's body
// (a script message carries no bytes: a file's 70 MB of base64 would have to become text
// on the page first): "/__morceau/<id>", the id as the bridge makes it, 32 lowercase
// hexadecimal digits.
inline constexpr std::string_view chemin_morceaux = "/__morceau/";
// The largest body one such request may carry (the page sends some 4 MB at a time).
inline constexpr std::size_t octets_par_morceau_max = std::size_t{64} << 20;

// The transfer a posted slice belongs to; nothing for any other path.
std::optional<std::string> transfert_depuis_chemin(std::string_view chemin);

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

    // A slice given as the bytes of its text (see chemin_morceaux). Only ASCII is taken:
    // a text carried this way is base64.
    ResultatCommande ajouter_octets(std::string_view id, std::string_view octets);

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
