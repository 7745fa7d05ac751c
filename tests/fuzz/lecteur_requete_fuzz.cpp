// libFuzzer target: the request reader on arbitrary bytes. The first byte chooses how the
// rest is cut into reads, so the blank line and multi-byte characters land on every kind
// of read boundary. Besides crashes and undefined behaviour, it checks what the rest of
// the server relies on.
#include "wifi/requete_http.hpp"
#include "wifi/texte.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {
void verifier(bool condition) {
    if (!condition) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    using namespace velkor::wifi;
    if (taille == 0) return 0;
    const std::size_t morceau = donnees[0] == 0 ? taille_lecture : donnees[0];
    const std::string_view octets(reinterpret_cast<const char*>(donnees + 1), taille - 1);

    SourceMemoire source(octets, morceau);
    const auto resultat = lire_requete(source);
    const auto* requete = std::get_if<RequeteHttp>(&resultat);
    if (requete == nullptr) return 0;

    verifier(!requete->methode.empty());
    verifier(requete->longueur <= taille_max_corps);
    verifier(requete->corps.size() <= requete->longueur);
    // A body declared past the limit is left unread, never cut.
    verifier(!requete->corps_trop_long() || requete->corps.empty());
    verifier(requete->corps_trop_long() == (requete->corps_laisse > 0));
    verifier(vers_utf8_valide(requete->chemin) == requete->chemin);
    verifier(requete->jeton.empty() ||
             (requete->jeton.front() != ' ' && requete->jeton.back() != ' '));
    const auto valeur = valeur_requete(requete->requete, "identifiant");
    verifier(vers_utf8_valide(valeur) == valeur);
    (void)minuscules_unicode(valeur);
    (void)premiers_caracteres(valeur, 80);
    return 0;
}
