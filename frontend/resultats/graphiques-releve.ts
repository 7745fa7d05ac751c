// The results charts as the statement prints them: the semesters' averages (a) and the
// current year's general average over time (b), drawn by the screen's own components with
// the paper's dressing (fixed colours, the PDF writer's font, a fixed size in points) and
// written out as SVG text, which the PDF writer draws as vectors. Loaded when a statement
// is made, with the charting library and the static renderer.

import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import type { DessinDocument } from '../documents/document';
import { HABILLAGE_IMPRESSION } from '../ui/graphiques/habillage';
import type { DonneesResultats, Resultats } from './calcul';
import { barresSemestres, evolutionAnnee } from './graphiques';
import { DessinEvolution } from './GraphiquesEvolution';
import { DessinSemestres } from './GraphiquesSemestres';
import type { ReglesResultats } from './regles';
import { textesGraphiques as TG } from './textes-graphiques';

/** Points: the width of the page's text block, and a height that leaves room for the table. */
export const TAILLE_RELEVE = { largeur: 520, hauteur: 200 } as const;

/**
 * The statement's charts from the stored marks' results and the records they come from;
 * a chart with nothing to draw (no semester with an average, no dated mark) is left out.
 */
export function svgGraphiquesReleve(resultats: Resultats, donnees: DonneesResultats, regles: ReglesResultats): DessinDocument[] {
  const { largeur, hauteur } = TAILLE_RELEVE;
  const habillage = HABILLAGE_IMPRESSION;
  const dessins: DessinDocument[] = [];
  const barres = barresSemestres(resultats);
  if (barres.some((b) => b.moyenne !== null)) {
    dessins.push({
      titre: TG.releve.semestres,
      svg: renderToStaticMarkup(
        createElement(DessinSemestres, { barres, seuil: regles.noteValidation, largeur, hauteur, habillage }),
      ),
    });
  }
  const evolution = evolutionAnnee(donnees, regles);
  if (evolution && evolution.points.length > 0) {
    const titre = TG.releve.evolution(evolution.annee);
    dessins.push({
      titre,
      svg: renderToStaticMarkup(
        createElement(DessinEvolution, {
          titre,
          points: evolution.points,
          fictive: null,
          seuil: regles.noteValidation,
          largeur,
          hauteur,
          habillage,
        }),
      ),
    });
  }
  return dessins;
}
