#pragma once
// The daily reminder the page asks the desktop to show: "afficher_rappel" {id, titre,
// texte}. The page decides what is due and writes the texts; the host only checks them and
// hands them to the platform's notifications (host/plateforme/notifications.hpp). A click
// on the notification brings the window to the front on the week screen.

#include "commun/commandes.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velkor {

struct Rappel {
    // A later reminder under the same id replaces the one still shown.
    std::string id;
    std::string titre;
    // Lines separated by "\n".
    std::string texte;

    bool operator==(const Rappel&) const = default;
};

// Bounds in characters (code points): a notification shows a title on one line and a few
// lines of body; anything longer is a page's mistake, refused rather than cut.
inline constexpr std::size_t caracteres_max_id_rappel = 100;
inline constexpr std::size_t caracteres_max_titre_rappel = 200;
inline constexpr std::size_t caracteres_max_texte_rappel = 2000;

// The reminder the command's arguments describe: each text non-empty, valid UTF-8 within
// its bound, with no control character (line breaks and tabs allowed in `texte` only);
// otherwise the command's French error text.
std::variant<Rappel, std::string> lire_rappel(std::string_view id, std::string_view titre,
                                              std::string_view texte);

// Shows a reminder on the desktop; returns why it cannot when it cannot.
using AfficheurRappel = std::function<std::optional<std::string>(const Rappel&)>;

// The application action a click on the notification activates, and the script it runs in
// the page: the shell shows the screen the event names.
inline constexpr std::string_view action_ouvrir_semaine = "ouvrir-semaine";
inline constexpr std::string_view script_ouvrir_semaine =
    "window.dispatchEvent(new CustomEvent('velkor-ouvrir-ecran', { detail: 'semaine' }));";

// "afficher_rappel" {id: text, titre: text, texte: text}: shows the reminder through
// `afficher`; without one (the command harness has no desktop) the command is refused.
void enregistrer_commande_rappel(TableCommandes& table, AfficheurRappel afficher);

} // namespace velkor
