/*
 * Runs nettoyer_nom_dossier over a table of input, fallback and expected name, as one
 * parameterised test per row.
 */
#include "commun/noms_fichiers.hpp"

#include <gtest/gtest.h>

namespace velkor {
namespace {

struct CasNom {
    const char* entree;
    const char* repli;
    const char* attendu;
};

class NettoyageNom : public testing::TestWithParam<CasNom> {};

TEST_P(NettoyageNom, DonneUnNomSur) {
    EXPECT_EQ(nettoyer_nom_dossier(GetParam().entree, GetParam().repli), GetParam().attendu);
}

// As the rows show, each accented character becomes a single underscore, inner spaces stay, and
// surrounding spaces and dots are trimmed.
const CasNom cas_noms[] = {
    // "/" becomes "_", leading dots go, and what remains still holds ".."
    {"../../x.pdf", "document-velkor.pdf", "document-velkor.pdf"},
    {"rapport?.pdf", "document-velkor.pdf", "rapport_.pdf"},
    {"", "document-velkor.pdf", "document-velkor.pdf"},
    {"...", "document-velkor.pdf", "document-velkor.pdf"},
    {"", "VELKOR", "VELKOR"},
    {"   ", "VELKOR", "VELKOR"},
    {"VELKOR Studelio Pro", "VELKOR", "VELKOR Studelio Pro"},
    {"  .releve.csv. ", "x", "releve.csv"},
    {"a/b\\c:d", "x", "a_b_c_d"},
    {"Relevé été.pdf", "x", "Relev_ _t_.pdf"},
    {"com.velkor.studelio", "com.velkor.app", "com.velkor.studelio"},
    {"a..b", "x", "x"},
    {"tab\tnom", "x", "tab_nom"},
};

// gtest parameter names must be letters, digits or underscores, which most inputs are not, so rows
// are named cas_0 to cas_12 by index.
INSTANTIATE_TEST_SUITE_P(Cas, NettoyageNom, testing::ValuesIn(cas_noms),
                         [](const auto& info) { return "cas_" + std::to_string(info.index); });

} // namespace
} // namespace velkor
