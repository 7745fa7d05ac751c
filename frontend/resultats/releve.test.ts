import { describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../core/structure';
import { calculerResultats } from './calcul';
import { donneesReleve } from './releve';
import { REGLES_PAR_DEFAUT } from './regles';

const ue = (code: string, niveau: string, credits: number) => ({
  id: code,
  code_ue: code,
  intitule_ue: `Matière ${code}`,
  semestre_niveau: niveau,
  credits_ects: credits,
});
const note = (code: string, valeur: number) => ({
  id: `n-${code}`,
  code_examen: `E-${code}`,
  code_ue: code,
  session_examen: 'Session normale',
  note_obtenue: valeur,
  coefficient: 1,
  statut: 'Validée',
});

describe('le relevé de résultats', () => {
  it('ouvre chaque semestre par sa ligne, ferme l’année par sa moyenne pondérée, en nombres à la française', () => {
    const resultats = calculerResultats(
      {
        unites: [ue('A', 'Licence 2 — S3', 30), ue('B', 'Licence 2 — S4', 10)],
        examens: [note('A', 11), note('B', 8)],
      },
      { ...REGLES_PAR_DEFAUT, compensationAnnuelle: true },
    );
    const d = donneesReleve(resultats, STRUCTURE_PAR_DEFAUT, '14/12/2026');
    expect(d.lignes).toEqual([
      ['Licence 2 — S3', 'Validé', '30 / 30', '11', '', ''],
      ['A', 'Matière A', '30', '11', 'Validée', ''],
      ['Licence 2 — S4', 'Validé par compensation annuelle', '10 / 30', '8', '', ''],
      ['B', 'Matière B', '10', '8', 'Compensée', ''],
      ['Licence 2', 'Moyenne annuelle', '40 / 60', '10,25', '', ''],
    ]);
    expect(d.ligneTotaux).toEqual(['TOTAL', '', '40 / 180', '', '', '']);
    expect([d.titre, d.dateDocument, d.orientation, d.signable]).toEqual(['Relevé de résultats', '14/12/2026', 'portrait', true]);
    for (const l of [...d.lignes, d.ligneTotaux!]) expect(l).toHaveLength(d.entetes.length);
  });
});
