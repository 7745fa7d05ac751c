import { beforeEach, describe, expect, it, vi } from 'vitest';
import { CLE_STRUCTURE, STORE_PARAMETRES } from './base';
import { verifierJournal } from './journal';
import { baseNeuve, contenuStore, ecrireBrut, journalEnOrdre } from './outils-test';
import { CLES_HOSTILES } from './outils-test-cles';
import {
  CHAMPS_ETUDIANT,
  enregistrerStructure,
  lireStructure,
  STRUCTURE_PAR_DEFAUT,
  structureSurDefauts,
  type Structure,
} from './structure';

// The journal append can be made to fail on demand, after the settings record has been
// put in the same transaction: the record must then be rolled back with it.
const panne = vi.hoisted(() => ({ journal: false }));
vi.mock('./journal', async (original) => {
  const vrai = await original<typeof import('./journal')>();
  return {
    ...vrai,
    ajouterJournalDansTransaction: (...args: Parameters<typeof vrai.ajouterJournalDansTransaction>) =>
      panne.journal ? Promise.reject(new Error('journal plein')) : vrai.ajouterJournalDansTransaction(...args),
  };
});

beforeEach(async () => {
  panne.journal = false;
  await baseNeuve();
});

const stockee = (modifs: Partial<Structure>): Structure => ({ ...STRUCTURE_PAR_DEFAUT, niveaux: [], ...modifs });

describe('enregistrerStructure', () => {
  it('stores the whole settings under "structure" and journals the organisation name', async () => {
    const premiere = stockee({ nomOrganisme: 'Lycée Nzambi', paysCode: 'CM', logoDataUrl: 'data:image/png;base64,AA==' });
    await enregistrerStructure(premiere, 'directrice');
    const seconde = { ...premiere, nomOrganisme: '', afficherLogo: true };
    await enregistrerStructure(seconde, 'adjoint');

    expect(await contenuStore(STORE_PARAMETRES)).toEqual([{ cle: CLE_STRUCTURE, valeur: seconde }]);
    expect(await lireStructure()).toEqual(seconde);
    expect(
      (await journalEnOrdre()).map(({ utilisateur, action, cible, details }) => [utilisateur, action, cible, details]),
    ).toEqual([
      ['directrice', 'MAJ_PARAMETRES', 'structure', 'Lycée Nzambi'],
      ['adjoint', 'MAJ_PARAMETRES', 'structure', ''],
    ]);
    expect(await verifierJournal()).toMatchObject({ intact: true, total: 2 });
  });

  it.each<[string, () => void, Structure]>([
    ['the record cannot be stored', () => undefined, stockee({ nomOrganisme: 'Nouveau', rappel: () => 0 })],
    ['the journal entry cannot be added', () => void (panne.journal = true), stockee({ nomOrganisme: 'Nouveau' })],
  ])('keeps the previous record and journals nothing when %s', async (_cas, casser, structure) => {
    const ancienne = stockee({ nomOrganisme: 'Ancien' });
    await ecrireBrut(STORE_PARAMETRES, { cle: CLE_STRUCTURE, valeur: ancienne });
    casser();
    await expect(enregistrerStructure(structure, 'admin')).rejects.toThrow();
    expect(await lireStructure()).toEqual(ancienne);
    expect(await journalEnOrdre()).toEqual([]);
  });
});

describe('structureSurDefauts', () => {
  it('lays the stored members over the defaults, keeping a default where the type is wrong', () => {
    expect(structureSurDefauts({ nomOrganisme: 'École', devise: 3, niveaux: 'L1', autre: 'gardé' })).toEqual({
      ...STRUCTURE_PAR_DEFAUT,
      nomOrganisme: 'École',
      autre: 'gardé',
    });
    expect(structureSurDefauts(null)).toEqual(STRUCTURE_PAR_DEFAUT);
  });

  it('reads the student’s members empty from settings stored without them, keeps stored ones, and empties those of another kind', () => {
    const ancienne = structureSurDefauts({ nomOrganisme: 'École' });
    expect(CHAMPS_ETUDIANT.map((c) => ancienne[c])).toEqual(['', '', '', '', '']);
    const lue = structureSurDefauts({
      etudiantNom: 'Awa Diallo',
      etudiantMatricule: 457,
      etudiantAnneeUniversitaire: '2026-2027',
    });
    expect(CHAMPS_ETUDIANT.map((c) => lue[c])).toEqual(['Awa Diallo', '', '', '', '2026-2027']);
  });

  it.each(CLES_HOSTILES)('keeps a stored member named "%s" as a member like any other, never as the prototype', (cle) => {
    const stockee: unknown = JSON.parse(`{"nomOrganisme":"École","${cle}":{"devise":"piège","reglesResultats":{}}}`);
    const lue = structureSurDefauts(stockee);
    expect(Object.getPrototypeOf(lue)).toBe(Object.prototype);
    expect(Object.getOwnPropertyDescriptor(lue, cle)?.value).toEqual({ devise: 'piège', reglesResultats: {} });
    expect([lue.nomOrganisme, lue.devise, lue.reglesResultats]).toEqual(['École', 'FCFA', undefined]);
  });
});
