/*
 * Parses the page's bridge messages, keeps slices of long texts by transfer id, and puts them back
 * into a command's arguments before the command table sees it. executer sends a message with a
 * "morceau" key to ajouter_morceau and any other message to executer_commande. ajouter_octets is
 * the same entry for slices posted as request bodies. Texts are held oldest first, with
 * caracteres_ keeping their summed size, and both limits are enforced whenever a slice is added.
 */
#include "host/pont_commandes.hpp"

#include <algorithm>
#include <boost/json/parse.hpp>

namespace velkor {

namespace {
namespace json = boost::json;

constexpr std::string_view refus_message = "Message du pont hôte invalide";
constexpr std::string_view refus_taille = "Message du pont hôte trop volumineux";
} // namespace

ResultatCommande PontCommandes::executer(std::string_view message) {
    std::error_code erreur;
    auto valeur = json::parse(message, erreur);
    // A parse failure is reported with the bridge's own text, not the parser's.
    if (erreur) return ResultatCommande::echec(std::string(refus_message));
    // A message with a morceau key is always treated as a slice: a non-string id, or a texte that
    // is missing or not a string, refuses it instead of running it as a command.
    if (const auto* objet = valeur.if_object(); objet && objet->contains("morceau")) {
        const auto* id = objet->at("morceau").if_string();
        const auto* texte = objet->contains("texte") ? objet->at("texte").if_string() : nullptr;
        if (id == nullptr || texte == nullptr)
            return ResultatCommande::echec(std::string(refus_message));
        return ajouter_morceau(*id, *texte);
    }
    return executer_commande(valeur);
}

std::optional<std::string> transfert_depuis_chemin(std::string_view chemin) {
    // Example: "/__morceau/" followed by 32 characters from 0-9 and a-f gives those 32 characters.
    // Uppercase digits, any other length or any other prefix give nothing.
    if (!chemin.starts_with(chemin_morceaux)) return std::nullopt;
    const auto id = chemin.substr(chemin_morceaux.size());
    const bool hexadecimal = id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
                                 return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                             });
    if (!hexadecimal) return std::nullopt;
    return std::string(id);
}

ResultatCommande PontCommandes::ajouter_octets(std::string_view id, std::string_view octets) {
    // One byte of 0x80 or above, or an empty id, refuses the whole slice, and nothing is stored.
    const bool ascii = std::all_of(octets.begin(), octets.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (id.empty() || !ascii) return ResultatCommande::echec(std::string(refus_message));
    return ajouter_morceau(id, octets);
}

PontCommandes::Textes::iterator PontCommandes::trouver(std::string_view id) {
    // The search is linear, and at most limites_.textes entries are held (4 by default).
    return std::find_if(textes_.begin(), textes_.end(),
                        [id](const auto& t) { return t.first == id; });
}

void PontCommandes::retirer(Textes::iterator it) {
    caracteres_ -= it->second.size();
    textes_.erase(it);
}

ResultatCommande PontCommandes::ajouter_morceau(std::string_view id, std::string_view texte) {
    auto it = trouver(id);
    if (it == textes_.end()) {
        // A new id arriving at the count limit evicts the oldest transfer first, finished or not.
        if (textes_.size() >= limites_.textes) retirer(textes_.begin());
        textes_.emplace_back(std::string(id), std::string());
        it = std::prev(textes_.end());
    }
    // Older transfers make room first; one that alone exceeds the bound is refused.
    while (caracteres_ + texte.size() > limites_.caracteres && textes_.begin() != it)
        retirer(textes_.begin());
    // Here the transfer is the oldest one left, so it is dropped whole, earlier slices included.
    // Example with a bound of 100: this transfer holds 60 and an older one holds 30. A
    // 50-character slice first evicts the older 30, then 60 + 50 still exceeds 100, so this
    // transfer is removed and the slice refused.
    if (caracteres_ + texte.size() > limites_.caracteres) {
        retirer(it);
        return ResultatCommande::echec(std::string(refus_taille));
    }
    it->second.append(texte);
    caracteres_ += texte.size();
    return ResultatCommande::rien();
}

ResultatCommande PontCommandes::executer_commande(json::value& message) {
    auto* objet = message.if_object();
    const auto* morceaux = objet ? objet->if_contains("morceaux") : nullptr;
    // Without morceaux, the message goes to the table unchanged.
    if (morceaux == nullptr) return executer_message(table_, message, "commande", refus_message);

    // The texts sent ahead are taken (a command uses them once) even when it is then refused.
    auto* args = objet->if_contains("args");
    // args may be missing, null or an object; anything else is refused before any slice is taken.
    if (!morceaux->is_object() || (args != nullptr && !args->is_object() && !args->is_null()))
        return ResultatCommande::echec(std::string(refus_message));
    json::object complets =
        args != nullptr && args->is_object() ? args->get_object() : json::object{};
    // Each named id becomes a string argument, overwriting an args entry of the same name. An
    // unknown or non-string id refuses the command, and texts taken before it stay removed.
    for (const auto& [nom, id] : morceaux->get_object()) {
        const auto* cle = id.if_string();
        const auto it = cle == nullptr ? textes_.end() : trouver(*cle);
        if (it == textes_.end()) return ResultatCommande::echec(std::string(refus_message));
        complets[nom] = json::string(it->second);
        retirer(it);
    }
    (*objet)["args"] = std::move(complets);
    objet->erase("morceaux");
    return executer_message(table_, message, "commande", refus_message);
}

} // namespace velkor
