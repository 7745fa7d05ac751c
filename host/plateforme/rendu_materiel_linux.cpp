#include "host/plateforme/rendu_materiel.hpp"

#include <string_view>

namespace velkor {

bool gpu_materiel_disponible(const std::filesystem::path& dossier_dri) {
    std::error_code erreur;
    for (std::filesystem::directory_iterator it(dossier_dri, erreur), fin; !erreur && it != fin;
         it.increment(erreur)) {
        // renderD128, renderD129…: one per GPU whose driver draws (card0 alone may be a bare
        // display controller).
        if (std::string_view(it->path().filename().c_str()).starts_with("renderD")) return true;
    }
    return false;
}

} // namespace velkor
