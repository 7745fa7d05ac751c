/*
 * Turns one parsed request into a response: OPTIONS gets an empty 204 on any path, a method and
 * path found in the API table run that route under the server lock, other GET and HEAD requests
 * are served as front-end files or the index page, and anything else gets 405. An API route builds
 * its whole answer inside the lock and may ask for the state file to be written there, before the
 * lock is released. Files come from the embedded table, or from a development folder where paths
 * and links are checked. The index page gets a marker tag inserted before each closing head tag.
 */
#include "wifi/routes.hpp"

#include "commun/fichiers_embarques.hpp"
#include "commun/types_contenu.hpp"
#include "wifi/echange.hpp"
#include "wifi/fichier_etat.hpp"
#include "wifi/messages.hpp"
#include "wifi/routes_connexion.hpp"
#include "wifi/texte.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velkor::wifi {

namespace {
constexpr std::string_view page_rejoindre = "/rejoindre-equipe";
constexpr std::string_view fin_head = "</head>";

enum class RouteApi { info, salt, login, rejoindre, logout, snapshot, mutate };

// Method and path must match exactly, case included. A path with the wrong method is not an API
// route and falls through to static serving: GET /api/wifi/login ends in "login", which has no
// dot, so it gets the index page.
std::optional<RouteApi> route_api(std::string_view methode, std::string_view chemin) {
    if (methode == "GET") {
        if (chemin == "/api/wifi/info") return RouteApi::info;
        if (chemin == "/api/wifi/salt") return RouteApi::salt;
        if (chemin == "/api/wifi/snapshot") return RouteApi::snapshot;
    } else if (methode == "POST") {
        if (chemin == "/api/wifi/login") return RouteApi::login;
        if (chemin == "/api/wifi/rejoindre") return RouteApi::rejoindre;
        if (chemin == "/api/wifi/logout") return RouteApi::logout;
        if (chemin == "/api/wifi/mutate") return RouteApi::mutate;
    }
    return std::nullopt;
}

// The switch names every enumerator, so the 500 is reached only for a value outside the enum. The
// info, salt and rejoindre routes return a plain ReponseHttp, which the implicit ReponseRoute
// constructor turns into an answer with etat_a_sauver false.
ReponseRoute executer_route(RouteApi route, EtatWifi& etat, const RequeteHttp& requete,
                            const ContexteRequete& contexte) {
    switch (route) {
    case RouteApi::info:
        return route_info(etat);
    case RouteApi::salt:
        return route_salt(etat, requete);
    case RouteApi::login:
        return route_login(etat, requete, contexte);
    case RouteApi::rejoindre:
        return route_rejoindre(etat, requete, contexte);
    case RouteApi::logout:
        return route_logout(etat, requete);
    case RouteApi::snapshot:
        return route_snapshot(etat, requete, contexte);
    case RouteApi::mutate:
        return route_mutate(etat, requete, contexte);
    }
    return refuser(500, messages::route_inconnue);
}

// O_NOFOLLOW refuses a final path component that is a link. fstat runs on the descriptor already
// opened, so the regular-file check applies to the very file that is read. The size comes from
// st_size; a read error or an early end of file gives nullopt. The descriptor is closed on every
// path once open succeeds.
std::optional<std::string> lire_fichier_regulier(const std::filesystem::path& chemin) {
    // The path has no link left in it; one put in its place meanwhile is not followed.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    struct stat infos {};
    std::optional<std::string> octets;
    if (::fstat(fd, &infos) == 0 && S_ISREG(infos.st_mode)) {
        std::string contenu(static_cast<std::size_t>(infos.st_size), '\0');
        std::size_t lus = 0;
        while (lus < contenu.size()) {
            const auto n = ::read(fd, contenu.data() + lus, contenu.size() - lus);
            if (n <= 0) break;
            lus += static_cast<std::size_t>(n);
        }
        if (lus == contenu.size()) octets = std::move(contenu);
    }
    ::close(fd);
    return octets;
}

// A file of the development folder whose real path, links resolved, lies inside it.
std::optional<std::string> lire_fichier_developpement(const std::filesystem::path& dossier,
                                                      std::string_view relatif) {
    // canonical resolves every link and fails when the file does not exist. The root is compared
    // with a trailing "/", so with root "/a/b" the path "/a/bc/x" is refused, and so is the root
    // itself.
    std::error_code erreur;
    const auto racine = std::filesystem::canonical(dossier, erreur);
    if (erreur) return std::nullopt;
    const auto reel = std::filesystem::canonical(racine / std::string(relatif), erreur);
    if (erreur || !reel.string().starts_with(racine.string() + "/")) return std::nullopt;
    return lire_fichier_regulier(reel);
}

ReponseHttp non_trouve(std::string corps) {
    return ecrire_reponse(404, type_texte, std::move(corps));
}

// Only HTML types carry the policy; type_html, "text/html; charset=utf-8", matches the prefix.
ReponseHttp reponse_fichier(std::string_view type, std::string octets) {
    auto reponse = ecrire_reponse(200, type, std::move(octets));
    if (type.starts_with("text/html"))
        ajouter_entete(reponse, "Content-Security-Policy", politique_securite_partage);
    return reponse;
}
} // namespace

