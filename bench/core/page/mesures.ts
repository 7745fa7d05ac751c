// Measurements of the data core run inside the browser, each against a baseline timed in
// the same page and the same run, the two alternated round by round. Each returns the
// times in ms of every round, so that the runner can pair a round's measurement with its
// own baseline.

import { sha256 } from '@noble/hashes/sha2.js';
import { utf8ToBytes } from '@noble/hashes/utils.js';
import { unwrap } from 'idb';
import * as core from '../../../frontend/core';
import { ecrireTout } from '../../../frontend/core/requetes';
import { HASH_INITIAL, empreinte, texteEmpreinte } from '../../../frontend/core/journal-chaine';
import { dansTransaction } from '../../../frontend/core/transaction';
import { envelopper } from '../../outils/page-mesures';

const UE = 'unites_enseignement';

async function chronometrer(travail: () => Promise<unknown>): Promise<number> {
  const debut = performance.now();
  await travail();
  return performance.now() - debut;
}

async function vider(stores: string[]): Promise<void> {
  await dansTransaction(stores, async (tx) => {
    for (const store of stores) await tx.objectStore(store).clear();
  });
}

// Realistic module 1 values, each record distinct.
function valeursUe(i: number): core.ValeursFiche {
  const [exemple] = core.catalogueModules[0]!.exemples;
  return core.appliquerCalcules(core.catalogueModules[0]!, {
    ...exemple,
    code_ue: `UE-${i}`,
    intitule_ue: `${String(exemple!.intitule_ue)} ${i}`,
    montant_verse: i % 9000,
  });
}

// One raw put in its own read-write transaction, waiting for its completion.
function putBrut(base: IDBDatabase, store: string, valeur: unknown): Promise<void> {
  return new Promise((fin, echec) => {
    const tx = base.transaction(store, 'readwrite');
    tx.objectStore(store).put(valeur);
    tx.oncomplete = () => fin();
    tx.onerror = () => echec(tx.error ?? new Error('IndexedDB'));
    tx.onabort = () => echec(tx.error ?? new Error('IndexedDB'));
  });
}

// Three ways of writing the same records: raw puts, new records as the record form
// creates them (no id: the core draws it), and new records carrying their own id and
// op_uuid as a collaborator's creation does (the core must then look for a stored record
// and a deletion marker).
export async function ecriture(nombre: number, tours: number) {
  const valeurs = Array.from({ length: nombre }, (_, i) => valeursUe(i));
  const fiches = valeurs.map((v) => envelopper(v));
  const avecIds = fiches.map(({ id: _id, op_uuid: _op, ...v }) => ({ ...v, id: core.uuidV4(), op_uuid: core.uuidV4() }));
  const base = unwrap(await core.ouvrirBase());
  const brut: number[] = [];
  const coeur: number[] = [];
  const coeurAvecIds: number[] = [];
  const stores = [UE, core.STORE_JOURNAL, core.STORE_META];
  // Untimed warm-up, so that compiling the code paths is not charged to the first round.
  for (const fiche of fiches.slice(0, 200)) await putBrut(base, UE, fiche);
  for (const v of valeurs.slice(0, 200)) await core.enregistrerFiche(UE, v, 'admin');
  for (const v of avecIds.slice(0, 200)) await core.enregistrerFiche(UE, v, 'collab_wifi');
  for (let t = 0; t < tours; t++) {
    await vider(stores);
    brut.push(
      await chronometrer(async () => {
        for (const fiche of fiches) await putBrut(base, UE, fiche);
      }),
    );
    await vider(stores);
    coeur.push(
      await chronometrer(async () => {
        for (const v of valeurs) await core.enregistrerFiche(UE, v, 'admin');
      }),
    );
    await vider(stores);
    coeurAvecIds.push(
      await chronometrer(async () => {
        for (const v of avecIds) await core.enregistrerFiche(UE, v, 'collab_wifi');
      }),
    );
  }
  const verification = await core.verifierJournal();
  if (!verification.intact || verification.total !== nombre) throw new Error('journal rompu');
  return { brut, coeur, coeurAvecIds };
}

// A sound chain of `nombre` entries, stored in one transaction.
async function remplirJournal(nombre: number): Promise<void> {
  const debut = Date.UTC(2026, 0, 1);
  const entrees: core.EntreeJournal[] = [];
  let precedent = HASH_INITIAL;
  for (let i = 0; i < nombre; i++) {
    const sans = {
      id: core.uuidV4(),
      horodatage: new Date(debut + i).toISOString(),
      utilisateur: i % 3 ? 'admin' : 'collab_wifi',
      action: 'MODIFICATION',
      cible: `${UE}:${core.uuidV4()}`,
      details: `version=${(i % 40) + 1}`,
      hash_precedent: precedent,
    };
    precedent = empreinte(texteEmpreinte(sans));
    entrees.push({ ...sans, hash_courant: precedent });
  }
  await vider([core.STORE_JOURNAL]);
  await dansTransaction([core.STORE_JOURNAL], (tx) => ecrireTout(tx, core.STORE_JOURNAL, entrees));
}

export async function verification(nombre: number, tours: number) {
  await remplirJournal(nombre);
  const base = await core.ouvrirBase();
  const brut: number[] = [];
  const coeur: number[] = [];
  for (let t = 0; t < tours; t++) {
    brut.push(
      await chronometrer(async () => {
        const entrees = (await base.getAll(core.STORE_JOURNAL)) as core.EntreeJournal[];
        for (const entree of entrees) sha256(utf8ToBytes(texteEmpreinte(entree)));
      }),
    );
    let resultat: core.ResultatVerification | undefined;
    coeur.push(
      await chronometrer(async () => {
        resultat = await core.verifierJournal();
      }),
    );
    if (!resultat?.intact || resultat.total !== nombre) throw new Error('journal rompu');
  }
  return { brut, coeur };
}

export async function lecture(parModule: number, tours: number) {
  await dansTransaction([...core.tablesModules], async (tx) => {
    for (const module of core.catalogueModules) {
      await tx.objectStore(module.table).clear();
      const fiches = Array.from({ length: parModule }, (_, i) =>
        envelopper({ ...core.appliquerCalcules(module, module.exemples[i % 3]!), observations: `Fiche ${i}` }),
      );
      await ecrireTout(tx, module.table, fiches);
    }
  });
  const temps: number[] = [];
  for (let t = 0; t < tours; t++) {
    let total = 0;
    temps.push(
      await chronometrer(async () => {
        total = Object.values(await core.lireToutesFiches()).reduce((s, l) => s + l.length, 0);
      }),
    );
    if (total !== parModule * core.tablesModules.length) throw new Error('lecture incomplète');
  }
  return { coeur: temps };
}

const mesures = { ecriture, verification, lecture };
export type Mesures = typeof mesures;

declare global {
  interface Window {
    mesures: Mesures;
  }
}

window.mesures = mesures;
document.body.dataset.pret = 'oui';
