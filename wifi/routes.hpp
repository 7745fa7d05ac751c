#pragma once
// From one parsed request to the response bytes. OPTIONS is answered first, then the API
// routes (each under the state lock, the response built before the lock is released),
// then GET and HEAD as static requests, and anything else gets 405.

#include "wifi/etat_wifi.hpp"
#include "wifi/reponse_http.hpp"
#include "wifi/requete_http.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace velkor::wifi {

inline constexpr std::string_view marqueur_collaborateur =
    R"(<meta name="velkor-wifi-host" content="1" />)";

// Sent with every page: the policy of the page's own meta element, which cannot forbid
// framing (a hostile page on the network could frame the sign-in form) and which keeps
// 'unsafe-eval' that nothing served here needs.
inline constexpr std::string_view politique_securite_partage =
    "default-src 'self' 'unsafe-inline' data: blob:; img-src 'self' data: blob:; "
    "font-src 'self' data:; connect-src 'self' http://127.0.0.1:* http://localhost:*; "
    "frame-ancestors 'none'";

ReponseHttp traiter_requete(ServeurWifi& serveur, const RequeteHttp& requete,
                            std::string_view adresse_client);

struct FichierServi {
    std::string octets;
    std::string type;
};

// A file of the front end: the embedded table first, then, in development builds, the
// front end's build folder. No path may climb out of the front end, and in that folder
// only regular files whose real path stays inside it are served (a link to anything
// else is not found).
std::optional<FichierServi> servir_fichier(std::string_view chemin, const ServicesWifi& services);

// The index page, marked so that the front end knows a collaborator loaded it.
ReponseHttp page_index(const ServicesWifi& services);

// GET or HEAD outside the API rows.
ReponseHttp requete_statique(const RequeteHttp& requete, const ServicesWifi& services);

} // namespace velkor::wifi
