#include "host/plateforme/fenetre.hpp"

#include "commun/identite.hpp"
#include "host/adresses_externes.hpp"
#include "host/file_travaux.hpp"
#include "host/plateforme/boucle_principale.hpp"
#include "host/plateforme/mesure_affichage.hpp"
#include "host/plateforme/rendu_materiel.hpp"
#include "host/pont_commandes.hpp"
#include "host/regles_fenetre.hpp"
#include "host/service_fichiers.hpp"

#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <memory>
#include <webkit2/webkit2.h>

namespace velkor {

namespace {

struct ContexteFenetre {
    const DescriptionApplication& description;
    const TableCommandes& commandes;
    FileTravaux travaux;
    GtkWidget* fenetre = nullptr;
    WebKitWebView* vue = nullptr;

    ContexteFenetre(const DescriptionApplication& d, const TableCommandes& c)
        : description(d), commandes(c) {}
};

// The toolkit hands addresses over as C strings that may be null.
std::string_view adresse_de(const char* uri) {
    return uri != nullptr ? std::string_view(uri) : std::string_view();
}

// --- Serving the embedded front end -------------------------------------------------

void servir_requete(WebKitURISchemeRequest* requete, gpointer) {
    const char* chemin = webkit_uri_scheme_request_get_path(requete);
    auto reponse = servir_pour_fenetre(chemin != nullptr && *chemin != '\0' ? chemin : "/");
    if (!reponse) {
        GError* erreur = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not Found");
        webkit_uri_scheme_request_finish_error(requete, erreur);
        g_error_free(erreur);
        return;
    }
    auto* octets = new std::string(std::move(reponse->octets));
    GBytes* tampon = g_bytes_new_with_free_func(
        octets->data(), octets->size(), [](gpointer p) { delete static_cast<std::string*>(p); },
        octets);
    const auto taille = static_cast<gint64>(g_bytes_get_size(tampon));
    GInputStream* flux = g_memory_input_stream_new_from_bytes(tampon);
    g_bytes_unref(tampon);

    WebKitURISchemeResponse* reponse_web = webkit_uri_scheme_response_new(flux, taille);
    webkit_uri_scheme_response_set_status(reponse_web, 200, nullptr);
    webkit_uri_scheme_response_set_content_type(reponse_web, reponse->type.c_str());
    SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(entetes, "Content-Type", reponse->type.c_str());
    if (reponse->politique)
        soup_message_headers_append(entetes, "Content-Security-Policy",
                                    reponse->politique->c_str());
    webkit_uri_scheme_response_set_http_headers(reponse_web, entetes);
    webkit_uri_scheme_request_finish_with_response(requete, reponse_web);
    g_object_unref(reponse_web);
    g_object_unref(flux);
}

// --- Command bridge ------------------------------------------------------------------

void repondre(WebKitScriptMessageReply* reponse, JSCContext* js, const ResultatCommande& r) {
    if (r.reussi) {
        JSCValue* valeur = jsc_value_new_string(js, r.texte.c_str());
        webkit_script_message_reply_return_value(reponse, valeur);
        g_object_unref(valeur);
    } else {
        webkit_script_message_reply_return_error_message(reponse, r.texte.c_str());
    }
}

gboolean recevoir_message(WebKitUserContentManager*, JSCValue* message,
                          WebKitScriptMessageReply* reponse, gpointer donnees) {
    auto* contexte = static_cast<ContexteFenetre*>(donnees);
    if (!pont_permis(adresse_de(webkit_web_view_get_uri(contexte->vue)))) {
        webkit_script_message_reply_return_error_message(reponse,
                                                         "Pont hôte refusé pour cette page");
        return TRUE;
    }
    if (!jsc_value_is_string(message)) {
        webkit_script_message_reply_return_error_message(reponse, "Message du pont hôte invalide");
        return TRUE;
    }
    char* brut = jsc_value_to_string(message);
    std::string texte(brut);
    g_free(brut);

    webkit_script_message_reply_ref(reponse);
    JSCContext* js = jsc_value_get_context(message);
    g_object_ref(js);
    contexte->travaux.soumettre([contexte, reponse, js, texte = std::move(texte)] {
        auto resultat = executer_message_pont(contexte->commandes, texte);
        planifier_sur_boucle_principale([reponse, js, resultat = std::move(resultat)] {
            repondre(reponse, js, resultat);
            webkit_script_message_reply_unref(reponse);
            g_object_unref(js);
        });
    });
    return TRUE;
}

// --- Navigation ----------------------------------------------------------------------

// The rules live in host/regles_fenetre.hpp; this only reads the toolkit's decision.
gboolean decider_politique(WebKitWebView*, WebKitPolicyDecision* decision,
                           WebKitPolicyDecisionType type, gpointer) {
    auto genre = GenreNavigation::autre;
    std::string_view adresse;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        genre = GenreNavigation::nouvelle_fenetre;
    } else if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
        genre = GenreNavigation::navigation;
        auto* navigation = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
        WebKitNavigationAction* action =
            webkit_navigation_policy_decision_get_navigation_action(navigation);
        adresse =
            adresse_de(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
    }
    if (decider_navigation(genre, adresse) == DecisionNavigation::laisser) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

void processus_web_termine(WebKitWebView* vue, WebKitWebProcessTerminationReason raison, gpointer) {
    // A crashed page comes back rather than leaving a blank window; records were stored
    // as they were made, so nothing is lost.
    if (raison != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) webkit_web_view_reload(vue);
}

// --- Automation (test build only) -------------------------------------------------

WebKitWebView* vue_pour_session(WebKitAutomationSession*, gpointer donnees) {
    return static_cast<ContexteFenetre*>(donnees)->vue;
}

void automatisation_demarree(WebKitWebContext*, WebKitAutomationSession* session,
                             gpointer donnees) {
    auto* contexte = static_cast<ContexteFenetre*>(donnees);
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, std::string(identite::nom_executable).c_str());
    webkit_application_info_set_version(info, identite::partie_version(0),
                                        identite::partie_version(1), identite::partie_version(2));
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(vue_pour_session), contexte);
}

