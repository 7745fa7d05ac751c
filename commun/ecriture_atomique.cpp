#include "commun/ecriture_atomique.hpp"

#include <atomic>
#include <cerrno>
#include <cstdio>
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

// Names of temporary files tried before giving up.
constexpr int essais_temporaire = 100;

// The temporary file, open for writing, and its name: a name no other writer shares, so
// that two writers of one file (two threads, or two instances of the application) never
// write into the same temporary file. mkstemp creates the file for its owner only; the
// usual permissions need open() with a mode, under a name made unique by the process id
// and a counter (O_EXCL refuses a name a dead process left behind).
int creer_temporaire(const std::filesystem::path& chemin, bool proprietaire_seul,
                     std::string& nom) {
    if (proprietaire_seul) {
        nom = chemin.string() + std::string(suffixe_temporaire_unique);
        return ::mkstemp(nom.data());
    }
    static std::atomic<unsigned> compteur{0};
    const auto prefixe =
        chemin.string() + std::string(suffixe_temporaire) + "-" + std::to_string(::getpid()) + "-";
    for (int essai = 0; essai < essais_temporaire; ++essai) {
        nom = prefixe + std::to_string(compteur.fetch_add(1, std::memory_order_relaxed));
        const int fd = ::open(nom.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, droits_usuels);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1; // errno is EEXIST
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

// Writes the bytes into a new temporary file beside `chemin` and closes it; on failure
// nothing is left behind.
std::optional<EchecEcriture> remplir_temporaire(const std::filesystem::path& chemin,
                                                std::string_view octets, OptionsEcriture options,
                                                std::string& temporaire) {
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
    return std::nullopt;
}

// Gives the finished temporary file the name `cible` unless something already holds it
// (EEXIST). A hard link claims a name atomically on any POSIX file system; one without
// hard links (FAT on a removable disk) gets a rename that refuses to replace instead.
// 0 on success, when the temporary name is gone; else the error.
int nommer_sans_remplacer(const std::string& temporaire, const std::filesystem::path& cible) {
    if (::link(temporaire.c_str(), cible.c_str()) == 0) {
        ::unlink(temporaire.c_str());
        return 0;
    }
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
    if (::renameat2(AT_FDCWD, temporaire.c_str(), AT_FDCWD, cible.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    return errno;
}
} // namespace

std::optional<EchecEcriture> ecrire_fichier_atomique(const std::filesystem::path& chemin,
                                                     std::string_view octets,
                                                     OptionsEcriture options) {
    std::error_code erreur;
    std::filesystem::create_directories(chemin.parent_path(), erreur);
    if (erreur) return EchecEcriture{EtapeEcriture::dossier, erreur};

    std::string temporaire;
    if (auto echec_temporaire = remplir_temporaire(chemin, octets, options, temporaire))
        return echec_temporaire;
    if (::rename(temporaire.c_str(), chemin.c_str()) != 0) {
        const int code = errno;
        ::unlink(temporaire.c_str());
        return echec(EtapeEcriture::remplacement, code);
    }
    // The folder itself is not flushed (that would double the cost of each write): the
    // rename reaches the disk with the file system's next journal commit. A crash of the
    // process loses nothing; a power cut in that short window brings back the previous
    // whole file.
    return std::nullopt;
}

std::variant<std::filesystem::path, EchecEcriture>
ecrire_fichier_nouveau(const std::filesystem::path& dossier, const NomCandidat& nom,
                       std::string_view octets, OptionsEcriture options) {
    std::error_code erreur;
    std::filesystem::create_directories(dossier, erreur);
    if (erreur) return EchecEcriture{EtapeEcriture::dossier, erreur};

    std::string temporaire;
    if (auto echec_temporaire = remplir_temporaire(dossier / nom(1), octets, options, temporaire))
        return *echec_temporaire;
    int code = EEXIST;
    for (unsigned rang = 1; rang <= essais_noms_libres && code == EEXIST; ++rang) {
        auto cible = dossier / nom(rang);
        code = nommer_sans_remplacer(temporaire, cible);
        if (code == 0) return cible;
    }
    ::unlink(temporaire.c_str());
    return echec(EtapeEcriture::remplacement, code);
}

} // namespace velkor
