#pragma once
// The automatic local copies: once a day the page hands the host a copy of all its data
// (the content of an encrypted backup, before encryption), which goes into the
// application's data folder, `sauvegardes-auto/`, readable by its owner only. Each copy
// is written whole or not at all (a full disk leaves the earlier copies as they were),
// and only once it is written are the older ones thinned out: the copies of the last 7
// days that have one, then the newest copy of each of the 4 weeks before them.
//
// A copy is named after its day, `copie-AAAA-MM-JJ.json`; a name of any other form is
// never read, listed nor removed, so that no argument can reach another file.

#include "commun/commandes.hpp"
#include "commun/environnement.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velkor {

inline constexpr std::string_view dossier_copies_automatiques = "sauvegardes-auto";
inline constexpr std::size_t copies_quotidiennes = 7;
inline constexpr std::size_t copies_hebdomadaires = 4;

// "copie-2026-12-15.json" for "2026-12-15"; nullopt when the day is not a calendar day.
std::optional<std::string> nom_copie(std::string_view jour);
// The day a copy's name carries; nullopt for any other name.
std::optional<std::string> jour_de_copie(std::string_view nom);

// The days to keep among those that have a copy (AAAA-MM-JJ, in any order): the 7
// newest, then the newest of each of the 4 Monday-to-Sunday weeks that hold older ones.
std::set<std::string> copies_a_garder(const std::vector<std::string>& jours);

struct CopieAutomatique {
    std::string nom;
    std::string jour;
    std::uintmax_t octets;
};

// The copies in `dossier`, newest first.
std::vector<CopieAutomatique> lister_copies(const std::filesystem::path& dossier);

// Writes the day's copy (replacing one of the same day), then removes the copies the
// rotation no longer keeps. The written copy, or the French reason of the failure.
std::variant<CopieAutomatique, std::string>
ecrire_copie(const std::filesystem::path& dossier, std::string_view jour, std::string_view octets);

// The folder of the copies under the application's data folder; nullopt without one.
std::optional<std::filesystem::path> dossier_copies(const Environnement& environnement);

// "ecrire_copie_automatique" {jour, contenuBase64} and "lister_copies_automatiques" {}.
void enregistrer_commandes_copies(TableCommandes& table, Environnement environnement);

} // namespace velkor
