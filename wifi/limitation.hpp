#pragma once
// Throttling of guesses (sign-in, invitation codes). Failures are counted per key; once a
// key's streak reaches its threshold, every further attempt under that key is refused for
// a delay that starts at 30 s and doubles with each further failure, up to 15 minutes. A
// streak with no failure for an hour starts over. Which keys an attempt counts under, and
// what a success clears, is the caller's business.

#include "wifi/etat_wifi.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velkor::wifi {

inline constexpr std::int64_t premier_blocage_ms = 30'000;
inline constexpr std::int64_t blocage_max_ms = 900'000;
inline constexpr std::int64_t oubli_echecs_ms = 3'600'000;
// Beyond this many entries, those whose streak would start over anyway are dropped.
inline constexpr std::size_t entrees_tentatives_max = 4096;

// Seconds left before `cle` may try again, or nullopt when it is not blocked.
std::optional<std::int64_t> attente_restante(const EtatWifi& etat, std::string_view cle,
                                             std::int64_t maintenant_ms);

// Counts one failure under `cle` and blocks it once the streak reaches `seuil`. Returns the
// streak's length, this failure included.
int noter_echec(EtatWifi& etat, const std::string& cle, int seuil, std::int64_t maintenant_ms);

void oublier_echecs(EtatWifi& etat, std::string_view cle);

} // namespace velkor::wifi
