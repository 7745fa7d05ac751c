#pragma once
#include <string>
#include <string_view>

namespace velkor {

// A folder or file name that cannot climb out of, or escape, its parent folder: every
// character other than an ASCII letter or digit, a space, "_", "-" or "." becomes "_";
// white space is trimmed and leading and trailing dots are removed; an empty result, or
// one that still contains "..", gives the fallback.
std::string nettoyer_nom_dossier(std::string_view texte, std::string_view repli);

} // namespace velkor
