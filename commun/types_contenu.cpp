/*
 * Maps a file path to a content type by comparing the lower-cased path's ending with a fixed table
 * of eleven extensions; a path shorter than three characters, or one matching no entry, gets the
 * generic binary type.
 */
#include "commun/types_contenu.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace velkor {

namespace {
struct Correspondance {
    std::string_view fin;
    std::string_view type;
};

constexpr std::array<Correspondance, 11> table_types{{
    {".html", "text/html; charset=utf-8"},
    {".js", "application/javascript; charset=utf-8"},
    {".mjs", "application/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".json", "application/json; charset=utf-8"},
    {".woff2", "font/woff2"},
    {".ico", "image/x-icon"},
}};
constexpr std::string_view type_par_defaut = "application/octet-stream";
constexpr std::size_t longueur_minimale = 3;
} // namespace

std::string_view type_contenu(std::string_view chemin) {
    if (chemin.size() < longueur_minimale) return type_par_defaut;
    std::string minuscule(chemin);
    std::transform(minuscule.begin(), minuscule.end(), minuscule.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Lower-casing a copy first lets "/LOGO.PNG" match ".png" and yield image/png; entries are
    // tried in table order and the first matching ending wins.
    for (const auto& [fin, type] : table_types)
        if (minuscule.ends_with(fin)) return type;
    return type_par_defaut;
}

} // namespace velkor
