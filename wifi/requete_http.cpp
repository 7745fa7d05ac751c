#include "wifi/requete_http.hpp"

#include "wifi/texte.hpp"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace velkor::wifi {

namespace {
constexpr std::string_view fin_entete = "\r\n\r\n";

bool est_espace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int valeur_hexa(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The next word of `ligne` from `position` on, words being separated by runs of white space.
std::string_view mot_suivant(std::string_view ligne, std::size_t& position) {
    while (position < ligne.size() && est_espace(ligne[position]))
        ++position;
    const auto debut = position;
    while (position < ligne.size() && !est_espace(ligne[position]))
        ++position;
    return ligne.substr(debut, position - debut);
}

struct NombreDecimal {
    std::uint64_t valeur = 0;
    bool deborde = false;
};

// An optional "+" then decimal digits; nullopt for anything else.
std::optional<NombreDecimal> lire_nombre_decimal(std::string_view valeur) {
    if (valeur.starts_with('+')) valeur.remove_prefix(1);
    if (valeur.empty()) return std::nullopt;
    NombreDecimal nombre;
    for (const char c : valeur) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto chiffre = static_cast<std::uint64_t>(c - '0');
        if (nombre.valeur > (std::numeric_limits<std::uint64_t>::max() - chiffre) / 10)
            nombre.deborde = true;
        else
            nombre.valeur = nombre.valeur * 10 + chiffre;
    }
    return nombre;
}

void lire_ligne_entete(std::string_view ligne, RequeteHttp& requete) {
    const auto deux_points = ligne.find(':');
    if (deux_points == std::string_view::npos) return;
    const auto nom = minuscules_ascii(rogner(ligne.substr(0, deux_points)));
    const auto valeur = rogner(ligne.substr(deux_points + 1));
    if (nom == "authorization") {
        // Only a bearer value sets the token; the value is trimmed, so such a value
        // always leaves a non-empty token.
        if (auto jeton = lire_jeton_porteur(valeur); !jeton.empty())
            requete.jeton = std::move(jeton);
    } else if (nom == "content-length") {
        requete.longueur = lire_longueur_contenu(valeur);
        requete.longueur_annoncee = lire_longueur_annoncee(valeur);
    } else if (nom == "if-none-match") {
        // A list header: lines of the same name add to one list.
        if (!requete.si_aucune_correspondance.empty()) requete.si_aucune_correspondance += ", ";
        requete.si_aucune_correspondance += valeur;
    }
}

// The entity tag without a weak prefix: `"abc"` for `W/"abc"`.
std::string_view sans_faiblesse(std::string_view etiquette) {
    return etiquette.starts_with("W/") ? etiquette.substr(2) : etiquette;
}
} // namespace

std::ptrdiff_t SourceMemoire::lire(char* destination, std::size_t capacite) {
    const auto n = std::min({capacite, morceau_, reste_.size()});
    std::memcpy(destination, reste_.data(), n);
    reste_.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
}

std::uint64_t lire_longueur_contenu(std::string_view valeur) {
    const auto nombre = lire_nombre_decimal(valeur);
    if (!nombre || nombre->deborde) return 0;
    return std::min(nombre->valeur, taille_max_corps);
}

std::uint64_t lire_longueur_annoncee(std::string_view valeur) {
    const auto nombre = lire_nombre_decimal(valeur);
    if (!nombre) return 0;
    return nombre->deborde ? std::numeric_limits<std::uint64_t>::max() : nombre->valeur;
}

std::string lire_jeton_porteur(std::string_view valeur) {
    if (valeur.size() <= 6) return {};
    if (!valeur.starts_with("Bearer ") && !valeur.starts_with("bearer ")) return {};
    return std::string(rogner(valeur.substr(7)));
}

std::string decoder_url(std::string_view brut) {
    std::string octets;
    octets.reserve(brut.size());
    for (std::size_t i = 0; i < brut.size(); ++i) {
        const char c = brut[i];
        if (c == '%' && i + 2 < brut.size()) {
            const int fort = valeur_hexa(brut[i + 1]);
            const int faible = valeur_hexa(brut[i + 2]);
            if (fort >= 0 && faible >= 0) {
                octets.push_back(static_cast<char>(fort * 16 + faible));
                i += 2;
                continue;
            }
        }
        octets.push_back(c == '+' ? ' ' : c);
    }
    return vers_utf8_valide(octets);
}

