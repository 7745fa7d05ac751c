import { describe, expect, it, vi } from 'vitest';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../core/structure';
import { calculerResultats } from './calcul';
import { donneesReleve, exporterReleve, nomFichierReleve } from './releve';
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

const structure = (membres: Partial<Structure> = {}): Structure => ({ ...STRUCTURE_PAR_DEFAUT, niveaux: [], ...membres });

const annee = calculerResultats(
  {
    unites: [ue('A', 'Licence 2 — S3', 30), ue('B', 'Licence 2 — S4', 10), ue('C', 'Master 1', 6)],
    examens: [note('A', 11), note('B', 8), note('C', 7.5)],
  },
  { ...REGLES_PAR_DEFAUT, compensationAnnuelle: true },
);

describe('le relevé de résultats', () => {
  it('ouvre chaque semestre par sa ligne, ferme l’année par sa moyenne pondérée, notes à deux décimales, lignes de groupe à part', () => {
    const d = donneesReleve(annee, structure(), '14/12/2026');
    expect(d.lignes).toEqual([
      ['Licence 2 — S3', 'Résultat du semestre', '30 / 30', '11,00', 'Validé', ''],
      ['A', 'Matière A', '30', '11,00', 'Validée', ''],
      ['Licence 2 — S4', 'Résultat du semestre', '10 / 30', '8,00', 'Validé par compensation annuelle', ''],
      ['B', 'Matière B', '10', '8,00', 'Compensée', ''],
      ['Licence 2', 'Moyenne annuelle', '40 / 60', '10,25', '', ''],
      ['Master 1', "Résultat de l'année", '0 / 60', '7,50', 'Non validé', ''],
      ['C', 'Matière C', '6', '7,50', 'Non validée', '10,00'],
    ]);
    // the semesters', the year's and the Master year's rows
    expect(d.lignesGroupes).toEqual([0, 2, 4, 5]);
    expect(d.ligneTotaux).toEqual(['TOTAL', '', '40 / 300', '', '', '']);
    expect([d.titre, d.dateDocument, d.orientation, d.signable]).toEqual(['Relevé de résultats', '14/12/2026', 'portrait', true]);
    for (const l of [...d.lignes, d.ligneTotaux!]) expect(l).toHaveLength(d.entetes.length);
  });

  it('porte en tête les champs de l’étudiant remplis, sans la ligne de devise des mentions, et les dessins donnés', () => {
    const etudiant = structure({
      etudiantNom: '  Awa Diallo ',
      etudiantMatricule: '21L2-0457',
      etudiantEtablissement: 'Université de Brazzaville',
      etudiantFiliere: '',
      etudiantAnneeUniversitaire: '2026-2027',
      mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)\r\nFaculté des sciences économiques',
    });
    const dessins = [{ titre: 'Moyennes', svg: '<svg width="10" height="10"/>' }];
    const d = donneesReleve(annee, etudiant, '14/12/2026', dessins, 'awa');
    expect(d.identification).toEqual([
      { libelle: 'Nom et prénoms', valeur: 'Awa Diallo' },
      { libelle: 'Numéro étudiant (matricule)', valeur: '21L2-0457' },
      { libelle: 'Établissement', valeur: 'Université de Brazzaville' },
      { libelle: 'Année universitaire', valeur: '2026-2027' },
    ]);
    expect(d.structure.mentionsDroite).toBe('République du Congo\nFaculté des sciences économiques');
    expect(d.dessins).toEqual(dessins);
  });

  it.each([
    [
      'le nom affiché du propriétaire quand aucun nom n’est saisi',
      structure(),
      'Awa',
      [{ libelle: 'Nom et prénoms', valeur: 'Awa' }],
    ],
    ['rien quand il n’y a ni l’un ni l’autre', structure({ etudiantNom: ' ' }), '', []],
    // settings stored before these members existed, or damaged
    ['rien d’une valeur qui n’est pas un texte', { ...structure(), etudiantMatricule: 42 } as unknown as Structure, '', []],
  ])('nom de l’étudiant : %s', (_cas, s, proprietaire, attendue) => {
    expect(donneesReleve(annee, s, '14/12/2026', [], proprietaire).identification).toEqual(attendue);
  });
});

describe('le nom du fichier du relevé', () => {
  it.each([
    ['le matricule', { etudiantMatricule: '21L2-0457' }, 'awa', 'releve-notes-21L2-0457-2026-12-14.pdf'],
    ['un matricule rendu sûr', { etudiantMatricule: ' 21/L2 é0457..\\ ' }, 'awa', 'releve-notes-21-L2-e0457-2026-12-14.pdf'],
    ["l'identifiant du compte sans matricule", { etudiantMatricule: '' }, 'awa.diallo', 'releve-notes-awa-diallo-2026-12-14.pdf'],
    ['un mot quand rien ne reste', { etudiantMatricule: '///' }, '***', 'releve-notes-etudiant-2026-12-14.pdf'],
  ])('%s', (_cas, membres, identifiant, attendu) => {
    expect(nomFichierReleve(structure(membres), identifiant, '14/12/2026')).toBe(attendu);
  });

  it('enregistre le relevé sous ce nom, avec le message des exports PDF', async () => {
    const sauvegarder = vi.fn(async (nom: string) => ({ ok: true, chemin: `/Documents/VELKOR/${nom}` }));
    const construire = vi.fn(async () => 'JVBERi0=');
    const d = donneesReleve(annee, structure(), '14/12/2026');
    const resultat = await exporterReleve(d, 'releve-notes-awa-2026-12-14.pdf', { sauvegarder, construire });
    expect(construire).toHaveBeenCalledWith(d, expect.anything());
    expect(sauvegarder).toHaveBeenCalledWith('releve-notes-awa-2026-12-14.pdf', 'application/pdf', 'JVBERi0=', false);
    expect(resultat).toEqual({
      ok: true,
      message: 'Export PDF terminé (Portrait (A4 vertical)).',
      nomFichier: 'releve-notes-awa-2026-12-14.pdf',
      chemin: '/Documents/VELKOR/releve-notes-awa-2026-12-14.pdf',
    });
  });
});
