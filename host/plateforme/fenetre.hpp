#pragma once
// The main window and its web view. Only the platform files behind this header know the
// windowing toolkit; the rest of the host hands them a description and a command table.

#include "commun/commandes.hpp"
#include "host/description_application.hpp"
#include "host/mise_en_page_impression.hpp"
#include "host/plateforme/instance.hpp"

#include <filesystem>
#include <optional>
#include <string>

namespace velkor {

struct OptionsFenetre {
    // Lets a WebDriver session drive the window's web view. Only the test build of the
    // executable sets it; the shipped executable never does.
    bool automatisation = false;
    // Prints "texte" on standard output once the page shows its first text, and
    // "application" once the application has mounted. Only the start-up benchmark's
    // build sets it.
    bool signaler_affichage = false;
    // Prints into this folder, as impression-<n>.pdf (the first n from 1 that is free),
    // what the page sends to the printer, instead of leaving the print dialog to a user.
    // Only the test build sets it, so that a test can read what was printed.
    std::optional<std::filesystem::path> impressions_vers = std::nullopt;
    // A script run in the page once the application's own has loaded. Only the test build
    // sets it, for the tests a WebDriver session cannot drive: WebKit ignores a page's
    // print requests while automation controls it.
    std::optional<std::string> script_essai = std::nullopt;
    // One window at a time on the desktop session (see instance.hpp). The shipped
    // executable sets it; test and benchmark builds run side by side with their own
    // temporary folders and must never hand their start over to a student's open window.
    bool instance_unique = false;
};

// Creates the main window of `instance`, loads its start page and runs the event loop
// until the window is closed; later starts handed over meanwhile present the window.
// Each print of the page takes the page setup that `impression` holds then, if any.
// Returns the error's description when the window or its web view cannot be created.
std::optional<std::string> executer_application(InstanceBureau& instance,
                                                const DescriptionApplication& description,
                                                const TableCommandes& commandes,
                                                MiseEnPageAnnoncee& impression,
                                                const OptionsFenetre& options);

} // namespace velkor
