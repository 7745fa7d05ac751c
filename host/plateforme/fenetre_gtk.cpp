#include "host/plateforme/fenetre.hpp"

#include "commun/identite.hpp"
#include "host/adresses_externes.hpp"
#include "host/file_travaux.hpp"
#include "host/mise_en_page_impression.hpp"
#include "host/plateforme/boucle_principale.hpp"
#include "host/plateforme/instance_gtk.hpp"
#include "host/plateforme/mesure_affichage.hpp"
#include "host/plateforme/rendu_materiel.hpp"
#include "host/pont_commandes.hpp"
#include "host/regles_fenetre.hpp"
#include "host/service_fichiers.hpp"

#include <filesystem>
#include <libsoup/soup.h>
#include <memory>
#include <webkit2/webkit2.h>

namespace velkor {

namespace {

struct ContexteFenetre {
    const DescriptionApplication& description;
    // Used on the command thread only (the work queue below).
    PontCommandes pont;
    FileTravaux travaux;
    GtkWidget* fenetre = nullptr;
    WebKitWebView* vue = nullptr;
    MiseEnPageAnnoncee& impression;
    std::optional<std::filesystem::path> impressions_vers;

    ContexteFenetre(const DescriptionApplication& d, const TableCommandes& c, MiseEnPageAnnoncee& i)
        : description(d), pont(c), impression(i) {}
};

// The toolkit hands addresses over as C strings that may be null.
std::string_view adresse_de(const char* uri) {
    return uri != nullptr ? std::string_view(uri) : std::string_view();
}

// --- Serving the embedded front end -------------------------------------------------

// A reply to a posted slice: nothing on success, the bridge's French error otherwise.
void terminer_morceau(WebKitURISchemeRequest* requete, const ResultatCommande& r) {
    const std::string corps = r.reussi ? std::string() : r.texte;
    GBytes* tampon = g_bytes_new(corps.data(), corps.size());
    GInputStream* flux = g_memory_input_stream_new_from_bytes(tampon);
    WebKitURISchemeResponse* reponse =
        webkit_uri_scheme_response_new(flux, static_cast<gint64>(corps.size()));
    webkit_uri_scheme_response_set_status(reponse, r.reussi ? 204 : 400, nullptr);
    webkit_uri_scheme_response_set_content_type(reponse, "text/plain; charset=utf-8");
    webkit_uri_scheme_request_finish_with_response(requete, reponse);
    g_object_unref(reponse);
    g_object_unref(flux);
    g_bytes_unref(tampon);
}

// A slice of a long text posted as the request's body (see chemin_morceaux): read here,
// added to its transfer on the command thread, in the order the page sent it.
void recevoir_morceau_octets(WebKitURISchemeRequest* requete, ContexteFenetre* contexte) {
    const auto refuser = [requete](const char* raison) {
        terminer_morceau(requete, ResultatCommande::echec(raison));
    };
    if (!pont_permis(adresse_de(webkit_web_view_get_uri(contexte->vue))))
        return refuser("Pont hôte refusé pour cette page");
    auto id = transfert_depuis_chemin(adresse_de(webkit_uri_scheme_request_get_path(requete)));
    GInputStream* corps = webkit_uri_scheme_request_get_http_body(requete);
    if (!id || corps == nullptr) {
        if (corps != nullptr) g_object_unref(corps);
        return refuser("Message du pont hôte invalide");
    }
    std::string octets;
    char tampon[1 << 16];
    gssize lus = 0;
    while ((lus = g_input_stream_read(corps, tampon, sizeof tampon, nullptr, nullptr)) > 0) {
        if (octets.size() + static_cast<std::size_t>(lus) > octets_par_morceau_max) {
            lus = -1;
            break;
        }
        octets.append(tampon, static_cast<std::size_t>(lus));
    }
    g_object_unref(corps);
    if (lus < 0) return refuser("Message du pont hôte trop volumineux");

    g_object_ref(requete);
    contexte->travaux.soumettre(
        [contexte, requete, id = std::move(*id), octets = std::move(octets)] {
            auto resultat = contexte->pont.ajouter_octets(id, octets);
            planifier_sur_boucle_principale([requete, resultat = std::move(resultat)] {
                terminer_morceau(requete, resultat);
                g_object_unref(requete);
            });
        });
}

void servir_requete(WebKitURISchemeRequest* requete, gpointer donnees) {
    const char* methode = webkit_uri_scheme_request_get_http_method(requete);
    if (methode != nullptr && std::string_view(methode) == "POST")
        return recevoir_morceau_octets(requete, static_cast<ContexteFenetre*>(donnees));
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
        auto resultat = contexte->pont.executer(texte);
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

// --- Printing to a file (test build only) ------------------------------------------
//
// The page prints a document from an invisible frame of its own. WebKitGTK prints the
// frame that asked only through its default handler of the view's "print" signal, which
// shows the print dialog; an operation started through the API
// (webkit_print_operation_print or _run_dialog) always prints the main frame. So the test
// build keeps that handler and answers its dialog itself: the operation's settings name
// the file printer and the output file, and once the dialog has that printer ready its
// "Print" response is given. Remove when WebKitGTK can print the asking frame without a
// dialog.

constexpr guint intervalle_reponse_dialogue_ms = 50;
constexpr gint64 delai_reponse_dialogue_us = 30 * G_USEC_PER_SEC;

struct ReponseDialogue {
    gint64 limite = g_get_monotonic_time() + delai_reponse_dialogue_us;
    bool vu = false;
};

// The toolkit's print dialog, when one is open. It is found by its type name and read
// through its properties, so that the build needs none of the toolkit's separate print
// headers.
GtkDialog* dialogue_impression_ouvert() {
    const GType type_dialogue = g_type_from_name("GtkPrintUnixDialog");
    GtkDialog* trouve = nullptr;
    GList* fenetres = gtk_window_list_toplevels();
    for (GList* f = fenetres; f != nullptr && type_dialogue != 0; f = f->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(f->data, type_dialogue) &&
            gtk_widget_get_visible(GTK_WIDGET(f->data)))
            trouve = GTK_DIALOG(f->data);
    g_list_free(fenetres);
    return trouve;
}

bool imprimante_fichier_choisie(GtkDialog* dialogue) {
    GObject* imprimante = nullptr;
    g_object_get(dialogue, "selected-printer", &imprimante, nullptr);
    if (imprimante == nullptr) return false;
    gboolean virtuelle = FALSE;
    g_object_get(imprimante, "is-virtual", &virtuelle, nullptr);
    g_object_unref(imprimante);
    return virtuelle != FALSE;
}

gboolean repondre_dialogue_impression(gpointer donnees) {
    auto* reponse = static_cast<ReponseDialogue*>(donnees);
    const bool depasse = g_get_monotonic_time() > reponse->limite;
    GtkDialog* dialogue = dialogue_impression_ouvert();
    if (dialogue == nullptr) return reponse->vu || depasse ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    reponse->vu = true;
    if (depasse) {
        gtk_dialog_response(dialogue, GTK_RESPONSE_CANCEL);
        return G_SOURCE_CONTINUE;
    }
    // The dialog ignores the response while the printer's details are still loading;
    // it is given again at the next tick until the dialog closes.
    if (imprimante_fichier_choisie(dialogue)) gtk_dialog_response(dialogue, GTK_RESPONSE_OK);
    return G_SOURCE_CONTINUE;
}

std::filesystem::path prochaine_impression(const std::filesystem::path& dossier) {
    for (unsigned n = 1;; ++n) {
        auto chemin = dossier / ("impression-" + std::to_string(n) + ".pdf");
        std::error_code ignore;
        if (!std::filesystem::exists(chemin, ignore)) return chemin;
    }
}

// Sends the print to a new PDF file of `dossier` instead of a printer; a print that came
// without a page setup (`sans_mise_en_page`) goes on A4 with the toolkit's default margins.
void diriger_vers_fichier(WebKitPrintOperation* operation, const std::filesystem::path& dossier,
                          bool sans_mise_en_page) {
    std::error_code ignore;
    std::filesystem::create_directories(dossier, ignore);
    const auto chemin = prochaine_impression(dossier);
    char* uri = g_filename_to_uri(chemin.c_str(), nullptr, nullptr);

    GtkPrintSettings* reglages = gtk_print_settings_new();
    // The file printer's name is the toolkit's own text, translated as the toolkit shows it.
    gtk_print_settings_set_printer(reglages, g_dgettext("gtk30", "Print to File"));
    gtk_print_settings_set(reglages, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gtk_print_settings_set(reglages, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    webkit_print_operation_set_print_settings(operation, reglages);
    g_object_unref(reglages);
    g_free(uri);

    if (sans_mise_en_page) {
        GtkPageSetup* page = gtk_page_setup_new();
        GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
        gtk_page_setup_set_paper_size_and_default_margins(page, a4);
        gtk_paper_size_free(a4);
        webkit_print_operation_set_page_setup(operation, page);
        g_object_unref(page);
    }

    g_timeout_add_full(G_PRIORITY_DEFAULT, intervalle_reponse_dialogue_ms,
                       repondre_dialogue_impression, new ReponseDialogue,
                       [](gpointer p) { delete static_cast<ReponseDialogue*>(p); });
}

// --- Printing ------------------------------------------------------------------------

// The paper of a landscape document (see page_du_document); a name of its own, so that
// the dialog never takes it for the printer's upright A4.
constexpr const char* nom_papier_a4_paysage = "velkor_a4_paysage";

// A4 in the document's orientation with its margin on every side. The print operation
// lays the page out on its own page setup only: the page's print rules (its @page size
// and margin) reach neither the paper nor the margins.
//
// A landscape page is a sheet of A4 whose width is its long side, not A4 turned to
// landscape: on a page setup turned to landscape the web view lays the page out
// sideways but draws it off the sheet, and prints blank pages.
GtkPageSetup* page_du_document(const MiseEnPageImpression& mise) {
    GtkPageSetup* page = gtk_page_setup_new();
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    if (mise.orientation == OrientationPage::paysage) {
        GtkPaperSize* a4_couche =
            gtk_paper_size_new_custom(nom_papier_a4_paysage, gtk_paper_size_get_display_name(a4),
                                      gtk_paper_size_get_height(a4, GTK_UNIT_MM),
                                      gtk_paper_size_get_width(a4, GTK_UNIT_MM), GTK_UNIT_MM);
        gtk_page_setup_set_paper_size(page, a4_couche);
        gtk_paper_size_free(a4_couche);
    } else {
        gtk_page_setup_set_paper_size(page, a4);
    }
    gtk_paper_size_free(a4);
    gtk_page_setup_set_orientation(page, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(page, mise.marge_mm, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(page, mise.marge_mm, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(page, mise.marge_mm, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(page, mise.marge_mm, GTK_UNIT_MM);
    return page;
}

gboolean imprimer(WebKitWebView*, WebKitPrintOperation* operation, gpointer donnees) {
    auto* contexte = static_cast<ContexteFenetre*>(donnees);
    const auto annoncee = contexte->impression.prendre();
    if (annoncee) {
        GtkPageSetup* page = page_du_document(*annoncee);
        webkit_print_operation_set_page_setup(operation, page);
        g_object_unref(page);
    }
    if (contexte->impressions_vers)
        diriger_vers_fichier(operation, *contexte->impressions_vers, !annoncee);
    return FALSE; // the default handler runs the dialog for the frame that asked
}

// The window's own icon (what a window list or a switcher shows when the desktop does not
// take it from the entry's icon), read from the PNG bytes the description holds.
void poser_icone(GtkWindow* fenetre, const std::string& png) {
    if (png.empty()) return;
    GdkPixbufLoader* lecteur = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (lecteur == nullptr) return;
    const bool lu = gdk_pixbuf_loader_write(lecteur, reinterpret_cast<const guchar*>(png.data()),
                                            png.size(), nullptr) &&
                    gdk_pixbuf_loader_close(lecteur, nullptr);
    if (GdkPixbuf* image = lu ? gdk_pixbuf_loader_get_pixbuf(lecteur) : nullptr)
        gtk_window_set_icon(fenetre, image);
    g_object_unref(lecteur);
}

WebKitWebsiteDataManager* creer_gestionnaire_donnees(const DescriptionApplication& d) {
    if (!d.dossier_webview) return webkit_website_data_manager_new_ephemeral();
    const auto donnees = (*d.dossier_webview / "donnees").string();
    const auto cache = (*d.dossier_webview / "cache").string();
    return webkit_website_data_manager_new("base-data-directory", donnees.c_str(),
                                           "base-cache-directory", cache.c_str(), nullptr);
}

} // namespace

std::optional<std::string> executer_application(InstanceBureau& instance,
                                                const DescriptionApplication& description,
                                                const TableCommandes& commandes,
                                                MiseEnPageAnnoncee& impression,
                                                const OptionsFenetre& options) {
    auto contexte = std::make_unique<ContexteFenetre>(description, commandes, impression);
    const std::string schema(adresses::schema_interne);

    WebKitWebsiteDataManager* donnees = creer_gestionnaire_donnees(description);
    WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(donnees);
    g_object_unref(donnees);
    webkit_web_context_register_uri_scheme(web, schema.c_str(), servir_requete, contexte.get(),
                                           nullptr);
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
    if (options.script_essai) {
        WebKitUserScript* essai = webkit_user_script_new(
            options.script_essai->c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
        webkit_user_content_manager_add_script(contenu, essai);
        webkit_user_script_unref(essai);
    }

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
    // A print request opens the toolkit's print dialog, on the page setup announced for it.
    contexte->impressions_vers = options.impressions_vers;
    g_signal_connect(vue, "print", G_CALLBACK(imprimer), contexte.get());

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
    poser_icone(GTK_WINDOW(fenetre), proprietes.icone_png);
    gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue));
    // The application runs while its window is open: destroying it ends the event loop.
    gtk_window_set_application(GTK_WINDOW(fenetre), instance.application);
    g_signal_connect_swapped(vue, "close", G_CALLBACK(gtk_widget_destroy), fenetre);

    webkit_web_view_load_uri(vue, proprietes.page_depart.c_str());
    gtk_widget_show_all(fenetre);
    g_application_run(G_APPLICATION(instance.application), 0, nullptr);

    g_object_unref(web);
    return std::nullopt;
}

} // namespace velkor
