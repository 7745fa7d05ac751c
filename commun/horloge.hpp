#pragma once
#include <cstdint>

namespace velkor {

// Milliseconds since 1970-01-01 UTC, read from the system clock. Services take their
// clock as a function defaulting to this one, so that tests can move time themselves.
std::int64_t maintenant_ms_systeme();

} // namespace velkor
