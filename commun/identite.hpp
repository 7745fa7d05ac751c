#pragma once
// The application's identity, fixed at build time: the one place of every name and
// version the host and the sharing server use. The front end carries its own copy
// (frontend/core/identite.ts); the two must agree.

#include <cstddef>
#include <string_view>

namespace velkor::identite {

// --- The application ----------------------------------------------------------------------

inline constexpr std::string_view nom_produit = "VELKOR Studelio Pro";
inline constexpr std::string_view nom_produit_ascii = "VELKOR Studelio Pro";
inline constexpr std::string_view version = "1.0.1";
// The day `version` was released (YYYY-MM-DD), for the installed application's metadata.
inline constexpr std::string_view date_version = "2026-12-13";
inline constexpr std::string_view identifiant_paquet = "com.velkor.studelio";
inline constexpr std::string_view editeur = "VELKOR";
inline constexpr std::string_view description =
    "VELKOR Studelio Pro — Application hors ligne Windows";
inline constexpr std::string_view nom_executable = "velkor-studelio";

// The publisher's folder, under the local data folder (web view data, the sharing
// server's state file) and the fallback folder of saved documents.
inline constexpr std::string_view dossier_editeur = editeur;

// One part of `version` ("1.0.1": 0 -> 1, 1 -> 0, 2 -> 1), for interfaces that take the
// version as numbers.
constexpr int partie_version(std::size_t rang) {
    int valeur = 0;
    std::size_t partie = 0;
    for (const char c : version) {
        if (c == '.') {
            if (partie == rang) return valeur;
            ++partie;
            valeur = 0;
        } else {
            valeur = valeur * 10 + (c - '0');
        }
    }
    return partie == rang ? valeur : 0;
}

// --- What the sharing server announces until the main device publishes ------------------

// The name, version and package identifier the server starts with, and the package
// folder of its state file when a published identifier leaves no usable name. They are
// not the application's own; a snapshot that carries its own values replaces them.
inline constexpr std::string_view nom_serveur_initial = "VELKOR";
inline constexpr std::string_view version_serveur_initiale = "1.2.0";
inline constexpr std::string_view paquet_serveur_initial = "com.velkor.app";

} // namespace velkor::identite
