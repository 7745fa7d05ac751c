#pragma once
// The application's place on the desktop session. One process at a time runs the window
// over the user's data folder and the sharing port: it holds the application's identifier
// on the session bus, and a later start hands its request over to it (that process
// presents its window) instead of opening a second window over the same data.

#include <memory>
#include <string>
#include <string_view>

namespace velkor {

// The toolkit's application object; only the platform files know what it holds.
struct InstanceBureau;
struct LibererInstance {
    void operator()(InstanceBureau* instance) const;
};

struct OuvertureInstance {
    // Set when this process is the one that runs the window.
    std::unique_ptr<InstanceBureau, LibererInstance> instance;
    // Another process holds the identifier and has been asked to present its window;
    // this one has nothing left to do.
    bool deja_ouverte = false;
    // Why neither happened (no display to open).
    std::string erreur;
};

// Opens the display under `identifiant` (the windows' class, the icon name the desktop
// matches) and, when `unique`, claims that identifier on the session bus. Without a
// session bus every start runs its own window, as it would without this rule.
OuvertureInstance ouvrir_instance(std::string_view identifiant, bool unique);

} // namespace velkor
