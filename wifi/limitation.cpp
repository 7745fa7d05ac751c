/*
 * Keeps one failure streak per key in etat.tentatives. It blocks a key by storing when the block
 * ends, and drops streaks that would start over anyway.
 */
#include "wifi/limitation.hpp"

#include <algorithm>

namespace velkor::wifi {

namespace {
bool bloquee(const SuiteEchecs& suite, std::int64_t maintenant_ms) {
    return suite.bloque_jusqua_ms > maintenant_ms;
}
// Stale only when no block is running and the last failure is over an hour old; a block still
// running keeps the streak.
bool perimee(const SuiteEchecs& suite, std::int64_t maintenant_ms) {
    return !bloquee(suite, maintenant_ms) &&
           maintenant_ms - suite.dernier_echec_ms > oubli_echecs_ms;
}
} // namespace

std::optional<std::int64_t> attente_restante(const EtatWifi& etat, std::string_view cle,
                                             std::int64_t maintenant_ms) {
    const auto it = etat.tentatives.find(cle);
    if (it == etat.tentatives.end() || !bloquee(it->second, maintenant_ms)) return std::nullopt;
    // Rounds up: 1500 ms left gives 2 seconds, so a client told to wait never comes back too
    // early.
    return (it->second.bloque_jusqua_ms - maintenant_ms + 999) / 1000;
}

int noter_echec(EtatWifi& etat, const std::string& cle, int seuil, std::int64_t maintenant_ms) {
    // Pruning runs only once the map holds entrees_tentatives_max entries and may drop nothing if
    // every streak is recent; the new key is added either way.
    if (etat.tentatives.size() >= entrees_tentatives_max)
        std::erase_if(etat.tentatives,
                      [&](const auto& entree) { return perimee(entree.second, maintenant_ms); });
    auto& suite = etat.tentatives[cle];
    if (perimee(suite, maintenant_ms)) suite = {};
    ++suite.echecs;
    suite.dernier_echec_ms = maintenant_ms;
    if (suite.echecs < seuil) return suite.echecs;
    std::int64_t delai = premier_blocage_ms;
    // The delay doubles for each failure past the threshold: with seuil 5, the fifth failure
    // blocks 30 s, the sixth 60 s, and so on up to the 900 s cap.
    for (int i = seuil; i < suite.echecs && delai < blocage_max_ms; ++i)
        delai *= 2;
    suite.bloque_jusqua_ms = maintenant_ms + std::min(delai, blocage_max_ms);
    return suite.echecs;
}

void oublier_echecs(EtatWifi& etat, std::string_view cle) {
    if (const auto it = etat.tentatives.find(cle); it != etat.tentatives.end())
        etat.tentatives.erase(it);
}

} // namespace velkor::wifi
