#pragma once
// What the main window lets its pages do, apart from the toolkit so that the rules are
// tested without a display. The window shows the application and nothing else: a page of
// another origin would otherwise inherit the command bridge.

#include <string_view>

namespace velkor {

enum class GenreNavigation {
    navigation,       // a frame is about to load an address
    nouvelle_fenetre, // the page asks for a window of its own
    autre,            // anything else (a response to display…)
};

enum class DecisionNavigation {
    laisser, // the web view carries on as it would
    ignorer, // nothing is loaded and no window opens
};

// Only the embedded application (velkor://localhost/…) and the documents a page makes
// itself (about:, blob: and data:, e.g. the print frame) are loaded; external addresses
// go through the host's `ouvrir_url_externe` command. No page opens a window.
DecisionNavigation decider_navigation(GenreNavigation genre, std::string_view adresse);

// Whether the page at `adresse_page` may post to the command bridge: only the embedded
// application's pages.
bool pont_permis(std::string_view adresse_page);

} // namespace velkor
