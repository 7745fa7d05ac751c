import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { jourDuCalendrier, type ElementAgenda } from './agenda';
import {
  ATTENTE_MAX_MS,
  cleElement,
  delaiAvantVerification,
  echeancesARappeler,
  memoireRappelsSurDefauts,
  planifierRappels,
  REGLAGES_RAPPELS_PAR_DEFAUT,
  reglagesRappelsSurDefauts,
  retenirAnnonces,
  texteRappel,
  verificationDue,
  type MemoireRappels,
  type RappelBureau,
  type ReglagesRappels,
} from './rappels';

// Monday 14 December 2026 on the device's calendar
const LUNDI = jourDuCalendrier(new Date(2026, 11, 14));
const le14a = (heures: number, minutes = 0) => new Date(2026, 11, 14, heures, minutes);

let numero = 0;
function element(e: Partial<ElementAgenda>): ElementAgenda {
  return {
    id: `f${++numero}`,
    table: 'planning_devoirs',
    genre: 'devoir',
    jour: LUNDI,
    horaire: null,
    titre: 'Travail',
    ue: '',
    lieu: '',
    fait: false,
    ...e,
  };
}

describe('settings and memory as stored', () => {
  it.each([
    ['nothing stored', undefined, REGLAGES_RAPPELS_PAR_DEFAUT],
    ['a whole record', { actif: false, joursAvance: 7, heure: '18:45' }, { actif: false, joursAvance: 7, heure: '18:45' }],
    ['an hour as typed', { heure: '7h30' }, { ...REGLAGES_RAPPELS_PAR_DEFAUT, heure: '07:30' }],
    ['values of the wrong kind', { actif: 'non', joursAvance: 5, heure: '25:00' }, REGLAGES_RAPPELS_PAR_DEFAUT],
    ['a number of days as text', { joursAvance: '3' }, REGLAGES_RAPPELS_PAR_DEFAUT],
    ['not an object', ['07:00'], REGLAGES_RAPPELS_PAR_DEFAUT],
  ])('settings: %s', (_cas, stockes, attendus) => {
    expect(reglagesRappelsSurDefauts(stockes)).toEqual(attendus);
  });

  it('drops damaged memory entries, and keeps only the recent days when remembering', () => {
    const stockee = [{ jour: LUNDI - 1, cles: ['a', 3, 'b'] }, { jour: 'hier', cles: [] }, null, { jour: LUNDI, cles: 'x' }];
    expect(memoireRappelsSurDefauts(stockee)).toEqual([{ jour: LUNDI - 1, cles: ['a', 'b'] }]);
    expect(memoireRappelsSurDefauts('{}')).toEqual([]);

    const memoire: MemoireRappels = [
      { jour: LUNDI - 7, cles: ['trop-vieux'] },
      { jour: LUNDI - 6, cles: ['gardé'] },
      { jour: LUNDI, cles: ['a'] },
      // a clock that was set ahead once
      { jour: LUNDI + 3, cles: ['futur'] },
    ];
    expect(retenirAnnonces(memoire, LUNDI, ['b', 'a'])).toEqual([
      { jour: LUNDI - 6, cles: ['gardé'] },
      { jour: LUNDI, cles: ['a', 'b'] },
    ]);
  });
});

describe('what is due', () => {
  const demain = element({ titre: 'Exposé', jour: LUNDI + 1 });
  const examen = element({ table: 'examens_notes', genre: 'examen', titre: 'Partiel', jour: LUNDI + 1 });
  const aujourdhui = element({ titre: 'Lecture', jour: LUNDI });
  const frais = element({ table: 'frais_administratifs', genre: 'frais', titre: 'Inscription', jour: LUNDI + 2 });
  const elements = [
    frais,
    demain,
    element({ titre: 'Rendu', jour: LUNDI + 1, fait: true }),
    element({ genre: 'seance', titre: 'TD', jour: LUNDI }),
    element({ titre: 'En retard', jour: LUNDI - 1 }),
    element({ titre: 'Trop loin', jour: LUNDI + 8 }),
    examen,
    aujourdhui,
  ];

  it('takes homework not done, exams and fees within the horizon, soonest first, exams before homework', () => {
    const ids = (n: number) => echeancesARappeler(elements, LUNDI, n, new Set()).map((e) => e.titre);
    expect(ids(1)).toEqual(['Lecture', 'Partiel', 'Exposé']);
    expect(ids(2)).toEqual(['Lecture', 'Partiel', 'Exposé', 'Inscription']);
    expect(ids(7)).toEqual(['Lecture', 'Partiel', 'Exposé', 'Inscription']);
  });

  it('leaves out what was announced today, telling tables apart', () => {
    // an exam with the same id as a homework is another item
    const memeId = element({ id: demain.id, table: 'examens_notes', genre: 'examen', titre: 'Oral', jour: LUNDI });
    const reste = echeancesARappeler([...elements, memeId], LUNDI, 1, new Set([cleElement(demain), cleElement(aujourdhui)]));
    expect(reste.map((e) => e.titre)).toEqual(['Oral', 'Partiel']);
  });
});

