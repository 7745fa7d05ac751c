/*
 * Wraps the process environment as an Environnement and derives the documents and local data
 * folders from it. Variables are tried in a fixed order and the first one set wins.
 */
#include "commun/environnement.hpp"

#include <cstdlib>

namespace velkor {

Environnement Environnement::systeme() {
    return {[](std::string_view nom) -> std::optional<std::string> {
        const char* valeur = std::getenv(std::string(nom).c_str());
        // An empty value counts as unset, so an exported but blank variable falls through to the
        // next choice.
        if (valeur == nullptr || *valeur == '\0') return std::nullopt;
        return std::string(valeur);
    }};
}

std::filesystem::path dossier_documents(const Environnement& env) {
    if (auto profil = env.lire("USERPROFILE")) return std::filesystem::path(*profil) / "Documents";
    // LOCALAPPDATA, XDG_DOCUMENTS_DIR and TMPDIR are used as they are, with no Documents subfolder
    // appended. Only USERPROFILE and HOME get one.
    if (auto locales = env.lire("LOCALAPPDATA")) return *locales;
    if (auto documents = env.lire("XDG_DOCUMENTS_DIR")) return *documents;
    if (auto maison = env.lire("HOME")) return std::filesystem::path(*maison) / "Documents";
    if (auto temporaire = env.lire("TMPDIR")) return *temporaire;
    return "/tmp";
}

std::optional<std::filesystem::path> dossier_donnees_locales(const Environnement& env) {
    if (auto locales = env.lire("LOCALAPPDATA")) return std::filesystem::path(*locales);
    if (auto xdg = env.lire("XDG_DATA_HOME")) return std::filesystem::path(*xdg);
    // With HOME=/home/u this gives /home/u/.local/share.
    if (auto maison = env.lire("HOME")) return std::filesystem::path(*maison) / ".local" / "share";
    return std::nullopt;
}

} // namespace velkor
