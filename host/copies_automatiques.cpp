/*
 * Stores one JSON copy per day in a private folder and prunes older ones. ecrire_copie validates
 * the day through nom_copie, creates and restricts the folder, writes the copy atomically, then
 * lists the folder, asks copies_a_garder which days survive and removes the others. Every name
 * check and the rotation parse day texts through jours_depuis_epoque, so only well-formed calendar
 * days become file names or deletion targets. The two registered commands resolve the folder from
 * the environment on each call.
 */
#include "host/copies_automatiques.hpp"

#include "commun/ecriture_atomique.hpp"
#include "commun/identite.hpp"
#include "host/base64.hpp"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>
#include <chrono>
#include <map>
#include <system_error>

namespace velkor {

namespace {
namespace fs = std::filesystem;
namespace json = boost::json;

constexpr std::string_view prefixe = "copie-";
constexpr std::string_view extension = ".json";

// The days since 1970-01-01 of an AAAA-MM-JJ text that is a calendar day.
std::optional<long> jours_depuis_epoque(std::string_view jour) {
    // Shape first: exactly ten characters with dashes at positions 4 and 7; the loops below then
    // require every other character to be a digit, so "2026/02/15" and "2026-0a-15" are rejected.
    if (jour.size() != 10 || jour[4] != '-' || jour[7] != '-') return std::nullopt;
    int valeurs[3] = {0, 0, 0};
    const std::size_t debuts[3] = {0, 5, 8};
    const std::size_t longueurs[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (std::size_t i = 0; i < longueurs[p]; ++i) {
            const char c = jour[debuts[p] + i];
            if (c < '0' || c > '9') return std::nullopt;
            valeurs[p] = valeurs[p] * 10 + (c - '0');
        }
    }
    const std::chrono::year_month_day date{std::chrono::year{valeurs[0]},
                                           std::chrono::month{static_cast<unsigned>(valeurs[1])},
                                           std::chrono::day{static_cast<unsigned>(valeurs[2])}};
    // ok() rejects days that chrono can hold but the calendar lacks, such as 2025-02-29 or month
    // 13, while 2024-02-29 passes.
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days{date}.time_since_epoch().count();
}

// Weeks from Monday to Sunday, numbered from the one of 1970-01-01 (a Thursday).
long semaine_de(long jours) {
    // Day 0 is a Thursday, so adding 3 puts each Monday on a multiple of 7: 1970-01-05 (day 4)
    // gives 7, week 1, and 1970-01-04 (day 3) gives 6, week 0. Negative values are floored rather
    // than truncated, so 1969-12-28 (day -4) gives -1, week -1, not week 0.
    const long decale = jours + 3;
    return decale >= 0 ? decale / 7 : (decale - 6) / 7;
}

// Any stage other than the folder one is reported as a failed copy write.
std::string raison(const EchecEcriture& echec) {
    const auto texte = echec.code.message();
    switch (echec.etape) {
    case EtapeEcriture::dossier:
        return "Création du dossier des copies impossible : " + texte;
    default:
        return "Écriture de la copie impossible : " + texte;
    }
}

std::string texte_copie(const CopieAutomatique& c) {
    return json::serialize(json::object{{"nom", c.nom}, {"jour", c.jour}, {"octets", c.octets}});
}
} // namespace

std::optional<std::string> nom_copie(std::string_view jour) {
    if (!jours_depuis_epoque(jour)) return std::nullopt;
    return std::string(prefixe) + std::string(jour) + std::string(extension);
}

std::optional<std::string> jour_de_copie(std::string_view nom) {
    // Requires exactly the prefix, ten characters and the extension, then re-parses the day, so
    // "copie-2026-02-30.json" and "copie-latest.json" both give nullopt.
    if (nom.size() != prefixe.size() + 10 + extension.size() || !nom.starts_with(prefixe) ||
        !nom.ends_with(extension))
        return std::nullopt;
    const auto jour = nom.substr(prefixe.size(), 10);
    if (!jours_depuis_epoque(jour)) return std::nullopt;
    return std::string(jour);
}

std::set<std::string> copies_a_garder(const std::vector<std::string>& jours) {
    std::vector<std::pair<long, std::string>> dates;
    for (const auto& jour : jours)
        if (const auto n = jours_depuis_epoque(jour)) dates.emplace_back(*n, jour);
    // Sorted newest first; unique then drops repeated days, which compare equal on both the count
    // and the text.
    std::sort(dates.begin(), dates.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    dates.erase(std::unique(dates.begin(), dates.end()), dates.end());

    std::set<std::string> gardees;
    std::set<long> semaines;
    for (const auto& [n, jour] : dates) {
        // Example with a copy on every day: the 7 newest days are kept, then the remaining days
        // are met newest first and the first one seen in each new week is kept until 4 weeks are
        // taken. A week partly covered by the daily copies still uses one of the 4 slots for its
        // next older day.
        if (gardees.size() < copies_quotidiennes) {
            gardees.insert(jour);
        } else if (semaines.size() < copies_hebdomadaires) {
            // newest first: the first copy met in a week is its newest
            if (semaines.insert(semaine_de(n)).second) gardees.insert(jour);
        }
    }
    return gardees;
}

std::vector<CopieAutomatique> lister_copies(const fs::path& dossier) {
    std::vector<CopieAutomatique> copies;
    std::error_code erreur;
    // An iteration error ends the listing silently, so an unreadable or absent folder gives an
    // empty list; entries with another name form, non-regular files and unreadable sizes are
    // skipped.
    for (fs::directory_iterator it(dossier, erreur), fin; !erreur && it != fin;
         it.increment(erreur)) {
        const auto nom = it->path().filename().string();
        const auto jour = jour_de_copie(nom);
        std::error_code e;
        if (!jour || !it->is_regular_file(e)) continue;
        const auto octets = it->file_size(e);
        if (e) continue;
        copies.push_back({nom, *jour, octets});
    }
    // AAAA-MM-JJ texts compare in date order, so comparing the strings gives newest first.
    std::sort(copies.begin(), copies.end(),
              [](const auto& a, const auto& b) { return a.jour > b.jour; });
    return copies;
}

std::variant<CopieAutomatique, std::string>
ecrire_copie(const fs::path& dossier, std::string_view jour, std::string_view octets) {
    const auto nom = nom_copie(jour);
    if (!nom) return std::string("Jour de copie invalide : AAAA-MM-JJ attendu.");
    std::error_code erreur;
    fs::create_directories(dossier, erreur);
    if (erreur) return "Création du dossier des copies impossible : " + erreur.message();
    // the folder is its owner's alone, whatever the umask made of it
    fs::permissions(dossier, fs::perms::owner_all, fs::perm_options::replace, erreur);
    if (erreur) return "Droits du dossier des copies impossibles à fixer : " + erreur.message();

    // The copy is written owner-only and synchronised; if this fails the function returns before
    // pruning, so earlier copies stay untouched.
    if (const auto echec = ecrire_fichier_atomique(
            dossier / *nom, octets, {.proprietaire_seul = true, .synchroniser = true}))
        return raison(*echec);

    // Only now that the new copy is whole do older ones go.
    std::vector<std::string> jours;
    const auto copies = lister_copies(dossier);
    for (const auto& c : copies)
        jours.push_back(c.jour);
    const auto gardees = copies_a_garder(jours);
    for (const auto& c : copies)
        if (!gardees.contains(c.jour)) fs::remove(dossier / c.nom, erreur);
    return CopieAutomatique{*nom, std::string(jour), octets.size()};
}

std::optional<fs::path> dossier_copies(const Environnement& environnement) {
    const auto racine = dossier_donnees_locales(environnement);
    if (!racine) return std::nullopt;
    // The copies sit under the local data root, then the publisher folder, the package identifier
    // and sauvegardes-auto.
    return *racine / identite::dossier_editeur / identite::identifiant_paquet /
           dossier_copies_automatiques;
}

void enregistrer_commandes_copies(TableCommandes& table, Environnement environnement) {
    table.enregistrer(
        "ecrire_copie_automatique",
        {{"jour", TypeArgument::texte}, {"contenuBase64", TypeArgument::texte}},
        [environnement](const json::object& a) {
            const auto dossier = dossier_copies(environnement);
            if (!dossier)
                return ResultatCommande::echec("Dossier de données de l'application introuvable.");
            // The content is decoded before any disk access, so an invalid payload creates no
            // folder.
            const auto octets = decoder_base64(a.at("contenuBase64").get_string());
            if (!octets) return ResultatCommande::echec("Caractère base64 invalide");
            const auto ecrite = ecrire_copie(*dossier, a.at("jour").get_string(), *octets);
            if (const auto* echec = std::get_if<std::string>(&ecrite))
                return ResultatCommande::echec(*echec);
            return ResultatCommande::succes(texte_copie(std::get<CopieAutomatique>(ecrite)));
        });
    // Without a local data folder this command still succeeds, returning an empty JSON array.
    table.enregistrer("lister_copies_automatiques", {}, [environnement](const json::object&) {
        json::array liste;
        if (const auto dossier = dossier_copies(environnement))
            for (const auto& c : lister_copies(*dossier))
                liste.push_back(
                    json::object{{"nom", c.nom}, {"jour", c.jour}, {"octets", c.octets}});
        return ResultatCommande::succes(json::serialize(liste));
    });
}

} // namespace velkor
