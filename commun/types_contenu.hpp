#pragma once
#include <string_view>

namespace velkor {

// Content type of a served file, chosen by the ending of its lower-cased path. The same
// table serves the window and the sharing server.
std::string_view type_contenu(std::string_view chemin);

} // namespace velkor
