/*
 * Checks the command table and the bridge in front of it. TableTemoin registers three commands
 * whose handlers count their runs, and each test calls TableCommandes::executer,
 * PontCommandes::executer or ajouter_octets, then compares the result's reussi flag and text. A
 * refused call must leave the counter unchanged, which shows that validation finishes before any
 * handler code runs. A bridge message either carries a command or a slice of a long text keyed by
 * a transfer id. A later command names that transfer under morceaux to receive the gathered text
 * as an argument. The tests cover slice order, single use and the bounds on pending transfers.
 */
#include "commun/commandes.hpp"
#include "host/pont_commandes.hpp"

#include <boost/json/serialize.hpp>
#include <gtest/gtest.h>

namespace velkor {
namespace {

// A table with one command that records whether it ran.
struct TableTemoin {
    TableCommandes table;
    // Only temoin and echo increment this. panne throws first, so a final value counts exactly the
    // handlers that ran to completion.
    int executions = 0;

    // The handlers capture this, so the counter they bump is the one in the fixture as
    // constructed. Each test keeps its fixture in place.
    TableTemoin() {
        table.enregistrer("temoin",
                          {{"nom", TypeArgument::texte},
                           {"ouvrir", TypeArgument::booleen},
                           {"port", TypeArgument::port}},
                          [this](const boost::json::object&) {
                              ++executions;
                              // succes takes text that is already JSON, so the quotes are part of
                              // the expected result text.
                              return ResultatCommande::succes("\"fait\"");
                          });
        table.enregistrer(
            "echo", {{"texte", TypeArgument::texte}}, [this](const boost::json::object& a) {
                ++executions;
                return ResultatCommande::succes(boost::json::serialize(a.at("texte")));
            });
        // No declared arguments, so an empty argument string gets past validation. The throw
        // checks that executer turns an exception into a failed result.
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
    // Each case stops at a different check. An unknown name is reported before the arguments are
    // parsed. An array and unparsable text give the same message. A missing key is reported before
    // any type error. port accepts only integers from 0 to 65535, so 65536, -1 and 1.5 all fail.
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
    // Zero runs after nine refusals proves that none of them reached a handler.
    EXPECT_EQ(temoin.executions, 0);
}

TEST(TableCommandes, ArgumentsValidesExecutentLaCommande) {
    TableTemoin temoin;
    // The undeclared key x is accepted alongside the declared ones, and false is a valid boolean.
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
    // The message joins the command name with the exception's what() text.
    EXPECT_EQ(r.texte, "Erreur interne de la commande panne : disque absent");
}

TEST(PontCommandes, MessageDuScriptDePont) {
    TableTemoin temoin;
    PontCommandes pont(temoin.table);
    EXPECT_TRUE(
        pont.executer(R"({"commande":"temoin","args":{"nom":"a","ouvrir":true,"port":0}})").reussi);
    EXPECT_EQ(pont.executer(R"({"commande":"panne"})").texte,
              "Erreur interne de la commande panne : disque absent");

    // Each message fails the bridge's own checks. Cases include empty or null input, a bare
    // string, no commande or a non-string one, a non-string morceau, a non-string texte in a
    // slice, a morceaux naming no transfer, and a morceaux that is not an object. All share one
    // generic text.
    for (const char* message :
         {"", "null", "\"temoin\"", R"({"args":{}})", R"({"commande":7})", R"({"morceau":1})",
          R"({"morceau":"a","texte":2})", R"({"commande":"echo","morceaux":{"texte":"inconnu"}})",
          R"({"commande":"echo","morceaux":[]})"})
        EXPECT_EQ(pont.executer(message).texte, "Message du pont hôte invalide") << message;
    // An array under args passes the bridge and is refused by the table, which shows that the
    // bridge forwards args to the table's own validation.
    EXPECT_EQ(pont.executer(R"({"commande":"temoin","args":[]})").texte,
              "Arguments de commande invalides : objet JSON attendu");
    // Only the first temoin call ran, since panne threw and every other message was refused.
    EXPECT_EQ(temoin.executions, 1);
}

TEST(PontCommandes, UnLongTexteArriveEnMorceauxEtSertUneFois) {
    TableTemoin temoin;
    PontCommandes pont(temoin.table);
    // Slices with the same id join in arrival order even when another transfer's slice comes
    // between them. Each slice answers a successful null.
    for (const char* morceau :
         {R"({"morceau":"x","texte":"ab\u00e9"})", R"({"morceau":"y","texte":"autre"})",
          R"({"morceau":"x","texte":"cd"})"}) {
        const auto r = pont.executer(morceau);
        EXPECT_TRUE(r.reussi);
        EXPECT_EQ(r.texte, "null");
    }
    // The morceaux entry replaces the args value of the same name. Without that, the integer 1
    // would be refused as texte.
    const auto r =
        pont.executer(R"({"commande":"echo","args":{"texte":1},"morceaux":{"texte":"x"}})");
    EXPECT_TRUE(r.reussi) << r.texte;
    EXPECT_EQ(r.texte, "\"abécd\"");
    // taken by its command: a second use finds nothing, the other transfer is still there
    EXPECT_EQ(pont.executer(R"({"commande":"echo","morceaux":{"texte":"x"}})").texte,
              "Message du pont hôte invalide");
    // Consuming x leaves y in place, and morceaux alone supplies the argument echo needs.
    EXPECT_EQ(pont.executer(R"({"commande":"echo","morceaux":{"texte":"y"}})").texte, "\"autre\"");
    EXPECT_EQ(temoin.executions, 2);
}

TEST(PontCommandes, UnTexteArriveAussiEnOctets) {
    TableTemoin temoin;
    PontCommandes pont(temoin.table);
    // slices as bytes and as JSON messages add to the same transfer, in their order
    EXPECT_TRUE(pont.ajouter_octets("x", "QUJD").reussi);
    // A JSON slice appends to the transfer that ajouter_octets began. Empty bytes are accepted and
    // add nothing.
    EXPECT_TRUE(pont.executer(R"({"morceau":"x","texte":"REVG"})").reussi);
    EXPECT_TRUE(pont.ajouter_octets("x", "").reussi);
    // The result is the raw concatenation in arrival order; the bytes are not decoded.
    EXPECT_EQ(pont.executer(R"({"commande":"echo","morceaux":{"texte":"x"}})").texte,
              "\"QUJDREVG\"");
    // bytes that are not ASCII, or no transfer named, are refused and change nothing
    EXPECT_TRUE(pont.ajouter_octets("y", "ab").reussi);
    // The first two entries each contain a byte above 0x7F, and the third names no transfer.
    for (const auto& [id, octets] : {std::pair<std::string, std::string>{"y", "c\xC3\xA9"},
                                     {"y", std::string("d\0\x80", 3)},
                                     {"", "ef"}}) {
        const auto r = pont.ajouter_octets(id, octets);
        EXPECT_FALSE(r.reussi);
        EXPECT_EQ(r.texte, "Message du pont hôte invalide");
    }
    // The refused slices added nothing, not even their ASCII prefixes.
    EXPECT_EQ(pont.executer(R"({"commande":"echo","morceaux":{"texte":"y"}})").texte, "\"ab\"");
}

TEST(PontCommandes, CheminDesMorceauxEnOctets) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    EXPECT_EQ(transfert_depuis_chemin("/__morceau/" + id), id);
    // Only the exact prefix followed by a 32-character id of digits and lowercase letters, like
    // this one, is accepted. The rejects cover a bare prefix, uppercase letters, one character too
    // many or too few, a dot-dot segment, another page and a near-miss prefix.
    for (const std::string& chemin : std::initializer_list<std::string>{
             "/__morceau/", "/__morceau/0123456789ABCDEF0123456789ABCDEF", "/__morceau/" + id + "0",
             "/__morceau/" + id.substr(1), "/__morceau/../" + id.substr(3), "/index.html",
             "/__morceaux/" + id})
        EXPECT_EQ(transfert_depuis_chemin(chemin), std::nullopt) << chemin;
}

TEST(PontCommandes, LesTransfertsAbandonnesLaissentLaPlace) {
    TableTemoin temoin;
    // The limits are at most two pending transfers and ten characters in total.
    PontCommandes pont(temoin.table, {.textes = 2, .caracteres = 10});
    // The message is built by plain concatenation without escaping, so ids and texts passed here
    // must not contain quotes or backslashes.
    const auto envoyer = [&pont](const char* id, const char* texte) {
        return pont.executer(std::string(R"({"morceau":")") + id + R"(","texte":")" + texte +
                             "\"}");
    };
    const auto utiliser = [&pont](const char* id) {
        return pont.executer(std::string(R"({"commande":"echo","morceaux":{"texte":")") + id +
                             "\"}}");
    };
    // a third transfer drops the oldest
    EXPECT_TRUE(envoyer("a", "1").reussi);
    EXPECT_TRUE(envoyer("b", "22").reussi);
    // With a, b and c pending, the count passes two, so a, the oldest, is dropped.
    EXPECT_TRUE(envoyer("c", "333").reussi);
    EXPECT_FALSE(utiliser("a").reussi);
    // the size bound drops older transfers first, then refuses one that alone exceeds it
    EXPECT_TRUE(envoyer("d", "4444444").reussi);
    // With d's 7 characters added, b and c's 5 bring the total to 12, above 10, and the count
    // reaches three, so b goes.
    EXPECT_FALSE(utiliser("b").reussi);
    EXPECT_EQ(utiliser("d").texte, "\"4444444\"");
    EXPECT_TRUE(envoyer("e", "55555").reussi);
    // e already holds 5 characters, and these 6 would make 11, above the bound on its own, so the
    // slice is refused with its own message.
    const auto trop = envoyer("e", "666666");
    EXPECT_FALSE(trop.reussi);
    EXPECT_EQ(trop.texte, "Message du pont hôte trop volumineux");
    // The refused transfer is dropped whole rather than kept at its earlier 5 characters.
    EXPECT_FALSE(utiliser("e").reussi);
    // c, the only older transfer left, is gone as well.
    EXPECT_FALSE(utiliser("c").reussi);
}

} // namespace
} // namespace velkor
