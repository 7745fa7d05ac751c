/*
 * Builds raw HTTP/1.1 responses: a header text, then a body sent as `corps`, the optional shared
 * part and `suite`, in that order. completer_entete writes the status line, Content-Type, a
 * Content-Length counting all three body parts, no-store caching and Connection: close.
 * ajouter_entete inserts further lines after that, so it needs a header that is already complete.
 */
#include "wifi/reponse_http.hpp"

#include <boost/json/serialize.hpp>

namespace velkor::wifi {

std::size_t ReponseHttp::taille_corps() const {
    return corps.size() + (partage ? partage->size() : 0) + suite.size();
}

std::string ReponseHttp::octets() const {
    std::string tout = entete;
    // With envoyer_corps false only the header is returned, though its Content-Length still counts
    // the body.
    if (!envoyer_corps) return tout;
    tout += corps;
    if (partage) tout += *partage;
    tout += suite;
    return tout;
}

std::string_view texte_raison(int statut) {
    switch (statut) {
    case 200:
        return "OK";
    case 204:
        return "No Content";
    case 304:
        return "Not Modified";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    default:
        // Any status not listed gets this text.
        return "Internal Server Error";
    }
}

void completer_entete(ReponseHttp& reponse, int statut, std::string_view type) {
    auto& e = reponse.entete;
    e.clear();
    e.reserve(160);
    e += "HTTP/1.1 ";
    e += std::to_string(statut);
    e += ' ';
    e += texte_raison(statut);
    e += "\r\nContent-Type: ";
    e += type;
    e += "\r\nContent-Length: ";
    e += std::to_string(reponse.taille_corps());
    e += "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
}

void ajouter_entete(ReponseHttp& reponse, std::string_view nom, std::string_view valeur) {
    // Before the blank line that ends the header.
    std::string ligne(nom);
    ligne += ": ";
    ligne += valeur;
    ligne += "\r\n";
    // Inserting two characters before the end puts the line ahead of the final blank line's CRLF;
    // the header must already end in "\r\n\r\n", as completer_entete and reponse_non_modifiee
    // leave it.
    reponse.entete.insert(reponse.entete.size() - 2, ligne);
}

// The 304 carries only the ETag and the caching and connection lines: no Content-Type, no
// Content-Length and no body.
ReponseHttp reponse_non_modifiee(std::string_view etiquette) {
    ReponseHttp reponse;
    auto& e = reponse.entete;
    e = "HTTP/1.1 304 ";
    e += texte_raison(304);
    e += "\r\nETag: ";
    e += etiquette;
    e += "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    return reponse;
}

ReponseHttp ecrire_reponse(int statut, std::string_view type, std::string corps) {
    ReponseHttp reponse;
    reponse.corps = std::move(corps);
    completer_entete(reponse, statut, type);
    return reponse;
}

ReponseHttp repondre_json(int statut, const boost::json::value& valeur) {
    return ecrire_reponse(statut, type_json, boost::json::serialize(valeur));
}

// Every refusal is the JSON object {"ok": false, "erreur": message} with the given status.
ReponseHttp refuser(int statut, std::string_view message) {
    return repondre_json(statut, boost::json::object{{"ok", false}, {"erreur", message}});
}

} // namespace velkor::wifi
