#include "wifi/json_outils.hpp"

#include <boost/json.hpp>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>

namespace velkor::wifi {
namespace {

namespace json = boost::json;

TEST(JsonOutils, SurrogatsIsolesRemplaces) {
    struct Cas {
        const char* entree;
        const char* sortie; // nullptr: nothing to repair
    };
    const Cas cas[] = {
        {R"(["sans échappement"])", nullptr},
        {R"(["\ud83d\ude00"])", nullptr}, // a whole pair
        {R"(["\n\"\u00e9"])", nullptr},
        {R"(["\ud83d"])", R"(["\ufffd"])"},
        {R"(["\uDC00\uD83D"])", R"(["\ufffd\ufffd"])"}, // a pair the wrong way round
        {R"(["\ud83d\ud83d\ude00"])", R"(["\ufffd\ud83d\ude00"])"},
        {R"(["a\ud83dz","b"])", R"(["a\ufffdz","b"])"},
        {R"(["\\ud83d"])", nullptr},            // an escaped backslash, then text
        {R"(["\\\ud83d"])", R"(["\\\ufffd"])"}, // an escaped backslash, then an escape
        {R"(["\ud83d)", R"(["\ufffd)"},         // cut short: the parser says so afterwards
        {R"(["\ud8)", nullptr},
    };
    for (const auto& c : cas) {
        const auto repare = reparer_surrogats_isoles(c.entree);
        if (c.sortie == nullptr)
            EXPECT_FALSE(repare) << c.entree;
        else
            EXPECT_EQ(repare.value_or("<rien>"), c.sortie) << c.entree;
    }
    std::error_code erreur;
    EXPECT_EQ(lire_json(R"(["\ud83d"])", erreur), (json::array{"\xEF\xBF\xBD"}));
    EXPECT_FALSE(erreur);
}

TEST(JsonOutils, UnNombreEcritSeRelitALIdentique) {
    // Numbers the serialiser writes read back as the very same double, including those the
    // library's own reader misses by one unit.
    for (const char* texte : {"1.3927926388013963E-143", "5.409760742964738E124",
                              "13.333333333333334", "-2.1284096563219868E-239"}) {
        std::error_code erreur;
        const auto lu = lire_json(texte, erreur);
        ASSERT_FALSE(erreur) << texte;
        EXPECT_EQ(lu.as_double(), std::strtod(texte, nullptr)) << texte;
    }
    std::mt19937_64 hasard(20261213);
    for (int i = 0; i < 20000; ++i) {
        const auto bits = hasard();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        if (!std::isfinite(d)) continue;
        std::error_code erreur;
        const auto texte = json::serialize(json::array{d, -d / 3});
        EXPECT_EQ(lire_json(texte, erreur), (json::array{d, -d / 3})) << texte;
    }
}

TEST(JsonOutils, CeQuiNePeutEtreEcritPuisRelu) {
    std::error_code erreur;
    const auto profond = lire_json("[[[[1]]]]", erreur); // four levels
    ASSERT_FALSE(erreur);
    EXPECT_EQ(defaut_stockage(profond, 4), std::nullopt);
    EXPECT_EQ(defaut_stockage(profond, 3), DefautStockage::trop_profond);
    EXPECT_EQ(defaut_stockage(lire_json(R"({"a":[1,{"b":1e400}]})", erreur)),
              DefautStockage::nombre_hors_limites);
    EXPECT_EQ(defaut_stockage(lire_json(R"({"a":[-1e400]})", erreur), 1),
              DefautStockage::nombre_hors_limites);
    EXPECT_EQ(defaut_stockage(lire_json(R"({"a":[1.5e308,1e-400,-0.0]})", erreur)), std::nullopt);
    // What the limit lets through is exactly what the reader accepts.
    const auto limite =
        std::string(profondeur_max_json, '[') + std::string(profondeur_max_json, ']');
    EXPECT_EQ(defaut_stockage(lire_json(limite, erreur)), std::nullopt);
    EXPECT_FALSE(erreur);
    lire_json("[" + limite + "]", erreur);
    EXPECT_TRUE(erreur);
}

} // namespace
} // namespace velkor::wifi
