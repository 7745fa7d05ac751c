import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { modulePlanningDevoirs } from '../catalogue/planning-devoirs';
import { enregistrerFiche, type Fiche } from '../fiches';
import { verifierJournal } from '../journal';
import { baseNeuve, contenuStore, journalEnOrdre } from '../outils-test';
import {
  CLE_CALENDRIER,
  ecrirePlanImport,
  grouperParCours,
  planImport,
  TABLE_PLANNING,
  TYPES_ACTIVITE,
  typeActivite,
  type GroupeCours,
} from './import';
import { lireCalendrier, type EvenementLu } from './lecture';
import fixture from './fixtures/emploi-du-temps.ics?raw';

const zoneAvant = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Africa/Kinshasa';
});
afterAll(() => {
  process.env.TZ = zoneAvant;
});
beforeEach(baseNeuve);

function lire(texte: string): EvenementLu[] {
  const r = lireCalendrier(texte);
  if (!r.ok) throw new Error(r.message);
  return r.evenements;
}

const unites = [
  { code_ue: 'UE-L2-301', intitule_ue: 'Droit constitutionnel' },
  { code_ue: 'UE-L2-302', intitule_ue: 'Macroéconomie' },
  { code_ue: 'UE-L2-303', intitule_ue: 'Statistiques' },
  { code_ue: 'UE-L2-304', intitule_ue: 'Droit' },
  // damaged units: no code
  { intitule_ue: 'Anglais' },
  { code_ue: 42, intitule_ue: 'Anglais' },
];

const occurrence = (resume: string, n = 0): EvenementLu => ({
  uid: `u-${resume}`,
  occurrence: String(n),
  resume,
  lieu: '',
  description: '',
  date: '07/09/2026',
  debut: '08:00',
  fin: '10:00',
});

describe('grouperParCours', () => {
  it.each([
    // the longest title named wins ("Droit" is also one)
    ['CM Droit constitutionnel', 'UE-L2-301'],
    ['TD MACROECONOMIE — groupe 2', 'UE-L2-302'],
    ['ue l2 303 : révisions', 'UE-L2-303'],
    // a code named beats a title named
    ['Statistiques (UE-L2-301)', 'UE-L2-301'],
    ['Droit', 'UE-L2-304'],
    // a title is a whole word: "Droits" is not "Droit"
    ["Droits de l'homme", null],
    ['Anglais', null],
  ])('suggests for %j the unit %j', (nom, code) => {
    expect(grouperParCours([occurrence(nom)], unites)[0]!.ueSuggeree).toBe(code);
  });

  it('groups by trimmed name, in name order, with their counts; an untitled event has a name', () => {
    const groupes = grouperParCours(
      [
        occurrence('TP Stats', 1),
        occurrence('  CM Droit  ', 1),
        occurrence('TP Stats', 2),
        occurrence('', 1),
        occurrence('CM Droit', 2),
      ],
      [],
    );
    expect(groupes.map((g) => [g.nom, g.nombre, g.evenements.map((e) => e.occurrence)])).toEqual([
      ['(Sans titre)', 1, ['1']],
      ['CM Droit', 2, ['1', '2']],
      ['TP Stats', 2, ['1', '2']],
    ]);
  });
});

describe('planImport', () => {
  it.each([
    ['TD Macroéconomie — groupe 2', TYPES_ACTIVITE.td],
    ['td3 Droit', TYPES_ACTIVITE.td],
    ['Travaux dirigés de droit', TYPES_ACTIVITE.td],
    ['TP-1 Statistiques', TYPES_ACTIVITE.tp],
    ['CM Droit constitutionnel', TYPES_ACTIVITE.cm],
    // letters of a word are no abbreviation
    ['Sport outdoor, STP', TYPES_ACTIVITE.cm],
  ])('takes %j for a %s', (nom, type) => {
    expect(typeActivite(nom)).toBe(type);
    expect(modulePlanningDevoirs.champs.find((c) => c.cle === 'type_activite')!.options).toContain(type);
  });

  it('makes a session of every occurrence of the courses kept, with its hours, room and key', () => {
    const groupes = grouperParCours(lire(fixture), unites);
    const choix = new Map<string, string | null>([
      ['TD Macroéconomie — groupe 2', 'UE-L2-302'],
      ['TP Statistiques', 'UE-L2-303'],
      ['CM Droit constitutionnel', null],
    ]);
    let n = 0;
    const plan = planImport(groupes, choix, [], () => `PLA-T-${++n}`);
    expect(plan.miseAJour).toEqual([]);
    expect(plan.creations).toHaveLength(5);
    expect(plan.creations[0]).toEqual({
      code_seance: 'PLA-T-1',
      date_echeance: '08/09/2026',
      code_ue: 'UE-L2-302',
      type_activite: TYPES_ACTIVITE.td,
      sujet_travail: 'TD Macroéconomie — groupe 2',
      salle_amphi: 'Salle TD 08',
      heures_prevues: 2,
      statut: 'À faire',
      observations: '',
      heure_debut: '13:00',
      heure_fin: '15:00',
      [CLE_CALENDRIER]: 'td-macro@edt.example|2026-09-08T12:00:00Z',
    });
    // 10:00–12:30 rounds to 3 hours
    expect(plan.creations[4]).toMatchObject({ type_activite: TYPES_ACTIVITE.tp, heures_prevues: 3, code_seance: 'PLA-T-5' });
  });

  it.each<[string, string, number]>([
    ['no end', '', 1],
    ['half an hour', '08:30', 1],
    ['an end before the start', '07:00', 1],
    ['3 h 20', '11:20', 3],
  ])('counts whole hours, at least one: %s', (_cas, fin, heures) => {
    const groupes: GroupeCours[] = [{ nom: 'CM', evenements: [{ ...occurrence('CM'), fin }], nombre: 1, ueSuggeree: null }];
    expect(planImport(groupes, new Map([['CM', 'UE-1']]), []).creations[0]!.heures_prevues).toBe(heures);
  });
});

