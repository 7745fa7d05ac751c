// Exposes the data core to end-to-end tests, plus raw store access that bypasses it
// (to alter stored data as damage or tampering would).

import * as core from '../../../frontend/core';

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