describe('the notification texts', () => {
  it.each([
    [[element({ titre: 'Exposé', ue: 'CHI101', jour: LUNDI + 1 })], 'Rappel : 1 échéance', 'Devoir : Exposé (CHI101) — demain'],
    [
      [
        element({ genre: 'examen', titre: 'Partiel', jour: LUNDI }),
        element({ genre: 'frais', titre: 'Inscription', jour: LUNDI + 3 }),
      ],
      'Rappels : 2 échéances',
      "Examen : Partiel — aujourd'hui\nFrais : Inscription — dans 3 jours",
    ],
  ])('names each item and when it falls (%#)', (echeances, titre, texte) => {
    expect(texteRappel(echeances, LUNDI)).toEqual({ titre, texte });
  });

  it('lists the first items and counts the others, singular and plural', () => {
    const cinq = Array.from({ length: 5 }, (_, i) => element({ titre: `T${i}`, jour: LUNDI + 1 }));
    expect(texteRappel(cinq, LUNDI).texte.split('\n')).toEqual([
      'Devoir : T0 — demain',
      'Devoir : T1 — demain',
      'Devoir : T2 — demain',
      'et 2 autres échéances',
    ]);
    expect(texteRappel(cinq.slice(0, 4), LUNDI).texte.split('\n').at(-1)).toBe('et 1 autre échéance');
  });

  it('makes one short line of any record text, whole characters only', () => {
    const long = 'Mémoire '.repeat(20);
    const { texte } = texteRappel(
      [
        element({ titre: 'Deux\nlignes\tet\u0007 plus', ue: ' UE\r\n1 ' }),
        element({ titre: `${long}📚`, jour: LUNDI + 1 }),
        element({ titre: 'Seul \uD83D demi', jour: LUNDI + 1 }),
      ],
      LUNDI,
    );
    const [a, b, c] = texte.split('\n');
    expect(a).toBe("Devoir : Deux lignes et plus (UE 1) — aujourd'hui");
    expect(Array.from(b!.replace('Devoir : ', '').replace(' — demain', ''))).toHaveLength(80);
    expect(b).toMatch(/^Devoir : (Mémoire ){9}Mémoire…/);
    expect(c).toBe('Devoir : Seul \uFFFD demi — demain');
  });
});

describe('when to look', () => {
  const reglages: ReglagesRappels = { actif: true, joursAvance: 1, heure: '07:00' };
  it.each([
    ['before the hour', le14a(6, 30), null, false, 30 * 60_000],
    ['at the hour', le14a(7), null, true, 0],
    ['after the hour, today not looked at', le14a(22), null, true, 0],
    ['today looked at: tomorrow, a look every hour meanwhile', le14a(22), LUNDI, false, 2 * 3_600_000],
    ['yesterday looked at', le14a(8), LUNDI - 1, true, 0],
  ])('%s', (_cas, maintenant, derniere, due, delai) => {
    expect(verificationDue(maintenant, reglages, derniere)).toBe(due);
    expect(delaiAvantVerification(maintenant, reglages, derniere)).toBe(Math.min(delai, ATTENTE_MAX_MS));
  });

  it('never when reminders are off', () => {
    expect(verificationDue(le14a(9), { ...reglages, actif: false }, null)).toBe(false);
    expect(delaiAvantVerification(le14a(9), { ...reglages, actif: false }, null)).toBeNull();
  });
});

