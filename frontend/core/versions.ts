// Record versions are whole numbers JavaScript counts exactly: 0 to 2^53 - 1. A number
// past that (1e300, or a JSON integer beyond 2^64 read as floating) can no longer be
// raised by one, so a stale copy would tie with the newer one forever; such a value is
// never taken as a version, and no write stores one.

export const VERSION_MAX = Number.MAX_SAFE_INTEGER;

/** The value as a version, or null when it is not a whole number in 0 … VERSION_MAX. */
export function versionExacte(valeur: unknown): number | null {
  return typeof valeur === 'number' && Number.isSafeInteger(valeur) && valeur >= 0 ? valeur : null;
}

/** The value as a version; one that is missing or is not a version counts as `parDefaut`. */
export function versionDe(valeur: unknown, parDefaut = 1): number {
  return versionExacte(valeur) ?? parDefaut;
}

/** A number that is not a version: present, numeric, and out of range or not whole. */
export const nombreHorsVersion = (valeur: unknown): boolean => typeof valeur === 'number' && versionExacte(valeur) === null;

/** The version after `stockee`; one that is not a version, or cannot be raised, starts again at 1. */
export function versionSuivante(stockee: unknown): number {
  const version = versionExacte(stockee);
  return version !== null && version < VERSION_MAX ? version + 1 : 1;
}
