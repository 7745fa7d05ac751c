/*
 * Checks decoder_base64 against named cases. Padding is optional, and spaces, tabs and CRLF breaks
 * are skipped. Decoding stops at the first '='. The URL-safe characters and non-ASCII bytes give
 * nullopt.
 */
#include "host/base64.hpp"

#include <gtest/gtest.h>

namespace velkor {
namespace {

struct CasBase64 {
    const char* nom;
    std::string entree;
    std::optional<std::string> attendu;
};

class DecodageBase64 : public testing::TestWithParam<CasBase64> {};

TEST_P(DecodageBase64, DecodeCommeAttendu) {
    EXPECT_EQ(decoder_base64(GetParam().entree), GetParam().attendu);
}

const std::string texte_long(120, 'x'); // 160 base64 characters, wrapped at 76

// Each insertion shifts later text by 2, so the step is 78. For 160 characters, breaks go in at 76
// and 154, giving lines of 76, 76 and 8 characters.
std::string coupe_a_76(std::string b64) {
    for (std::size_t i = 76; i < b64.size(); i += 78)
        b64.insert(i, "\r\n");
    return b64;
}
std::string repeter(std::string_view motif, int fois) {
    std::string texte;
    for (int i = 0; i < fois; ++i)
        texte += motif;
    return texte;
}
const std::string long_b64 = repeter("eHh4", 40);

// In bits_restants_ignores, the ninth character holds only 6 bits, too few for a byte, so nothing
// is produced from it.
const CasBase64 cas_base64[] = {
    {"simple", "SGVsbG8=", "Hello"},
    {"sans_remplissage", "SGVsbG8", "Hello"},
    {"vide", "", ""},
    {"lignes_de_76", coupe_a_76(long_b64), texte_long},
    {"espaces_tabulations", " SGVs\tbG8=\f", "Hello"},
    {"arret_au_premier_egal", "SGk=!!!invalide après", "Hi"},
    {"alphabet_complet", "+/+/", std::string("\xfb\xff\xbf", 3)},
    {"bits_restants_ignores", "SGVsbG8h1", "Hello!"},
    {"url_tiret", "ab-c", std::nullopt},
    {"url_souligne", "ab_c", std::nullopt},
    {"octet_non_ascii", "SGVs\xc3\xa9", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Cas, DecodageBase64, testing::ValuesIn(cas_base64),
                         [](const auto& info) { return std::string(info.param.nom); });

} // namespace
} // namespace velkor
