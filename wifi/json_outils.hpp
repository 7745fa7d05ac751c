#pragma once
// Reading fields of generic JSON objects the lenient way the API wants: a field that is
// missing or of another type counts as empty, false or absent.

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace velkor::wifi {

// Parses JSON text with a nesting limit that fits published records.
boost::json::value lire_json(std::string_view texte, std::error_code& erreur);

// A request body as an object; anything that is not a JSON object counts as {}.
boost::json::object lire_objet(std::string_view texte);

std::string_view texte(const boost::json::object& objet, std::string_view cle);
bool est_texte(const boost::json::object& objet, std::string_view cle);
bool est_vrai(const boost::json::object& objet, std::string_view cle);

// A JSON integer >= 0, nullopt for anything else.
std::optional<std::uint64_t> entier_non_negatif(const boost::json::value* valeur);
// A JSON integer of either sign, nullopt for anything else (values past int64 clamp).
std::optional<std::int64_t> entier(const boost::json::value* valeur);

} // namespace velkor::wifi
