#pragma once
#include <string>

namespace velkor {

// The Content-Security-Policy header sent with every HTML page of the main window:
// default-src, img-src, font-src and connect-src, in that order.
const std::string& politique_securite_fenetre();

} // namespace velkor
