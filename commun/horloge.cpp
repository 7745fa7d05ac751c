/*
 * Reads the system clock as whole milliseconds since the Unix epoch, dropping any finer part.
 */
#include "commun/horloge.hpp"

#include <chrono>

namespace velkor {

std::int64_t maintenant_ms_systeme() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace velkor
