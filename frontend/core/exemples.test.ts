import { beforeEach, describe, expect, it } from 'vitest';
import { catalogueModules } from './catalogue';
import { effacerExemples, genererExemples } from './exemples';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { baseNeuve, contenuStore, journalEnOrdre, tombstonesStockes } from './outils-test';

beforeEach(baseNeuve);

const toutesLesFiches = async () => (await Promise.all(catalogueModules.map((m) => contenuStore(m.table)))).flat();
const dernierJournal = async () => {
  const e = (await journalEnOrdre()).at(-1);
  return e && [e.action, e.cible, e.details, e.utilisateur];
};

describe('genererExemples', () => {
  it('creates the 15 examples once, with their envelope and computed fields', async () => {
    expect(await genererExemples('admin')).toBe(15);
    const fiches = await toutesLesFiches();
    expect(fiches.map((f) => f.id).sort()).toEqual(
      catalogueModules.flatMap((m) => [1, 2, 3].map((n) => `ex-${m.id}-${n}`)).sort(),
    );
    const ue2 = fiches.find((f) => f.id === 'ex-module1-2');
    expect(ue2).toMatchObject({
      code_ue: 'UE-L2-302',
      reste_a_payer: 2500,
      op_uuid: 'op-ex-module1-2',
      version_enregistrement: 1,
      est_exemple: true,
      est_formation: false,
    });
    expect(ue2?.cree_le).toBe(ue2?.modifie_le);
    expect(await dernierJournal()).toEqual(['GENERATION_EXEMPLES', 'tous_modules', 'nb=15', 'admin']);
    expect(await journalEnOrdre()).toHaveLength(1);

    expect(await genererExemples('admin')).toBe(0);
    expect(await dernierJournal()).toEqual(['GENERATION_EXEMPLES', 'tous_modules', 'nb=0', 'admin']);
  });

  it('never overwrites an example the user edited, nor removes a marker', async () => {
    await genererExemples('admin');
    await enregistrerFiche('planning_devoirs', { id: 'ex-module2-1', sujet_travail: 'Modifié', est_exemple: false }, 'admin');
    await supprimerFiches('budget_etudiant', ['ex-module5-3'], 'admin');
    expect(await genererExemples('admin')).toBe(1);
    expect((await contenuStore('planning_devoirs')).find((f) => f.id === 'ex-module2-1')?.sujet_travail).toBe('Modifié');
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ id: 'ex-module5-3' })]);
  });
});

describe('effacerExemples', () => {
  it('deletes the untouched examples only, without markers', async () => {
    await genererExemples('admin');
    await enregistrerFiche('examens_notes', { id: 'ex-module3-2', note_obtenue: 12, est_exemple: false }, 'admin');
    await enregistrerFiche('examens_notes', { code_examen: 'EXA-1' }, 'admin');
    expect(await effacerExemples('marie')).toBe(14);
    expect((await toutesLesFiches()).map((f) => f.id)).toEqual(expect.arrayContaining(['ex-module3-2']));
    expect(await toutesLesFiches()).toHaveLength(2);
    expect(await tombstonesStockes()).toBeUndefined();
    expect(await dernierJournal()).toEqual(['EFFACEMENT_EXEMPLES', 'tous_modules', 'nb=14', 'marie']);
  });
});
