#include "wifi/requete_http.hpp"
#include "wifi/texte.hpp"

#include <gtest/gtest.h>
#include <limits>

namespace velkor::wifi {
namespace {

RequeteHttp lire_ok(std::string_view octets, std::size_t morceau = taille_lecture) {
    SourceMemoire source(octets, morceau);
    auto resultat = lire_requete(source);
    EXPECT_TRUE(std::holds_alternative<RequeteHttp>(resultat)) << octets.substr(0, 80);
    if (auto* r = std::get_if<RequeteHttp>(&resultat)) return std::move(*r);
    return {};
}

std::optional<EchecLecture> echec(std::string_view octets, std::size_t morceau = taille_lecture) {
    SourceMemoire source(octets, morceau);
    auto resultat = lire_requete(source);
    if (auto* e = std::get_if<EchecLecture>(&resultat)) return *e;
    return std::nullopt;
}

// --- Request line, path and query --------------------------------------------------

TEST(LectureRequete, LigneDeRequeteEtChemin) {
    struct Cas {
        const char* octets;
        const char* methode;
        const char* chemin;
        const char* requete;
    };
    const Cas cas[] = {
        {"GET /api/wifi/inf%6F HTTP/1.1\r\n\r\n", "GET", "/api/wifi/info", ""},
        {"GET /rejoindre-equipe?invite=123456&x=%41 HTTP/1.1\r\n\r\n", "GET", "/rejoindre-equipe",
         "invite=123456&x=%41"},
        {"get  \t /a+b%20c%2 HTTP/1.0 extra\r\n\r\n", "get", "/a b c%2", ""},
        {"OPTIONS /?a?b\r\n\r\n", "OPTIONS", "/", "a?b"},
        {"GET /%C3%A9t%C3%A9%FF\r\n\r\n", "GET", "/\xC3\xA9t\xC3\xA9\xEF\xBF\xBD", ""},
        {"GET /x\nHost: a\n\r\n\r\n", "GET", "/x", ""},
    };
    for (const auto& c : cas) {
        const auto r = lire_ok(c.octets);
        EXPECT_EQ(r.methode, c.methode) << c.octets;
        EXPECT_EQ(r.chemin, c.chemin) << c.octets;
        EXPECT_EQ(r.requete, c.requete) << c.octets;
    }
}

TEST(LectureRequete, ValeursDeRequete) {
    const std::string q = "identifiant=%C3%89lodie+M&vide=&identifiant=second&seul&a%3D=b";
    EXPECT_EQ(valeur_requete(q, "identifiant"), "\xC3\x89lodie M");
    EXPECT_EQ(valeur_requete(q, "vide"), "");
    EXPECT_EQ(valeur_requete(q, "seul"), "");
    EXPECT_EQ(valeur_requete(q, "absent"), "");
    EXPECT_EQ(valeur_requete(q, "a%3D"), "b"); // names are compared raw
    EXPECT_EQ(valeur_requete("", "x"), "");
}

// --- Headers -------------------------------------------------------------------------

TEST(LectureRequete, LongueurDeContenu) {
    constexpr auto max64 = std::numeric_limits<std::uint64_t>::max();
    struct Cas {
        const char* valeur;
        std::uint64_t attendu;  // the length read, capped
        std::uint64_t annoncee; // as declared
    };
    const Cas cas[] = {
        {"12", 12, 12},
        {"+12", 12, 12},
        {"12abc", 0, 0},
        {"", 0, 0},
        {"+", 0, 0},
        {"-5", 0, 0},
        {" 7 ", 0, 0},
        {"0", 0, 0},
        {"9999999", taille_max_corps, 9999999},
        {"18446744073709551615", taille_max_corps, max64},
        {"18446744073709551616", 0, max64},
        {"99999999999999999999999", 0, max64},
        {"99999999999999999999999x", 0, 0},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(lire_longueur_contenu(c.valeur), c.attendu) << c.valeur;
        EXPECT_EQ(lire_longueur_annoncee(c.valeur), c.annoncee) << c.valeur;
    }
}

TEST(LectureRequete, JetonPorteur) {
    struct Cas {
        const char* ligne;
        const char* jeton;
    };
    const Cas cas[] = {
        {"Authorization: Bearer   abc  ", "abc"}, {"authorization: bearer x", "x"},
        {"AUTHORIZATION :Bearer tok", "tok"},     {"Authorization: Basic dXNlcjpwYXNz", ""},
        {"Authorization: BEARER x", ""},          {"Authorization: Bearer", ""},
        {"Authorization: Bearerx", ""},
    };
    for (const auto& c : cas) {
        const auto r = lire_ok(std::string("GET / HTTP/1.1\r\n") + c.ligne + "\r\n\r\n");
        EXPECT_EQ(r.jeton, c.jeton) << c.ligne;
    }
    // A later header overrides an earlier one.
    EXPECT_EQ(
        lire_ok("GET / HTTP/1.1\r\nAuthorization: Bearer a\r\nAuthorization: Bearer b\r\n\r\n")
            .jeton,
        "b");
}

// Lines of If-None-Match add up to one list; the tag a client held is found in it
// whatever the spacing, a weak prefix or a comma inside another tag.
TEST(LectureRequete, EtiquettesConditionnelles) {
    EXPECT_EQ(lire_ok("GET / HTTP/1.1\r\nIf-None-Match:  \"a\" \r\nif-none-match: W/\"b\"\r\n\r\n")
                  .si_aucune_correspondance,
              R"("a", W/"b")");
    EXPECT_EQ(lire_ok("GET / HTTP/1.1\r\n\r\n").si_aucune_correspondance, "");

    struct Cas {
        const char* valeur;
        bool citee;
    };
    const Cas cas[] = {
        {R"("e1")", true},       {R"(W/"e1")", true},
        {R"("x", "e1")", true},  {R"("x,y" ,W/"e1")", true},
        {" * ", true},           {"", false},
        {R"("e2")", false},      {R"("e1)", false}, // never closed
        {"e1", false},                              // not quoted
        {R"(x"e1")", false},                        // junk before the quote
        {R"("x,"e1"")", false},                     // the comma is inside the first tag
        {R"("E1")", false},                         // tags compare exactly
        {R"("x"; "e1")", false},                    // not a list separator: unreadable from there
    };
    for (const auto& c : cas)
        EXPECT_EQ(etiquette_citee(c.valeur, R"("e1")"), c.citee) << c.valeur;
}

// --- Body ------------------------------------------------------------------------------

TEST(LectureRequete, Corps) {
    struct Cas {
        const char* nom;
        std::string octets;
        std::string corps;
    };
    const Cas cas[] = {
        {"exact", "POST /x HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello", "hello"},
        {"coupe a la longueur", "POST /x HTTP/1.1\r\nContent-Length: 3\r\n\r\nhello", "hel"},
        {"valeur invalide ignore le corps",
         "POST /x HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n{\"a\":1}", ""},
        {"sans longueur", "POST /x HTTP/1.1\r\n\r\nignored", ""},
        {"flux court", "POST /x HTTP/1.1\r\ncontent-length: 100\r\n\r\nabc", "abc"},
        {"derniere longueur gagne",
         "POST /x HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nabc", "ab"},
    };
    for (const auto& c : cas)
        for (const std::size_t morceau : {std::size_t{1}, std::size_t{7}, taille_lecture})
            EXPECT_EQ(lire_ok(c.octets, morceau).corps, c.corps) << c.nom << " / " << morceau;
}

TEST(LectureRequete, CorpsAuDelaDe4MioLaissePasCoupe) {
    const std::string corps(taille_max_corps + 1, 'x');
    const std::string entete = "POST /x HTTP/1.1\r\nContent-Length: ";
    // Up to the limit, read whole.
    const auto limite = lire_ok(entete + std::to_string(taille_max_corps) + "\r\n\r\n" + corps);
    EXPECT_FALSE(limite.corps_trop_long());
    EXPECT_EQ(limite.corps.size(), taille_max_corps);
    EXPECT_EQ(limite.corps_laisse, 0u);
    // Past it (or past what 64 bits can count), nothing of it is read: a cut body would be
    // taken for a request of its own. The reader counts what is still to come.
    const auto bloc = entete + std::to_string(corps.size()) + "\r\n\r\n";
    for (const std::size_t morceau : {std::size_t{7}, taille_lecture}) {
        const auto r = lire_ok(bloc + corps, morceau);
        EXPECT_TRUE(r.corps_trop_long());
        EXPECT_EQ(r.chemin, "/x");
        EXPECT_TRUE(r.corps.empty());
        EXPECT_EQ(r.longueur, taille_max_corps);
        // Whole reads up to the blank line: the last one also took the body's first bytes.
        const auto lus = (bloc.size() + morceau - 1) / morceau * morceau;
        EXPECT_EQ(r.corps_laisse, corps.size() - (lus - bloc.size())) << morceau;
    }
    const auto deborde = lire_ok(entete + "99999999999999999999999\r\n\r\nabc");
    EXPECT_TRUE(deborde.corps_trop_long());
    EXPECT_TRUE(deborde.corps.empty());
}

// --- Header block size and failures -----------------------------------------------------

TEST(LectureRequete, LigneVideTrouveeDansLaLectureQuiDepasseLaLimite) {
    // 65 532 bytes before the blank line: after 16 reads of 4096 bytes the buffer holds
    // 65 536 bytes (past the limit) and the blank line lies inside the last read.
    const std::string debut = "GET /ok HTTP/1.1\r\nX: ";
    std::string octets = debut + std::string(65532 - debut.size(), 'a') + "\r\n\r\n";
    ASSERT_GT(octets.size(), taille_max_entete);
    EXPECT_EQ(lire_ok(octets).chemin, "/ok");

    // Without a blank line in reach, the connection is closed.
    const std::string trop = debut + std::string(70000, 'a') + "\r\n\r\n";
    EXPECT_EQ(echec(trop), EchecLecture::entete_trop_long);
}

TEST(LectureRequete, EchecsSansReponse) {
    EXPECT_EQ(echec(""), EchecLecture::lecture_interrompue);
    EXPECT_EQ(echec("GET / HTTP/1.1\r\nHost: x\r\n"), EchecLecture::lecture_interrompue);
    EXPECT_EQ(echec("\r\n\r\n"), EchecLecture::ligne_requete_invalide);
    EXPECT_EQ(echec("GET\r\n\r\n"), EchecLecture::ligne_requete_invalide);
    EXPECT_EQ(echec("   \r\n\r\n"), EchecLecture::ligne_requete_invalide);
}

TEST(LectureRequete, LigneRepliee) {
    // Obsolete folding: a line that starts with white space continues the previous one.
    for (const char* octets : {"GET / HTTP/1.1\r\nX: a\r\n Authorization: Bearer t\r\n\r\n",
                               "GET / HTTP/1.1\r\nX: a\r\n\tAuthorization: Bearer t\r\n\r\n",
                               "GET / HTTP/1.1\r\n Host: x\r\n\r\n"})
        EXPECT_EQ(echec(octets), EchecLecture::ligne_repliee) << octets;
}

TEST(LectureRequete, BlancDecoupeEntreDeuxLectures) {
    const std::string octets = "GET /coupe HTTP/1.1\r\nA: b\r\n\r\n";
    for (std::size_t morceau = 1; morceau <= 5; ++morceau)
        EXPECT_EQ(lire_ok(octets, morceau).chemin, "/coupe");
}

// --- UTF-8 -------------------------------------------------------------------------------

TEST(TexteWifi, RemplacementUtf8) {
    struct Cas {
        std::string entree;
        std::string sortie;
    };
    const std::string r = "\xEF\xBF\xBD";
    const Cas cas[] = {
        {"abc", "abc"},
        {"\xC3\xA9", "\xC3\xA9"},
        {"\xC3", r},
        {"\xC3x", r + "x"},
        {"\xE2\x82", r}, // truncated sequence: one replacement
        {"\xE2\x82x", r + "x"},
        {"\xC0\xAF", r + r},         // overlong
        {"\xED\xA0\x80", r + r + r}, // surrogate
        {"\xF4\x90\x80\x80", r + r + r + r},
        {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"\xFF", r},
    };
    for (const auto& c : cas)
        EXPECT_EQ(vers_utf8_valide(c.entree), c.sortie);
}

TEST(TexteWifi, MinusculesEtCaracteres) {
    EXPECT_EQ(minuscules_unicode("\xC3\x89LODIE Dupont"), "\xC3\xA9lodie dupont"); // ÉLODIE
    EXPECT_EQ(minuscules_unicode("\xC5\x92UVRE"), "\xC5\x93uvre");                 // Œ
    EXPECT_EQ(minuscules_unicode("\xD0\x90\xD0\x91"), "\xD0\xB0\xD0\xB1");         // АБ
    EXPECT_EQ(premiers_caracteres("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
    EXPECT_EQ(premiers_caracteres("abc", 80), "abc");
}

} // namespace
} // namespace velkor::wifi
