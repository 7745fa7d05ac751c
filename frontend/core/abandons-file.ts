// The queued changes a replay had to drop because the sharing server refused them for
// good (the role, the size, a malformed change, a conflict it could not show): the queue
// never loses one without a word. They are kept in the browser's local storage, per
// account, until the user closes the notice, so that a session ending before anyone
// looked (inactivity, revocation) does not hide them either.
//
// Format (key "velkor-wifi-offline-abandons"): a JSON array, oldest first, of at most
// ABANDONS_MAX entries { op_uuid, compte, type, table, reference, raison, le }; an
// unreadable value reads as empty, an entry of another shape is skipped.

import { ecrireStockage, lireStockage } from './stockage-navigateur';
import { lireListeStockee, type StockageFile } from './file-hors-ligne';
import { estObjet } from './objet';

export const CLE_ABANDONS = 'velkor-wifi-offline-abandons';
/** The newest are kept: a notice nobody closes must not fill the browser's storage. */
export const ABANDONS_MAX = 50;

export interface AbandonFile {
  /** The dropped change's own id: a replay that drops it twice notes it once. */
  op_uuid: string;
  compte?: string;
  type: 'upsert' | 'delete';
  table: string;
  /** What the record is called by (its first column), for the user to find it. */
  reference: string;
  /** The server's reason, as it gave it. */
  raison: string;
  le: string;
}

export const stockageLocalAbandons: StockageFile = {
  lire: () => lireStockage('local', CLE_ABANDONS),
  ecrire: (texte) => ecrireStockage('local', CLE_ABANDONS, texte),
};

const texte = (v: unknown): v is string => typeof v === 'string';

function abandonLu(brut: unknown): AbandonFile | null {
  if (!estObjet(brut)) return null;
  const { op_uuid, type, table, reference, raison, le, compte } = brut;
  if (!texte(op_uuid) || !texte(table) || !texte(reference) || !texte(raison) || !texte(le)) return null;
  if (type !== 'upsert' && type !== 'delete') return null;
  if (compte !== undefined && !texte(compte)) return null;
  return { op_uuid, type, table, reference, raison, le, ...(compte !== undefined ? { compte } : {}) };
}

export const lireAbandons = (stockage: StockageFile = stockageLocalAbandons): AbandonFile[] =>
  lireListeStockee(stockage, abandonLu);

/** Adds the notices not already kept (by `op_uuid`); false when the browser refused to store them. */
export function noterAbandons(nouveaux: readonly AbandonFile[], stockage: StockageFile = stockageLocalAbandons): boolean {
  if (nouveaux.length === 0) return true;
  const liste = lireAbandons(stockage);
  const connus = new Set(liste.map((a) => a.op_uuid));
  const ajoutes = nouveaux.filter((a) => !connus.has(a.op_uuid));
  return stockage.ecrire(JSON.stringify([...liste, ...ajoutes].slice(-ABANDONS_MAX)));
}

/** Removes the notices `retirer` picks; false when the browser refused to store the rest. */
export function retirerAbandons(retirer: (a: AbandonFile) => boolean, stockage: StockageFile = stockageLocalAbandons): boolean {
  const liste = lireAbandons(stockage);
  const reste = liste.filter((a) => !retirer(a));
  return reste.length === liste.length || stockage.ecrire(JSON.stringify(reste));
}
