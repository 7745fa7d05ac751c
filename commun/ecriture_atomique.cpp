#include "commun/ecriture_atomique.hpp"

#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace velkor {

namespace {
constexpr std::string_view suffixe_temporaire = ".velkor-ecriture";
constexpr std::string_view suffixe_temporaire_unique = ".XXXXXX"; // mkstemp's pattern
constexpr mode_t droits_usuels = 0644;

EchecEcriture echec(EtapeEcriture etape, int code) {
    return {etape, std::error_code(code, std::generic_category())};
}

// The temporary file, open for writing, and its name. mkstemp creates the file for its
// owner only, under a name no other writer can share. The usual permissions need open()
// with a mode, under a fixed name beside the final one: the commands that write such
// files run one at a time.
int creer_temporaire(const std::filesystem::path& chemin, bool proprietaire_seul,
                     std::string& nom) {
    if (proprietaire_seul) {
        nom = chemin.string() + std::string(suffixe_temporaire_unique);
        return ::mkstemp(nom.data());
    }
    nom = chemin.string() + std::string(suffixe_temporaire);
    return ::open(nom.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, droits_usuels);
}

bool ecrire_tout(int fd, std::string_view octets) {
    while (!octets.empty()) {
        const auto n = ::write(fd, octets.data(), octets.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        octets.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}
} // namespace

std::optional<EchecEcriture> ecrire_fichier_atomique(const std::filesystem::path& chemin,
                                                     std::string_view octets,
                                                     OptionsEcriture options) {
    std::error_code erreur;
    std::filesystem::create_directories(chemin.parent_path(), erreur);
    if (erreur) return EchecEcriture{EtapeEcriture::dossier, erreur};

    std::string temporaire;
    const int fd = creer_temporaire(chemin, options.proprietaire_seul, temporaire);
    if (fd < 0) return echec(EtapeEcriture::temporaire, errno);

    bool ecrit = ecrire_tout(fd, octets) && (!options.synchroniser || ::fsync(fd) == 0);
    int code = ecrit ? 0 : errno;
    if (::close(fd) != 0 && ecrit) {
        ecrit = false;
        code = errno;
    }
    if (!ecrit) {
        ::unlink(temporaire.c_str());
        return echec(EtapeEcriture::ecriture, code);
    }
    if (::rename(temporaire.c_str(), chemin.c_str()) != 0) {
        code = errno;
        ::unlink(temporaire.c_str());
        return echec(EtapeEcriture::remplacement, code);
    }
    // The folder itself is not flushed (that would double the cost of each write): the
    // rename reaches the disk with the file system's next journal commit. A crash of the
    // process loses nothing; a power cut in that short window brings back the previous
    // whole file.
    return std::nullopt;
}

} // namespace velkor
