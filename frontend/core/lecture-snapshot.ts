// Reading the sharing server's snapshot answer. The copy the page holds is known by a
// print: the server's entity tag (ETag) when it gave one, else a hash of the text. A tag
// is sent back as If-None-Match, and the server answers an unchanged snapshot with 304 and
// no body; the same text again (a server without tags) is recognised without parsing.
// Anything else is parsed, the tables checked record by record. Pure, so the same code
// runs in the snapshot worker and, where no worker can start, in the page.

import { tablesModules } from './catalogue';
import type { ValeursFiche } from './catalogue/types';
import { estObjet } from './objet';

/**
 * The snapshot's tables, one list per catalogue table (missing = empty); null when the
 * member is damaged — a table that is not a list, or a record without a text id — so a
 * bad answer never replaces the last good copy.
 */
export function tablesDuSnapshot(
  brut: unknown,
  tables: readonly string[] = tablesModules,
): Record<string, ValeursFiche[]> | null {
  if (!estObjet(brut)) return null;
  const resultat: Record<string, ValeursFiche[]> = {};
  for (const table of tables) {
    const liste = brut[table];
    if (liste === undefined) {
      resultat[table] = [];
      continue;
    }
    if (!Array.isArray(liste)) return null;
    if (!liste.every((f) => estObjet(f) && typeof f.id === 'string' && f.id !== '')) return null;
    resultat[table] = (liste as ValeursFiche[]).map((f) => ({ ...f }));
  }
  return resultat;
}

/**
 * A print of an answer's text (two independent 32-bit hashes and the length): equal
 * prints mean the same text, so an unchanged snapshot is recognised without parsing it.
 */
export function empreinteTexte(texte: string): string {
  let h1 = 0xdeadbeef;
  let h2 = 0x41c6ce57;
  for (let i = 0; i < texte.length; i++) {
    const c = texte.charCodeAt(i);
    h1 = Math.imul(h1 ^ c, 2654435761);
    h2 = Math.imul(h2 ^ c, 1597334677);
  }
  h1 = Math.imul(h1 ^ (h1 >>> 16), 2246822507) ^ Math.imul(h2 ^ (h2 >>> 13), 3266489909);
  h2 = Math.imul(h2 ^ (h2 >>> 16), 2246822507) ^ Math.imul(h1 ^ (h1 >>> 13), 3266489909);
  return `${texte.length.toString(36)}-${(h1 >>> 0).toString(36)}-${(h2 >>> 0).toString(36)}`;
}

/**
 * Whether a print is the server's entity tag (quoted, maybe weak), which the server can
 * compare: a hash of the text is never quoted.
 */
export function estEtiquette(empreinte: string | null | undefined): empreinte is string {
  return typeof empreinte === 'string' && /^(?:W\/)?"[^"]*"$/.test(empreinte);
}

/** A snapshot answer read: the body without its tables, and the tables on their own. */
export interface SnapshotLu {
  /** The body's other members; null when the text is not a JSON object. */
  corps: Record<string, unknown> | null;
  empreinte: string;
  /** The text is the one whose print the page gave: nothing was parsed. */
  inchange: boolean;
  /** The checked tables; null when damaged, undefined when the body has none. */
  tables?: Record<string, ValeursFiche[]> | null;
}

/** A snapshot request's outcome as the exchange reads it. */
export type ReponseSnapshot =
  { joint: false } | ({ joint: true; statut: number } & Partial<SnapshotLu> & { corps: Record<string, unknown> | null });

/**
 * Reads the snapshot over HTTP from the server that served the page. `empreinteConnue`
 * is the print of the copy the page holds: the same answer again comes back `inchange`.
 */
export async function lireSnapshotHttp(jeton: string, empreinteConnue?: string): Promise<ReponseSnapshot> {
  const etiquetteConnue = estEtiquette(empreinteConnue) ? empreinteConnue : undefined;
  let reponse: Response;
  let texte: string;
  try {
    reponse = await fetch('/api/wifi/snapshot', {
      cache: 'no-store',
      headers: {
        Authorization: `Bearer ${jeton}`,
        Accept: 'application/json',
        ...(etiquetteConnue ? { 'If-None-Match': etiquetteConnue } : {}),
      },
    });
    // the server still holds the copy the page has: nothing came but the headers
    if (reponse.status === 304 && etiquetteConnue) {
      return { joint: true, statut: 304, corps: { ok: true }, empreinte: etiquetteConnue, inchange: true };
    }
    texte = await reponse.text();
  } catch {
    return { joint: false };
  }
  // only a snapshot answer stands for the copy: an error's text is read, never matched
  if (!reponse.ok) return { joint: true, statut: reponse.status, ...lireTexteSnapshot(texte, undefined) };
  const etiquette = reponse.headers.get('ETag');
  return {
    joint: true,
    statut: reponse.status,
    ...lireTexteSnapshot(texte, empreinteConnue, estEtiquette(etiquette) ? etiquette : undefined),
  };
}

/**
 * `etiquette`: the server's tag for this text, which then stands for it (the text of
 * several megabytes is not hashed).
 */
export function lireTexteSnapshot(texte: string, empreinteConnue: string | undefined, etiquette?: string): SnapshotLu {
  const empreinte = etiquette ?? empreinteTexte(texte);
  if (empreinteConnue !== undefined && empreinte === empreinteConnue) return { corps: { ok: true }, empreinte, inchange: true };
  let valeur: unknown;
  try {
    valeur = JSON.parse(texte);
  } catch {
    return { corps: null, empreinte, inchange: false };
  }
  if (!estObjet(valeur)) return { corps: null, empreinte, inchange: false };
  if (!('tables' in valeur)) return { corps: valeur, empreinte, inchange: false };
  const { tables: brutes, ...corps } = valeur;
  return { corps, empreinte, inchange: false, tables: tablesDuSnapshot(brutes) };
}