// Leading slashes are stripped, so "//x.js" and "/x.js" look up the same key. The ".." test also
// refuses names such as "a..b.js". When the services supply lire_embarque, it replaces the
// built-in table.
std::optional<FichierServi> servir_fichier(std::string_view chemin, const ServicesWifi& services) {
    while (chemin.starts_with('/'))
        chemin.remove_prefix(1);
    // ".." anywhere could climb out; a NUL byte would cut the name given to the system.
    if (chemin.find("..") != std::string_view::npos || chemin.find('\0') != std::string_view::npos)
        return std::nullopt;
    const auto cle = "/" + std::string(chemin);
    auto embarque =
        services.lire_embarque ? services.lire_embarque(cle) : lire_fichier_embarque(cle);
    if (embarque) return FichierServi{std::move(*embarque), std::string(type_contenu(cle))};
    // An empty path, such as "/", is only looked up in the embedded table and never in the
    // development folder.
    if (chemin.empty() || services.dossier_developpement.empty()) return std::nullopt;
    if (auto octets = lire_fichier_developpement(services.dossier_developpement, chemin))
        return FichierServi{std::move(*octets), std::string(type_contenu(chemin))};
    return std::nullopt;
}

// The marker goes before every "</head>", matched case-sensitively. "<head></head>" becomes
// "<head>" then the marker then "</head>". A page without any "</head>" gets the marker prepended.
ReponseHttp page_index(const ServicesWifi& services) {
    const auto fichier = servir_fichier("index.html", services);
    if (!fichier) return non_trouve("index.html introuvable");
    const auto texte = vers_utf8_valide(fichier->octets);
    std::string marquee;
    if (texte.find(fin_head) == std::string::npos) {
        marquee = std::string(marqueur_collaborateur) + texte;
    } else {
        marquee.reserve(texte.size() + 64);
        std::size_t debut = 0;
        for (auto trouve = texte.find(fin_head); trouve != std::string::npos;
             trouve = texte.find(fin_head, debut)) {
            marquee.append(texte, debut, trouve - debut);
            marquee += marqueur_collaborateur;
            marquee += fin_head;
            debut = trouve + fin_head.size();
        }
        marquee.append(texte, debut);
    }
    return reponse_fichier(type_html, std::move(marquee));
}

// dernier is the segment after the last "/". "/app/config" has no dot there and gets the index
// page. "/assets/a.js" is served as a file or gets 404. "/" gives an empty segment and the index
// page, as does anything under /rejoindre-equipe/, dotted or not.
ReponseHttp requete_statique(const RequeteHttp& requete, const ServicesWifi& services) {
    const std::string_view chemin = requete.chemin;
    ReponseHttp reponse;
    const auto dernier =
        chemin.substr(chemin.rfind('/') == std::string_view::npos ? 0 : chemin.rfind('/') + 1);
    if (chemin == "/" || chemin == page_rejoindre ||
        chemin.starts_with(std::string(page_rejoindre) + "/") ||
        dernier.find('.') == std::string_view::npos) {
        reponse = page_index(services);
    } else if (auto fichier = servir_fichier(chemin, services)) {
        reponse = reponse_fichier(fichier->type, std::move(fichier->octets));
    } else {
        reponse = non_trouve("Not Found");
    }
    // HEAD: the headers of the matching GET (Content-Length included), no body.
    if (requete.methode == "HEAD") reponse.envoyer_corps = false;
    return reponse;
}

// The 413 is decided before the lock is taken, so an oversized body never waits behind other
// requests.
ReponseHttp traiter_requete(ServeurWifi& serveur, const RequeteHttp& requete,
                            std::string_view adresse_client) {
    if (requete.methode == "OPTIONS") return ecrire_reponse(204, type_texte, {});
    if (const auto route = route_api(requete.methode, requete.chemin)) {
        // Its body was not read: answered before any state is looked at.
        if (requete.corps_trop_long()) return refuser(413, messages::corps_trop_volumineux);
        ReponseHttp reponse;
        {
            std::lock_guard verrou(serveur.verrou);
            // The clock is read under the lock so that routes see time in lock order.
            const ContexteRequete contexte{serveur.services.horloge(), std::string(adresse_client)};
            auto resultat = executer_route(*route, serveur.etat, requete, contexte);
            // The one place a request writes the state file: before the answer leaves, so
            // that what a collaborator was told survives a crash.
            if (resultat.etat_a_sauver)
                (void)sauver_etat_wifi(serveur.etat, serveur.services.environnement);
            reponse = std::move(resultat.http);
        }
        // Written by the caller once the lock is released: a slow reader holds only
        // its own thread.
        return reponse;
    }
    if (requete.methode == "GET" || requete.methode == "HEAD")
        return requete_statique(requete, serveur.services);
    // Reached for a method other than GET or HEAD on a path outside the API table, such as PUT, or
    // POST to /index.html.
    return ecrire_reponse(405, type_texte, "Method Not Allowed");
}

} // namespace velkor::wifi
