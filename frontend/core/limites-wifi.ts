// The sharing server's bounds that a client must respect before it sends anything, each
// the twin of a C++ constant: a request the server would refuse for its size is refused
// here first, with a message that says why, instead of failing on the network.

/** The largest request body the server reads: `taille_max_corps` in wifi/requete_http.hpp. */
export const TAILLE_MAX_CORPS_REQUETE = 4 * 1024 * 1024;

/**
 * The longest identifier the server signs in, in bytes of UTF-8 once trimmed:
 * `longueur_max_identifiant` in wifi/routes_connexion.hpp.
 */
export const LONGUEUR_MAX_IDENTIFIANT_OCTETS = 128;

/**
 * The length of a text in bytes of UTF-8, as the server counts it, without encoding it.
 * A lone surrogate counts as the replacement character it is sent as (3 bytes).
 */
export function octetsUtf8(texte: string): number {
  let octets = 0;
  for (let i = 0; i < texte.length; i++) {
    const code = texte.charCodeAt(i);
    if (code < 0x80) octets += 1;
    else if (code < 0x800) octets += 2;
    else if (code >= 0xd800 && code <= 0xdbff && i + 1 < texte.length) {
      const suivant = texte.charCodeAt(i + 1);
      if (suivant >= 0xdc00 && suivant <= 0xdfff) {
        octets += 4;
        i++;
      } else octets += 3;
    } else octets += 3;
  }
  return octets;
}
