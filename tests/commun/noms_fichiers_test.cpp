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

INSTANTIATE_TEST_SUITE_P(
    Cas, NettoyageNom,
    testing::Values(
        // "/" becomes "_", leading dots go, and what remains still holds ".."
        CasNom{"../../x.pdf", "document-velkor.pdf", "document-velkor.pdf"},
        CasNom{"rapport?.pdf", "document-velkor.pdf", "rapport_.pdf"},
        CasNom{"", "document-velkor.pdf", "document-velkor.pdf"},
        CasNom{"...", "document-velkor.pdf", "document-velkor.pdf"},
        CasNom{"", "VELKOR", "VELKOR"},
        CasNom{"   ", "VELKOR", "VELKOR"},
        CasNom{"VELKOR Studelio Pro", "VELKOR", "VELKOR Studelio Pro"},
        CasNom{"  .releve.csv. ", "x", "releve.csv"},
        CasNom{"a/b\\c:d", "x", "a_b_c_d"},
        CasNom{"Relevé été.pdf", "x", "Relev_ _t_.pdf"},
        CasNom{"com.velkor.studelio", "com.velkor.app", "com.velkor.studelio"},
        CasNom{"a..b", "x", "x"},
        CasNom{"tab\tnom", "x", "tab_nom"}),
    [](const auto& info) { return "cas_" + std::to_string(info.index); });

} // namespace
} // namespace velkor
