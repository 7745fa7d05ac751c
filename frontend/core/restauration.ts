// Restoring the module records and the organisation settings from a decrypted backup.
//
// Backup content: an object with one list of records per module under its `table` (in
// catalogue order) and an optional `structure` object. Records are stored exactly as
// they are, envelope included, except an example flag or a version that could not have been
// written here (see ficheRestauree). A module whose member is missing or not a list is left as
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
import { nombreHorsVersion } from './versions';

export interface ResultatRestauration {
  tablesRestaurees: number;
  lignesRestaurees: number;
  structure?: Record<string, unknown>;
}

// A record as it is stored back. Only a record that still stands as example generation
// wrote it comes back as an example: the flag is what clearing the examples goes by, and a
// file must not be able to put it on a real record. A version number that cannot be
// counted (past 2^53 - 1, or not whole) starts again at 1 rather than failing the whole
// restore: the backup may be the only copy left.
function ficheRestauree(module: DefinitionModule, fiche: unknown): unknown {
  if (!estObjet(fiche)) return fiche;
  const fauxExemple = fiche.est_exemple === true && !estExempleIntact(module, fiche);
  const versionIllisible = nombreHorsVersion(fiche.version_enregistrement);
  if (!fauxExemple && !versionIllisible) return fiche;
  return { ...fiche, ...(fauxExemple ? { est_exemple: false } : {}), ...(versionIllisible ? { version_enregistrement: 1 } : {}) };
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
        fiches.map((fiche) => ficheRestauree(module, fiche)),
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