bool etiquette_citee(std::string_view valeur, std::string_view etiquette) {
    const auto cherchee = sans_faiblesse(etiquette);
    if (rogner(valeur) == "*") return true;
    std::size_t i = 0;
    while (i < valeur.size()) {
        // Separators and white space between tags.
        if (valeur[i] == ',' || est_espace(valeur[i])) {
            ++i;
            continue;
        }
        const auto debut = i;
        if (valeur.substr(i).starts_with("W/")) i += 2;
        // Each tag is a quoted string; a comma may stand inside the quotes.
        if (i >= valeur.size() || valeur[i] != '"') return false;
        const auto fermeture = valeur.find('"', i + 1);
        if (fermeture == std::string_view::npos) return false;
        i = fermeture + 1;
        if (sans_faiblesse(valeur.substr(debut, i - debut)) == cherchee) return true;
    }
    return false;
}

std::string valeur_requete(std::string_view requete, std::string_view nom) {
    while (true) {
        const auto fin = requete.find('&');
        const auto partie = requete.substr(0, fin);
        const auto egal = partie.find('=');
        const auto nom_partie = partie.substr(0, egal);
        if (nom_partie == nom)
            return egal == std::string_view::npos ? std::string()
                                                  : decoder_url(partie.substr(egal + 1));
        if (fin == std::string_view::npos) return {};
        requete.remove_prefix(fin + 1);
    }
}

ResultatLecture lire_requete(SourceOctets& source) {
    // 1. The header block, up to and including the first blank line.
    std::string tampon;
    std::size_t fin_bloc = std::string::npos;
    char morceau[taille_lecture];
    while (tampon.size() <= taille_max_entete) {
        const auto lus = source.lire(morceau, sizeof morceau);
        if (lus <= 0) return EchecLecture::lecture_interrompue;
        const auto deja = tampon.size();
        tampon.append(morceau, static_cast<std::size_t>(lus));
        // The blank line may straddle two reads.
        const auto trouve = tampon.find(fin_entete, deja >= 3 ? deja - 3 : 0);
        if (trouve != std::string::npos) {
            fin_bloc = trouve + fin_entete.size();
            break;
        }
    }
    if (fin_bloc == std::string::npos) return EchecLecture::entete_trop_long;

    // 2. Lines of the decoded header block.
    const auto texte = vers_utf8_valide(std::string_view(tampon).substr(0, fin_bloc));
    std::string_view reste = texte;
    auto ligne_suivante = [&reste]() {
        const auto saut = reste.find('\n');
        auto ligne = reste.substr(0, saut);
        reste = saut == std::string_view::npos ? std::string_view() : reste.substr(saut + 1);
        if (ligne.ends_with('\r')) ligne.remove_suffix(1);
        return ligne;
    };

    RequeteHttp requete;
    const auto premiere = ligne_suivante();
    std::size_t position = 0;
    const auto methode = mot_suivant(premiere, position);
    const auto cible = mot_suivant(premiere, position);
    if (methode.empty() || cible.empty()) return EchecLecture::ligne_requete_invalide;
    requete.methode = std::string(methode);
    const auto interrogation = cible.find('?');
    const auto chemin_brut = cible.substr(0, interrogation);
    if (interrogation != std::string_view::npos)
        requete.requete = std::string(cible.substr(interrogation + 1));

    while (!reste.empty()) {
        const auto ligne = ligne_suivante();
        // A line that starts with white space continues the previous one. Read as a header
        // of its own it would hide one (an Authorization) from whatever reads the block
        // the other way; current HTTP/1.1 has servers refuse it.
        if (ligne.starts_with(' ') || ligne.starts_with('\t')) return EchecLecture::ligne_repliee;
        lire_ligne_entete(ligne, requete);
    }

    requete.chemin = decoder_url(chemin_brut);
    if (requete.corps_trop_long()) {
        // Past the limit, the length is at least that much larger than the header block.
        requete.corps_laisse = requete.longueur_annoncee - (tampon.size() - fin_bloc);
        return requete;
    }

    // 3. The body: what followed the blank line, then further reads up to the declared
    // length. A stream that ends early leaves the body short.
    requete.corps = tampon.substr(fin_bloc);
    while (requete.corps.size() < requete.longueur) {
        const auto lus = source.lire(morceau, sizeof morceau);
        if (lus <= 0) break;
        const auto manque = requete.longueur - requete.corps.size();
        requete.corps.append(morceau,
                             std::min<std::uint64_t>(manque, static_cast<std::uint64_t>(lus)));
    }
    if (requete.corps.size() > requete.longueur) requete.corps.resize(requete.longueur);
    return requete;
}

} // namespace velkor::wifi
