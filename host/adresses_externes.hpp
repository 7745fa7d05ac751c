#pragma once
// Addresses outside the application, each defined once: the publisher's web site (its
// address prefix and its two HTTPS origins, which the window's security policy lets the
// page reach) and WhatsApp's click-to-chat prefix. `ouvrir_url_externe` opens nothing
// that does not start with one of the two prefixes.

#include <string_view>

namespace velkor::adresses {

inline constexpr std::string_view prefixe_site_editeur = "https://www.velkor.example/";
inline constexpr std::string_view origine_site_editeur = "https://www.velkor.example";
inline constexpr std::string_view origine_site_editeur_nue = "https://velkor.example";
inline constexpr std::string_view prefixe_whatsapp = "https://wa.me/";

// Internal origins a bridge carried over HTTP(S) would use. The script-message bridge
// of this host needs none, but the policy reserves them so that a backend whose bridge
// does travel over HTTP keeps the same page policy.
inline constexpr std::string_view origine_pont_http = "http://velkor.localhost";
inline constexpr std::string_view origine_pont_https = "https://velkor.localhost";

// The scheme and host under which the window loads the embedded front end.
inline constexpr std::string_view schema_interne = "velkor";
inline constexpr std::string_view origine_interne = "velkor://localhost";

} // namespace velkor::adresses
