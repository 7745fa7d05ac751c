// A collaborator page's snapshot refresh measured inside the browser: the application's
// own exchange reads the snapshot over HTTP from the page's origin (a stand-in for the
// sharing server that answers with the text the page handed it), against fetching and
// parsing the same text in the same page and run.

import * as core from '../../../frontend/core';
import { EchangeWifi, transportWifi } from '../../../frontend/core/echange-wifi';
import { STRUCTURE_PAR_DEFAUT } from '../../../frontend/core/structure';
import { chronometrer, fichesRealistes, type Tache } from '../../outils/page-mesures';

const ADRESSE = '/api/wifi/snapshot';

/** Hands the stand-in server the snapshot it answers with from now on. */
async function publier(texte: string): Promise<void> {
  const reponse = await fetch(ADRESSE, { method: 'PUT', body: texte });
  if (!reponse.ok) throw new Error('instantané refusé par le serveur de mesure');
}

export async function rafraichissement(total: number, tours: number) {
  const tables = fichesRealistes(total);
  const nombre = Object.values(tables).reduce((n, l) => n + l.length, 0);
  const compte = { id: 'c-awa', identifiant: 'awa.m', nom_complet: 'Awa Mabiala', role: 'gestionnaire', actif: true };
  const premiere = tables[core.catalogueModules[0]!.table]![0]!;
  // each round the main device changed one record: the copy the screens read changes too
  const texteDuTour = (t: number) => {
    premiere.observations = `Changement du tour ${t}`;
    return JSON.stringify({ ok: true, revision: t, structure: STRUCTURE_PAR_DEFAUT, compte, tables, tombstones: [] });
  };

  let changements = 0;
  const echange = new EchangeWifi({
    transport: transportWifi,
    session: () => ({ jeton: 'a'.repeat(64), compte: compte.id }),
    sessionRefusee: () => {
      throw new Error('session refusée');
    },
    ajouterConflit: () => undefined,
  });
  let vues = echange.etat.tables;
  echange.ecouter((etat) => {
    if (etat.tables !== vues) changements++;
    vues = etat.tables;
  });

  const reference: Tache[] = [];
  const rafraichissements: Tache[] = [];
  const sansChangement: Tache[] = [];
  let caracteres = 0;
  for (let t = 0; t < tours; t++) {
    const texte = texteDuTour(t + 1);
    caracteres = texte.length;
    await publier(texte);
    // the least a refresh must do: fetch the snapshot and parse its JSON
    const mesurerReference = async () => {
      reference.push(
        await chronometrer('reference', async () => {
          const reponse = await fetch(ADRESSE, {
            cache: 'no-store',
            headers: { Authorization: `Bearer ${'a'.repeat(64)}`, Accept: 'application/json' },
          });
          const corps = (await reponse.json()) as { tables: Record<string, unknown[]> };
          if (Object.keys(corps.tables).length === 0) throw new Error('instantané vide');
        }),
      );
    };
    const mesurerRafraichissement = async () => {
      const avant = changements;
      rafraichissements.push(await chronometrer('rafraichissement', () => echange.rafraichirSnapshotWifi()));
      if (changements !== avant + 1) throw new Error('le rafraîchissement n’a pas changé la copie');
    };
    if (t % 2 === 0) {
      await mesurerReference();
      await mesurerRafraichissement();
    } else {
      await mesurerRafraichissement();
      await mesurerReference();
    }
    // the same snapshot read again (a poll while nothing changed): the screens must not reload
    const avant = changements;
    sansChangement.push(await chronometrer('sans-changement', () => echange.rafraichirSnapshotWifi()));
    if (changements !== avant) throw new Error('copie changée sans changement');
  }
  const lues = Object.values(echange.etat.tables).reduce((n, l) => n + l.length, 0);
  if (lues !== nombre) throw new Error(`copie incomplète : ${lues} / ${nombre}`);
  return { nombre, caracteres, reference, rafraichissements, sansChangement };
}

const mesures = { rafraichissement };
export type MesuresSnapshotCollaborateur = typeof mesures;

declare global {
  interface Window {
    mesuresSnapshotCollaborateur: MesuresSnapshotCollaborateur;
  }
}

window.mesuresSnapshotCollaborateur = mesures;
document.body.dataset.pret = 'oui';
