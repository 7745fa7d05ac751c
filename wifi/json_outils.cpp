#include "wifi/json_outils.hpp"

#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/value_stack.hpp>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace velkor::wifi {

namespace json = boost::json;

namespace {
constexpr std::string_view remplacement_echappe = "\\ufffd";
constexpr std::size_t longueur_echappement = 6; // \uXXXX

// The code unit of the \uXXXX escape at `position`, or nullopt when there is none.
std::optional<unsigned> unite_echappee(std::string_view texte, std::size_t position) {
    if (position + longueur_echappement > texte.size() || texte[position] != '\\' ||
        texte[position + 1] != 'u')
        return std::nullopt;
    // Four hex digits of either case accumulate most significant first: "00e9" gives 0xE9.
    unsigned unite = 0;
    for (std::size_t i = position + 2; i < position + longueur_echappement; ++i) {
        const char c = texte[i];
        unsigned chiffre;
        if (c >= '0' && c <= '9')
            chiffre = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            chiffre = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            chiffre = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        unite = unite * 16 + chiffre;
    }
    return unite;
}

// Builds the value like the library's own reader, except for numbers with a fraction or
// an exponent: the library's conversion can land one unit away from the nearest double,
// so that a number the serialiser wrote (the shortest text that reads back exactly) reads
// back as another one. Such numbers are converted again from their text, exactly.
class ConstructeurExact {
  public:
    // basic_parser takes its size limits from these static members of its handler.
    static constexpr std::size_t max_object_size = json::object::max_size();
    static constexpr std::size_t max_array_size = json::array::max_size();
    static constexpr std::size_t max_key_size = json::string::max_size();
    static constexpr std::size_t max_string_size = json::string::max_size();

    // The value_stack starts on the caller's buffer; reset must run before the first push, and the
    // default storage_ptr gives the result the default memory resource.
    ConstructeurExact(unsigned char* tampon, std::size_t taille)
        : pile_(json::storage_ptr(), tampon, taille) {
        pile_.reset();
    }
    json::value resultat() { return pile_.release(); }

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_object_begin(json::error_code&) { return true; }
    // Members and elements are pushed as they come; the end event folds the last n pushed items
    // into one object or array, which is why the begin events do nothing.
    bool on_object_end(std::size_t n, json::error_code&) {
        pile_.push_object(n);
        return true;
    }
    bool on_array_begin(json::error_code&) { return true; }
    bool on_array_end(std::size_t n, json::error_code&) {
        pile_.push_array(n);
        return true;
    }
    // A key or string split into pieces is gathered with push_chars and finished by push_key or
    // push_string with its last piece.
    bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
        pile_.push_chars(s);
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code&) {
        pile_.push_key(s);
        return true;
    }
    bool on_string_part(json::string_view s, std::size_t, json::error_code&) {
        pile_.push_chars(s);
        return true;
    }
    bool on_string(json::string_view s, std::size_t, json::error_code&) {
        pile_.push_string(s);
        return true;
    }
    // Leading pieces of a number's text are gathered here; the integer handlers discard them,
    // since the library's integer value is exact.
    bool on_number_part(json::string_view s, json::error_code&) {
        nombre_.append(s.data(), s.size());
        return true;
    }
    bool on_int64(std::int64_t i, json::string_view, json::error_code&) {
        nombre_.clear();
        pile_.push_int64(i);
        return true;
    }
    bool on_uint64(std::uint64_t u, json::string_view, json::error_code&) {
        nombre_.clear();
        pile_.push_uint64(u);
        return true;
    }
    // `s` is the last piece of the literal; joined to the gathered pieces it is the whole text,
    // which from_chars rounds to the nearest double. When from_chars fails or stops before the
    // end, the library's value is kept.
    bool on_double(double d, json::string_view s, json::error_code&) {
        std::string_view texte(s.data(), s.size());
        if (!nombre_.empty()) texte = nombre_.append(texte);
        double exact = 0;
        const auto [fin, erreur] =
            std::from_chars(texte.data(), texte.data() + texte.size(), exact);
        // Out of range (1e400, 1e-400): the library's infinity or zero is kept.
        if (erreur == std::errc() && fin == texte.data() + texte.size()) d = exact;
        nombre_.clear();
        pile_.push_double(d);
        return true;
    }
    bool on_bool(bool b, json::error_code&) {
        pile_.push_bool(b);
        return true;
    }
    bool on_null(json::error_code&) {
        pile_.push_null();
        return true;
    }
    // Comments are dropped if the parse options let any through.
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

