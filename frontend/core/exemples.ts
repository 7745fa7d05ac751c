// Example records: three per module, written directly (not through enregistrerFiche),
// with ids "ex-<module id>-<n>" and op_uuid "op-" + id, flagged est_exemple. An example
// the user edited and saved carries est_exemple false from then on and is an ordinary
// record: generating again never overwrites it and clearing never deletes it.
//
// The flag is this device's own: nothing received (a collaborator's change, a CSV row, a
// package, a conflict's other side) can set it, and clearing deletes only the records
// that still stand as generation left them (example id, "op-" + id, version 1). So a
// record sent back with est_exemple true, or an example edited elsewhere, is never
// deleted by "Effacer les exemples".

import { STORE_JOURNAL } from './base';
import { appliquerCalcules, catalogueModules, tablesModules, type DefinitionModule, type ValeursFiche } from './catalogue';
import type { Fiche } from './fiches';
import { maintenantIso } from './horloge';
import { ajouterJournalDansTransaction } from './journal';
import { ensemble } from './requetes';
import { dansTransaction } from './transaction';

export function idExemple(moduleId: string, numero: number): string {
  return `ex-${moduleId}-${numero}`;
}

/** True for a record exactly as example generation wrote it (its fields aside). */
export function estExempleIntact(module: DefinitionModule, fiche: ValeursFiche): boolean {
  if (fiche.est_exemple !== true || fiche.version_enregistrement !== 1 || typeof fiche.id !== 'string') return false;
  const id = fiche.id;
  return fiche.op_uuid === `op-${id}` && module.exemples.some((_, rang) => idExemple(module.id, rang + 1) === id);
}

export async function genererExemples(utilisateur: string): Promise<number> {
  const instant = maintenantIso();
  return dansTransaction([...tablesModules, STORE_JOURNAL], async (tx) => {
    let crees = 0;
    for (const module of catalogueModules) {
      const store = tx.objectStore(module.table);
      for (const [rang, exemple] of module.exemples.entries()) {
        const id = idExemple(module.id, rang + 1);
        if ((await store.getKey(id)) !== undefined) continue;
        const fiche: Fiche = {
          ...appliquerCalcules(module, exemple),
          id,
          op_uuid: `op-${id}`,
          version_enregistrement: 1,
          cree_le: instant,
          modifie_le: instant,
          est_exemple: true,
          est_formation: false,
        };
        await store.put(fiche);
        crees++;
      }
    }
    await ajouterJournalDansTransaction(tx, {
      utilisateur,
      action: 'GENERATION_EXEMPLES',
      cible: 'tous_modules',
      details: `nb=${crees}`,
    });
    return crees;
  });
}

// Clearing leaves no tombstones: it never propagates to other devices.
export async function effacerExemples(utilisateur: string): Promise<number> {
  return dansTransaction([...tablesModules, STORE_JOURNAL], async (tx) => {
    const contenus = await ensemble(catalogueModules.map((module) => () => tx.objectStore(module.table).getAll()));
    const aSupprimer = catalogueModules.flatMap((module, i) =>
      (contenus[i] as ValeursFiche[])
        .filter((fiche) => estExempleIntact(module, fiche))
        .map((fiche) => ({ table: module.table, id: fiche.id as string })),
    );
    await ensemble(
      aSupprimer.map(
        ({ table, id }) =>
          () =>
            tx.objectStore(table).delete(id),
      ),
    );
    const supprimes = aSupprimer.length;
    await ajouterJournalDansTransaction(tx, {
      utilisateur,
      action: 'EFFACEMENT_EXEMPLES',
      cible: 'tous_modules',
      details: `nb=${supprimes}`,
    });
    return supprimes;
  });
}
