// Build-time generator: compiles the front end's build output into the executable.
//
//   embarquer_front <dossier dist> <script du pont> <fichier .cpp produit>
//
// Every file under the build output becomes one entry of the table returned by
// `velkor::fichiers_embarques()`, keyed by its absolute path ("/index.html"),
// Brotli-compressed, sorted by path. The bridge script is stored as plain text.

#include <algorithm>
#include <brotli/encode.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes; a file that cannot be opened throws, and main's catch turns
// that into exit status 1.
std::string lire(const fs::path& chemin) {
    std::ifstream flux(chemin, std::ios::binary);
    if (!flux) throw std::runtime_error("lecture impossible : " + chemin.string());
    std::ostringstream tampon;
    tampon << flux.rdbuf();
    return tampon.str();
}

std::string compresser(const std::string& octets) {
    // The buffer starts at Brotli's worst-case bound for this input. `taille` goes in as that
    // capacity and comes back as the bytes actually written, which the resize below keeps.
    std::string sortie(BrotliEncoderMaxCompressedSize(octets.size()), '\0');
    std::size_t taille = sortie.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               octets.size(), reinterpret_cast<const uint8_t*>(octets.data()),
                               &taille, reinterpret_cast<uint8_t*>(sortie.data())))
        throw std::runtime_error("compression Brotli impossible");
    sortie.resize(taille);
    return sortie;
}

// A C++ string literal, split into short lines. Octal escapes always take three digits,
// so a following digit can never extend them.
void ecrire_litteral(std::ostream& sortie, const std::string& octets) {
    constexpr std::size_t largeur = 100;
    std::size_t colonne = 0;
    sortie << '"';
    for (unsigned char c : octets) {
        // The wrap is checked before each byte and counts output characters. A line can therefore
        // run past 100: at column 99 a 4-character escape takes it to 103 before the next byte
        // wraps.
        if (colonne >= largeur) {
            sortie << "\"\n    \"";
            colonne = 0;
        }
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
            sortie << static_cast<char>(c);
            ++colonne;
        } else {
            char echappement[5];
            // Backslash plus three octal digits is 4 characters, and the fifth byte holds the
            // terminator. The largest byte, 255, is "377", so it always fits.
            std::snprintf(echappement, sizeof echappement, "\\%03o", c);
            sortie << echappement;
            colonne += 4;
        }
    }
    sortie << '"';
}

} // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, and any other failure exits with 1.
    if (argc != 4) {
        std::cerr << "usage : embarquer_front <dossier dist> <script du pont> <sortie .cpp>\n";
        return 2;
    }
    try {
        const fs::path dist = argv[1];
        if (!fs::is_regular_file(dist / "index.html"))
            throw std::runtime_error("pas de index.html dans " + dist.string() +
                                     " : construire d'abord le front end");
        std::vector<std::string> chemins;
        for (const auto& entree : fs::recursive_directory_iterator(dist))
            if (entree.is_regular_file())
                chemins.push_back("/" + fs::relative(entree.path(), dist).generic_string());
        // Directory iteration order is unspecified. Sorting makes the generated text the same for
        // the same inputs, which the comparison before writing relies on.
        std::sort(chemins.begin(), chemins.end());

        std::ostringstream sortie;
        sortie << "// Généré par tools/embarquer_front : ne pas modifier.\n"
                  "#include \"commun/fichiers_embarques.hpp\"\n\n"
                  "namespace velkor {\nnamespace {\n";
        std::size_t total_brut = 0, total_compresse = 0;
        std::vector<std::size_t> tailles;
        for (std::size_t i = 0; i < chemins.size(); ++i) {
            // The leading "/" is dropped because appending an absolute path with `/` would replace
            // `dist` instead of extending it.
            const auto brut = lire(dist / chemins[i].substr(1));
            const auto compresse = compresser(brut);
            tailles.push_back(brut.size());
            total_brut += brut.size();
            total_compresse += compresse.size();
            // Each file gets its own array named by its index i, which the table row with the same
            // i refers to.
            sortie << "constexpr char donnees_" << i << "[] =\n    ";
            ecrire_litteral(sortie, compresse);
            sortie << ";\n";
        }
        sortie << "constexpr FichierEmbarque table[] = {\n";
        for (std::size_t i = 0; i < chemins.size(); ++i)
            sortie << "    {\"" << chemins[i] << "\", {donnees_" << i << ", sizeof(donnees_" << i
                   << ") - 1}, " << tailles[i] << "u},\n";
        sortie << "};\nconstexpr char pont[] =\n    ";
        // The bridge script is written uncompressed, read directly from its argument path.
        ecrire_litteral(sortie, lire(argv[2]));
        sortie << ";\n} // namespace\n\n"
                  "std::span<const FichierEmbarque> fichiers_embarques() { return table; }\n"
                  "std::string_view script_pont_hote() { return {pont, sizeof(pont) - 1}; }\n\n"
                  "} // namespace velkor\n";

        // Rewritten only when it changed, so an unchanged front end rebuilds nothing.
        const fs::path cible = argv[3];
        const auto texte = sortie.str();
        if (!fs::exists(cible) || lire(cible) != texte) {
            std::ofstream fichier(cible, std::ios::binary);
            fichier << texte;
            // The stream state is checked after writing, so a failed open or write throws.
            if (!fichier) throw std::runtime_error("écriture impossible : " + cible.string());
        }
        std::cout << "embarquer_front : " << chemins.size() << " fichiers, " << total_brut
                  << " octets -> " << total_compresse << " octets compressés\n";
    } catch (const std::exception& e) {
        std::cerr << "embarquer_front : " << e.what() << '\n';
        return 1;
    }
    return 0;
}
