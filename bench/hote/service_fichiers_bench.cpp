// Serving the largest embedded file to the window (lookup + Brotli decompression per
// request) against copying the same uncompressed bytes, in the same run.
//
//   build/bench_service_fichiers
#include "commun/fichiers_embarques.hpp"
#include "host/service_fichiers.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
using horloge = std::chrono::steady_clock;

// Runs the work `tours` times, timing each run alone, and returns the median in microseconds.
// nth_element only moves the middle value into place, so no full sort is needed; with 301 runs,
// index 150 is the exact middle.
template <typename F> double mediane_us(F&& travail, int tours) {
    std::vector<double> durees;
    for (int i = 0; i < tours; ++i) {
        const auto debut = horloge::now();
        travail();
        durees.push_back(std::chrono::duration<double, std::micro>(horloge::now() - debut).count());
    }
    std::nth_element(durees.begin(), durees.begin() + tours / 2, durees.end());
    return durees[tours / 2];
}
} // namespace

int main() {
    const auto fichiers = velkor::fichiers_embarques();
    // Picks the entry with the largest uncompressed size, the most decompression work per request
    // in the table.
    const auto plus_gros = std::max_element(fichiers.begin(), fichiers.end(),
                                            [](auto& a, auto& b) { return a.taille < b.taille; });
    const std::string chemin(plus_gros->chemin);
    // Decompressed once, outside any timing, so the copy baseline handles the same bytes.
    const auto original = *velkor::decompresser(*plus_gros);

    constexpr int tours = 301;
    // Adding each result into a volatile sink keeps the compiler from dropping the timed work as
    // unused.
    volatile std::size_t puits = 0;
    const double service = mediane_us(
        [&] { puits = puits + velkor::servir_pour_fenetre(chemin)->octets.size(); }, tours);
    const double copie = mediane_us(
        [&] {
            std::string copie(original.size(), '\0');
            std::memcpy(copie.data(), original.data(), original.size());
            puits = puits + copie.size();
        },
        tours);

    std::printf("fichier servi : %s (%zu octets, %zu compressés)\n", chemin.c_str(),
                original.size(), plus_gros->compresse.size());
    std::printf("service par requête : %.1f µs (médiane de %d)\n", service, tours);
    std::printf("copie des octets    : %.1f µs\n", copie);
    std::printf("ratio service / copie : %.1f\n", service / copie);
}
