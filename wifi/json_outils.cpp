#include "wifi/json_outils.hpp"

#include <boost/json/parse.hpp>
#include <cmath>
#include <limits>
#include <vector>

namespace velkor::wifi {

namespace json = boost::json;

namespace {
constexpr std::string_view remplacement_echappe = "\\ufffd";
constexpr std::size_t longueur_echappement = 6; // \uXXXX

// The code unit of the \uXXXX escape at `position`, or nullopt when there is none.
std::optional<unsigned> unite_echappee(std::string_view texte, std::size_t position) {
    if (position + longueur_echappement > texte.size() || texte[position] != '\\' ||
        texte[position + 1] != 'u')
        return std::nullopt;
    unsigned unite = 0;
    for (std::size_t i = position + 2; i < position + longueur_echappement; ++i) {
        const char c = texte[i];
        unsigned chiffre;
        if (c >= '0' && c <= '9')
            chiffre = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            chiffre = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            chiffre = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        unite = unite * 16 + chiffre;
    }
    return unite;
}

bool est_surrogat_haut(unsigned u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool est_surrogat_bas(unsigned u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
} // namespace

std::optional<std::string> reparer_surrogats_isoles(std::string_view texte) {
    std::optional<std::string> repare;
    std::size_t copie_jusqua = 0; // what precedes this was copied into `repare`
    // Escapes are walked from the first backslash on, two characters at a time, so an
    // escaped backslash followed by "u" is never taken for an escape. (A backslash outside
    // a string makes the text invalid whatever is done here.)
    for (auto i = texte.find('\\'); i != std::string_view::npos; i = texte.find('\\', i)) {
        const auto unite = unite_echappee(texte, i);
        if (!unite) {
            i += 2;
            continue;
        }
        if (est_surrogat_haut(*unite)) {
            const auto suivante = unite_echappee(texte, i + longueur_echappement);
            if (suivante && est_surrogat_bas(*suivante)) {
                i += 2 * longueur_echappement;
                continue;
            }
        } else if (!est_surrogat_bas(*unite)) {
            i += longueur_echappement;
            continue;
        }
        if (!repare) repare.emplace().reserve(texte.size());
        repare->append(texte.substr(copie_jusqua, i - copie_jusqua));
        repare->append(remplacement_echappe);
        i += longueur_echappement;
        copie_jusqua = i;
    }
    if (repare) repare->append(texte.substr(copie_jusqua));
    return repare;
}

json::value lire_json(std::string_view texte, std::error_code& erreur) {
    json::parse_options options;
    options.max_depth = profondeur_max_json;
    if (const auto repare = reparer_surrogats_isoles(texte))
        return json::parse(*repare, erreur, {}, options);
    return json::parse(texte, erreur, {}, options);
}

json::object lire_objet(std::string_view texte) {
    std::error_code erreur;
    auto valeur = lire_json(texte, erreur);
    if (erreur || !valeur.is_object()) return {};
    return std::move(valeur.get_object());
}

std::optional<DefautStockage> defaut_stockage(const json::value& valeur,
                                              std::size_t profondeur_max) {
    // Walked with an explicit stack: the value may come from a parser with another limit.
    bool trop_profond = false;
    std::vector<std::pair<const json::value*, std::size_t>> a_voir{{&valeur, 1}};
    while (!a_voir.empty()) {
        const auto [v, niveau] = a_voir.back();
        a_voir.pop_back();
        if (v->is_double()) {
            if (!std::isfinite(v->get_double())) return DefautStockage::nombre_hors_limites;
        } else if (v->is_array() || v->is_object()) {
            if (niveau > profondeur_max) trop_profond = true;
            if (v->is_array())
                for (const auto& element : v->get_array())
                    a_voir.emplace_back(&element, niveau + 1);
            else
                for (const auto& membre : v->get_object())
                    a_voir.emplace_back(&membre.value(), niveau + 1);
        }
    }
    if (trop_profond) return DefautStockage::trop_profond;
    return std::nullopt;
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
