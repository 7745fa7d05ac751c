// The application built for the start-up benchmark: it prints when its first text and
// the mounted application reach the screen.
#include "src/demarrage.hpp"

int main() {
    return velkor::demarrer_application({.signaler_affichage = true});
}
