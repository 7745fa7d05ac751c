/*
 * The constructor creates the folder under a unique name with mkdtemp, and the object owns it for
 * its lifetime and cannot be copied. lire_fichier reads any file whole, as bytes, for comparisons.
 */
#pragma once
// A fresh folder under the system's temporary folder, removed with everything in it when
// the test ends.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <string>

namespace velkor::test {

class DossierTemporaire {
  public:
    DossierTemporaire() {
        std::string modele =
            (std::filesystem::temp_directory_path() / "velkor-test-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's writable buffer. A
        // failure throws, so no test runs with an empty path.
        if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
        chemin_ = modele;
    }
    ~DossierTemporaire() {
        std::error_code ignore;
        // Owner permissions are restored on the folder itself first, so a test that stripped them
        // does not block removal. Errors are swallowed because a destructor must not throw.
        std::filesystem::permissions(chemin_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignore);
        std::filesystem::remove_all(chemin_, ignore);
    }
    // A copy would remove the same folder twice.
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;

    const std::filesystem::path& chemin() const { return chemin_; }

  private:
    std::filesystem::path chemin_;
};

inline std::string lire_fichier(const std::filesystem::path& chemin) {
    // Binary mode keeps the bytes exactly as they are on disk.
    std::ifstream flux(chemin, std::ios::binary);
    std::ostringstream tampon;
    tampon << flux.rdbuf();
    return tampon.str();
}

} // namespace velkor::test
