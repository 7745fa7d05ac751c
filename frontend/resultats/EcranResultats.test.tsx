// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DefinitionModule, ValeursFiche } from '../core/catalogue';
import { baseNeuve, journalEnOrdre } from '../core/outils-test';
import { lireStructure, STRUCTURE_PAR_DEFAUT, type Structure } from '../core/structure';
import type { DonneesDocument } from '../documents/document';
import { EcranResultats } from './EcranResultats';
import { lireRegles } from './regles';
import { textesResultats as T } from './textes';

beforeEach(baseNeuve);
afterEach(cleanup);

const ue = (code: string, credits: unknown): ValeursFiche => ({
  id: `ue-${code}`,
  code_ue: code,
  intitule_ue: `Matière ${code}`,
  semestre_niveau: 'Licence 2 — S3',
  credits_ects: credits,
});
const note = (id: string, code: string, valeur: unknown, coefficient: unknown = 1): ValeursFiche => ({
  id,
  code_examen: id.toUpperCase(),
  code_ue: code,
  session_examen: 'Session normale',
  note_obtenue: valeur,
  coefficient,
  statut: 'Validée',
});

// A at 12, B at 6 (15 credits each): B needs 10 for itself, 8 for the semester. C has only
// a mark of coefficient 0, D no credits; two exams do not fit.
const UNITES = [ue('A', 15), ue('B', 15), ue('D', '')];
const EXAMENS = [note('ex-a', 'A', 12), note('ex-b', 'B', 6), note('ex-x', 'INCONNUE', 9), note('ex-y', 'A', 'abs')];

function sourceMemoire() {
  const ecrire = vi.fn();
  const supprimer = vi.fn();
  const charger = vi.fn((module: DefinitionModule) =>
    Promise.resolve({ fiches: module.table === 'examens_notes' ? EXAMENS : [], references: { unites_enseignement: UNITES } }),
  );
  return { charger, ecrire, supprimer };
}

function rendre(options: { structure?: Structure; proprietaire?: boolean } = {}) {
  const source = sourceMemoire();
  const props = {
    source,
    structure: options.structure ?? STRUCTURE_PAR_DEFAUT,
    identifiant: 'admin',
    peutModifierRegles: options.proprietaire ?? true,
    surStructure: vi.fn(),
    surReglesEnregistrees: vi.fn(),
    surOuvrirFiche: vi.fn(),
    documents: { construire: vi.fn((_: DonneesDocument) => Promise.resolve('JVBERg==')), sauvegarder: vi.fn() },
  };
  props.documents.sauvegarder.mockResolvedValue({ ok: true, chemin: '/Documents/releve.pdf' });
  const rendu = render(<EcranResultats {...props} />);
  return { ...props, rendu };
}

const ligne = (code: string) => screen.getByRole('textbox', { name: T.fictivePour(code) }).closest('tr')!;
const cellules = (code: string) =>
  within(ligne(code))
    .getAllByRole('cell')
    .map((c) => c.textContent);
const semestre = () => screen.getByRole('region', { name: 'Licence 2 — S3' });

