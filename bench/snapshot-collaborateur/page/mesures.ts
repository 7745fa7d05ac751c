// A collaborator page's snapshot refresh measured inside the browser: the application's
// own exchange reads the snapshot over HTTP from the page's origin (a stand-in for the
// sharing server that answers with the text the page handed it), against fetching and
// parsing the same text in the same page and run; and an idle collaborator's polls,
// through the page's origin to the real sharing server, with and without its tag.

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

/**
 * An idle collaborator's polls of an unchanged snapshot, read from the real sharing
 * server behind the page's origin: one exchange as today's client polls (no tag: the
 * whole answer, recognised by the print of its text), one with the server's tag (304),
 * each on a session of its own, round by round in alternating order. The bytes are
 * counted by the Node side, on the server's socket.
 */
export async function sondageInactif(total: number, tours: number) {
  const tables = fichesRealistes(total);
  const nombre = Object.values(tables).reduce((n, l) => n + l.length, 0);
  const compte = { id: 'c-awa', identifiant: 'awa.m', nom_complet: 'Awa Mabiala', role: 'gestionnaire', actif: true };
  const texte = JSON.stringify({
    structure: STRUCTURE_PAR_DEFAUT,
    comptes: [{ ...compte, pin_hash_hex: 'aa11', premier_acces: false }],
    invitations: [],
    tables,
    tombstones: [],
  });
  const reponse = await fetch('/api/mesure/serveur', { method: 'PUT', body: texte });
  if (!reponse.ok) throw new Error('serveur de partage non démarré');
  const jetons = (await reponse.json()) as { aujourdhui: string; etiquette: string };

  const lecteur = (jeton: string) => {
    const echange = new EchangeWifi({
      transport: transportWifi,
      session: () => ({ jeton, compte: compte.id }),
      sessionRefusee: () => {
        throw new Error('session refusée');
      },
      ajouterConflit: () => undefined,
    });
    const suivi = { changements: 0, vues: echange.etat.tables };
    echange.ecouter((etat) => {
      if (etat.tables !== suivi.vues) suivi.changements++;
      suivi.vues = etat.tables;
    });
    return { echange, suivi, taches: [] as Tache[] };
  };
  const aujourdhui = lecteur(jetons.aujourdhui);
  const etiquette = lecteur(jetons.etiquette);
  for (const l of [aujourdhui, etiquette]) {
    await l.echange.rafraichirSnapshotWifi();
    const lues = Object.values(l.echange.etat.tables).reduce((n, liste) => n + liste.length, 0);
    if (lues !== nombre) throw new Error(`copie incomplète : ${lues} / ${nombre}`);
  }
  const sonder = async (l: typeof aujourdhui, phase: string) => {
    const avant = l.suivi.changements;
    l.taches.push(await chronometrer(phase, () => l.echange.rafraichirSnapshotWifi()));
    if (l.suivi.changements !== avant) throw new Error('copie changée sans changement');
    if (!l.echange.etat.enLigne) throw new Error('hors ligne');
  };
  for (let t = 0; t < tours; t++) {
    if (t % 2 === 0) {
      await sonder(aujourdhui, 'sondage-aujourdhui');
      await sonder(etiquette, 'sondage-304');
    } else {
      await sonder(etiquette, 'sondage-304');
      await sonder(aujourdhui, 'sondage-aujourdhui');
    }
  }
  return { nombre, caracteres: texte.length, aujourdhui: aujourdhui.taches, etiquette: etiquette.taches };
}

const mesures = { rafraichissement, sondageInactif };
export type MesuresSnapshotCollaborateur = typeof mesures;

declare global {
  interface Window {
    mesuresSnapshotCollaborateur: MesuresSnapshotCollaborateur;
  }
}

window.mesuresSnapshotCollaborateur = mesures;
document.body.dataset.pret = 'oui';
