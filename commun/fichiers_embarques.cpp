/*
 * Looks up embedded front-end files by path and decompresses them with Brotli's one-shot decoder.
 * The lookup relies on the table being sorted by path; lire_fichier_embarque chains the two steps.
 */
#include "commun/fichiers_embarques.hpp"

#include <algorithm>
#include <brotli/decode.h>

namespace velkor {

const FichierEmbarque* trouver_fichier_embarque(std::string_view chemin) {
    const auto table = fichiers_embarques();
    // lower_bound finds the first entry whose path is not below chemin. The equality check that
    // follows rejects it when it is only the next path in order.
    const auto it =
        std::lower_bound(table.begin(), table.end(), chemin,
                         [](const FichierEmbarque& f, std::string_view c) { return f.chemin < c; });
    if (it == table.end() || it->chemin != chemin) return nullptr;
    return &*it;
}

std::optional<std::string> decompresser(const FichierEmbarque& fichier) {
    // The output buffer is sized to the recorded size, so the decoder fails on any longer output.
    // The size check rejects a shorter result, so only the exact length is accepted.
    std::string octets(fichier.taille, '\0');
    std::size_t taille = octets.size();
    const auto resultat = BrotliDecoderDecompress(
        fichier.compresse.size(), reinterpret_cast<const uint8_t*>(fichier.compresse.data()),
        &taille, reinterpret_cast<uint8_t*>(octets.data()));
    if (resultat != BROTLI_DECODER_RESULT_SUCCESS || taille != fichier.taille) return std::nullopt;
    return octets;
}

std::optional<std::string> lire_fichier_embarque(std::string_view chemin) {
    const auto* fichier = trouver_fichier_embarque(chemin);
    if (fichier == nullptr) return std::nullopt;
    return decompresser(*fichier);
}

} // namespace velkor
