#pragma once
// Reading one HTTP/1.1 request from a byte source. The reader is the same for a socket,
// a test's memory and the fuzzer: it never throws and reports failures as values.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace velkor::wifi {

inline constexpr std::size_t taille_lecture = 4096;        // bytes asked for per read
inline constexpr std::size_t taille_max_entete = 65535;    // header block, blank line included
inline constexpr std::uint64_t taille_max_corps = 4194304; // 4 MiB

struct RequeteHttp {
    std::string methode;        // first word of the request line, compared case-sensitively
    std::string chemin;         // the target before its first "?", percent-decoded
    std::string requete;        // the raw text after the first "?", empty when there is none
    std::string jeton;          // bearer token of the Authorization header, empty when absent
    std::uint64_t longueur = 0; // declared body length, capped at taille_max_corps
    std::string corps;          // the body bytes, at most `longueur`
    // The If-None-Match value as sent (several lines joined by ", "), empty when absent.
    std::string si_aucune_correspondance;
    // The declared length as written, the largest value when it overflows 64 bits.
    std::uint64_t longueur_annoncee = 0;
    // Of a body declared past the limit: the bytes still to come after the ones that
    // arrived with the header (which are dropped).
    std::uint64_t corps_laisse = 0;

    // A body declared past the limit is not read at all: cut, it would be taken for
    // another request (a JSON text cut short reads as {}). The API routes refuse it.
    bool corps_trop_long() const { return longueur_annoncee > taille_max_corps; }
};

// Where a request's bytes come from.
class SourceOctets {
  public:
    virtual ~SourceOctets() = default;
    // Reads at most `capacite` bytes into `destination`. Returns how many were read
    // (> 0), 0 at the end of the stream, or a negative value on an error or time-out.
    virtual std::ptrdiff_t lire(char* destination, std::size_t capacite) = 0;
};

// Bytes held in memory, handed out in pieces of at most `morceau` bytes per read, so a
// test can choose where the reads fall.
class SourceMemoire final : public SourceOctets {
  public:
    explicit SourceMemoire(std::string_view octets, std::size_t morceau = taille_lecture)
        : reste_(octets), morceau_(morceau == 0 ? 1 : morceau) {}
    std::ptrdiff_t lire(char* destination, std::size_t capacite) override;

  private:
    std::string_view reste_;
    std::size_t morceau_;
};

// Why a request cannot be served. All but the last close the connection without an
// answer; the last is answered 400.
enum class EchecLecture {
    lecture_interrompue,    // read error, time-out or end of stream before the blank line
    entete_trop_long,       // more than taille_max_entete bytes without a blank line
    ligne_requete_invalide, // no method or no target on the request line
    ligne_repliee,          // a header line continued on the next (obsolete folding)
};

using ResultatLecture = std::variant<RequeteHttp, EchecLecture>;

ResultatLecture lire_requete(SourceOctets& source);

// Header values and targets, as the reader interprets them.
std::uint64_t lire_longueur_contenu(std::string_view valeur);
// The Content-Length value as declared: 0 when it is not a decimal number, the largest
// value when it overflows.
std::uint64_t lire_longueur_annoncee(std::string_view valeur);
std::string lire_jeton_porteur(std::string_view valeur); // empty when not a bearer value
std::string decoder_url(std::string_view brut);

// Whether an If-None-Match value names `etiquette` (a quoted entity tag): "*", or a list
// of tags compared weakly (a "W/" prefix is ignored on both sides). A value that cannot
// be read names nothing, so the full answer is sent.
bool etiquette_citee(std::string_view si_aucune_correspondance, std::string_view etiquette);

// The decoded value of `nom` in a raw query text; empty when the name never occurs.
std::string valeur_requete(std::string_view requete, std::string_view nom);

} // namespace velkor::wifi
