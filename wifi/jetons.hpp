#pragma once
// Bearer tokens of collaborator sessions. The client holds the token; the server keeps
// only its digest, and compares what it is shown in constant time.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::wifi {

// 64 lower-case hex characters from the system's cryptographic generator; nullopt when
// the generator fails.
std::optional<std::string> nouveau_jeton();

std::string empreinte_jeton(std::string_view jeton); // SHA-256, lower-case hex

// SHA-256 (32 raw bytes) of the parts end to end, each followed by a NUL byte, so that
// two different lists of texts without NUL bytes never give the same input. Empty when
// the digest could not be made (memory exhausted).
std::string condensat_parties(std::initializer_list<std::string_view> parties);

std::string hexa_minuscules(std::string_view octets);

// Equal lengths and equal bytes, every byte examined once the lengths match.
bool egal_temps_constant(std::string_view a, std::string_view b);

} // namespace velkor::wifi
