/*
 * Checks the print-setup command's arguments and passes the result from the command thread to the
 * next taker. lire_mise_en_page turns the orientation text and margin into a MiseEnPageImpression
 * or an error text. The registered command stores a valid result in a shared MiseEnPageAnnoncee,
 * whose prendre empties the slot so each announcement serves one taker.
 */
#include "host/mise_en_page_impression.hpp"

#include <cmath>
#include <utility>

namespace velkor {

namespace {
constexpr std::string_view refus_orientation =
    "Argument invalide : orientation (portrait ou landscape attendu)";
} // namespace

std::variant<MiseEnPageImpression, std::string> lire_mise_en_page(std::string_view orientation,
                                                                  double marge_mm) {
    MiseEnPageImpression mise_en_page;
    if (orientation == "portrait")
        mise_en_page.orientation = OrientationPage::portrait;
    else if (orientation == "landscape")
        mise_en_page.orientation = OrientationPage::paysage;
    else
        return std::string(refus_orientation);
    // The isfinite check rejects NaN, which would pass both comparisons. For example, 50 is
    // accepted, while 50.5 or -0.1 is refused.
    if (!std::isfinite(marge_mm) || marge_mm < 0 || marge_mm > marge_impression_max_mm)
        return "Argument invalide : margeMm (de 0 à " +
               std::to_string(static_cast<int>(marge_impression_max_mm)) + " mm attendu)";
    mise_en_page.marge_mm = marge_mm;
    return mise_en_page;
}

void MiseEnPageAnnoncee::annoncer(const MiseEnPageImpression& mise_en_page) {
    std::lock_guard garde(verrou_);
    // A later announcement replaces one not yet taken.
    annoncee_ = mise_en_page;
}

std::optional<MiseEnPageImpression> MiseEnPageAnnoncee::prendre() {
    std::lock_guard garde(verrou_);
    // exchange leaves the slot empty, so a second prendre without a new announcement returns
    // nullopt.
    return std::exchange(annoncee_, std::nullopt);
}

void enregistrer_commande_impression(TableCommandes& table,
                                     std::shared_ptr<MiseEnPageAnnoncee> annoncee) {
    table.enregistrer("preparer_impression",
                      {{"orientation", TypeArgument::texte}, {"margeMm", TypeArgument::nombre}},
                      [annoncee](const boost::json::object& a) {
                          const auto lue = lire_mise_en_page(a.at("orientation").get_string(),
                                                             a.at("margeMm").to_number<double>());
                          if (const auto* erreur = std::get_if<std::string>(&lue))
                              return ResultatCommande::echec(*erreur);
                          annoncee->annoncer(std::get<MiseEnPageImpression>(lue));
                          return ResultatCommande::rien();
                      });
}

} // namespace velkor
