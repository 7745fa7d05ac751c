// Random values and UUID v4 for the whole front end. The desktop page is a secure context
// and has the full Web Crypto; a collaborator's phone reaches the sharing server over
// plain HTTP, which is not one: there `crypto.randomUUID` does not exist, while
// `crypto.getRandomValues` still does. Both paths draw from the platform's cryptographic
// source and give the same form of identifier (lower-case UUID v4, 36 characters).

// getRandomValues refuses more than 65 536 bytes per call.
const OCTETS_PAR_TIRAGE = 65_536;

interface SourceAleatoire {
  getRandomValues<T extends ArrayBufferView | null>(tableau: T): T;
  randomUUID?: () => string;
}

function source(): SourceAleatoire {
  const crypto = (globalThis as { crypto?: SourceAleatoire }).crypto;
  if (!crypto || typeof crypto.getRandomValues !== 'function') {
    throw new Error('Aucune source aléatoire cryptographique disponible.');
  }
  return crypto;
}

export function octetsAleatoires(nombre: number): Uint8Array {
  const octets = new Uint8Array(nombre);
  const crypto = source();
  for (let debut = 0; debut < nombre; debut += OCTETS_PAR_TIRAGE) {
    crypto.getRandomValues(octets.subarray(debut, Math.min(nombre, debut + OCTETS_PAR_TIRAGE)));
  }
  return octets;
}

// Formats 16 random bytes as a UUID v4 (RFC 9562): version nibble 4, variant bits 10.
export function uuidDepuisOctets(octets: Uint8Array): string {
  if (octets.length !== 16) throw new Error('Un UUID se forme de 16 octets.');
  const o = Uint8Array.from(octets);
  o[6] = (o[6]! & 0x0f) | 0x40;
  o[8] = (o[8]! & 0x3f) | 0x80;
  const hex = Array.from(o, (x) => x.toString(16).padStart(2, '0')).join('');
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

export function uuidV4(): string {
  const crypto = source();
  if (typeof crypto.randomUUID === 'function') return crypto.randomUUID().toLowerCase();
  return uuidDepuisOctets(octetsAleatoires(16));
}

export const FORME_UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;
