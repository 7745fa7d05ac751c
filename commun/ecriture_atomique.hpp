#pragma once
// Replacing a file so that a crash or a failed write at any point leaves either the old
// file or the new one whole, never part of one: the bytes go to a temporary file in the
// same folder (a rename replaces a name atomically only within one file system), which
// is then renamed over the final name. A temporary file that could not be completed is
// removed.

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace velkor {

struct OptionsEcriture {
    // Created readable and writable by its owner only, rather than 0644 under the
    // process's umask.
    bool proprietaire_seul = false;
    // The bytes are flushed to disk before the rename, so that the name never leads to a
    // file whose data a power cut lost. One disk flush per write.
    bool synchroniser = false;
};

enum class EtapeEcriture { dossier, temporaire, ecriture, remplacement };

struct EchecEcriture {
    EtapeEcriture etape;
    std::error_code code; // its message() is the system's text
};

// Creates the missing parent folders, then writes `octets` as above. nullopt on success.
std::optional<EchecEcriture> ecrire_fichier_atomique(const std::filesystem::path& chemin,
                                                     std::string_view octets,
                                                     OptionsEcriture options);

} // namespace velkor
