// The statement's charts as SVG text, and that text drawn by the real PDF writer (pdfmake
// in Node, its content left uncompressed so that the drawing operations can be read).
import { describe, expect, it } from 'vitest';
import type { ValeursFiche } from '../core/catalogue';
import { produireBase64 } from '../documents/pdf/moteur';
import { HABILLAGE_IMPRESSION } from '../ui/graphiques/habillage';
import { calculerResultats, type DonneesResultats } from './calcul';
import { svgGraphiquesReleve, TAILLE_RELEVE } from './graphiques-releve';
import { REGLES_PAR_DEFAUT } from './regles';
import { textesGraphiques as TG } from './textes-graphiques';

const ue = (code: string, niveau: string): ValeursFiche => ({
  id: `ue-${code}`,
  code_ue: code,
  intitule_ue: code,
  semestre_niveau: niveau,
  credits_ects: 6,
});
const note = (code: string, date: string, valeur: number): ValeursFiche => ({
  id: `ex-${code}-${date}`,
  code_examen: `EXA-${code}`,
  code_ue: code,
  date_examen: date,
  session_examen: 'Session normale',
  note_obtenue: valeur,
  coefficient: 1,
  statut: 'Validée',
});
// S3 validated, S4 not
const DONNEES: DonneesResultats = {
  unites: [ue('A', 'Licence 2 — S3'), ue('B', 'Licence 2 — S4')],
  examens: [note('A', '10/01/2026', 13), note('B', '10/06/2026', 7)],
};

/** The PDF's operator for a fill in this colour, as the writer puts it. */
const remplissage = (hex: string) => `${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16) / 255).join(' ')} scn`;

describe('les graphiques du relevé', () => {
  const resultats = calculerResultats(DONNEES, REGLES_PAR_DEFAUT);
  const dessins = svgGraphiquesReleve(resultats, DONNEES, REGLES_PAR_DEFAUT);

  it('les moyennes des semestres et la moyenne de l’année, en SVG de taille fixe, sans rien de l’écran', () => {
    expect(dessins.map((d) => d.titre)).toEqual([TG.releve.semestres, TG.releve.evolution('Licence 2')]);
    for (const { svg } of dessins) {
      expect(svg).toMatch(new RegExp(`^<svg [^>]*width="${TAILLE_RELEVE.largeur}" height="${TAILLE_RELEVE.hauteur}"`));
      expect(svg).toContain(`font-family="${HABILLAGE_IMPRESSION.police}"`);
      // no theme variable, nothing focusable or announced: paper knows none of them
      expect(svg).not.toMatch(/var\(|tabindex|role=|aria-/);
    }
  });

  it('le rédacteur PDF les dessine, en Roboto, aux couleurs des décisions', async () => {
    const pdf = Buffer.from(
      await produireBase64({ compress: false, content: dessins.map((d) => ({ svg: d.svg, width: 500 })) }),
      'base64',
    ).toString('latin1');
    expect(pdf).toMatch(/\/BaseFont \/[A-Z]{6}\+Roboto-Regular/);
    const c = HABILLAGE_IMPRESSION.couleurs;
    for (const couleur of [c.positif, c.negatif, c.trait]) expect(pdf, couleur).toContain(remplissage(couleur));
  });

  it('rien à dessiner sans moyenne ni note datée', () => {
    const vides = { unites: DONNEES.unites, examens: [] };
    expect(svgGraphiquesReleve(calculerResultats(vides, REGLES_PAR_DEFAUT), vides, REGLES_PAR_DEFAUT)).toEqual([]);
  });
});
