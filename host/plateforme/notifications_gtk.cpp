/*
 * Shows reminders as GNotifications sent through the GtkApplication, and registers the application
 * action that a notification's default click activates. afficheur_notifications adds the action,
 * then returns a callable that can run on any thread. That callable queues the sending on the main
 * loop and holds a reference to the application until it runs. The click handler presents the
 * active window and, when its web view shows the embedded application, dispatches the week-screen
 * event into the page.
 */
#include "host/plateforme/notifications.hpp"

#include "host/plateforme/boucle_principale.hpp"
#include "host/plateforme/instance_gtk.hpp"
#include "host/regles_fenetre.hpp"

#include <string>
#include <webkit2/webkit2.h>

namespace velkor {

namespace {

// The window holds its web view as its only child (see fenetre_gtk.cpp).
WebKitWebView* vue_de(GtkWindow* fenetre) {
    // Any other child, or none, gives null, so a click still presents the window but runs no
    // script.
    GtkWidget* enfant = gtk_bin_get_child(GTK_BIN(fenetre));
    return enfant != nullptr && WEBKIT_IS_WEB_VIEW(enfant) ? WEBKIT_WEB_VIEW(enfant) : nullptr;
}

void ouvrir_semaine(GSimpleAction*, GVariant*, gpointer donnees) {
    GtkWindow* fenetre = gtk_application_get_active_window(GTK_APPLICATION(donnees));
    if (fenetre == nullptr) return;
    gtk_window_present(fenetre);
    WebKitWebView* vue = vue_de(fenetre);
    // A view that has loaded nothing has a null address, which is treated like a refused one.
    const char* adresse = vue != nullptr ? webkit_web_view_get_uri(vue) : nullptr;
    // Only the application's own page hears of it, as only it may call the host.
    if (adresse == nullptr || !pont_permis(adresse)) return;
    const std::string script(script_ouvrir_semaine);
    // The length is passed explicitly, and no result callback is given, so nothing waits on or
    // reads the script's outcome.
    webkit_web_view_evaluate_javascript(vue, script.c_str(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
}

void envoyer(GApplication* application, const Rappel& rappel) {
    GNotification* notification = g_notification_new(rappel.titre.c_str());
    g_notification_set_body(notification, rappel.texte.c_str());
    // Actions in the application's action map are reached under the app. prefix, giving
    // app.ouvrir-semaine here.
    const std::string action = "app." + std::string(action_ouvrir_semaine);
    g_notification_set_default_action(notification, action.c_str());
    // The reminder's id is the notification id, so a second reminder with the same id replaces the
    // first instead of adding another.
    g_application_send_notification(application, rappel.id.c_str(), notification);
    g_object_unref(notification);
}

} // namespace

AfficheurRappel afficheur_notifications(InstanceBureau& instance) {
    GApplication* application = G_APPLICATION(instance.application);
    const std::string nom_action(action_ouvrir_semaine);
    // The action takes no parameter, and the action map keeps it after the local reference is
    // released.
    GSimpleAction* action = g_simple_action_new(nom_action.c_str(), nullptr);
    g_signal_connect(action, "activate", G_CALLBACK(ouvrir_semaine), instance.application);
    g_action_map_add_action(G_ACTION_MAP(application), G_ACTION(action));
    g_object_unref(action);

    // Known once the application is registered, which ouvrir_instance has done.
    const bool bus = g_application_get_dbus_connection(application) != nullptr;
    return [application, bus](const Rappel& rappel) -> std::optional<std::string> {
        // Checked before anything is queued, so without a bus the command fails at once with this
        // text.
        if (!bus) return "aucun bus de session pour joindre le service de notifications";
        // Held until sent: the window's loop may be ending meanwhile.
        g_object_ref(application);
        // The reminder is copied into the task, because the caller's object may be gone by the
        // time the main loop runs it.
        planifier_sur_boucle_principale([application, rappel] {
            envoyer(application, rappel);
            g_object_unref(application);
        });
        return std::nullopt;
    };
}

} // namespace velkor
