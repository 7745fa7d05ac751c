/*
 * Decides navigations and bridge access from address prefixes alone, with no toolkit types. Both
 * rules share one test for the embedded application's origin.
 */
#include "host/regles_fenetre.hpp"

#include "host/adresses_externes.hpp"

#include <array>

namespace velkor {

namespace {
constexpr std::array<std::string_view, 3> schemas_de_la_page = {"about:", "blob:", "data:"};

bool adresse_interne(std::string_view adresse) {
    // The origin must be followed by a slash, so an address whose host merely begins with the same
    // text does not pass.
    return adresse.starts_with(adresses::origine_interne) &&
           adresse.substr(adresses::origine_interne.size()).starts_with('/');
}
} // namespace

DecisionNavigation decider_navigation(GenreNavigation genre, std::string_view adresse) {
    // New-window requests are always ignored and non-navigation decisions always let through; only
    // navigations look at the address.
    switch (genre) {
    case GenreNavigation::nouvelle_fenetre:
        return DecisionNavigation::ignorer;
    case GenreNavigation::autre:
        return DecisionNavigation::laisser;
    case GenreNavigation::navigation:
        break;
    }
    if (adresse_interne(adresse)) return DecisionNavigation::laisser;
    // The page's own documents (about:, blob:, data:) are allowed by prefix. Any other address,
    // including external ones, is ignored.
    for (const auto schema : schemas_de_la_page)
        if (adresse.starts_with(schema)) return DecisionNavigation::laisser;
    return DecisionNavigation::ignorer;
}

bool pont_permis(std::string_view adresse_page) {
    return adresse_interne(adresse_page);
}

} // namespace velkor
