// Test build of the desktop host: the same application, whose web view a WebDriver
// session (WebKitWebDriver) may drive, and whose printing goes to PDF files in the
// Documents folder (impression-<n>.pdf), where a test can read it. Never shipped.
//
// WebKit ignores window.print() in a page that automation controls, so a test of
// printing starts this executable itself with VELKOR_ESSAI_SCRIPT naming a script file:
// the window then runs without automation and the page runs that script.
#include "commun/environnement.hpp"
#include "src/demarrage.hpp"

#include <fstream>
#include <iostream>
#include <sstream>

int main() {
    const auto environnement = velkor::Environnement::systeme();
    velkor::OptionsFenetre options{.automatisation = true,
                                   .impressions_vers = velkor::dossier_documents(environnement)};
    if (const auto chemin = environnement.lire("VELKOR_ESSAI_SCRIPT")) {
        std::ifstream fichier(*chemin, std::ios::binary);
        if (!fichier) {
            std::cerr << "Script d'essai illisible : " << *chemin << std::endl;
            return 2;
        }
        std::ostringstream texte;
        texte << fichier.rdbuf();
        options.automatisation = false;
        options.script_essai = texte.str();
    }
    return velkor::demarrer_application(options);
}
