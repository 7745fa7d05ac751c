import { beforeEach, describe, expect, it } from 'vitest';
import { catalogueModules } from './catalogue';
import { effacerExemples, genererExemples } from './exemples';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { baseNeuve, contenuStore, ecrireBrut, journalEnOrdre, tombstonesStockes } from './outils-test';
import { importerPaquetSync, resoudreConflit } from './paquet-sync';
import { restaurerBase } from './restauration';
import { appliquerMutationsTirees } from './synchro-wifi';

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

  it('keeps every record that does not stand as generation wrote it, whatever its flag says', async () => {
    await genererExemples('admin');
    // a flag set from outside, bypassing the write path (a restored or merged record)
    const faux = [
      { id: 'reelle', op_uuid: 'op-reelle', version_enregistrement: 1 },
      { id: 'ex-module1-1', op_uuid: 'op-ex-module1-1', version_enregistrement: 2 },
      { id: 'ex-module1-2', op_uuid: 'autre', version_enregistrement: 1 },
      { id: 'ex-module1-9', op_uuid: 'op-ex-module1-9', version_enregistrement: 1 },
    ];
    for (const f of faux)
      await ecrireBrut('unites_enseignement', { ...f, code_ue: 'UE-REELLE', est_exemple: true, est_formation: false });
    expect(await effacerExemples('admin')).toBe(13);
    expect((await contenuStore('unites_enseignement')).map((f) => f.id).sort()).toEqual(faux.map((f) => f.id).sort());
  });
});

describe('the example flag on records that come from elsewhere', () => {
  const UE = 'unites_enseignement';
  const reelle = {
    id: 'reelle',
    code_ue: 'UE-311',
    op_uuid: 'op-1',
    version_enregistrement: 3,
    est_exemple: false,
    est_formation: false,
  };
  // every way a record reaches the main device, each carrying a flag it must not set
  const entrees: [string, () => Promise<unknown>][] = [
    [
      'a collaborator re-sending a real record',
      () =>
        appliquerMutationsTirees([
          {
            op_uuid: 'op-2',
            type: 'upsert',
            table: UE,
            record: { ...reelle, op_uuid: 'op-2', version_enregistrement: 4, est_exemple: true },
          },
        ]),
    ],
    [
      'a collaborator creating a record shaped like an example',
      () =>
        appliquerMutationsTirees([
          {
            op_uuid: 'op-ex-module1-1',
            type: 'upsert',
            table: UE,
            record: { id: 'ex-module1-1', op_uuid: 'op-ex-module1-1', version_enregistrement: 1, est_exemple: true },
          },
        ]),
    ],
    [
      'a package replacing the record and adding one',
      () =>
        importerPaquetSync(
          JSON.stringify({
            tables: {
              [UE]: [
                { ...reelle, version_enregistrement: 4, est_exemple: true },
                { ...reelle, id: 'ex-module1-2', op_uuid: 'op-ex-module1-2', version_enregistrement: 1, est_exemple: true },
              ],
            },
            tombstones: [],
          }),
          'admin',
        ),
    ],
    [
      'a conflict settled with the other side',
      () =>
        resoudreConflit(
          {
            table: UE,
            id: 'reelle',
            local: reelle,
            distant: { ...reelle, code_ue: 'UE-312', est_exemple: true },
            source: 'paquet',
          },
          'distant',
          'admin',
        ),
    ],
    ['a backup', () => restaurerBase({ [UE]: [{ ...reelle, est_exemple: true }] }, 'admin')],
  ];

  it.each(entrees)('%s never makes a record that "Effacer les exemples" deletes', async (_, entree) => {
    await ecrireBrut(UE, reelle);
    await entree();
    const avant = (await contenuStore(UE)).map((f) => f.id).sort();
    expect(avant.length).toBeGreaterThan(0);
    expect(await effacerExemples('admin')).toBe(0);
    expect((await contenuStore(UE)).map((f) => f.id).sort()).toEqual(avant);
  });

  it('a backup brings untouched examples back as examples', async () => {
    await genererExemples('admin');
    const exemples = await contenuStore(UE);
    await baseNeuve();
    await restaurerBase({ [UE]: exemples }, 'admin');
    expect(await effacerExemples('admin')).toBe(3);
  });
});
