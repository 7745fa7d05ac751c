// The statement PDF measured inside the browser against its baseline in the same page and
// run: pdfmake laying out the same table bare. Both go through the PDF worker, so that
// sending the request and bringing the PDF back weigh on both. The builds alternate round
// by round, in an order that turns from one round to the next.

import type { TDocumentDefinitions } from 'pdfmake/interfaces';
import { appliquerCalcules, moduleParId, type ValeursFiche } from '../../../frontend/core/catalogue';
import { STRUCTURE_PAR_DEFAUT } from '../../../frontend/core/structure';
import { reglagesVides } from '../../../frontend/documents/alignement';
import type { DonneesDocument, Orientation } from '../../../frontend/documents/document';
import { donneesEtat, type ContexteDocument } from '../../../frontend/documents/donnees-document';
import { construirePdf, construirePdfDefinition, modeConstruction } from '../../../frontend/documents/pdf/construction';
import { MARGES_PAGE, tableau } from '../../../frontend/documents/pdf/mise-en-page';

const frais = moduleParId('module4')!;
const ORIENTATION: Orientation = 'portrait';
const contexte: ContexteDocument = {
  module: frais,
  orientation: ORIENTATION,
  structure: STRUCTURE_PAR_DEFAUT,
  aujourdhui: '14/03/2027',
};

// Distinct fee records built from the module's examples: references, dates, designations
// and amounts change from one to the next, so that no two rows lay out alike.
function fichesFrais(nombre: number): ValeursFiche[] {
  return Array.from({ length: nombre }, (_, i) => {
    const exemple = frais.exemples[i % frais.exemples.length]!;
    const attendu = (((i * 37) % 60) + 1) * 1000;
    return {
      id: `f${i + 1}`,
      ...appliquerCalcules(frais, {
        ...exemple,
        reference_dossier: `ADM-${i + 1}`,
        date_echeance: `${String((i % 28) + 1).padStart(2, '0')}/${String((i % 12) + 1).padStart(2, '0')}/2027`,
        designation_frais: `${String(exemple.designation_frais)} ${i % 7 === 0 ? '— dossier complété au guichet' : ''}`.trim(),
        montant_attendu: attendu,
        montant_verse: i % 3 === 0 ? attendu : (i * 500) % attendu,
      }),
    };
  });
}

/**
 * pdfmake's own work on the statement's table: the same cells as plain texts (header,
 * rows, totals), one repeated header row, the same column shares, text size and page
 * margins, and nothing else (no cell style, pdfmake's default rules and padding, no
 * header band, title, signature or footer).
 */
function definitionNue(donnees: DonneesDocument): TDocumentDefinitions {
  const { table, fontSize } = tableau(donnees);
  return {
    pageSize: 'A4',
    pageOrientation: donnees.orientation,
    pageMargins: MARGES_PAGE,
    defaultStyle: { font: 'Roboto', fontSize },
    content: [
      {
        table: {
          headerRows: 1,
          widths: table.widths,
          body: table.body.map((ligne) => ligne.map((cellule) => String((cellule as { text: string }).text))),
        },
      },
    ],
  };
}

/** The largest gap between two turns of a callback scheduled again and again on the main thread. */
function battement(planifier: (rappel: () => void) => void): () => number {
  let derniere = performance.now();
  let plusGrand = 0;
  let actif = true;
  const tour = () => {
    const maintenant = performance.now();
    plusGrand = Math.max(plusGrand, maintenant - derniere);
    derniere = maintenant;
    if (actif) planifier(tour);
  };
  planifier(tour);
  return () => {
    actif = false;
    return Math.max(plusGrand, performance.now() - derniere);
  };
}

interface Chrono {
  duree: number;
  /** Longest main-thread task (Long Tasks API: over 50 ms only; 0 when there was none). */
  plusLongue: number;
  /** Largest gaps of a setTimeout heartbeat and of a requestAnimationFrame one. */
  ecartMinuteur: number;
  ecartImage: number;
}

