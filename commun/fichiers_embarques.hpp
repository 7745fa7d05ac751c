#pragma once
// The built front end compiled into the executable. A generator run at build time
// stores every file of the front end's build output Brotli-compressed under its absolute
// path ("/index.html", "/assets/…"), sorted by path; files are decompressed when served
// and never unpacked to disk.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkor {

struct FichierEmbarque {
    std::string_view chemin;
    std::string_view compresse;
    std::size_t taille;
};

// The generated table, sorted by `chemin`.
std::span<const FichierEmbarque> fichiers_embarques();

// The host's bridge script, injected into the window's pages before their own scripts.
std::string_view script_pont_hote();

const FichierEmbarque* trouver_fichier_embarque(std::string_view chemin);

// The decompressed bytes of an entry; nullopt when the stored data are damaged.
std::optional<std::string> decompresser(const FichierEmbarque& fichier);

// Lookup and decompression in one step; nullopt when absent or damaged.
std::optional<std::string> lire_fichier_embarque(std::string_view chemin);

} // namespace velkor
