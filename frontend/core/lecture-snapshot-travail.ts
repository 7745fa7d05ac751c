// The snapshot worker and the page's side of it. A collaborator's page polls the snapshot
// every 4 seconds: fetched, printed and parsed in the worker, a text of several megabytes
// never holds the page's thread. An unchanged answer (the server's 304, or the same text
// again) comes back as one short message; a changed one as its tables in slices of
// records, each taken in a task of its own. Where no worker can start, the page reads the
// snapshot itself.

import type { ValeursFiche } from './catalogue/types';
import { lireSnapshotHttp, type ReponseSnapshot } from './lecture-snapshot';

/** Records per message: each message is taken by the page in a task of its own. */
export const FICHES_PAR_MORCEAU = 1000;

export interface DemandeSnapshot {
  id: number;
  jeton: string;
  empreinte?: string;
}

type ReponseSansTables =
  | { joint: false }
  | ({ joint: true; statut: number; corps: Record<string, unknown> | null; empreinte?: string; inchange?: boolean } & {
      /** The tables' names, their records sent before in slices; null when damaged. */
      tables?: string[] | null;
    });

export type MessageSnapshot =
  | { id: number; type: 'morceau'; table: string; fiches: ValeursFiche[] }
  | { id: number; type: 'fin'; reponse: ReponseSansTables };

/** The worker's global scope, as far as this protocol uses it. */
export interface PorteeLecture {
  onmessage: ((evenement: MessageEvent<DemandeSnapshot>) => void) | null;
  postMessage(message: MessageSnapshot): void;
}

export function servirLectureSnapshot(portee: PorteeLecture): void {
  portee.onmessage = (evenement) => void repondre(portee, evenement.data);
}

async function repondre(portee: PorteeLecture, { id, jeton, empreinte }: DemandeSnapshot): Promise<void> {
  const reponse = await lireSnapshotHttp(jeton, empreinte);
  if (!reponse.joint) return portee.postMessage({ id, type: 'fin', reponse });
  const { tables, ...reste } = reponse;
  if (tables) {
    for (const [table, fiches] of Object.entries(tables)) {
      for (let i = 0; i < fiches.length; i += FICHES_PAR_MORCEAU) {
        portee.postMessage({ id, type: 'morceau', table, fiches: fiches.slice(i, i + FICHES_PAR_MORCEAU) });
      }
    }
  }
  portee.postMessage({
    id,
    type: 'fin',
    reponse: { ...reste, ...(tables === undefined ? {} : { tables: tables === null ? null : Object.keys(tables) }) },
  });
}

interface Attente {
  fin: (reponse: ReponseSnapshot) => void;
  tables: Record<string, ValeursFiche[]>;
  demande: DemandeSnapshot;
}

/**
 * The page's reader: one worker for the page's life, started at the first read. A worker
 * that fails (refused, or its script missing) hands its waiting reads, and every later
 * one, to the page.
 */
export function lecteurSnapshot(
  demarrer: () => Worker = () =>
    new Worker(new URL('./snapshot-wifi.worker.ts', import.meta.url), { type: 'module', name: 'velkor-snapshot' }),
): (jeton: string, empreinte?: string) => Promise<ReponseSnapshot> {
  let travailleur: Worker | null | undefined;
  let numero = 0;
  const attentes = new Map<number, Attente>();

  const abandonner = () => {
    travailleur?.terminate();
    travailleur = null;
    for (const attente of attentes.values()) {
      void lireSnapshotHttp(attente.demande.jeton, attente.demande.empreinte).then(attente.fin);
    }
    attentes.clear();
  };

  const recevoir = ({ data }: MessageEvent<MessageSnapshot>) => {
    const attente = attentes.get(data.id);
    if (!attente) return;
    if (data.type === 'morceau') {
      const liste = (attente.tables[data.table] ??= []);
      for (const fiche of data.fiches) liste.push(fiche);
      return;
    }
    attentes.delete(data.id);
    const { reponse } = data;
    if (!reponse.joint || reponse.tables === undefined || reponse.tables === null) {
      attente.fin(reponse as ReponseSnapshot);
      return;
    }
    const tables = Object.fromEntries(reponse.tables.map((nom) => [nom, attente.tables[nom] ?? []]));
    attente.fin({ ...reponse, tables });
  };

  const lancer = (): Worker | null => {
    if (travailleur !== undefined) return travailleur;
    try {
      travailleur = demarrer();
      travailleur.onmessage = recevoir;
      travailleur.onerror = (evenement) => {
        evenement.preventDefault();
        abandonner();
      };
    } catch {
      travailleur = null;
    }
    return travailleur;
  };

  return (jeton, empreinte) => {
    const actif = lancer();
    if (!actif) return lireSnapshotHttp(jeton, empreinte);
    const demande: DemandeSnapshot = { id: ++numero, jeton, ...(empreinte !== undefined ? { empreinte } : {}) };
    return new Promise((fin) => {
      attentes.set(demande.id, { fin, tables: {}, demande });
      actif.postMessage(demande);
    });
  };
}