  private:
    json::value_stack pile_;
    std::string nombre_; // a number's text cut into parts
};

// One call with more=false: a document cut short is an error, and bytes after a complete value
// become extra_data. On any error the result is null and `erreur` holds the code.
json::value lire_exact(std::string_view texte, std::error_code& erreur) {
    json::parse_options options;
    options.max_depth = profondeur_max_json;
    // basic_parser forwards this buffer to ConstructeurExact's constructor, and so to the
    // value_stack.
    unsigned char tampon[BOOST_JSON_STACK_BUFFER_SIZE];
    json::basic_parser<ConstructeurExact> lecteur(options, tampon, sizeof tampon);
    json::error_code echec;
    const auto lus = lecteur.write_some(false, texte.data(), texte.size(), echec);
    if (!echec && lus < texte.size()) echec = json::error::extra_data;
    erreur = echec;
    if (echec) return nullptr;
    return lecteur.handler().resultat();
}

// UTF-16 halves: a high surrogate (D800 to DBFF) is only valid when a low one (DC00 to DFFF)
// follows it.
bool est_surrogat_haut(unsigned u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool est_surrogat_bas(unsigned u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}
} // namespace

std::optional<std::string> reparer_surrogats_isoles(std::string_view texte) {
    std::optional<std::string> repare;
    std::size_t copie_jusqua = 0; // what precedes this was copied into `repare`
    // Escapes are walked from the first backslash on, two characters at a time, so an
    // escaped backslash followed by "u" is never taken for an escape. (A backslash outside
    // a string makes the text invalid whatever is done here.)
    for (auto i = texte.find('\\'); i != std::string_view::npos; i = texte.find('\\', i)) {
        const auto unite = unite_echappee(texte, i);
        if (!unite) {
            i += 2;
            continue;
        }
        if (est_surrogat_haut(*unite)) {
            const auto suivante = unite_echappee(texte, i + longueur_echappement);
            if (suivante && est_surrogat_bas(*suivante)) {
                // A valid pair is skipped whole, twelve characters.
                i += 2 * longueur_echappement;
                continue;
            }
        } else if (!est_surrogat_bas(*unite)) {
            i += longueur_echappement;
            continue;
        }
        // Copies everything since the last replacement, then the replacement in place of the
        // six-character escape.
        if (!repare) repare.emplace().reserve(texte.size());
        repare->append(texte.substr(copie_jusqua, i - copie_jusqua));
        repare->append(remplacement_echappe);
        i += longueur_echappement;
        copie_jusqua = i;
    }
    // The tail after the last replacement.
    if (repare) repare->append(texte.substr(copie_jusqua));
    return repare;
}

json::value lire_json(std::string_view texte, std::error_code& erreur) {
    // The repaired copy only has to live until lire_exact returns, since the parsed value owns its
    // strings.
    if (const auto repare = reparer_surrogats_isoles(texte)) return lire_exact(*repare, erreur);
    return lire_exact(texte, erreur);
}

json::object lire_objet(std::string_view texte) {
    std::error_code erreur;
    auto valeur = lire_json(texte, erreur);
    // A parse error and a valid value that is not an object (an array, a number) both give an
    // empty object.
    if (erreur || !valeur.is_object()) return {};
    return std::move(valeur.get_object());
}

