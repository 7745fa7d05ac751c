// Test build of the desktop host: the same application, whose web view a WebDriver
// session (WebKitWebDriver) may drive. Never shipped.
#include "src/demarrage.hpp"

int main() {
    return velkor::demarrer_application({.automatisation = true});
}
