#include "host/plateforme/instance_gtk.hpp"

#include <string>

namespace velkor {

void LibererInstance::operator()(InstanceBureau* instance) const {
    if (instance == nullptr) return;
    g_object_unref(instance->application);
    delete instance;
}

namespace {

// Another start of the application was handed over to this process: the window already
// open comes to the front. The first start's own activation lands here too, once the
// window is shown, and changes nothing.
void presenter_fenetre(GApplication* application, gpointer) {
    if (GtkWindow* fenetre = gtk_application_get_active_window(GTK_APPLICATION(application)))
        gtk_window_present(fenetre);
}

GtkApplication* creer_application(const std::string& identifiant, GApplicationFlags drapeaux) {
    GtkApplication* application = gtk_application_new(identifiant.c_str(), drapeaux);
    g_signal_connect(application, "activate", G_CALLBACK(presenter_fenetre), nullptr);
    return application;
}

} // namespace

OuvertureInstance ouvrir_instance(std::string_view identifiant, bool unique) {
    OuvertureInstance ouverture;
    const std::string id(identifiant);
    // The toolkit takes the window's class (WM_CLASS) and the application id a Wayland
    // compositor sees from these names: the desktop entry's StartupWMClass and its file
    // name are the same identifier, so the desktop groups the window under its entry.
    // The toolkit's start-up sets the class from the program name, capitalised: it is set
    // again once the toolkit is up.
    g_set_prgname(id.c_str());
    if (!gtk_init_check(nullptr, nullptr)) {
        ouverture.erreur =
            "aucun affichage graphique disponible (la fenêtre ne peut pas être créée)";
        return ouverture;
    }
    gdk_set_program_class(id.c_str());

    GtkApplication* application =
        creer_application(id, unique ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE);
    GError* erreur = nullptr;
    if (!g_application_register(G_APPLICATION(application), nullptr, &erreur)) {
        // The session bus answered with an error: the student still gets a window, as on
        // a session without a bus.
        g_error_free(erreur);
        g_object_unref(application);
        application = creer_application(id, G_APPLICATION_NON_UNIQUE);
        g_application_register(G_APPLICATION(application), nullptr, nullptr);
    }
    if (g_application_get_is_remote(G_APPLICATION(application))) {
        // Sends the activation to the process that holds the identifier and waits only
        // until the message has left.
        g_application_run(G_APPLICATION(application), 0, nullptr);
        g_object_unref(application);
        ouverture.deja_ouverte = true;
        return ouverture;
    }
    ouverture.instance.reset(new InstanceBureau{application});
    return ouverture;
}

} // namespace velkor
