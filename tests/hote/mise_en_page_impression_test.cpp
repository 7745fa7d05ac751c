/*
 * Checks the preparer_impression command, which validates an orientation and a margin in
 * millimetres and stores them in a shared MiseEnPageAnnoncee. The next print reads that setup with
 * prendre, and prendre also clears it. Each test builds a fresh Commande fixture, runs the command
 * through the table, then inspects the shared object directly. This shows what was announced, that
 * a refusal keeps the earlier announcement, and that a later call replaces an earlier one.
 */
#include "host/mise_en_page_impression.hpp"

#include <gtest/gtest.h>

namespace velkor {
namespace {

struct Commande {
    // The same object is held by the command and by the test, which reads it afterwards with
    // prendre.
    std::shared_ptr<MiseEnPageAnnoncee> annoncee = std::make_shared<MiseEnPageAnnoncee>();
    TableCommandes table;

    Commande() { enregistrer_commande_impression(table, annoncee); }
};

TEST(MiseEnPageImpression, LaCommandeAnnonceLaMiseEnPageDeLImpressionSuivante) {
    struct Cas {
        const char* arguments;
        MiseEnPageImpression attendue;
    };
    // landscape maps to paysage. The bounds 0 and 50 are both accepted, and so is a fractional
    // margin such as 7.5.
    const Cas cas[] = {
        {R"({"orientation":"landscape","margeMm":10})", {OrientationPage::paysage, 10}},
        {R"({"orientation":"portrait","margeMm":12})", {OrientationPage::portrait, 12}},
        {R"({"orientation":"portrait","margeMm":7.5})", {OrientationPage::portrait, 7.5}},
        {R"({"orientation":"landscape","margeMm":0})", {OrientationPage::paysage, 0}},
        {R"({"orientation":"portrait","margeMm":50})", {OrientationPage::portrait, 50}},
    };
    for (const auto& c : cas) {
        Commande commande;
        const auto r = commande.table.executer("preparer_impression", c.arguments);
        ASSERT_TRUE(r.reussi) << c.arguments << " : " << r.texte;
        EXPECT_EQ(r.texte, "null");
        EXPECT_EQ(commande.annoncee->prendre(), c.attendue) << c.arguments;
        // taken by one print only: the next one keeps the platform's own page setup
        EXPECT_EQ(commande.annoncee->prendre(), std::nullopt) << c.arguments;
    }
}

TEST(MiseEnPageImpression, UnArgumentRefuseNAnnonceRien) {
    struct Cas {
        const char* arguments;
        const char* erreur;
    };
    // Orientation must match portrait or landscape exactly, including case. margeMm must be a JSON
    // number from 0 to 50. A string, null, -0.5, 50.01 and a value as large as 1e400 are each
    // refused.
    const Cas cas[] = {
        {R"({"margeMm":10})", "Argument manquant : orientation"},
        {R"({"orientation":"landscape"})", "Argument manquant : margeMm"},
        {R"({"orientation":"landscape","margeMm":"10"})",
         "Argument invalide : margeMm (nombre attendu)"},
        {R"({"orientation":"landscape","margeMm":null})",
         "Argument invalide : margeMm (nombre attendu)"},
        {R"({"orientation":"paysage","margeMm":10})",
         "Argument invalide : orientation (portrait ou landscape attendu)"},
        {R"({"orientation":"Landscape","margeMm":10})",
         "Argument invalide : orientation (portrait ou landscape attendu)"},
        {R"({"orientation":"","margeMm":10})",
         "Argument invalide : orientation (portrait ou landscape attendu)"},
        {R"({"orientation":"portrait","margeMm":-0.5})",
         "Argument invalide : margeMm (de 0 à 50 mm attendu)"},
        {R"({"orientation":"portrait","margeMm":50.01})",
         "Argument invalide : margeMm (de 0 à 50 mm attendu)"},
        {R"({"orientation":"portrait","margeMm":1e400})",
         "Argument invalide : margeMm (de 0 à 50 mm attendu)"},
    };
    for (const auto& c : cas) {
        Commande commande;
        // Announcing first makes it visible whether a refusal touched the stored value.
        commande.annoncee->annoncer({OrientationPage::portrait, 12});
        const auto r = commande.table.executer("preparer_impression", c.arguments);
        EXPECT_FALSE(r.reussi) << c.arguments;
        EXPECT_EQ(r.texte, c.erreur) << c.arguments;
        // a refused call leaves what an earlier one announced
        EXPECT_EQ(commande.annoncee->prendre(),
                  (MiseEnPageImpression{OrientationPage::portrait, 12}))
            << c.arguments;
    }
}

// A second successful call overwrites the first rather than queueing behind it.
TEST(MiseEnPageImpression, LaDerniereAnnonceLEmporte) {
    Commande commande;
    ASSERT_TRUE(
        commande.table.executer("preparer_impression", R"({"orientation":"portrait","margeMm":12})")
            .reussi);
    ASSERT_TRUE(commande.table
                    .executer("preparer_impression", R"({"orientation":"landscape","margeMm":10})")
                    .reussi);
    EXPECT_EQ(commande.annoncee->prendre(), (MiseEnPageImpression{OrientationPage::paysage, 10}));
}

} // namespace
} // namespace velkor
