/*
 * Answers the main window's path requests from the embedded files. choisir_entree picks the entry
 * and decompresser turns it into bytes. The response carries the path and content type of the
 * entry actually served, and the window's security policy only when that type is the HTML one.
 */
#include "host/service_fichiers.hpp"

#include "commun/fichiers_embarques.hpp"
#include "commun/types_contenu.hpp"
#include "host/politique_securite.hpp"

namespace velkor {

namespace {
constexpr std::string_view page_application = "/index.html";
constexpr std::string_view type_html = "text/html; charset=utf-8";

const FichierEmbarque* choisir_entree(std::string_view chemin) {
    if (const auto* exact = trouver_fichier_embarque(chemin)) return exact;
    // A path such as /aide falls back to /aide.html, and then to the application page, so any
    // unknown path still gets a page.
    if (const auto* page = trouver_fichier_embarque(std::string(chemin) + ".html")) return page;
    return trouver_fichier_embarque(page_application);
}
} // namespace

std::optional<ReponseFenetre> servir_pour_fenetre(std::string_view chemin) {
    const auto* entree = choisir_entree(chemin);
    if (entree == nullptr) return std::nullopt;
    auto octets = decompresser(*entree);
    if (!octets) return std::nullopt;

    ReponseFenetre reponse{std::string(entree->chemin), std::move(*octets),
                           std::string(type_contenu(entree->chemin)), std::nullopt};
    if (reponse.type == type_html) reponse.politique = politique_securite_fenetre();
    return reponse;
}

} // namespace velkor
