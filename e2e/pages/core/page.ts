// Exposes the data core to end-to-end tests, plus raw store access that bypasses it
// (to alter stored data as damage or tampering would).

import { openDB } from 'idb';
import * as core from '../../../frontend/core';
import { preparerEntree, type ContenuJournal } from '../../../frontend/core/journal';

const brut = {
  async lire(store: string): Promise<unknown[]> {
    return (await core.ouvrirBase()).getAll(store);
  },
  async journal(): Promise<core.EntreeJournal[]> {
    return (await (await core.ouvrirBase()).getAllFromIndex(core.STORE_JOURNAL, 'horodatage')) as core.EntreeJournal[];
  },
  async ecrire(store: string, valeur: unknown): Promise<void> {
    await (await core.ouvrirBase()).put(store, valeur);
  },
  async supprimer(store: string, cle: string): Promise<void> {
    await (await core.ouvrirBase()).delete(store, cle);
  },
  // Appends a well-chained entry through a second connection, as another tab would.
  async ajouterParAutreConnexion(contenu: ContenuJournal): Promise<void> {
    const autre = await openDB(core.NOM_BASE, core.VERSION_BASE);
    const tx = autre.transaction(core.STORE_JOURNAL, 'readwrite');
    const dernier = (await tx.store.index('horodatage').openCursor(null, 'prev'))?.value as core.EntreeJournal | undefined;
    await tx.store.add(preparerEntree(dernier, contenu));
    await tx.done;
    autre.close();
  },
};

export type CorePage = typeof core;
export type BrutPage = typeof brut;

declare global {
  interface Window {
    core: CorePage;
    brut: BrutPage;
  }
}

window.core = core;
window.brut = brut;
document.body.dataset.pret = 'oui';
