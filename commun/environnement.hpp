#pragma once
// The few operating-system settings the host reads: where documents go and where local
// application data lives. They are read through `Environnement` so that tests can give
// their own values instead of the process's.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

struct Environnement {
    // The value of a variable; nullopt when it is not set or empty.
    std::function<std::optional<std::string>(std::string_view)> lire;

    static Environnement systeme();
};

// Where saved documents go: USERPROFILE/Documents; else LOCALAPPDATA; else the XDG
// documents folder (XDG_DOCUMENTS_DIR, else HOME/Documents); else the temporary folder.
std::filesystem::path dossier_documents(const Environnement& env);

// The local application data folder: LOCALAPPDATA; else XDG_DATA_HOME; else
// HOME/.local/share; nullopt when none can be found.
std::optional<std::filesystem::path> dossier_donnees_locales(const Environnement& env);

} // namespace velkor
