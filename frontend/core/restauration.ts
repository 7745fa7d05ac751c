// Restoring the module records and the organisation settings from a decrypted backup.
//
// Backup content: an object with one list of records per module under its `table` (in
// catalogue order) and an optional `structure` object. Records are stored exactly as
// they are, envelope included, except the example flag (kept only on untouched examples). A module whose member is missing or not a list is left as
// it is; an empty list empties the store.
//
// Every module store, the settings and the journal entry are replaced in one transaction:
// a record that cannot be stored (no id, a value that cannot be kept) fails the whole
// restore and leaves the base as it was, never half the modules old and half new.
// Accounts, journal, tombstones, invitations and training results are not touched.

import { CLE_STRUCTURE, STORE_JOURNAL, STORE_PARAMETRES } from './base';
import { catalogueModules, tablesModules, type DefinitionModule } from './catalogue';
import { estExempleIntact } from './exemples';
import { ecrireTout } from './requetes';
import { ajouterJournalDansTransaction } from './journal';
import { dansTransaction } from './transaction';
import { estObjet } from './objet';

export interface ResultatRestauration {
  tablesRestaurees: number;
  lignesRestaurees: number;
  structure?: Record<string, unknown>;
}

// Only a record that still stands as example generation wrote it comes back as an example:
// the flag is what clearing the examples goes by, and a file must not be able to put it on a
// real record.
function sansFauxExemple(module: DefinitionModule, fiche: unknown): unknown {
  return estObjet(fiche) && fiche.est_exemple === true && !estExempleIntact(module, fiche)
    ? { ...fiche, est_exemple: false }
    : fiche;
}

export async function restaurerBase(sauvegarde: unknown, utilisateur: string): Promise<ResultatRestauration> {
  if (!estObjet(sauvegarde)) throw new Error('Contenu de sauvegarde invalide.');
  const structure = estObjet(sauvegarde.structure) ? sauvegarde.structure : undefined;

  return dansTransaction([...tablesModules, STORE_PARAMETRES, STORE_JOURNAL], async (tx) => {
    let tables = 0;
    let lignes = 0;
    for (const module of catalogueModules) {
      const fiches = sauvegarde[module.table];
      if (!Array.isArray(fiches)) continue;
      await tx.objectStore(module.table).clear();
      await ecrireTout(
        tx,
        module.table,
        fiches.map((fiche) => sansFauxExemple(module, fiche)),
      );
      tables++;
      lignes += fiches.length;
    }
    if (structure) await tx.objectStore(STORE_PARAMETRES).put({ cle: CLE_STRUCTURE, valeur: structure });
    await ajouterJournalDansTransaction(tx, {
      utilisateur,
      action: 'RESTAURATION_SAUVEGARDE',
      cible: 'base_locale',
      details: `tables=${tables};lignes=${lignes}`,
    });
    return structure
      ? { tablesRestaurees: tables, lignesRestaurees: lignes, structure }
      : { tablesRestaurees: tables, lignesRestaurees: lignes };
  });
}