WebKitWebsiteDataManager* creer_gestionnaire_donnees(const DescriptionApplication& d) {
    if (!d.dossier_webview) return webkit_website_data_manager_new_ephemeral();
    const auto donnees = (*d.dossier_webview / "donnees").string();
    const auto cache = (*d.dossier_webview / "cache").string();
    return webkit_website_data_manager_new("base-data-directory", donnees.c_str(),
                                           "base-cache-directory", cache.c_str(), nullptr);
}

} // namespace

std::optional<std::string> executer_application(const DescriptionApplication& description,
                                                const TableCommandes& commandes,
                                                const OptionsFenetre& options) {
    if (!gtk_init_check(nullptr, nullptr))
        return "aucun affichage graphique disponible (la fenêtre ne peut pas être créée)";

    auto contexte = std::make_unique<ContexteFenetre>(description, commandes);
    const std::string schema(adresses::schema_interne);

    WebKitWebsiteDataManager* donnees = creer_gestionnaire_donnees(description);
    WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(donnees);
    g_object_unref(donnees);
    webkit_web_context_register_uri_scheme(web, schema.c_str(), servir_requete, nullptr, nullptr);
    WebKitSecurityManager* securite = webkit_web_context_get_security_manager(web);
    webkit_security_manager_register_uri_scheme_as_secure(securite, schema.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, schema.c_str());
    if (options.automatisation) {
        webkit_web_context_set_automation_allowed(web, TRUE);
        g_signal_connect(web, "automation-started", G_CALLBACK(automatisation_demarree),
                         contexte.get());
    }

    WebKitUserContentManager* contenu = webkit_user_content_manager_new();
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(contenu, canal_pont,
                                                                                nullptr)) {
        g_object_unref(contenu);
        g_object_unref(web);
        return "pont de commandes impossible à enregistrer";
    }
    g_signal_connect(contenu, "script-message-with-reply-received::velkor",
                     G_CALLBACK(recevoir_message), contexte.get());
    WebKitUserScript* script = webkit_user_script_new(
        description.script_pont.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contenu, script);
    webkit_user_script_unref(script);
    if (options.signaler_affichage) installer_mesure_affichage(contenu);

    auto* vue = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", web, "user-content-manager", contenu,
        "is-controlled-by-automation", options.automatisation ? TRUE : FALSE, nullptr));
    g_object_unref(contenu);
    if (vue == nullptr) {
        g_object_unref(web);
        return "vue web impossible à créer";
    }
    contexte->vue = vue;
    if (!gpu_materiel_disponible())
        webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(vue),
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    g_signal_connect(vue, "decide-policy", G_CALLBACK(decider_politique), nullptr);
    g_signal_connect(vue, "web-process-terminated", G_CALLBACK(processus_web_termine), nullptr);

    const auto& proprietes = description.fenetre;
    GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    contexte->fenetre = fenetre;
    gtk_window_set_title(GTK_WINDOW(fenetre), proprietes.titre.c_str());
    gtk_window_set_role(GTK_WINDOW(fenetre), proprietes.libelle.c_str());
    gtk_widget_set_name(fenetre, proprietes.libelle.c_str());
    gtk_window_set_default_size(GTK_WINDOW(fenetre), proprietes.largeur, proprietes.hauteur);
    GdkGeometry limites{};
    limites.min_width = proprietes.largeur_minimale;
    limites.min_height = proprietes.hauteur_minimale;
    gtk_window_set_geometry_hints(GTK_WINDOW(fenetre), nullptr, &limites, GDK_HINT_MIN_SIZE);
    gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue));
    g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    g_signal_connect_swapped(vue, "close", G_CALLBACK(gtk_widget_destroy), fenetre);

    webkit_web_view_load_uri(vue, proprietes.page_depart.c_str());
    gtk_widget_show_all(fenetre);
    gtk_main();

    g_object_unref(web);
    return std::nullopt;
}

} // namespace velkor
