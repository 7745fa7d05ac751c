/*
 * Injects a page script that watches the first screens appear and prints each step it reports on
 * standard output. A script message channel is registered on the content manager, and a script is
 * added that runs at document start in the top frame. The script polls once per animation frame
 * and posts step names back through that channel. Each name is printed as one line and flushed at
 * once, so a process reading the pipe sees it without delay.
 */
#include "host/plateforme/mesure_affichage.hpp"

#include <cstdio>

namespace velkor {

namespace {
// 'texte' is posted once, on the frame after the body first holds non-blank text. Polling stops as
// soon as an element with a data-face other than chargement exists, and 'application' is posted on
// the next frame. If both hold on the same check, both are posted, 'texte' first.
constexpr const char* script_mesure = R"(
(() => {
  const signaler = (etape) => window.webkit.messageHandlers.velkorMesure.postMessage(etape);
  let texte = false;
  const verifier = () => {
    if (!texte && document.body && document.body.innerText.trim() !== '') {
      texte = true;
      requestAnimationFrame(() => signaler('texte'));
    }
    // The first usable screen: the wizard, the lock screen or the shell, not the loading text.
    if (document.querySelector('[data-face]:not([data-face="chargement"])')) {
      requestAnimationFrame(() => signaler('application'));
      return;
    }
    requestAnimationFrame(verifier);
  };
  requestAnimationFrame(verifier);
})();)";

// The posted value comes back as a newly allocated string, hence the g_free after printing.
void etape_affichee(WebKitUserContentManager*, WebKitJavascriptResult* resultat, gpointer) {
    char* etape = jsc_value_to_string(webkit_javascript_result_get_js_value(resultat));
    std::printf("%s\n", etape);
    std::fflush(stdout);
    g_free(etape);
}

} // namespace

void installer_mesure_affichage(WebKitUserContentManager* contenu) {
    // The handler must exist before the script can reach
    // window.webkit.messageHandlers.velkorMesure, so it is registered before the script is added.
    webkit_user_content_manager_register_script_message_handler(contenu, "velkorMesure");
    g_signal_connect(contenu, "script-message-received::velkorMesure", G_CALLBACK(etape_affichee),
                     nullptr);
    WebKitUserScript* script =
        webkit_user_script_new(script_mesure, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(contenu, script);
    // Once the script is added, the local reference is no longer needed.
    webkit_user_script_unref(script);
}

} // namespace velkor
