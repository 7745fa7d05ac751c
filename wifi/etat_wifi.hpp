#pragma once
// Everything the sharing server knows, behind the one lock of `ServeurWifi`. Accounts,
// invitations, markers, sessions, pending changes and published tables are kept as
// generic JSON values so that fields this side does not know pass through unchanged.

#include <atomic>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cstdint>
#include <mutex>
#include <string>

namespace velkor::wifi {

inline constexpr uint16_t port_par_defaut = 47820;

struct EtatWifi {
    std::string app_nom = "VELKOR";
    std::string app_version = "1.2.0";
    std::string identifiant_paquet = "com.velkor.app";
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
};

// One per process, created at start-up and shared by the command bridge and the
// server's threads.
struct ServeurWifi {
    std::atomic<bool> actif{false};
    std::mutex verrou;
    EtatWifi etat;
};

} // namespace velkor::wifi
