/*
 * Tests the window rules as table-driven cases. decider_navigation takes the kind of navigation
 * and an address and answers laisser or ignorer. pont_permis says whether a page at an address may
 * use the bridge. Each expectation streams the address, so a failing case names itself.
 */
#include "host/regles_fenetre.hpp"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// Short aliases for the two DecisionNavigation values keep the case tables readable.
constexpr auto laisser = DecisionNavigation::laisser;
constexpr auto ignorer = DecisionNavigation::ignorer;

// Only the app's own scheme and host followed by a slash, plus blank, blob and data documents, are
// loaded. The bare origin without a slash, look-alike hosts, other hosts or schemes, a leading
// space and the empty text are all ignored.
TEST(ReglesFenetre, NavigationsChargees) {
    struct Cas {
        const char* adresse;
        DecisionNavigation decision;
    };
    const Cas cas[] = {
        {"velkor://localhost/index.html", laisser},
        {"velkor://localhost/", laisser},
        {"velkor://localhost/rejoindre-equipe?invite=1", laisser},
        // The documents the page makes itself (the print frame).
        {"about:blank", laisser},
        {"blob:velkor://localhost/0b7e2c1d", laisser},
        {"data:text/html,<p>x</p>", laisser},
        // Anything else would inherit the bridge: external addresses go through a command.
        {"velkor://localhost", ignorer},
        {"velkor://localhost.evil.example/", ignorer},
        {"velkor://localhostx/", ignorer},
        {"velkor://autre/index.html", ignorer},
        {"https://www.velkor.example/", ignorer},
        {"https://wa.me/242061234567", ignorer},
        {"http://localhost/", ignorer},
        {"file:///etc/passwd", ignorer},
        {"javascript:alert(1)", ignorer},
        {" velkor://localhost/", ignorer},
        {"", ignorer},
    };
    // The kind is fixed to a plain navigation, so only the address decides each case.
    for (const auto& c : cas)
        EXPECT_EQ(decider_navigation(GenreNavigation::navigation, c.adresse), c.decision)
            << c.adresse;
}

// The kind can override the address. A new window is refused even for the app's own page, while
// the other kind is left to the view even for an empty address.
TEST(ReglesFenetre, AucuneNouvelleFenetreEtLeResteALaVue) {
    for (const char* adresse : {"velkor://localhost/index.html", "https://wa.me/1", ""}) {
        EXPECT_EQ(decider_navigation(GenreNavigation::nouvelle_fenetre, adresse), ignorer)
            << adresse;
        EXPECT_EQ(decider_navigation(GenreNavigation::autre, adresse), laisser) << adresse;
    }
}

// The bridge is narrower than loading. Blank, blob and data documents load but get no bridge, and
// only the two slash-ended addresses on the app's own host pass.
TEST(ReglesFenetre, SeulesLesPagesDeLApplicationUtilisentLePont) {
    struct Cas {
        const char* adresse;
        bool permis;
    };
    const Cas cas[] = {
        {"velkor://localhost/index.html", true},
        {"velkor://localhost/", true},
        {"velkor://localhost", false},
        {"velkor://localhostx/", false},
        {"about:blank", false},
        {"blob:velkor://localhost/0b7e2c1d", false},
        {"data:text/html,x", false},
        {"http://velkor.localhost/", false},
        {"https://www.velkor.example/", false},
        {"", false},
    };
    for (const auto& c : cas)
        EXPECT_EQ(pont_permis(c.adresse), c.permis) << c.adresse;
}

} // namespace
} // namespace velkor
