#pragma once
// Everything the sharing server knows, behind the one lock of `ServeurWifi`. Accounts,
// invitations, markers, sessions, pending changes and published tables are kept as
// generic JSON values so that fields this side does not know pass through unchanged.

#include "commun/environnement.hpp"
#include "commun/horloge.hpp"
#include "commun/identite.hpp"

#include <atomic>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace velkor::wifi {

inline constexpr uint16_t port_par_defaut = 47820;

// Consecutive failed sign-ins (or invitation codes) for one account identifier or one
// client address.
struct SuiteEchecs {
    int echecs = 0;
    std::int64_t bloque_jusqua_ms = 0;
    std::int64_t dernier_echec_ms = 0;
};

struct EtatWifi {
    std::string app_nom{identite::nom_serveur_initial};
    std::string app_version{identite::version_serveur_initiale};
    std::string identifiant_paquet{identite::paquet_serveur_initial};
    boost::json::array comptes;
    boost::json::array invitations;
    boost::json::array tombstones;
    boost::json::array sessions;
    boost::json::array mutations_en_attente;
    boost::json::array applied_op_uuids;
    std::string ip = "127.0.0.1";
    uint16_t port = port_par_defaut;
    boost::json::object structure;
    boost::json::object tables; // table name -> array of records; every value is an array
    uint64_t revision = 1;
    bool comptes_modifies = false;
    bool invitations_modifiees = false;

    // Sign-in throttling, keyed "compte:<identifier>" and "adresse:<client address>".
    std::map<std::string, SuiteEchecs, std::less<>> tentatives;

    // Raised by everything that changes `structure`, `tables` or `tombstones`. The
    // serialised form of the three, which every snapshot request sends, is kept until it
    // changes, with a digest of it that the snapshot's entity tag is built on.
    uint64_t generation_donnees = 0;
    uint64_t generation_cache = 0;
    std::shared_ptr<const std::string> cache_donnees;
    std::string cache_structure;
    std::string empreinte_cache; // SHA-256 of cache_structure and cache_donnees, raw bytes
};

using HorlogeMs = std::function<std::int64_t()>;

// Lookup of the embedded front end: the decompressed bytes of a path ("/index.html").
using LecteurEmbarque = std::function<std::optional<std::string>(std::string_view)>;

inline constexpr std::chrono::milliseconds delai_lecture_socket{5000};
// A request must be fully read within this time, however its bytes are spread.
inline constexpr std::chrono::milliseconds delai_total_requete{20000};
// And its answer fully written within this one.
inline constexpr std::chrono::milliseconds delai_total_reponse{60000};
inline constexpr std::size_t connexions_max = 1024;
// One device may hold this many at once (a browser opens a handful), so that one device's
// idle sockets never take every place and shut the others out.
inline constexpr std::size_t connexions_max_par_adresse = 128;
inline constexpr std::size_t taille_pile_connexion = 512 * 1024;

// What the server takes from its surroundings; tests give their own. Set before the
// server starts and not changed while it runs.
struct ServicesWifi {
    Environnement environnement = Environnement::systeme();
    HorlogeMs horloge = maintenant_ms_systeme;
    LecteurEmbarque lire_embarque; // empty: the built-in table
    // Files not embedded are looked for here (empty: nowhere). Only development builds set
    // it; the installed application serves its embedded files only.
#ifdef VELKOR_DOSSIER_DEVELOPPEMENT
    std::filesystem::path dossier_developpement = VELKOR_DOSSIER_DEVELOPPEMENT;
#else
    std::filesystem::path dossier_developpement;
#endif
    std::chrono::milliseconds delai_lecture = delai_lecture_socket;
    std::chrono::milliseconds delai_requete = delai_total_requete;
    std::chrono::milliseconds delai_reponse = delai_total_reponse;
    std::size_t connexions_max = wifi::connexions_max;
    std::size_t connexions_max_par_adresse = wifi::connexions_max_par_adresse;
};

// One per process, created at start-up and shared by the command bridge and the
// server's threads.
struct ServeurWifi {
    std::atomic<bool> actif{false};
    std::mutex verrou;
    EtatWifi etat;
    ServicesWifi services;

    // True while an accept loop runs (it may outlive `actif` by one poll interval).
    std::atomic<bool> boucle_en_cours{false};
    std::atomic<std::size_t> connexions_vivantes{0};
    std::mutex verrou_adresses;
    std::unordered_map<std::string, std::size_t> connexions_par_adresse;
};

} // namespace velkor::wifi
