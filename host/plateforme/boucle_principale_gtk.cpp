/*
 * Queues work on the default GLib main context, keeping it on the heap until GLib's destroy
 * callback deletes it.
 */
#include "host/plateforme/boucle_principale.hpp"

#include <glib.h>

namespace velkor {

void planifier_sur_boucle_principale(std::function<void()> travail) {
    auto* proprietaire = new std::function<void()>(std::move(travail));
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_DEFAULT,
        [](gpointer donnees) -> gboolean {
            (*static_cast<std::function<void()>*>(donnees))();
            // Removing the source makes the work run once.
            return G_SOURCE_REMOVE;
        },
        proprietaire,
        [](gpointer donnees) { delete static_cast<std::function<void()>*>(donnees); });
}

} // namespace velkor
