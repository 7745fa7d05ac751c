#include "commun/noms_fichiers.hpp"

namespace velkor {

namespace {
bool caractere_permis(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-' || c == '.';
}

// Length of the UTF-8 sequence that starts with `tete`, so that one accented letter
// becomes one "_" rather than one per byte. A stray byte counts as one character.
std::size_t longueur_sequence(std::string_view texte, std::size_t i) {
    const auto tete = static_cast<unsigned char>(texte[i]);
    std::size_t attendu = 1;
    if (tete >= 0xC2 && tete <= 0xDF)
        attendu = 2;
    else if (tete >= 0xE0 && tete <= 0xEF)
        attendu = 3;
    else if (tete >= 0xF0 && tete <= 0xF4)
        attendu = 4;
    if (i + attendu > texte.size()) return 1;
    for (std::size_t k = 1; k < attendu; ++k)
        if ((static_cast<unsigned char>(texte[i + k]) & 0xC0) != 0x80) return 1;
    return attendu;
}
} // namespace

std::string nettoyer_nom_dossier(std::string_view texte, std::string_view repli) {
    std::string nom;
    nom.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size();) {
        const auto c = static_cast<unsigned char>(texte[i]);
        if (caractere_permis(c)) {
            nom.push_back(static_cast<char>(c));
            ++i;
        } else {
            nom.push_back('_');
            i += longueur_sequence(texte, i);
        }
    }
    // After the replacement only spaces remain as white space.
    const auto premier = nom.find_first_not_of(' ');
    if (premier == std::string::npos) return std::string(repli);
    nom = nom.substr(premier, nom.find_last_not_of(' ') - premier + 1);

    const auto debut = nom.find_first_not_of('.');
    if (debut == std::string::npos) return std::string(repli);
    nom = nom.substr(debut, nom.find_last_not_of('.') - debut + 1);

    if (nom.empty() || nom.find("..") != std::string::npos) return std::string(repli);
    return nom;
}

} // namespace velkor
