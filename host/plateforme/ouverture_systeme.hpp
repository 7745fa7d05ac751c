#pragma once
#include <optional>
#include <string>

namespace velkor {

// Opens a file or an address with the user's default program, without waiting for it.
// The path or address travels as one argument and is never read by a command
// interpreter. Returns the system's error text when the handler cannot be launched.
std::optional<std::string> ouvrir_avec_systeme(const std::string& cible);

} // namespace velkor
