/*
 * Makes session tokens from OpenSSL's random generator, turns them into SHA-256 hex digests for
 * storage, hashes lists of texts with a NUL after each, and compares digests without stopping at
 * the first differing byte. Every hex output goes through the same lower-case encoder, so a stored
 * digest and a freshly computed one compare as equal texts.
 */
#include "wifi/jetons.hpp"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace velkor::wifi {

namespace {
constexpr std::size_t octets_jeton = 32;

// Each byte becomes two characters, high nibble first: 0xA7 gives "a7", so the output is always
// twice the input's length.
std::string hexa(const unsigned char* octets, std::size_t taille) {
    static constexpr char chiffres[] = "0123456789abcdef";
    std::string sortie(taille * 2, '0');
    for (std::size_t i = 0; i < taille; ++i) {
        sortie[2 * i] = chiffres[octets[i] >> 4];
        sortie[2 * i + 1] = chiffres[octets[i] & 0x0F];
    }
    return sortie;
}
} // namespace

std::string hexa_minuscules(std::string_view octets) {
    return hexa(reinterpret_cast<const unsigned char*>(octets.data()), octets.size());
}

std::string condensat_parties(std::initializer_list<std::string_view> parties) {
    unsigned char condensat[EVP_MAX_MD_SIZE];
    unsigned int taille = 0;
    EVP_MD_CTX* contexte = EVP_MD_CTX_new();
    bool reussi = contexte != nullptr && EVP_DigestInit_ex(contexte, EVP_sha256(), nullptr) == 1;
    // The NUL written after each part is what keeps {"ab","c"} and {"a","bc"} from hashing the
    // same bytes; once one step fails, the later calls are skipped.
    for (const auto partie : parties)
        reussi = reussi && EVP_DigestUpdate(contexte, partie.data(), partie.size()) == 1 &&
                 EVP_DigestUpdate(contexte, "", 1) == 1;
    reussi = reussi && EVP_DigestFinal_ex(contexte, condensat, &taille) == 1;
    // The context is freed whether or not a step failed.
    EVP_MD_CTX_free(contexte);
    if (!reussi) return {};
    return std::string(reinterpret_cast<const char*>(condensat), taille);
}

std::optional<std::string> nouveau_jeton() {
    unsigned char octets[octets_jeton];
    // 32 random bytes give 64 hex characters.
    if (RAND_bytes(octets, sizeof octets) != 1) return std::nullopt;
    return hexa(octets, sizeof octets);
}

std::string empreinte_jeton(std::string_view jeton) {
    unsigned char condensat[EVP_MAX_MD_SIZE];
    unsigned int taille = 0;
    EVP_Digest(jeton.data(), jeton.size(), condensat, &taille, EVP_sha256(), nullptr);
    return hexa(condensat, taille);
}

bool egal_temps_constant(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace velkor::wifi
