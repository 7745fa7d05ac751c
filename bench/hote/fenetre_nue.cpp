// Baseline of the start-up benchmark: a bare WebKitGTK window of the same size showing a
// nearly blank page, reporting its first text the same way as the application.
#include "host/plateforme/mesure_affichage.hpp"

#include <gtk/gtk.h>

int main() {
    if (!gtk_init_check(nullptr, nullptr)) return 1;
    WebKitUserContentManager* contenu = webkit_user_content_manager_new();
    velkor::installer_mesure_affichage(contenu);
    auto* vue = WEBKIT_WEB_VIEW(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", contenu, nullptr));
    GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(fenetre), 1200, 800);
    gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue));
    g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    webkit_web_view_load_html(vue, "<!doctype html><p>.</p>", "about:blank");
    gtk_widget_show_all(fenetre);
    gtk_main();
    return 0;
}
