#pragma once
// Text helpers of the sharing server. Everything that arrives from the network is bytes;
// these turn it into valid UTF-8 and compare identifiers the way the accounts expect.

#include <cstddef>
#include <string>
#include <string_view>

namespace velkor::wifi {

// The bytes read as UTF-8, each invalid sequence (its longest valid prefix, or a single
// stray byte) replaced by U+FFFD.
std::string vers_utf8_valide(std::string_view octets);

// White space (ASCII) removed at both ends.
std::string_view rogner(std::string_view texte);

std::string minuscules_ascii(std::string_view texte);

// Lower case for the scripts identifiers are written in (Latin, Greek, Cyrillic); other
// characters are kept. The input must be valid UTF-8.
std::string minuscules_unicode(std::string_view texte);

// The first `nombre` characters (code points) of valid UTF-8 text.
std::string premiers_caracteres(std::string_view texte, std::size_t nombre);

} // namespace velkor::wifi
