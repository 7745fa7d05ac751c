/*
 * Decodes base64 through a 256-entry lookup table built at compile time, which maps each alphabet
 * character to its 6-bit value, the five ASCII white-space characters to a skip marker and every
 * other byte to an invalid marker.
 */
#include "host/base64.hpp"

#include <array>
#include <cstdint>

namespace velkor {

namespace {
constexpr int8_t espace = -2;
constexpr int8_t invalide = -1;

constexpr std::array<int8_t, 256> construire_table() {
    std::array<int8_t, 256> table{};
    table.fill(invalide);
    for (int i = 0; i < 26; ++i) {
        table['A' + i] = static_cast<int8_t>(i);
        table['a' + i] = static_cast<int8_t>(26 + i);
    }
    for (int i = 0; i < 10; ++i)
        table['0' + i] = static_cast<int8_t>(52 + i);
    table['+'] = 62;
    table['/'] = 63;
    for (unsigned char c : {' ', '\t', '\n', '\f', '\r'})
        table[c] = espace;
    return table;
}
constexpr auto table_base64 = construire_table();
} // namespace

std::optional<std::string> decoder_base64(std::string_view texte) {
    std::string octets;
    octets.reserve(texte.size() / 4 * 3 + 3);
    uint32_t accumulateur = 0;
    int bits = 0;
    for (char c : texte) {
        if (c == '=') break;
        const int8_t valeur = table_base64[static_cast<unsigned char>(c)];
        if (valeur == espace) continue;
        if (valeur == invalide) return std::nullopt;
        // Each character shifts six bits into the accumulator, and as soon as eight are pending
        // the top eight become a byte. Example: "TWE" (19, 22, 4) emits 'M' after the second
        // character and 'a' after the third, leaving two bits unused.
        accumulateur = (accumulateur << 6) | static_cast<uint32_t>(valeur);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            octets.push_back(static_cast<char>((accumulateur >> bits) & 0xFF));
        }
    }
    return octets;
}

} // namespace velkor
