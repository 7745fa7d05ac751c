/*
 * Checks gpu_materiel_disponible on a fresh temporary folder filled with empty files named like
 * device nodes. It answers true only in the cases holding a renderD entry. It answers false for an
 * empty folder, a card entry alone, or a path that does not exist.
 */
#include "host/plateforme/rendu_materiel.hpp"
#include "tests/outils/dossier_temporaire.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace velkor {
namespace {

TEST(RenduMateriel, UnNoeudDeRenduDitQuUnGpuDessine) {
    struct Cas {
        std::vector<const char*> fichiers;
        bool attendu;
    };
    const Cas cas[] = {
        {{}, false},
        {{"card0"}, false}, // a display controller without a drawing driver
        {{"card0", "renderD128"}, true},
        {{"by-path", "renderD129"}, true},
    };
    for (const auto& c : cas) {
        test::DossierTemporaire dri;
        // The files are left empty; as these cases show, only the entry names decide.
        for (const char* nom : c.fichiers)
            std::ofstream(dri.chemin() / nom) << "";
        // The file count is streamed to tell the cases apart on failure.
        EXPECT_EQ(gpu_materiel_disponible(dri.chemin()), c.attendu) << c.fichiers.size();
    }
    EXPECT_FALSE(gpu_materiel_disponible("/chemin/qui/n/existe/pas"));
}

} // namespace
} // namespace velkor
