#pragma once
// Start, stop and the connection handling of the sharing server. Only this part talks to
// the operating system's sockets.

#include "wifi/etat_wifi.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace velkor::wifi {

// The ports tried in order for a requested port (0 meaning port_par_defaut): the port
// and the next ones below min(port + 10, 65535); a final 0 stands for "any free port".
// A preferred port (0: none) is tried before all of them: the port the server ran on last
// time, so that the addresses the phones keep stay valid; when it is taken, the order is
// the requested port's, as if there were no preference.
std::vector<std::uint16_t> ports_a_essayer(std::uint16_t demande, std::uint16_t prefere = 0);

// Binds a listener, learns the LAN address and starts the accept loop. Returns the bound
// port, or the French error text. Must only be called while `actif` is false.
std::variant<std::uint16_t, std::string>
demarrer_serveur(const std::shared_ptr<ServeurWifi>& serveur, std::uint16_t port_demande,
                 std::uint16_t port_prefere = 0);

// Returns at once; the accept loop ends within one poll interval and releases the port.
void arreter_serveur(ServeurWifi& serveur);

// Waits until the accept loop has ended and no connection is being served, at most
// `limite`. Returns whether that point was reached.
bool attendre_fin_serveur(ServeurWifi& serveur, std::chrono::milliseconds limite);

// The address of this machine on its local network, "127.0.0.1" when none is found.
std::string chercher_adresse_lan();

} // namespace velkor::wifi