async function chronometrer(travail: () => Promise<unknown>): Promise<Chrono> {
  const durees: number[] = [];
  const observateur = new PerformanceObserver((liste) => {
    for (const entree of liste.getEntries()) durees.push(entree.duration);
  });
  observateur.observe({ type: 'longtask' });
  const finMinuteur = battement((rappel) => setTimeout(rappel, 0));
  const finImage = battement((rappel) => requestAnimationFrame(() => rappel()));
  const debut = performance.now();
  await travail();
  const duree = performance.now() - debut;
  const ecartMinuteur = finMinuteur();
  const ecartImage = finImage();
  // entries are delivered after the task that ended: let them arrive
  await new Promise((fin) => setTimeout(fin, 100));
  for (const entree of observateur.takeRecords()) durees.push(entree.duration);
  observateur.disconnect();
  return { duree, plusLongue: Math.max(0, ...durees), ecartMinuteur, ecartImage };
}

/** What is known of a PDF without a reader: its start, its size and its page count. */
function verifier(base64: string, attendu: string): { pages: number; octets: number } {
  if (!base64.startsWith('JVBERi0') || base64.length < 50_000) {
    throw new Error(`${attendu} : pas de PDF (${base64.length} caractères, début « ${base64.slice(0, 12)} »)`);
  }
  const octets = atob(base64);
  return { pages: octets.match(/\/Type \/Page\b(?!s)/g)?.length ?? 0, octets: octets.length };
}

type Cas = 'etat1000' | 'nu1000' | 'etat2000' | 'nu2000';
const CAS: readonly Cas[] = ['etat1000', 'nu1000', 'etat2000', 'nu2000'];

export async function etatPdf(tours: number) {
  const fiches = { 1000: fichesFrais(1000), 2000: fichesFrais(2000) };
  const donnees1000 = donneesEtat(contexte, fiches[1000], reglagesVides());
  const nues = {
    1000: definitionNue(donnees1000),
    2000: definitionNue(donneesEtat(contexte, fiches[2000], reglagesVides())),
  };
  // The statement as the application builds it once the records are at hand; the time of
  // its data alone (on the main thread) is kept for the 1 000 records. Both roads count
  // the progress reports that reach the page: each is a task of the main thread.
  const preparation: number[] = [];
  const rapports = { etat1000: 0, nu1000: 0, etat2000: 0, nu2000: 0 };
  const suivi = (cas: Cas) => {
    rapports[cas] = 0;
    return { progression: () => void rapports[cas]++ };
  };
  const etat = (n: 1000 | 2000) => () => {
    const debut = performance.now();
    const donnees = donneesEtat(contexte, fiches[n], reglagesVides());
    if (n === 1000) preparation.push(performance.now() - debut);
    return construirePdf(donnees, suivi(`etat${n}`));
  };
  const nu = (n: 1000 | 2000) => () => construirePdfDefinition(nues[n], suivi(`nu${n}`));
  const travaux: Record<Cas, () => Promise<string>> = {
    etat1000: etat(1000),
    nu1000: nu(1000),
    etat2000: etat(2000),
    nu2000: nu(2000),
  };

  // Untimed warm-up: the worker's start, the engine's and fonts' load and the compiling
  // of the code paths are not charged to the first round.
  await construirePdf(donneesEtat(contexte, fiches[1000].slice(0, 200), reglagesVides()));
  await construirePdfDefinition(definitionNue(donneesEtat(contexte, fiches[1000].slice(0, 200), reglagesVides())));

  const mesures = Object.fromEntries(CAS.map((cas) => [cas, [] as Chrono[]])) as Record<Cas, Chrono[]>;
  const pdf = {} as Record<Cas, { pages: number; octets: number }>;
  // the heartbeats over a second of nothing: what the machine alone does to them
  const repos: Chrono[] = [];
  for (let t = 0; t < tours; t++) {
    repos.push(await chronometrer(() => new Promise((fin) => setTimeout(fin, 1000))));
    for (let k = 0; k < CAS.length; k++) {
      const cas = CAS[(t + k) % CAS.length]!;
      let base64 = '';
      mesures[cas].push(await chronometrer(async () => (base64 = await travaux[cas]())));
      pdf[cas] = verifier(base64, cas);
    }
  }
  if (modeConstruction() !== 'travailleur') throw new Error('les PDF ont été construits dans la page');
  return { mesures, pdf, preparation, rapports, repos, colonnes: donnees1000.entetes.length, orientation: ORIENTATION };
}

const mesures = { etatPdf };
export type MesuresPdf = typeof mesures;

declare global {
  interface Window {
    mesuresPdf: MesuresPdf;
  }
}

window.mesuresPdf = mesures;
document.body.dataset.pret = 'oui';