describe('importing the same timetable twice', () => {
  const choix = (groupes: readonly GroupeCours[]) => new Map(groupes.map((g) => [g.nom, g.ueSuggeree ?? 'UE-L2-304']));

  it('updates the sessions the first import made, keeps what the student set, and creates no duplicate', async () => {
    const premier = grouperParCours(lire(fixture), unites);
    expect(await ecrirePlanImport(planImport(premier, choix(premier), []), 'awa.m')).toEqual({ ok: true, n: 14 });
    const apresPremier = await contenuStore<Fiche>(TABLE_PLANNING);
    expect(apresPremier).toHaveLength(14);
    expect(new Set(apresPremier.map((f) => f.code_seance)).size).toBe(14);

    // meanwhile the student marks a session done and writes a note; then the timetable moves the TP to another room
    const tp = apresPremier.find((f) => f.sujet_travail === 'TP Statistiques')!;
    await enregistrerFiche(
      TABLE_PLANNING,
      { ...tp, op_uuid: undefined, statut: 'Rendu / Fait', observations: 'Apporter la clé USB' },
      'awa.m',
    );
    const nouveauFichier = fixture.replace('LOCATION:Salle info 3', 'LOCATION:Salle info 5');

    const second = grouperParCours(lire(nouveauFichier), unites);
    const plan = planImport(second, choix(second), await contenuStore(TABLE_PLANNING));
    expect([plan.creations.length, plan.miseAJour.length]).toEqual([0, 14]);
    const progression: number[] = [];
    expect(await ecrirePlanImport(plan, 'awa.m', { surProgression: (e) => progression.push(e) })).toEqual({ ok: true, n: 14 });
    expect(progression.at(-1)).toBe(14);

    const apresSecond = await contenuStore<Fiche>(TABLE_PLANNING);
    expect(apresSecond).toHaveLength(14);
    const avant = new Map(apresPremier.map((f) => [f.id, f]));
    for (const f of apresSecond) {
      const ancienne = avant.get(f.id)!;
      expect([f.code_seance, f.cree_le, f[CLE_CALENDRIER]]).toEqual([
        ancienne.code_seance,
        ancienne.cree_le,
        ancienne[CLE_CALENDRIER],
      ]);
      expect(f.version_enregistrement).toBe(f.id === tp.id ? 3 : 2);
    }
    expect(apresSecond.find((f) => f.id === tp.id)).toMatchObject({
      statut: 'Rendu / Fait',
      observations: 'Apporter la clé USB',
      salle_amphi: 'Salle info 5',
    });
    const actions = (await journalEnOrdre()).map((e) => e.action);
    expect(actions.filter((a) => a === 'CREATION')).toHaveLength(14);
    expect(actions.filter((a) => a === 'MODIFICATION')).toHaveLength(15);
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  it('answers a failed write with a message and leaves the store as it was', async () => {
    const groupes = grouperParCours(lire(fixture), unites);
    const plan = planImport(groupes, choix(groupes), []);
    plan.creations.push({ ...plan.creations[0]!, observations: () => 'pas une valeur' });
    const r = await ecrirePlanImport(plan, 'awa.m');
    expect(r).toEqual({ ok: false, message: expect.stringContaining("aucune séance n'a été enregistrée") as string });
    expect(await contenuStore(TABLE_PLANNING)).toEqual([]);
  });
});
