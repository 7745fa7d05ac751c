// VELKOR Studelio Pro: the desktop host. It reads no command line, no configuration file
// and no setting of its own; everything the user configures lives in the front end. One
// window at a time: starting it again brings the open window to the front.
#include "src/demarrage.hpp"

int main() {
    return velkor::demarrer_application({.instance_unique = true});
}
