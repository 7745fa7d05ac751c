#pragma once
// What the GTK platform files share about the running application: the GtkApplication
// that holds the identifier and keeps the event loop running while its window is open.

#include "host/plateforme/instance.hpp"

#include <gtk/gtk.h>

namespace velkor {

struct InstanceBureau {
    GtkApplication* application = nullptr;
};

} // namespace velkor
