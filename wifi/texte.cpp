/*
 * Turns network bytes into valid UTF-8, trims ASCII white space and lowers case. vers_utf8_valide
 * is the validating step. lire_point, minuscule and ajouter_utf8 assume valid input, and together
 * they decode, map and re-encode one code point at a time for minuscules_unicode.
 * premiers_caracteres uses lire_point only to find a code-point boundary. No locale is consulted.
 */
#include "wifi/texte.hpp"

#include <algorithm>
#include <cstdint>

namespace velkor::wifi {

namespace {
constexpr std::string_view remplacement = "\xEF\xBF\xBD"; // U+FFFD

// The same six characters as std::isspace in the C locale, without depending on the current
// locale.
bool est_espace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// A continuation byte has the form 10xxxxxx.
bool suite_valide(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Example: U+00E9 gives 0xC0 | (0xE9 >> 6) = 0xC3, then 0x80 | (0xE9 & 0x3F) = 0xA9.
void ajouter_utf8(std::string& sortie, char32_t point) {
    if (point < 0x80) {
        sortie.push_back(static_cast<char>(point));
    } else if (point < 0x800) {
        sortie.push_back(static_cast<char>(0xC0 | (point >> 6)));
        sortie.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else if (point < 0x10000) {
        sortie.push_back(static_cast<char>(0xE0 | (point >> 12)));
        sortie.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        sortie.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    } else {
        sortie.push_back(static_cast<char>(0xF0 | (point >> 18)));
        sortie.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
        sortie.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
        sortie.push_back(static_cast<char>(0x80 | (point & 0x3F)));
    }
}

// Decodes one code point of valid UTF-8 at `i` and moves past it.
char32_t lire_point(std::string_view texte, std::size_t& i) {
    const auto tete = static_cast<unsigned char>(texte[i]);
    std::size_t longueur = 1;
    char32_t point = tete;
    // A lead byte below 0xC0 is taken as a single byte; the masks keep only the payload bits of
    // the lead.
    if (tete >= 0xF0)
        longueur = 4, point = tete & 0x07;
    else if (tete >= 0xE0)
        longueur = 3, point = tete & 0x0F;
    else if (tete >= 0xC0)
        longueur = 2, point = tete & 0x1F;
    // A sequence cut off by the end of the text is decoded from the bytes present. Even so, `i`
    // still advances by the full length and may pass the size, so callers stop on i < size or
    // clamp with min.
    for (std::size_t k = 1; k < longueur && i + k < texte.size(); ++k)
        point = (point << 6) | (static_cast<unsigned char>(texte[i + k]) & 0x3F);
    i += longueur;
    return point;
}

char32_t minuscule(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    // Latin-1 capitals sit 32 below their lower case; 0xD7 is excluded because it is not a letter.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x178) return 0xFF;
    // Checked before the range below, where 0x130 | 1 would give 0x131 instead of i.
    if (c == 0x130) return U'i';
    // In these ranges capitals are even and their lower case is the next odd value. Setting bit 0
    // maps 0x100 to 0x101 and leaves lower case unchanged.
    if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return c | 1;
    // Here the pairs start on odd values: 0x139 becomes 0x13A, and even values are already lower
    // case.
    if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) ? c + 1 : c;
    if (c == 0x386) return 0x3AC;
    // Example: 0x388 + 37 = 0x3AD.
    if (c >= 0x388 && c <= 0x38A) return c + 37;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 63;
    // 0x3A2 has no capital letter assigned, so it is skipped.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    // Cyrillic 0x400..0x40F move 80 up to 0x450..0x45F; the basic capitals 0x410..0x42F move 32
    // up.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // Even/odd pairs again, mapped by setting bit 0.
    if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF) || (c >= 0x1E00 && c <= 0x1E95) ||
        (c >= 0x1EA0 && c <= 0x1EFF))
        return c | 1;
    return c;
}
} // namespace

std::string vers_utf8_valide(std::string_view octets) {
    std::string sortie;
    sortie.reserve(octets.size());
    std::size_t i = 0;
    while (i < octets.size()) {
        const auto tete = static_cast<unsigned char>(octets[i]);
        if (tete < 0x80) {
            sortie.push_back(static_cast<char>(tete));
            ++i;
            continue;
        }
        // Length of the sequence and the range its second byte must fall in (which
        // excludes overlong forms, surrogates and code points past U+10FFFF).
        std::size_t longueur = 0;
        unsigned char bas = 0x80, haut = 0xBF;
        if (tete >= 0xC2 && tete <= 0xDF)
            longueur = 2;
        else if (tete == 0xE0)
            longueur = 3, bas = 0xA0;
        else if (tete == 0xED)
            longueur = 3, haut = 0x9F;
        else if (tete >= 0xE1 && tete <= 0xEF)
            longueur = 3;
        else if (tete == 0xF0)
            longueur = 4, bas = 0x90;
        else if (tete >= 0xF1 && tete <= 0xF3)
            longueur = 4;
        else if (tete == 0xF4)
            longueur = 4, haut = 0x8F;
        // 0xC0, 0xC1, 0xF5 and above, and stray continuation bytes 0x80..0xBF leave longueur at 0;
        // each one becomes its own U+FFFD.
        if (longueur == 0) {
            sortie.append(remplacement);
            ++i;
            continue;
        }
        std::size_t valides = 1;
        if (i + 1 < octets.size()) {
            const auto deuxieme = static_cast<unsigned char>(octets[i + 1]);
            // Only the second byte gets the narrowed range; later bytes need only be continuation
            // bytes.
            if (deuxieme >= bas && deuxieme <= haut) {
                valides = 2;
                while (valides < longueur && i + valides < octets.size() &&
                       suite_valide(static_cast<unsigned char>(octets[i + valides])))
                    ++valides;
            }
        }
        // Example: E2 82 41 stops at valides = 2, so E2 82 becomes one U+FFFD and 41 is then read
        // as 'A'. E0 80 fails the second-byte range (0x80 < 0xA0), giving valides = 1, and the
        // lone 80 then gets its own replacement: two in all.
        if (valides == longueur)
            sortie.append(octets.substr(i, longueur));
        else
            sortie.append(remplacement);
        // Advancing by valides rather than longueur resumes at the first byte that broke the
        // sequence.
        i += valides;
    }
    return sortie;
}

// The result views the caller's text, so it must not outlive it.
std::string_view rogner(std::string_view texte) {
    while (!texte.empty() && est_espace(texte.front()))
        texte.remove_prefix(1);
    while (!texte.empty() && est_espace(texte.back()))
        texte.remove_suffix(1);
    return texte;
}

std::string minuscules_ascii(std::string_view texte) {
    std::string sortie(texte);
    // Bytes 0x80 and above are untouched, so UTF-8 sequences pass through intact.
    for (auto& c : sortie)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return sortie;
}

std::string minuscules_unicode(std::string_view texte) {
    std::string sortie;
    // Only a hint: the output length can differ, since 0x130 (two bytes) becomes 'i' (one byte).
    sortie.reserve(texte.size());
    for (std::size_t i = 0; i < texte.size();)
        ajouter_utf8(sortie, minuscule(lire_point(texte, i)));
    return sortie;
}

std::string premiers_caracteres(std::string_view texte, std::size_t nombre) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < nombre && i < texte.size(); ++n)
        lire_point(texte, i);
    // Example: "été" (C3 A9 74 C3 A9) with nombre 2 stops at i = 3 and returns "ét". Text with
    // fewer code points than nombre is returned whole, and min guards an i that lire_point pushed
    // past the end.
    return std::string(texte.substr(0, std::min(i, texte.size())));
}

} // namespace velkor::wifi
