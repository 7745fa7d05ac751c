/*
 * Validates the three reminder texts and registers the afficher_rappel command that shows the
 * result. The command's handler reads its three text arguments and checks them through
 * lire_rappel. It refuses when no displayer was given; otherwise it forwards the reminder and
 * turns the displayer's failure text into the command's error. Lengths are counted in code points
 * by a hand-written UTF-8 decoder, so the bounds are characters, not bytes.
 */
#include "host/rappels.hpp"

#include <utility>

namespace velkor {

namespace {

constexpr std::string_view refus_sans_bureau =
    "Notifications indisponibles : aucun bureau pour les afficher";

// The number of code points of `texte`, or nothing when it is not valid UTF-8 (overlong
// forms, surrogates and values past U+10FFFF are not) or holds a control character that
// `permis` refuses.
template <typename Permis>
std::optional<std::size_t> compter_caracteres(std::string_view texte, Permis permis) {
    std::size_t nombre = 0;
    std::size_t i = 0;
    while (i < texte.size()) {
        // The lead byte fixes the sequence length and carries its high bits. Continuation bytes,
        // C0, C1 and F5 to FF are never valid leads, so they fail here; C0 and C1 could only start
        // overlong two-byte forms.
        const auto tete = static_cast<unsigned char>(texte[i]);
        std::size_t longueur = 0;
        char32_t point = 0;
        char32_t minimum = 0;
        if (tete < 0x80) {
            longueur = 1, point = tete;
        } else if (tete >= 0xC2 && tete <= 0xDF) {
            longueur = 2, point = tete & 0x1F, minimum = 0x80;
        } else if (tete >= 0xE0 && tete <= 0xEF) {
            longueur = 3, point = tete & 0x0F, minimum = 0x800;
        } else if (tete >= 0xF0 && tete <= 0xF4) {
            longueur = 4, point = tete & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the text is invalid.
        if (i + longueur > texte.size()) return std::nullopt;
        for (std::size_t k = 1; k < longueur; ++k) {
            const auto suite = static_cast<unsigned char>(texte[i + k]);
            // Each continuation byte must have the form 10xxxxxx and adds six bits. Example: E2 82
            // AC gives 0x2, then 0x82, then 0x20AC, the euro sign, which is above the 0x800
            // minimum.
            if ((suite & 0xC0) != 0x80) return std::nullopt;
            point = (point << 6) | (suite & 0x3F);
        }
        // The minimum rejects overlong forms such as E0 80 80 for U+0000. F4 90 80 80 decodes to
        // 0x110000, past the last code point.
        if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return std::nullopt;
        // C0 controls, DEL and C1 controls count as control characters, and only those that
        // `permis` accepts get through.
        const bool controle = point < 0x20 || point == 0x7F || (point >= 0x80 && point < 0xA0);
        if (controle && !permis(point)) return std::nullopt;
        i += longueur;
        ++nombre;
    }
    return nombre;
}

std::optional<std::string> verifier(std::string_view nom, std::string_view valeur,
                                    std::size_t maximum, bool lignes) {
    // Only the body, with lignes set, accepts line feed and tab; carriage return is refused in
    // every field.
    const auto permis = [lignes](char32_t c) { return lignes && (c == U'\n' || c == U'\t'); };
    const auto nombre = compter_caracteres(valeur, permis);
    // Empty, over-long and invalid texts all get the same message, which names the argument and
    // its bound. Example: a titre of 201 characters is refused with 200 in the text.
    if (!nombre || *nombre == 0 || *nombre > maximum)
        return "Argument invalide : " + std::string(nom) + " (texte non vide de " +
               std::to_string(maximum) + " caractères au plus, sans caractère de contrôle)";
    return std::nullopt;
}

} // namespace

std::variant<Rappel, std::string> lire_rappel(std::string_view id, std::string_view titre,
                                              std::string_view texte) {
    // Checked in the order id, titre, texte; the first failure is returned and the later fields
    // are not examined.
    if (auto erreur = verifier("id", id, caracteres_max_id_rappel, false))
        return std::move(*erreur);
    if (auto erreur = verifier("titre", titre, caracteres_max_titre_rappel, false))
        return std::move(*erreur);
    if (auto erreur = verifier("texte", texte, caracteres_max_texte_rappel, true))
        return std::move(*erreur);
    return Rappel{std::string(id), std::string(titre), std::string(texte)};
}

void enregistrer_commande_rappel(TableCommandes& table, AfficheurRappel afficher) {
    table.enregistrer("afficher_rappel",
                      {{"id", TypeArgument::texte},
                       {"titre", TypeArgument::texte},
                       {"texte", TypeArgument::texte}},
                      [afficher = std::move(afficher)](const boost::json::object& a) {
                          const auto lu =
                              lire_rappel(a.at("id").get_string(), a.at("titre").get_string(),
                                          a.at("texte").get_string());
                          if (const auto* erreur = std::get_if<std::string>(&lu))
                              return ResultatCommande::echec(*erreur);
                          // Validation runs first, so bad arguments are reported even when no
                          // displayer exists.
                          if (!afficher)
                              return ResultatCommande::echec(std::string(refus_sans_bureau));
                          // A displayer's failure text is prefixed; an empty result means the
                          // reminder was accepted for display.
                          if (auto echec = afficher(std::get<Rappel>(lu)))
                              return ResultatCommande::echec("Notification impossible : " + *echec);
                          return ResultatCommande::rien();
                      });
}

} // namespace velkor
