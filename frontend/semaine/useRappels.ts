import { useEffect } from 'react';
import { ouvrirBase, STORE_META, STORE_PARAMETRES, type EntreeCle } from '../core/base';
import { lireFiches } from '../core/lecture';
import { hoteDisponible, invoquer } from '../hote/hote';
import { elementsAgenda, TABLES_AGENDA, type ElementAgenda } from './agenda';
import {
  memoireRappelsSurDefauts,
  planifierRappels,
  reglagesRappelsSurDefauts,
  type MemoireRappels,
  type ReglagesRappels,
  type ServicesRappels,
} from './rappels';

// The daily reminders of the desktop window, over this device's database and the host's
// notifications. The settings are one entry of the settings store, "rappels" (a
// preference of this device: neither journalled, nor in backups, nor shared with
// collaborators); the items announced per day are one entry of the meta store,
// "rappels_annonces". A collaborator's browser has no host and so no notification: nothing
// runs there.

export const CLE_REGLAGES_RAPPELS = 'rappels';
export const CLE_ANNONCES_RAPPELS = 'rappels_annonces';

async function lireEntree(store: string, cle: string): Promise<unknown> {
  return ((await (await ouvrirBase()).get(store, cle)) as EntreeCle | undefined)?.valeur;
}

async function ecrireEntree(store: string, cle: string, valeur: unknown): Promise<void> {
  const entree: EntreeCle = { cle, valeur };
  await (await ouvrirBase()).put(store, entree);
}

export async function lireReglagesRappels(): Promise<ReglagesRappels> {
  return reglagesRappelsSurDefauts(await lireEntree(STORE_PARAMETRES, CLE_REGLAGES_RAPPELS));
}

// The running reminders hear of a change at once: a new hour is waited for from now on.
const ecouteurs = new Set<() => void>();

export async function enregistrerReglagesRappels(reglages: ReglagesRappels): Promise<void> {
  await ecrireEntree(STORE_PARAMETRES, CLE_REGLAGES_RAPPELS, reglages);
  for (const ecouteur of ecouteurs) ecouteur();
}

// The real records only: training records are exercises.
async function lireElementsRappels(): Promise<ElementAgenda[]> {
  const lire = async (table: string) => (await lireFiches(table)).filter((f) => f.est_formation !== true);
  const [planning, examens, frais] = await Promise.all([
    lire(TABLES_AGENDA.planning),
    lire(TABLES_AGENDA.examens),
    lire(TABLES_AGENDA.frais),
  ]);
  return elementsAgenda({ unites: [], planning, examens, frais });
}

export const servicesRappelsBureau: ServicesRappels = {
  maintenant: () => new Date(),
  lireReglages: lireReglagesRappels,
  lireMemoire: async () => memoireRappelsSurDefauts(await lireEntree(STORE_META, CLE_ANNONCES_RAPPELS)),
  ecrireMemoire: (memoire: MemoireRappels) => ecrireEntree(STORE_META, CLE_ANNONCES_RAPPELS, memoire),
  lireElements: lireElementsRappels,
  afficher: async (rappel) => {
    await invoquer('afficher_rappel', rappel);
  },
  // nobody to tell on screen: the next day's reminder comes all the same
  surEchec: (erreur) => console.warn('Rappels :', erreur instanceof Error ? erreur.message : erreur),
};

/**
 * Runs the daily reminders while mounted, on the main device in the desktop window only:
 * `appareilPrincipal` false (a collaborator's session) or no host bridge, and it does nothing.
 */
export function useRappels(appareilPrincipal: boolean, services: ServicesRappels = servicesRappelsBureau): void {
  useEffect(() => {
    if (!appareilPrincipal || !hoteDisponible()) return;
    const planification = planifierRappels(services);
    const ecouteur = () => planification.reverifier();
    ecouteurs.add(ecouteur);
    return () => {
      ecouteurs.delete(ecouteur);
      planification.arreter();
    };
  }, [appareilPrincipal, services]);
}
