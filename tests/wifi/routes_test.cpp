/*
 * Checks the route handler against whole expected responses: each case runs an in-memory request
 * through traiter_requete on a ServeurTest and compares the serialised octets with headers built
 * by entete_attendu or entete_page_attendu. It also covers reason phrases, the marker page_index
 * adds to the index page, and servir_fichier, which prefers embedded files and only then reads the
 * development folder, within limits on paths and symbolic links.
 */
#include "outils_wifi.hpp"
#include "wifi/routes.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace velkor::wifi {
namespace {
using namespace test;

// The fixture's seeded index page with the collaborator marker placed before </head>, as the
// routes serve it.
const std::string index_marque =
    R"(<html><head><title>t</title><meta name="velkor-wifi-host" content="1" /></head><body></body></html>)";

// --- Route table -----------------------------------------------------------------------

TEST(Routes, TableDesRoutes) {
    ServeurTest t;
    (*t.fichiers)["/icones/recherche.svg"] = "<svg/>";
    struct Cas {
        const char* methode;
        const char* chemin;
        std::string attendu; // the whole response
    };
    // Unknown page paths, and GET on API paths, get this index response.
    const auto index = entete_page_attendu("HTTP/1.1 200 OK", index_marque.size()) + index_marque;
    // 9 and 18 are the byte lengths of "Not Found" and "Method Not Allowed".
    const auto introuvable =
        entete_attendu("HTTP/1.1 404 Not Found", "text/plain", 9) + "Not Found";
    const auto refuse =
        entete_attendu("HTTP/1.1 405 Method Not Allowed", "text/plain", 18) + "Method Not Allowed";
    // OPTIONS answers 204 on any path; a path containing ".." gets 404 even when its target
    // exists, while a doubled leading slash still reaches the file.
    const Cas cas[] = {
        {"OPTIONS", "/nimporte/quoi", entete_attendu("HTTP/1.1 204 No Content", "text/plain", 0)},
        {"OPTIONS", "/api/wifi/mutate", entete_attendu("HTTP/1.1 204 No Content", "text/plain", 0)},
        {"DELETE", "/api/wifi/mutate", refuse},
        {"POST", "/api/wifi/info", refuse},
        {"PUT", "/index.html", refuse},
        {"get", "/", refuse}, // methods are compared case-sensitively
        {"GET", "/", index},
        {"GET", "/api/wifi/mutate", index},
        {"GET", "/api/wifi/login", index},
        {"GET", "/api/wifi/info/", index}, // no trailing "/" is tolerated by the API rows
        {"GET", "/rejoindre-equipe", index},
        {"GET", "/rejoindre-equipe/x", index},
        {"GET", "/rejoindre-equipex", index},
        {"GET", "/equipe/membres", index},
        {"GET", "/assets/../index.html", introuvable},
        {"GET", "/icones/absent.svg", introuvable},
        {"GET", "/icones/recherche.svg",
         entete_attendu("HTTP/1.1 200 OK", "image/svg+xml", 6) + "<svg/>"},
        {"GET", "//icones/recherche.svg",
         entete_attendu("HTTP/1.1 200 OK", "image/svg+xml", 6) + "<svg/>"},
        {"GET", "/index.html",
         entete_page_attendu("HTTP/1.1 200 OK", (*t.fichiers)["/index.html"].size()) +
             (*t.fichiers)["/index.html"]},
        // HEAD: the headers of the matching GET, no body — also on API paths.
        {"HEAD", "/api/wifi/info", entete_page_attendu("HTTP/1.1 200 OK", index_marque.size())},
        {"HEAD", "/icones/absent.svg", entete_attendu("HTTP/1.1 404 Not Found", "text/plain", 9)},
    };
    for (const auto& c : cas)
        EXPECT_EQ(traiter_requete(*t.serveur, requete(c.methode, c.chemin), "127.0.0.1").octets(),
                  c.attendu)
            << c.methode << " " << c.chemin;
}

TEST(Routes, LesRoutesApiRepondentEnJson) {
    ServeurTest t;
    // The serialised text is compared, so key order as well as values must match exactly.
    const auto r = traiter_requete(*t.serveur, requete("GET", "/api/wifi/info"), "127.0.0.1");
    const std::string corps =
        R"({"mode_principal":true,"app_nom":"VELKOR","app_version":"1.2.0","structure_nom":"Mon Entreprise","revision":1})";
    EXPECT_EQ(r.octets(), entete_attendu("HTTP/1.1 200 OK", type_json, corps.size()) + corps);
}

TEST(Routes, TextesDeRaison) {
    const std::pair<int, const char*> cas[] = {{200, "OK"},
                                               {204, "No Content"},
                                               {400, "Bad Request"},
                                               {401, "Unauthorized"},
                                               {403, "Forbidden"},
                                               {404, "Not Found"},
                                               {405, "Method Not Allowed"},
                                               {409, "Conflict"},
                                               {429, "Too Many Requests"},
                                               {500, "Internal Server Error"},
                                               {418, "Internal Server Error"}};
    // Codes outside the table, 418 here, fall back to "Internal Server Error".
    for (const auto& [code, texte] : cas)
        EXPECT_EQ(texte_raison(code), texte);
}

// --- Index page and files ----------------------------------------------------------------

TEST(Routes, MarqueurDeLaPageIndex) {
    ServeurTest t;
    (*t.fichiers)["/index.html"] = "<p>sans tete</p>";
    // Without a </head> the marker is put in front of the whole page.
    EXPECT_EQ(page_index(t.serveur->services).corps,
              std::string(marqueur_collaborateur) + "<p>sans tete</p>");

    (*t.fichiers)["/index.html"] = "a</head>b</head>\xFF";
    // Every </head> gets the marker, and the invalid byte \xFF becomes the replacement character
    // EF BF BD.
    EXPECT_EQ(page_index(t.serveur->services).corps,
              "a" + std::string(marqueur_collaborateur) + "</head>b" +
                  std::string(marqueur_collaborateur) + "</head>\xEF\xBF\xBD");

    t.fichiers->erase("/index.html");
    // 22 is the byte length of "index.html introuvable".
    EXPECT_EQ(page_index(t.serveur->services).octets(),
              entete_attendu("HTTP/1.1 404 Not Found", "text/plain", 22) +
                  "index.html introuvable");
}

TEST(Routes, DossierDeDeveloppementApresLesFichiersEmbarques) {
    ServeurTest t;
    const auto dist = t.serveur->services.dossier_developpement;
    std::filesystem::create_directories(dist / "assets");
    std::ofstream(dist / "assets" / "app.JS") << "js";
    std::ofstream(dist / "secret.txt") << "x";
    std::filesystem::create_directories(dist / "dossier.d");
    (*t.fichiers)["/assets/app.JS"] = "embarque";

    // An embedded file wins over the file at the same path in the development folder; once it is
    // erased, the copy on disk is served.
    EXPECT_EQ(servir_fichier("/assets/app.JS", t.serveur->services)->octets, "embarque");
    t.fichiers->erase("/assets/app.JS");
    const auto fichier = servir_fichier("/assets/app.JS", t.serveur->services);
    ASSERT_TRUE(fichier);
    EXPECT_EQ(fichier->octets, "js");
    // The type follows the extension whatever its case (.JS here), and an unknown extension gives
    // application/octet-stream.
    EXPECT_EQ(fichier->type, "application/javascript; charset=utf-8");
    EXPECT_EQ(servir_fichier("/secret.txt", t.serveur->services)->type, "application/octet-stream");
    EXPECT_FALSE(servir_fichier("/dossier.d", t.serveur->services));       // a folder is not a file
    EXPECT_FALSE(servir_fichier("/assets/..app.JS", t.serveur->services)); // ".." anywhere
    // The length 15 keeps the embedded NUL, so ".png" comes only after it; such a path must not be
    // served.
    EXPECT_FALSE(servir_fichier(std::string("/secret.txt\0.png", 15), t.serveur->services));

    // Links are followed only as far as the folder goes.
    velkor::test::DossierTemporaire dehors;
    std::ofstream(dehors.chemin() / "passwd") << "root:x:0:0";
    std::filesystem::create_symlink(dehors.chemin() / "passwd", dist / "passwd.txt");
    std::filesystem::create_directory_symlink(dehors.chemin(), dist / "lien");
    std::filesystem::create_symlink(dist / "secret.txt", dist / "interne.txt");
    // Links that lead outside dist are refused, whether they point to a file or to a folder, while
    // a link to a file inside dist is followed.
    EXPECT_FALSE(servir_fichier("/passwd.txt", t.serveur->services));
    EXPECT_FALSE(servir_fichier("/lien/passwd", t.serveur->services));
    EXPECT_EQ(servir_fichier("/interne.txt", t.serveur->services)->octets, "x");

    // Without a development folder (the installed application), only embedded files.
    EXPECT_TRUE(ServicesWifi{}.dossier_developpement.empty());
    // With the development folder cleared, servir_fichier looks only at embedded files.
    t.serveur->services.dossier_developpement.clear();
    EXPECT_FALSE(servir_fichier("/secret.txt", t.serveur->services));
}

} // namespace
} // namespace velkor::wifi
