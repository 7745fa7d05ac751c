#pragma once
// The page setup of the next print. The window's print operation cannot read a page's own
// print rules, so the page names its document's orientation and margins through a command
// just before it asks to print, and the window's print operation lays the paper out that
// way: A4 in that orientation, that margin on every side. Taken by the print that follows;
// a print no command announced keeps the platform's own page setup.

#include "commun/commandes.hpp"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace velkor {

enum class OrientationPage { portrait, paysage };

struct MiseEnPageImpression {
    OrientationPage orientation = OrientationPage::portrait;
    double marge_mm = 0;

    bool operator==(const MiseEnPageImpression&) const = default;
};

// The widest margin accepted: both margins together still leave 110 mm of the A4 sheet's
// short side to print on.
inline constexpr double marge_impression_max_mm = 50;

// The page setup the command's arguments describe: "portrait" or "landscape", and a margin
// from 0 to marge_impression_max_mm; otherwise the command's French error text.
std::variant<MiseEnPageImpression, std::string> lire_mise_en_page(std::string_view orientation,
                                                                  double marge_mm);

// Passes the announced page setup from the command thread to the window's thread.
class MiseEnPageAnnoncee {
  public:
    void annoncer(const MiseEnPageImpression& mise_en_page);
    // The page setup announced since the last print, which it no longer holds after.
    std::optional<MiseEnPageImpression> prendre();

  private:
    std::mutex verrou_;
    std::optional<MiseEnPageImpression> annoncee_;
};

// "preparer_impression" {orientation: text, margeMm: number}: announces the page setup of
// the next print.
void enregistrer_commande_impression(TableCommandes& table,
                                     std::shared_ptr<MiseEnPageAnnoncee> annoncee);

} // namespace velkor
