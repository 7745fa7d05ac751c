// The "Relevé de résultats": the stored marks' results (fictive marks never appear on it)
// as the document data every A4 document of the application is drawn from, so that it
// is built in the PDF worker and saved through the one file output like the others.
// Each semester opens with a line of its own (its decision, credits and average), each
// Licence year with two semesters closes with its annual average; the totals line counts
// credits.

import { aujourdhuiFr } from '../core/dates';
import type { Structure } from '../core/structure';
import type { DonneesDocument } from '../documents/document';
import { structureDocument } from '../documents/donnees-document';
import { formaterNote, texteRequise } from './affichage';
import type { Resultats, ResultatUnite } from './calcul';
import { textesReleve as R, textesResultats as T } from './textes';

const sur = (acquis: number, total: number) => `${formaterNote(acquis)} / ${formaterNote(total)}`;

const ligneUnite = (u: ResultatUnite): string[] => [
  u.code,
  u.intitule,
  formaterNote(u.credits),
  formaterNote(u.moyenne),
  T.etatsUnite[u.etat] + (u.eliminatoire ? T.eliminatoire : ''),
  u.etat === 'validee' || u.etat === 'compensee' ? '' : texteRequise(u.requiseUnite),
];

export function donneesReleve(resultats: Resultats, structure: Structure, aujourdhui: string = aujourdhuiFr()): DonneesDocument {
  const lignes: string[][] = [];
  for (const annee of resultats.cycles.flatMap((c) => c.annees)) {
    for (const p of annee.periodes) {
      lignes.push([p.libelle, T.etatsPeriode[p.etat], sur(p.creditsAcquis, p.creditsTotal), formaterNote(p.moyenne), '', '']);
      lignes.push(...p.unites.map(ligneUnite));
    }
    if (annee.periodes.length === 2) {
      lignes.push([
        annee.libelle,
        R.moyenneAnnuelle,
        sur(annee.creditsAcquis, annee.creditsTotal),
        formaterNote(annee.moyenne),
        '',
        '',
      ]);
    }
  }
  return {
    titre: R.titre,
    dateDocument: aujourdhui,
    structure: structureDocument(structure),
    entetes: [...R.entetes],
    lignes,
    ligneTotaux: [R.total, '', sur(resultats.creditsAcquis, resultats.creditsTotal), '', '', ''],
    alignements: ['left', 'left', 'right', 'right', 'left', 'right'],
    largeursColonnes: [16, 34, 11, 11, 16, 12],
    signable: true,
    orientation: 'portrait',
  };
}