describe("l'écran Résultats", () => {
  it('montre moyennes, décisions, crédits et notes requises, sans jamais écrire « NaN »', async () => {
    rendre();
    await screen.findByRole('region', { name: 'Licence 2 — S3' });
    expect(cellules('A').slice(0, 7)).toEqual(['A', 'Matière A', '15', '12', 'Validée', 'Acquis', 'Acquis']);
    expect(cellules('B').slice(0, 7)).toEqual(['B', 'Matière B', '15', '6', 'Non validée', '10', '8']);
    expect(within(semestre()).getByText(T.etatsPeriode['non-validee'])).toBeTruthy();
    expect(within(semestre()).getByText('Crédits acquis : 15 / 30')).toBeTruthy();
    expect(document.body.textContent).not.toMatch(/NaN|undefined|Infinity/);
  });

  it('simule une note fictive sans rien enregistrer, et l’oublie quand on quitte l’écran', async () => {
    const { source, rendu } = rendre();
    const champ = await screen.findByRole('textbox', { name: T.fictivePour('B') });
    fireEvent.change(champ, { target: { value: '8,5' } });
    expect(cellules('B').slice(3, 5)).toEqual(['8,5', 'Compensée']);
    expect(within(semestre()).getByText(T.etatsPeriode.compensee)).toBeTruthy();
    expect(within(semestre()).getByText('Crédits acquis : 30 / 30')).toBeTruthy();
    // a mark off the scale is not simulated
    fireEvent.change(champ, { target: { value: '25' } });
    expect(champ.getAttribute('aria-invalid')).toBe('true');
    expect(cellules('B')[3]).toBe('6');
    fireEvent.change(champ, { target: { value: '14' } });
    fireEvent.click(screen.getByRole('button', { name: T.effacerFictives }));
    expect(cellules('B')[3]).toBe('6');
    fireEvent.change(champ, { target: { value: '14' } });
    rendu.unmount();
    rendre();
    expect((await screen.findByRole('textbox', { name: T.fictivePour('B') })).getAttribute('value')).toBe('');
    expect(cellules('B')[3]).toBe('6');
    expect(source.ecrire).not.toHaveBeenCalled();
    expect(source.supprimer).not.toHaveBeenCalled();
  });

  it('liste ce qui ne se compte pas, avec le chemin vers la fiche', async () => {
    const { surOuvrirFiche } = rendre();
    const bloc = await screen.findByRole('region', { name: T.aVerifier });
    expect(within(bloc).getByText(T.motifs['ue-sans-credits'])).toBeTruthy();
    expect(within(bloc).getByText(T.motifs['note-illisible'])).toBeTruthy();
    fireEvent.click(within(bloc).getByRole('button', { name: T.ouvrirFiche('EX-X') }));
    expect(surOuvrirFiche).toHaveBeenCalledWith({ table: 'examens_notes', id: 'ex-x', reference: 'EX-X', motif: 'ue-inconnue' });
  });

  it('imprime le relevé des notes enregistrées, pas des notes fictives', async () => {
    const { documents } = rendre();
    fireEvent.change(await screen.findByRole('textbox', { name: T.fictivePour('B') }), { target: { value: '18' } });
    fireEvent.click(screen.getByRole('button', { name: T.releve }));
    await screen.findByText('Export PDF terminé (Portrait (A4 vertical)).');
    const donnees = documents.construire.mock.calls[0]![0];
    expect(donnees.titre).toBe('Relevé de résultats');
    expect(donnees.lignes.find((l) => l[0] === 'B')!.slice(3)).toEqual(['6,00', 'Non validée', '10,00']);
    expect(donnees.ligneTotaux).toEqual(['TOTAL', '', '15 / 180', '', '', '']);
    expect(documents.sauvegarder.mock.calls[0]![0]).toMatch(/^releve-notes-.+-\d{4}-\d{2}-\d{2}\.pdf$/);
  });
});

describe('les règles de calcul', () => {
  it('le propriétaire les enregistre avec les paramètres, journalisées, et les résultats suivent', async () => {
    const { rendu, ...props } = rendre();
    const { surStructure, surReglesEnregistrees } = props;
    await screen.findByRole('region', { name: 'Licence 2 — S3' });
    fireEvent.change(screen.getByLabelText(T.noteValidation), { target: { value: '12' } });
    fireEvent.change(screen.getByLabelText(T.noteEliminatoire), { target: { value: '5,5' } });
    fireEvent.click(screen.getByRole('button', { name: T.enregistrerRegles }));
    await screen.findByText(T.reglesEnregistrees);
    const attendues = { noteValidation: 12, regleRattrapage: 'remplacer', compensationAnnuelle: false, noteEliminatoire: 5.5 };
    expect(lireRegles(await lireStructure())).toEqual(attendues);
    expect((await journalEnOrdre()).at(-1)!.action).toBe('MAJ_PARAMETRES');
    expect(surReglesEnregistrees).toHaveBeenCalledOnce();
    const suivante = surStructure.mock.calls[0]![0] as Structure;
    expect(suivante.nomOrganisme).toBe(STRUCTURE_PAR_DEFAUT.nomOrganisme);
    // the shell hands the new settings back: A at 12 still passes, the semester needs 12
    rendu.rerender(<EcranResultats {...props} structure={suivante} />);
    expect(cellules('A')[4]).toBe('Validée');
    expect(cellules('B')[5]).toBe('12');
  });

  it('refusent une note hors de 0 à 20 sans rien enregistrer', async () => {
    const { surStructure } = rendre();
    await screen.findByRole('region', { name: 'Licence 2 — S3' });
    fireEvent.change(screen.getByLabelText(T.noteValidation), { target: { value: '21' } });
    fireEvent.click(screen.getByRole('button', { name: T.enregistrerRegles }));
    expect(screen.getByText(T.reglesInvalides)).toBeTruthy();
    expect(surStructure).not.toHaveBeenCalled();
    expect(lireRegles(await lireStructure()).noteValidation).toBe(10);
  });

  it('un autre rôle les lit sans formulaire', async () => {
    rendre({ proprietaire: false });
    await screen.findByRole('region', { name: 'Licence 2 — S3' });
    expect(screen.getByText(/^Validation à 10\/20 · Remplace la note de session normale/)).toBeTruthy();
    expect(screen.queryByRole('button', { name: T.enregistrerRegles })).toBeNull();
  });
});
