#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace velkor {

// Tolerant decoder of the standard base64 alphabet: ASCII white space is skipped, the
// first "=" ends the text, padding is neither required nor checked and leftover bits
// are dropped. Any other character outside the alphabet (the URL-safe "-" and "_"
// included) makes the whole text invalid: nullopt.
std::optional<std::string> decoder_base64(std::string_view texte);

} // namespace velkor