std::optional<DefautStockage> defaut_stockage(const json::value& valeur,
                                              std::size_t profondeur_max) {
    // Walked with an explicit stack: the value may come from a parser with another limit.
    bool trop_profond = false;
    // Each entry pairs a value with its nesting level, the top value counting as 1; so [[1]]
    // reaches level 2 and passes with profondeur_max 2.
    std::vector<std::pair<const json::value*, std::size_t>> a_voir{{&valeur, 1}};
    while (!a_voir.empty()) {
        const auto [v, niveau] = a_voir.back();
        a_voir.pop_back();
        if (v->is_double()) {
            // A non-finite double returns at once, while excess depth only sets a flag, so an
            // infinite number anywhere wins over excess depth.
            if (!std::isfinite(v->get_double())) return DefautStockage::nombre_hors_limites;
        } else if (v->is_array() || v->is_object()) {
            if (niveau > profondeur_max) trop_profond = true;
            if (v->is_array())
                for (const auto& element : v->get_array())
                    a_voir.emplace_back(&element, niveau + 1);
            else
                for (const auto& membre : v->get_object())
                    a_voir.emplace_back(&membre.value(), niveau + 1);
        }
    }
    if (trop_profond) return DefautStockage::trop_profond;
    return std::nullopt;
}

// A non-empty result points into the object's string and is valid only while the object is
// unchanged; missing or non-string keys give an empty view.
std::string_view texte(const json::object& objet, std::string_view cle) {
    const auto* valeur = objet.if_contains(cle);
    if (valeur == nullptr || !valeur->is_string()) return {};
    const auto& s = valeur->get_string();
    return {s.data(), s.size()};
}

bool est_texte(const json::object& objet, std::string_view cle) {
    const auto* valeur = objet.if_contains(cle);
    return valeur != nullptr && valeur->is_string();
}

bool est_vrai(const json::object& objet, std::string_view cle) {
    const auto* valeur = objet.if_contains(cle);
    return valeur != nullptr && valeur->is_bool() && valeur->get_bool();
}

std::optional<std::uint64_t> entier_non_negatif(const json::value* valeur) {
    if (valeur == nullptr) return std::nullopt;
    if (valeur->is_uint64()) return valeur->get_uint64();
    if (valeur->is_int64() && valeur->get_int64() >= 0)
        return static_cast<std::uint64_t>(valeur->get_int64());
    return std::nullopt;
}

// A uint64 above INT64_MAX is clamped: 18446744073709551615 reads as 9223372036854775807.
std::optional<std::int64_t> entier(const json::value* valeur) {
    if (valeur == nullptr) return std::nullopt;
    if (valeur->is_int64()) return valeur->get_int64();
    if (valeur->is_uint64()) {
        const auto v = valeur->get_uint64();
        constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
        return static_cast<std::int64_t>(v > max ? max : v);
    }
    return std::nullopt;
}

Version lire_version(const json::value* valeur) {
    using Genre = Version::Genre;
    if (valeur == nullptr) return {};
    if (valeur->is_uint64()) {
        const auto v = valeur->get_uint64();
        // Integer forms: 9007199254740992 is trop_grande, 9007199254740991 is exacte.
        return v > version_max ? Version{Genre::trop_grande} : Version{Genre::exacte, v};
    }
    if (valeur->is_int64()) {
        const auto v = valeur->get_int64();
        if (v < 0) return {};
        return static_cast<std::uint64_t>(v) > version_max
                   ? Version{Genre::trop_grande}
                   : Version{Genre::exacte, static_cast<std::uint64_t>(v)};
    }
    if (!valeur->is_double()) return {};
    // Doubles count by value: 3.0 and 3e0 become exacte 3, 1e300 and infinity trop_grande, 2.5
    // autre. The negated test also sends NaN to autre, and -0.0 passes as 0.
    const double d = valeur->get_double();
    // Every double from 2^53 on is whole; infinity is what 1e400 reads as.
    if (d > static_cast<double>(version_max)) return {Genre::trop_grande};
    if (!(d >= 0) || std::trunc(d) != d) return {};
    return {Genre::exacte, static_cast<std::uint64_t>(d)};
}

} // namespace velkor::wifi
