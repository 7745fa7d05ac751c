#include "commun/commandes.hpp"
#include "host/pont_commandes.hpp"

#include <gtest/gtest.h>

namespace velkor {
namespace {

// A table with one command that records whether it ran.
struct TableTemoin {
    TableCommandes table;
    int executions = 0;

    TableTemoin() {
        table.enregistrer("temoin",
                          {{"nom", TypeArgument::texte},
                           {"ouvrir", TypeArgument::booleen},
                           {"port", TypeArgument::port}},
                          [this](const boost::json::object&) {
                              ++executions;
                              return ResultatCommande::succes("\"fait\"");
                          });
        table.enregistrer("panne", {}, [](const boost::json::object&) -> ResultatCommande {
            throw std::runtime_error("disque absent");
        });
    }
};

TEST(TableCommandes, RefusAvantToutCodeDeCommande) {
    struct Cas {
        const char* nom;
        const char* arguments;
        const char* erreur;
    };
    const Cas cas[] = {
        {"inconnue", "{}", "Commande hôte inconnue : inconnue"},
        {"temoin", "[1]", "Arguments de commande invalides : objet JSON attendu"},
        {"temoin", "{pas du json", "Arguments de commande invalides : objet JSON attendu"},
        {"temoin", R"({"ouvrir":true,"port":1})", "Argument manquant : nom"},
        {"temoin", R"({"nom":3,"ouvrir":true,"port":1})",
         "Argument invalide : nom (texte attendu)"},
        {"temoin", R"({"nom":"a","ouvrir":"oui","port":1})",
         "Argument invalide : ouvrir (booléen attendu)"},
        {"temoin", R"({"nom":"a","ouvrir":true,"port":65536})",
         "Argument invalide : port (entier de 0 à 65535 attendu)"},
        {"temoin", R"({"nom":"a","ouvrir":true,"port":-1})",
         "Argument invalide : port (entier de 0 à 65535 attendu)"},
        {"temoin", R"({"nom":"a","ouvrir":true,"port":1.5})",
         "Argument invalide : port (entier de 0 à 65535 attendu)"},
    };
    TableTemoin temoin;
    for (const auto& c : cas) {
        const auto r = temoin.table.executer(c.nom, c.arguments);
        EXPECT_FALSE(r.reussi) << c.arguments;
        EXPECT_EQ(r.texte, c.erreur);
    }
    EXPECT_EQ(temoin.executions, 0);
}

TEST(TableCommandes, ArgumentsValidesExecutentLaCommande) {
    TableTemoin temoin;
    const auto r =
        temoin.table.executer("temoin", R"({"nom":"a","ouvrir":false,"port":47820,"x":1})");
    EXPECT_TRUE(r.reussi);
    EXPECT_EQ(r.texte, "\"fait\"");
    EXPECT_EQ(temoin.executions, 1);
}

TEST(TableCommandes, UneExceptionDevientUnTexteDErreur) {
    TableTemoin temoin;
    const auto r = temoin.table.executer("panne", "");
    EXPECT_FALSE(r.reussi);
    EXPECT_EQ(r.texte, "Erreur interne de la commande panne : disque absent");
}

TEST(PontCommandes, MessageDuScriptDePont) {
    TableTemoin temoin;
    EXPECT_TRUE(
        executer_message_pont(temoin.table,
                              R"({"commande":"temoin","args":{"nom":"a","ouvrir":true,"port":0}})")
            .reussi);
    EXPECT_EQ(executer_message_pont(temoin.table, R"({"commande":"panne"})").texte,
              "Erreur interne de la commande panne : disque absent");

    for (const char* message : {"", "null", "\"temoin\"", R"({"args":{}})", R"({"commande":7})"})
        EXPECT_EQ(executer_message_pont(temoin.table, message).texte,
                  "Message du pont hôte invalide")
            << message;
    EXPECT_EQ(executer_message_pont(temoin.table, R"({"commande":"temoin","args":[]})").texte,
              "Arguments de commande invalides : objet JSON attendu");
    EXPECT_EQ(temoin.executions, 1);
}

} // namespace
} // namespace velkor
