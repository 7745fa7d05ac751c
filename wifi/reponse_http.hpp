#pragma once
// Responses of the sharing server. Every response is the status line, the four headers
// (Content-Type, Content-Length, Cache-Control: no-store, Connection: close), any further
// header (pages carry their security policy), a blank line and the body; the connection
// is closed after it.

#include <boost/json/value.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace velkor::wifi {

inline constexpr std::string_view type_texte = "text/plain";
inline constexpr std::string_view type_json = "application/json; charset=utf-8";
inline constexpr std::string_view type_html = "text/html; charset=utf-8";

struct ReponseHttp {
    std::string entete; // status line, headers and the blank line
    // The body is `corps`, then `partage` when set, then `suite`. A large body that does
    // not change between requests (the published data) is shared rather than copied.
    std::string corps;
    std::shared_ptr<const std::string> partage;
    std::string suite;
    bool envoyer_corps = true; // false for HEAD

    std::size_t taille_corps() const;
    // Every byte that goes on the wire, in order.
    std::string octets() const;
};

std::string_view texte_raison(int statut);

ReponseHttp ecrire_reponse(int statut, std::string_view type, std::string corps);

// The value serialised compactly, as application/json.
ReponseHttp repondre_json(int statut, const boost::json::value& valeur);

// {"ok": false, "erreur": message}
ReponseHttp refuser(int statut, std::string_view message);

// Fixes the header for the body parts already set on `reponse`.
void completer_entete(ReponseHttp& reponse, int statut, std::string_view type);

// 304 "Not Modified" for a conditional request whose tag still names the answer: the
// status line, the tag, Cache-Control: no-store and Connection: close, and no body. It
// carries no Content-Type or Content-Length: either would describe the full answer,
// which is not sent.
ReponseHttp reponse_non_modifiee(std::string_view etiquette);

// One more header line, after the usual ones.
void ajouter_entete(ReponseHttp& reponse, std::string_view nom, std::string_view valeur);

} // namespace velkor::wifi
