#pragma once
// What an API route receives besides the request and the state, and what it gives back.
// Routes run under the state lock; they never touch the state file themselves: a route
// that changed what the file keeps says so, and `traiter_requete` writes the file once,
// still under the lock, before the answer leaves.

#include "wifi/reponse_http.hpp"

#include <cstdint>
#include <string>
#include <utility>

namespace velkor::wifi {

struct ContexteRequete {
    std::int64_t maintenant_ms = 0;
    std::string adresse_client; // dotted IPv4 of the peer
};

struct ReponseRoute {
    ReponseHttp http;
    // After a sign-in, a logout and every accepted change.
    bool etat_a_sauver = false;

    // An answer that leaves the state file as it is (every refusal among them).
    ReponseRoute(ReponseHttp reponse) : http(std::move(reponse)) {}

    static ReponseRoute a_sauver(ReponseHttp reponse) {
        ReponseRoute route(std::move(reponse));
        route.etat_a_sauver = true;
        return route;
    }
};

} // namespace velkor::wifi
