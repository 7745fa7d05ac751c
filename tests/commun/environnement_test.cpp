/*
 * Checks the order in which the documents folder and the local-data folder are chosen from
 * environment variables, using an Environnement built over a fixed map.
 */
#include "commun/environnement.hpp"

#include <gtest/gtest.h>
#include <map>

namespace velkor {
namespace {

// The lambda owns its map; std::less<> lets find take the string_view name without building a
// string.
Environnement environnement(std::map<std::string, std::string, std::less<>> variables) {
    return {[variables = std::move(variables)](std::string_view nom) -> std::optional<std::string> {
        const auto it = variables.find(nom);
        if (it == variables.end()) return std::nullopt;
        return it->second;
    }};
}

TEST(DossierDocuments, SuitLOrdreDesVariables) {
    struct Cas {
        std::map<std::string, std::string, std::less<>> variables;
        std::filesystem::path attendu;
    };
    // Each row drops the variable that won in the row before. USERPROFILE gives its Documents
    // subfolder, LOCALAPPDATA and XDG_DOCUMENTS_DIR are used as they are, HOME gets Documents
    // appended, then TMPDIR, then /tmp.
    const std::vector<Cas> cas{
        {{{"USERPROFILE", "/u"}, {"LOCALAPPDATA", "/l"}, {"HOME", "/h"}}, "/u/Documents"},
        {{{"LOCALAPPDATA", "/l"}, {"HOME", "/h"}}, "/l"},
        {{{"XDG_DOCUMENTS_DIR", "/docs"}, {"HOME", "/h"}}, "/docs"},
        {{{"HOME", "/h"}}, "/h/Documents"},
        {{{"TMPDIR", "/t"}}, "/t"},
        {{}, "/tmp"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(dossier_documents(environnement(c.variables)), c.attendu);
}

TEST(DossierDonneesLocales, SuitLOrdreDesVariables) {
    EXPECT_EQ(dossier_donnees_locales(environnement({{"LOCALAPPDATA", "/l"}, {"HOME", "/h"}})),
              std::filesystem::path("/l"));
    EXPECT_EQ(dossier_donnees_locales(environnement({{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}})),
              std::filesystem::path("/x"));
    EXPECT_EQ(dossier_donnees_locales(environnement({{"HOME", "/h"}})),
              std::filesystem::path("/h/.local/share"));
    // Unlike the documents folder, local data has no last resort: with no variable set it is
    // nullopt.
    EXPECT_EQ(dossier_donnees_locales(environnement({})), std::nullopt);
}

} // namespace
} // namespace velkor
