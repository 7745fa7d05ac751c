#pragma once
// The host assembled: the sharing server's state, the page setup the page announces for
// its next print, and the whole command table that drives them (the file and link
// commands, the print command, the reminder command, the automatic copies' two commands,
// then the six commands of the sharing server). The application and the command harness
// both assemble it through `assembler_hote`, so both serve exactly the same table over
// the same kind of server.

#include "commun/commandes.hpp"
#include "commun/environnement.hpp"
#include "host/mise_en_page_impression.hpp"
#include "host/rappels.hpp"
#include "wifi/etat_wifi.hpp"

#include <chrono>
#include <memory>

namespace velkor {

struct Hote {
    std::shared_ptr<wifi::ServeurWifi> serveur;
    // Read by the window's print operation.
    std::shared_ptr<MiseEnPageAnnoncee> impression;
    TableCommandes commandes;
};

// The sharing server is created, not started (a command starts it); its state file and
// the saved documents follow `environnement`, and files open with the system's handler.
// Reminders are shown through `afficher_rappel`; without it (no desktop) they are refused.
Hote assembler_hote(const Environnement& environnement, AfficheurRappel afficher_rappel = {});

// Stops the sharing server and gives the connections being served at most `attente` to
// finish.
void arreter_hote(Hote& hote, std::chrono::milliseconds attente);

} // namespace velkor
