// The results of a long course measured inside the browser: the whole computation as a
// fictive mark is typed, against reading the same records from memory, and the results
// screen itself (its charts shown, which the driver hides and shows again) drawn on the
// page for the driver to type into.
// The course is parcours.ts's.

import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { moduleExamensNotes } from '../../../frontend/core/catalogue/examens-notes';
import { enTexte } from '../../../frontend/core/catalogue/presentation';
import { STRUCTURE_PAR_DEFAUT } from '../../../frontend/core/structure';
import { sourceCollaborateur } from '../../../frontend/modules/source';
import {
  calculerResultats,
  lireDonneesResultats,
  lireNombre,
  resultatsDepuis,
  type DonneesResultats,
} from '../../../frontend/resultats/calcul';
import { CLE_GRAPHIQUES_MASQUES, EcranResultats } from '../../../frontend/resultats/EcranResultats';
import { avecRegles } from '../../../frontend/resultats/regles';
import { parcours, REGLES } from './parcours';

/** What the screen reads in a collaborator's browser: the tables held in memory. */
export function sourceMemoire(donnees: DonneesResultats) {
  return sourceCollaborateur({
    tables: () => ({ examens_notes: donnees.examens, unites_enseignement: donnees.unites }),
    envoyer: () => Promise.reject(new Error('lecture seule')),
  });
}

const maintenant = () => performance.now();

/** The milliseconds per run of `travail`, timed over `fois` runs. */
function parRun(fois: number, travail: (i: number) => unknown): number {
  const debut = maintenant();
  let garde = 0;
  for (let i = 0; i < fois; i++) garde += travail(i) ? 1 : 0;
  if (garde < 0) throw new Error('inatteignable');
  return (maintenant() - debut) / fois;
}

export interface Tour {
  /** What one keystroke computes: the results of the records read at load, with its fictive mark. */
  calcul: number;
  /** The same with the records read again (what a load computes). */
  complet: number;
  /** The screen's reading of the records from memory (the source's `charger`). */
  lecture: number;
  /** One bare loop over the records reading each field the computation reads. */
  boucle: number;
}

export async function calcul(tours: number, fois: number) {
  const donnees = parcours();
  const source = sourceMemoire(donnees);
  const ids = donnees.unites.map((u) => enTexte(u.id));
  const frappes = ['1', '12', '12,', '12,5'];
  const resultats: Tour[] = [];
  const controle = calculerResultats(donnees, REGLES, {});
  const lues = lireDonneesResultats(donnees);
  const fictivesDe = (i: number) => ({ [ids[i % ids.length]!]: lireNombre(frappes[i % frappes.length]!)! });
  for (let t = 0; t < tours; t++) {
    const calculTour = parRun(fois, (i) => resultatsDepuis(lues, REGLES, fictivesDe(i)).creditsAcquis);
    const completTour = parRun(fois, (i) => calculerResultats(donnees, REGLES, fictivesDe(i)).creditsAcquis);
    const debut = maintenant();
    for (let i = 0; i < fois; i++) await source.charger(moduleExamensNotes);
    const lectureTour = (maintenant() - debut) / fois;
    const boucleTour = parRun(fois, () => {
      let somme = 0;
      for (const u of donnees.unites)
        somme += (lireNombre(u.credits_ects) ?? 0) + enTexte(u.code_ue).length + enTexte(u.semestre_niveau).length;
      for (const e of donnees.examens) {
        somme += (lireNombre(e.note_obtenue) ?? 0) * (lireNombre(e.coefficient) ?? 0);
        somme += enTexte(e.code_ue).length + enTexte(e.session_examen).length + enTexte(e.statut).length;
      }
      return somme;
    });
    resultats.push({ calcul: calculTour, complet: completTour, lecture: lectureTour, boucle: boucleTour });
  }
  return {
    unites: donnees.unites.length,
    notes: donnees.examens.length,
    periodes: controle.cycles.flatMap((c) => c.annees.flatMap((a) => a.periodes)).length,
    aVerifier: controle.aVerifier.length,
    tours: resultats,
  };
}

/** The results screen over the same course, charts shown, for the driver to type fictive marks into. */
export function afficherEcran(): void {
  localStorage.removeItem(CLE_GRAPHIQUES_MASQUES);
  const donnees = parcours();
  createRoot(document.getElementById('racine')!).render(
    createElement(EcranResultats, {
      source: sourceMemoire(donnees),
      structure: avecRegles(STRUCTURE_PAR_DEFAUT, REGLES),
      identifiant: 'mesure',
      peutModifierRegles: false,
      surStructure: () => undefined,
      surReglesEnregistrees: () => undefined,
      surOuvrirFiche: () => undefined,
    }),
  );
}

// The baseline of a keystroke: a plain field whose text is echoed beside it, on the same page.
const temoin = document.getElementById('temoin') as HTMLInputElement;
temoin.addEventListener('input', () => (document.getElementById('echo')!.textContent = temoin.value));

/**
 * Arms a timer from the next key press to the frame after the element `selecteur` changed
 * its text (the first unit's average cell, or the baseline's echo).
 */
export function armerFrappe(selecteur: string): void {
  const cellule = () => document.querySelector(selecteur)?.textContent ?? '';
  const avant = cellule();
  window.attenteFrappe = new Promise<number>((fin) => {
    let t0 = 0;
    document.addEventListener('keydown', () => (t0 = performance.now()), { capture: true, once: true });
    const observateur = new MutationObserver(() => {
      if (t0 === 0 || cellule() === avant) return;
      observateur.disconnect();
      requestAnimationFrame(() => setTimeout(() => fin(performance.now() - t0), 0));
    });
    observateur.observe(document.body, { childList: true, subtree: true, characterData: true });
  });
}

const mesures = { calcul, afficherEcran, armerFrappe };
export type MesuresResultats = typeof mesures;

declare global {
  interface Window {
    mesuresResultats: MesuresResultats;
    attenteFrappe?: Promise<number>;
  }
}

window.mesuresResultats = mesures;
document.body.dataset.pret = 'oui';
