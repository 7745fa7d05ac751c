#pragma once
// Start-up measurement for the benchmarks: a page script reports on standard output when
// the page first shows text ("texte") and when the application has mounted
// ("application"). The shipped executable never installs it.

#include <webkit2/webkit2.h>

namespace velkor {

void installer_mesure_affichage(WebKitUserContentManager* contenu);

} // namespace velkor
