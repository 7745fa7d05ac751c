#pragma once
// Replacing a file so that a crash or a failed write at any point leaves either the old
// file or the new one whole, never part of one: the bytes go to a temporary file in the
// same folder (a rename replaces a name atomically only within one file system), which
// is then renamed over the final name. A temporary file that could not be completed is
// removed.
//
// Or writing a new file beside others without ever replacing one: the same complete
// temporary file then takes the first free name of a series, each name claimed by one
// atomic step that fails when the name is taken, so that no other writer can slip in
// between the check and the write.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

namespace velkor {

struct OptionsEcriture {
    // Created readable and writable by its owner only, rather than 0644 under the
    // process's umask.
    bool proprietaire_seul = false;
    // The bytes are flushed to disk before the rename, so that the name never leads to a
    // file whose data a power cut lost. One disk flush per write.
    bool synchroniser = false;
};

// `remplacement`: the finished file could not take its final name.
enum class EtapeEcriture { dossier, temporaire, ecriture, remplacement };

struct EchecEcriture {
    EtapeEcriture etape;
    std::error_code code; // its message() is the system's text
};

// Creates the missing parent folders, then writes `octets` as above. nullopt on success.
std::optional<EchecEcriture> ecrire_fichier_atomique(const std::filesystem::path& chemin,
                                                     std::string_view octets,
                                                     OptionsEcriture options);

// The name of the rang-th try, from 1 (the name asked for).
using NomCandidat = std::function<std::string(unsigned rang)>;

// How many names a new file tries before giving up ("File exists").
inline constexpr unsigned essais_noms_libres = 10'000;

// Creates the missing folders, then writes `octets` as a new file of `dossier` under
// the first of nom(1), nom(2)… that nothing (file, folder or link) holds. Returns the
// path written, or the failure.
std::variant<std::filesystem::path, EchecEcriture>
ecrire_fichier_nouveau(const std::filesystem::path& dossier, const NomCandidat& nom,
                       std::string_view octets, OptionsEcriture options);

} // namespace velkor
