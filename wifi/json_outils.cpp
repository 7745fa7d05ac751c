#include "wifi/json_outils.hpp"

#include <boost/json/parse.hpp>
#include <limits>

namespace velkor::wifi {

namespace json = boost::json;

namespace {
// Records hold a few levels of nesting; this leaves ample room without letting a
// hostile body build an unbounded tree.
constexpr std::size_t profondeur_max = 64;
} // namespace

json::value lire_json(std::string_view texte, std::error_code& erreur) {
    json::parse_options options;
    options.max_depth = profondeur_max;
    return json::parse(texte, erreur, {}, options);
}

json::object lire_objet(std::string_view texte) {
    std::error_code erreur;
    auto valeur = lire_json(texte, erreur);
    if (erreur || !valeur.is_object()) return {};
    return std::move(valeur.get_object());
}

std::string_view texte(const json::object& objet, std::string_view cle) {
    const auto* valeur = objet.if_contains(cle);
    if (valeur == nullptr || !valeur->is_string()) return {};
    const auto& s = valeur->get_string();
    return {s.data(), s.size()};
}

bool est_texte(const json::object& objet, std::string_view cle) {
    const auto* valeur = objet.if_contains(cle);
    return valeur != nullptr && valeur->is_string();
}

bool est_vrai(const json::object& objet, std::string_view cle) {
    const auto* valeur = objet.if_contains(cle);
    return valeur != nullptr && valeur->is_bool() && valeur->get_bool();
}

std::optional<std::uint64_t> entier_non_negatif(const json::value* valeur) {
    if (valeur == nullptr) return std::nullopt;
    if (valeur->is_uint64()) return valeur->get_uint64();
    if (valeur->is_int64() && valeur->get_int64() >= 0)
        return static_cast<std::uint64_t>(valeur->get_int64());
    return std::nullopt;
}

std::optional<std::int64_t> entier(const json::value* valeur) {
    if (valeur == nullptr) return std::nullopt;
    if (valeur->is_int64()) return valeur->get_int64();
    if (valeur->is_uint64()) {
        const auto v = valeur->get_uint64();
        constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(v > max ? max : v);
    }
    return std::nullopt;
}

} // namespace velkor::wifi
