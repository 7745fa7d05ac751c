#pragma once
// The application's identity, fixed at build time. The front end carries its own copy
// and sends it to the sharing server in every snapshot; this copy names the window,
// the executable and the web view's data folder.

#include <string_view>

namespace velkor::identite {

inline constexpr std::string_view nom_produit = "VELKOR Studelio Pro";
inline constexpr std::string_view nom_produit_ascii = "VELKOR Studelio Pro";
inline constexpr std::string_view version = "1.0.1";
inline constexpr std::string_view identifiant_paquet = "com.velkor.studelio";
inline constexpr std::string_view editeur = "VELKOR";
inline constexpr std::string_view description =
    "VELKOR Studelio Pro — Application hors ligne Windows";
inline constexpr std::string_view nom_executable = "velkor-studelio";

} // namespace velkor::identite
