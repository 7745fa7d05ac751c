// The week screen over a year of 5 000 timetable records, measured inside the browser:
// its first draw (records read, sorted into days, drawn, to the next frame) and a click on
// "Semaine suivante" (to the next frame once the new week is drawn), against the screen's
// reading of the same records from memory (the source a collaborator's browser reads
// through). The records are annee.ts's.

import { createElement } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { sourceCollaborateur } from '../../../frontend/modules/source';
import {
  couleursUnites,
  elementsEntre,
  indexerAgenda,
  jourDuCalendrier,
  lundiDe,
  semaine,
  type TablesAgenda,
} from '../../../frontend/semaine/agenda';
import { EcranSemaine } from '../../../frontend/semaine/EcranSemaine';
import { textesSemaine } from '../../../frontend/semaine/textes';
import { lireTablesAgenda } from '../../../frontend/semaine/useDonneesSemaine';
import { annee } from './annee';

const lundi = lundiDe(jourDuCalendrier(new Date()));
const tables = annee(lundi * 86_400_000);

function sourceMemoire(t: TablesAgenda) {
  return sourceCollaborateur({
    tables: () => ({
      unites_enseignement: t.unites,
      planning_devoirs: t.planning,
      examens_notes: t.examens,
      frais_administratifs: t.frais,
    }),
    envoyer: () => Promise.reject(new Error('lecture seule')),
  });
}

const prochaineImage = () => new Promise<void>((fin) => requestAnimationFrame(() => setTimeout(fin, 0)));

/** Resolves once `condition` holds after a DOM change, at the frame after it. */
function attendre(condition: () => boolean): Promise<void> {
  return new Promise((fin) => {
    if (condition()) return void prochaineImage().then(fin);
    const observateur = new MutationObserver(() => {
      if (!condition()) return;
      observateur.disconnect();
      void prochaineImage().then(fin);
    });
    observateur.observe(document.body, { childList: true, subtree: true, characterData: true });
  });
}

// The longest main-thread task while a phase runs.
let plusLongue = 0;
new PerformanceObserver((liste) => {
  for (const t of liste.getEntries()) plusLongue = Math.max(plusLongue, t.duration);
}).observe({ type: 'longtask' });

export interface Tour {
  /** The screen's reading of the four tables from memory, per read. */
  lecture: number;
  /** What a first draw computes besides reading: every item dated, coloured and sorted into the week. */
  calcul: number;
  /** What "Semaine suivante" computes: the items sorted into another week. */
  calculSuivante: number;
  /** From mounting the screen to the frame after its grid is drawn. */
  premierAffichage: number;
  /** From a click on "Semaine suivante" to the frame after the new week is drawn. */
  suivante: number;
  /** A plain text changed on the same page, to the next frame. */
  temoin: number;
  plusLongue: number;
  elements: number;
}

let racine: Root | null = null;

export async function tour(lectures: number): Promise<Tour> {
  const source = sourceMemoire(tables);
  let t0 = performance.now();
  for (let i = 0; i < lectures; i++) await lireTablesAgenda(source);
  const lecture = (performance.now() - t0) / lectures;
  const lues = await lireTablesAgenda(source);
  let garde = 0;
  t0 = performance.now();
  for (let i = 0; i < lectures; i++) {
    const index = indexerAgenda(lues);
    garde += couleursUnites(lues.unites).size + semaine(elementsEntre(index, lundi, lundi + 6), lundi).length;
  }
  const calcul = (performance.now() - t0) / lectures;
  const index = indexerAgenda(lues);
  t0 = performance.now();
  for (let i = 0; i < lectures; i++) {
    const autre = lundi + 7 * (1 + (i % 3));
    garde += semaine(elementsEntre(index, autre, autre + 6), autre).length;
  }
  const calculSuivante = (performance.now() - t0) / lectures;
  if (garde < 0) throw new Error('inatteignable');

  racine?.unmount();
  document.getElementById('racine')!.replaceChildren();
  await prochaineImage();
  plusLongue = 0;
  t0 = performance.now();
  racine = createRoot(document.getElementById('racine')!);
  racine.render(createElement(EcranSemaine, { source: sourceMemoire(tables), surOuvrirFiche: () => undefined }));
  await attendre(() => document.querySelector('.velkor-colonne-jour') !== null);
  const premierAffichage = performance.now() - t0;

  const plage = () => document.querySelector('.velkor-semaine-plage')?.textContent ?? '';
  const avant = plage();
  const bouton = [...document.querySelectorAll('button')].find((b) => b.textContent === textesSemaine.suivante)!;
  t0 = performance.now();
  bouton.click();
  await attendre(() => plage() !== avant);
  const suivante = performance.now() - t0;
  const dessines = document.querySelectorAll('.velkor-element-semaine').length;

  // the frame's own cost: a plain text changed on the same page, to the next frame
  const echo = document.getElementById('echo')!;
  const texteAvant = echo.textContent;
  t0 = performance.now();
  echo.textContent = `${performance.now()}`;
  await attendre(() => echo.textContent !== texteAvant);
  const temoin = performance.now() - t0;
  return { lecture, calcul, calculSuivante, premierAffichage, suivante, temoin, plusLongue, elements: dessines };
}

const mesures = { tour };
declare global {
  interface Window {
    mesuresSemaine: typeof mesures;
  }
}
window.mesuresSemaine = mesures;
document.body.dataset.pret = 'oui';