describe('planifierRappels', () => {
  // The database and the host, in memory; `memoire` outlives a run as the database does.
  function banc(elements: ElementAgenda[], reglages: Partial<ReglagesRappels> = {}) {
    const etat = {
      reglages: { ...REGLAGES_RAPPELS_PAR_DEFAUT, ...reglages },
      memoire: [] as MemoireRappels,
      elements,
      affiches: [] as RappelBureau[],
      refus: null as Error | null,
      echecs: [] as unknown[],
    };
    const demarrer = () =>
      planifierRappels({
        maintenant: () => new Date(),
        lireReglages: async () => etat.reglages,
        lireMemoire: async () => etat.memoire,
        ecrireMemoire: async (m) => {
          etat.memoire = m;
        },
        lireElements: async () => etat.elements,
        afficher: async (r) => {
          if (etat.refus) throw etat.refus;
          etat.affiches.push(r);
        },
        surEchec: (e) => etat.echecs.push(e),
      });
    return { etat, demarrer };
  }
  const titres = (affiches: RappelBureau[]) => affiches.map((r) => r.texte);
  const attendre = (ms: number) => vi.advanceTimersByTimeAsync(ms);

  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('waits for the hour, shows once that day, and again the next day what is still due', async () => {
    vi.setSystemTime(le14a(6));
    const { etat, demarrer } = banc([element({ titre: 'Exposé', jour: LUNDI + 1 })]);
    const planification = demarrer();
    await attendre(59 * 60_000);
    expect(etat.affiches).toEqual([]);
    await attendre(60_000);
    expect(titres(etat.affiches)).toEqual(['Devoir : Exposé — demain']);
    expect(etat.affiches[0]!.titre).toBe('Rappel : 1 échéance');
    await attendre(16 * 3_600_000);
    expect(etat.affiches).toHaveLength(1);
    // Tuesday 07:00: the homework is due today, a new day's reminder
    await attendre(8 * 3_600_000);
    expect(titres(etat.affiches)).toEqual(['Devoir : Exposé — demain', "Devoir : Exposé — aujourd'hui"]);
    expect(etat.memoire.map((j) => j.jour)).toEqual([LUNDI, LUNDI + 1]);
    planification.arreter();
  });

  it('shows at start once the hour has passed; a restart the same day repeats nothing but tells what is new', async () => {
    vi.setSystemTime(le14a(9));
    const { etat, demarrer } = banc([element({ titre: 'Exposé', jour: LUNDI + 1 })]);
    const premiere = demarrer();
    await attendre(0);
    expect(titres(etat.affiches)).toEqual(['Devoir : Exposé — demain']);
    premiere.arreter();

    await attendre(3_600_000);
    etat.elements.push(element({ genre: 'examen', titre: 'Partiel', jour: LUNDI }));
    const seconde = demarrer();
    await attendre(0);
    expect(titres(etat.affiches)).toEqual(['Devoir : Exposé — demain', "Examen : Partiel — aujourd'hui"]);
    seconde.arreter();

    const troisieme = demarrer();
    await attendre(3_600_000);
    expect(etat.affiches).toHaveLength(2);
    troisieme.arreter();
  });

  it('follows changed settings: off shows nothing, on again looks at once once the new hour has passed', async () => {
    vi.setSystemTime(le14a(12));
    const { etat, demarrer } = banc([element({ titre: 'Loin', jour: LUNDI + 3 })], { actif: false });
    const planification = demarrer();
    await attendre(48 * 3_600_000);
    expect(etat.affiches).toEqual([]);

    // Wednesday noon: the item is now a day away
    etat.reglages = { ...etat.reglages, actif: true, heure: '23:30' };
    planification.reverifier();
    await attendre(0);
    expect(etat.affiches).toEqual([]);
    etat.reglages = { ...etat.reglages, heure: '08:00' };
    planification.reverifier();
    await attendre(0);
    expect(titres(etat.affiches)).toEqual(['Devoir : Loin — demain']);
    planification.arreter();
  });

  it('a change of settings after the day was looked at looks again, repeating nothing', async () => {
    vi.setSystemTime(le14a(9));
    const { etat, demarrer } = banc([
      element({ titre: 'Demain', jour: LUNDI + 1 }),
      element({ titre: 'Plus tard', jour: LUNDI + 3 }),
    ]);
    const planification = demarrer();
    await attendre(0);
    expect(titres(etat.affiches)).toEqual(['Devoir : Demain — demain']);
    etat.reglages = { ...etat.reglages, joursAvance: 3 };
    planification.reverifier();
    await attendre(0);
    expect(titres(etat.affiches)).toEqual(['Devoir : Demain — demain', 'Devoir : Plus tard — dans 3 jours']);
    planification.reverifier();
    await attendre(0);
    expect(etat.affiches).toHaveLength(2);
    planification.arreter();
  });

  it('a refused notification is not remembered and not retried within the day', async () => {
    vi.setSystemTime(le14a(9));
    const { etat, demarrer } = banc([element({ titre: 'Exposé', jour: LUNDI })]);
    etat.refus = new Error('Notification impossible');
    const planification = demarrer();
    await attendre(0);
    expect(etat.echecs).toEqual([etat.refus]);
    expect(etat.memoire).toEqual([]);
    etat.refus = null;
    await attendre(10 * 3_600_000);
    expect(etat.affiches).toEqual([]);
    planification.arreter();
    await attendre(24 * 3_600_000);
    expect(etat.affiches).toEqual([]);
  });
});
