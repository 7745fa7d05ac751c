#include "host/rappels.hpp"

#include <boost/json/object.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace velkor {
namespace {

// The command over a desktop that only records what it was asked to show.
struct Banc {
    // Every Rappel the command passed to the display, in call order.
    std::vector<Rappel> affiches;
    // The display function returns this value. Leaving it empty means the notification was shown,
    // while setting text makes the command fail with that text.
    std::optional<std::string> echec;
    TableCommandes table;

    explicit Banc(bool bureau = true) {
        if (!bureau) {
            // An empty function stands for having no desktop, and the command then refuses every
            // call.
            enregistrer_commande_rappel(table, {});
            return;
        }
        enregistrer_commande_rappel(table, [this](const Rappel& r) {
            affiches.push_back(r);
            return echec;
        });
    }

    ResultatCommande afficher(std::string_view id, std::string_view titre, std::string_view texte) {
        return table.executer("afficher_rappel",
                              boost::json::object{{"id", id}, {"titre", titre}, {"texte", texte}});
    }
};

// Repeats the pattern n times, for example fois("é", 2) gives "éé", which is four bytes.
std::string fois(std::string_view motif, std::size_t n) {
    std::string texte;
    for (std::size_t i = 0; i < n; ++i)
        texte += motif;
    return texte;
}

TEST(CommandeRappel, AfficheLeRappelTelQuIlEstDecrit) {
    Banc banc;
    // The texte argument may hold a newline and a tab, though the failure cases show neither is
    // accepted in id, and a newline is not accepted in titre.
    const std::string texte = "Devoir : Exposé de chimie (CHI101) — demain\n"
                              "\tExamen : Partiel d’analyse — dans 3 jours";
    const auto r = banc.afficher("rappels-20800", "Rappels : 2 échéances", texte);
    ASSERT_TRUE(r.reussi) << r.texte;
    EXPECT_EQ(r.texte, "null");
    EXPECT_EQ(banc.affiches,
              (std::vector<Rappel>{{"rappels-20800", "Rappels : 2 échéances", texte}}));
}

TEST(CommandeRappel, LesBornesSeComptentEnCaracteres) {
    // "é" is two bytes: a title of 200 of them is 400 bytes and still within its bound.
    Banc banc;
    // The bounds are 100, 200 and 2000 characters. Here € is three bytes, so texte is 6000 bytes
    // and still accepted.
    EXPECT_TRUE(banc.afficher(fois("i", 100), fois("é", 200), fois("€", 2000)).reussi);
    ASSERT_EQ(banc.affiches.size(), 1u);
    // a character from beyond the basic plane is one character too
    EXPECT_TRUE(banc.afficher("a", fois("\xF0\x9F\x93\x9A", 200), "b").reussi);
}

TEST(CommandeRappel, UnArgumentRefuseNAfficheRien) {
    const std::string invalide_id = "Argument invalide : id (texte non vide de 100 caractères au "
                                    "plus, sans caractère de contrôle)";
    const std::string invalide_titre = "Argument invalide : titre (texte non vide de 200 "
                                       "caractères au plus, sans caractère de contrôle)";
    const std::string invalide_texte = "Argument invalide : texte (texte non vide de 2000 "
                                       "caractères au plus, sans caractère de contrôle)";
    struct Cas {
        std::string id, titre, texte, erreur;
    };
    // Each argument has its own message naming its bound. In these cases the first failing
    // argument checked in the order id, titre, texte is the one reported.
    const Cas cas[] = {
        {"", "t", "x", invalide_id},
        {"r", "", "x", invalide_titre},
        {"r", "t", "", invalide_texte},
        {fois("i", 101), "t", "x", invalide_id},
        {"r", fois("é", 201), "x", invalide_titre},
        {"r", "t", fois("x", 2001), invalide_texte},
        // not UTF-8: a stray continuation byte, a cut sequence, an overlong "/", an encoded
        // surrogate, a value past U+10FFFF, a byte no sequence starts with
        {"r", "\x80", "x", invalide_titre},
        {"r", "t", "caf\xC3", invalide_texte},
        {"\xC0\xAF", "t", "x", invalide_id},
        {"r", "\xED\xA0\x80", "x", invalide_titre},
        {"r", "t", "\xF4\x90\x80\x80", invalide_texte},
        {"r", "\xFF", "x", invalide_titre},
        // control characters: a C string would end at the first NUL, and a title is one line
        {"r", std::string("a\0b", 3), "x", invalide_titre},
        {"r", "t", std::string("a\0b", 3), invalide_texte},
        {"r", "deux\nlignes", "x", invalide_titre},
        {"a\tb", "t", "x", invalide_id},
        {"r", "t", "a\x1B[31mb", invalide_texte},
        {"r", "t",
         "a\xC2\x85"
         "b",
         invalide_texte},
    };
    for (const auto& c : cas) {
        Banc banc;
        const auto r = banc.afficher(c.id, c.titre, c.texte);
        EXPECT_FALSE(r.reussi) << c.id << " | " << c.titre << " | " << c.texte;
        EXPECT_EQ(r.texte, c.erreur) << c.id << " | " << c.titre << " | " << c.texte;
        // Each case uses a fresh Banc, so an empty record means this call displayed nothing.
        EXPECT_TRUE(banc.affiches.empty());
    }
}

TEST(CommandeRappel, LesArgumentsManquantsOuNonTextesSontRefusesParLaTable) {
    Banc banc;
    // Missing or non-text arguments get the table's generic messages, before the command's own
    // checks run.
    EXPECT_EQ(banc.table.executer("afficher_rappel", R"({"id":"r","titre":"t"})").texte,
              "Argument manquant : texte");
    EXPECT_EQ(banc.table.executer("afficher_rappel", R"({"id":1,"titre":"t","texte":"x"})").texte,
              "Argument invalide : id (texte attendu)");
    EXPECT_TRUE(banc.affiches.empty());
}

TEST(CommandeRappel, SansBureauOuSansServiceLeRefusLeDit) {
    Banc sans_bureau(false);
    const auto r = sans_bureau.afficher("r", "t", "x");
    EXPECT_FALSE(r.reussi);
    // Without a desktop, the refusal says so rather than reporting a failed display.
    EXPECT_EQ(r.texte, "Notifications indisponibles : aucun bureau pour les afficher");

    Banc sans_service;
    sans_service.echec = "aucun bus de session";
    const auto refus = sans_service.afficher("r", "t", "x");
    EXPECT_FALSE(refus.reussi);
    // The display's error text follows a fixed prefix.
    EXPECT_EQ(refus.texte, "Notification impossible : aucun bus de session");
}

} // namespace
} // namespace velkor
