#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

struct ReponseFenetre {
    std::string chemin; // the entry actually served
    std::string octets;
    std::string type;
    std::optional<std::string> politique; // Content-Security-Policy, HTML pages only
};

// What the main window receives for the path P it asks for: the entry P, else
// P + ".html", else "/index.html". nullopt only when none of them is embedded.
std::optional<ReponseFenetre> servir_pour_fenetre(std::string_view chemin);

} // namespace velkor
