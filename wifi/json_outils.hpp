#pragma once
// Reading JSON that arrives from outside, and fields of generic JSON objects the lenient
// way the API wants: a field that is missing or of another type counts as empty, false or
// absent.
//
// Every text the server reads goes through `lire_json`, with one nesting limit. What the
// server stores must also be readable again once it is wrapped in the state file or in a
// snapshot, and must serialise back to JSON: `defaut_stockage` tells what stands in the way.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velkor::wifi {

// Nesting limit of every JSON text read: records hold a few levels, and a hostile body
// cannot build an unbounded tree.
inline constexpr std::size_t profondeur_max_json = 64;

// Parses JSON text with the nesting limit. A \u escape of half a surrogate pair (what
// slicing an emoji in JavaScript leaves) is read as U+FFFD instead of failing the text.
boost::json::value lire_json(std::string_view texte, std::error_code& erreur);

// A request body as an object; anything that is not a JSON object counts as {}.
boost::json::object lire_objet(std::string_view texte);

// The text with every \u escape of an unpaired surrogate replaced by \ufffd; nullopt when
// there is none (the usual case: nothing is copied).
std::optional<std::string> reparer_surrogats_isoles(std::string_view texte);

enum class DefautStockage {
    nombre_hors_limites, // a number parsed as infinite: serialising it would not be JSON
    trop_profond,        // nesting beyond the budget given
};

// What would keep the value from being written as JSON and read back with at most
// `profondeur_max` levels of arrays and objects (the value itself being the first when it
// is one); nullopt when nothing does.
std::optional<DefautStockage> defaut_stockage(const boost::json::value& valeur,
                                              std::size_t profondeur_max = profondeur_max_json);

std::string_view texte(const boost::json::object& objet, std::string_view cle);
bool est_texte(const boost::json::object& objet, std::string_view cle);
bool est_vrai(const boost::json::object& objet, std::string_view cle);

// A JSON integer >= 0, nullopt for anything else.
std::optional<std::uint64_t> entier_non_negatif(const boost::json::value* valeur);
// A JSON integer of either sign, nullopt for anything else (values past int64 clamp).
std::optional<std::int64_t> entier(const boost::json::value* valeur);

// The largest record version: JavaScript counts exactly only up to 2^53 - 1, so a version
// past it could not be sent back as it was read, and a stale edit would pass its check.
inline constexpr std::uint64_t version_max = (std::uint64_t{1} << 53) - 1;

// A record version (`version_enregistrement`, `base_version`) as JSON gives it. Every number
// form counts by its value, as it does for the JavaScript that wrote it: 3, 3.0, 3e0 and
// 3.000 are all version 3, and -0 is version 0.
struct Version {
    enum class Genre {
        exacte,      // a whole number from 0 to version_max: `valeur`
        trop_grande, // a whole number past version_max, in whatever form (2^64, 1e300)
        autre,       // absent, negative, with a fraction, or not a number
    };
    Genre genre = Genre::autre;
    std::uint64_t valeur = 0;
};
Version lire_version(const boost::json::value* valeur);

} // namespace velkor::wifi
