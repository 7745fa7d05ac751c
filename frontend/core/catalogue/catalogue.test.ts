import { afterEach, describe, expect, it, vi } from 'vitest';
import { lireDateFr } from '../dates';
import { catalogueModules, moduleParId, moduleParTable, tablesModules } from './index';

afterEach(() => {
  vi.useRealTimers();
});

describe('catalogueModules', () => {
  it('lists the five modules in their fixed order', () => {
    expect(catalogueModules.map((m) => [m.id, m.table])).toEqual([
      ['module1', 'unites_enseignement'],
      ['module2', 'planning_devoirs'],
      ['module3', 'examens_notes'],
      ['module4', 'frais_administratifs'],
      ['module5', 'budget_etudiant'],
    ]);
    expect(tablesModules).toEqual(catalogueModules.map((m) => m.table));
    expect(moduleParTable('examens_notes')?.id).toBe('module3');
    expect(moduleParId('module5')?.table).toBe('budget_etudiant');
    expect(moduleParTable('journal')).toBeUndefined();
  });

  describe.each(catalogueModules.map((m) => [m.id, m] as const))('%s', (_id, module) => {
    const cles = module.champs.map((c) => c.cle);

    it('ends with free notes (then only optional added fields), has one status and unique field keys', () => {
      const notes = cles.indexOf('observations');
      expect(module.champs[notes]).toMatchObject({ cle: 'observations', type: 'textarea' });
      for (const ajoute of module.champs.slice(notes + 1)) expect(ajoute.obligatoire).not.toBe(true);
      expect(module.champs.filter((c) => c.type === 'statut')).toHaveLength(1);
      expect(new Set(cles).size).toBe(cles.length);
    });

    it('names only its own fields in columns and default sort', () => {
      expect(module.colonnes.length).toBeGreaterThanOrEqual(4);
      for (const colonne of module.colonnes) expect(cles).toContain(colonne);
      expect(cles).toContain(module.triDefaut.colonne);
    });

    it('gives every field what its type needs', () => {
      for (const champ of module.champs) {
        if (champ.type === 'select' || champ.type === 'statut') expect(champ.options?.length).toBeGreaterThan(0);
        if (champ.type === 'calcule') expect(champ.calcule).toBeTypeOf('function');
        if (champ.type === 'reference') expect(tablesModules).toContain(champ.reference);
        if (champ.type === 'date') expect(champ.auto).toBeTypeOf('function');
      }
      expect(module.champs[0]?.auto).toBeTypeOf('function');
    });

    it('has three examples using its fields, offered options and valid dates', () => {
      expect(module.exemples).toHaveLength(3);
      for (const exemple of module.exemples) {
        for (const [cle, valeur] of Object.entries(exemple)) {
          const champ = module.champs.find((c) => c.cle === cle);
          expect(champ, cle).toBeDefined();
          expect(champ?.type, `${cle} is computed on generation`).not.toBe('calcule');
          if (champ?.options) expect(champ.options).toContain(valeur);
          if (champ?.type === 'date') expect(lireDateFr(String(valeur)).valide).toBe(true);
          if (champ?.type === 'entier' || champ?.type === 'montant' || champ?.type === 'decimal') {
            expect(valeur).toBeTypeOf('number');
          }
        }
      }
    });

    it('describes one signable A4 document', () => {
      expect(module.documents).toEqual([expect.objectContaining({ format: 'A4', signable: true })]);
    });
  });

  it("names module 1's example units in the other modules' examples", () => {
    const codes = moduleParId('module1')?.exemples.map((e) => e.code_ue);
    for (const module of catalogueModules.slice(1)) {
      for (const exemple of module.exemples) expect(codes).toContain(exemple.code_ue);
    }
  });
});

describe('generated codes', () => {
  it.each([
    ['module1', 'UNI'],
    ['module2', 'PLA'],
    ['module3', 'EXA'],
    ['module4', 'DOS'],
    ['module5', 'CAI'],
  ])('%s: prefix %s, local year and the last four digits of the clock', (id, prefixe) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const instant = new Date(2026, 10, 20, 9, 15, 2, 123);
    vi.setSystemTime(instant);
    const code = moduleParId(id)?.champs[0]?.auto?.();
    expect(code).toBe(`${prefixe}-2026-${String(instant.getTime()).slice(-4)}`);
    expect(code).toMatch(new RegExp(`^${prefixe}-2026-\\d{4}$`));
  });
});
