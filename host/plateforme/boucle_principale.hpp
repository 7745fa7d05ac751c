#pragma once
#include <functional>

namespace velkor {

// The one place that hands work to the window's event loop: `travail` runs on the
// window's thread, once, and is destroyed there.
void planifier_sur_boucle_principale(std::function<void()> travail);

} // namespace velkor
