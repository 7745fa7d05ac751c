import { describe, expect, it } from 'vitest';
import { calendrierIcs, echapperTexteIcs, plierLigneIcs, type ElementCalendrier } from './ecriture';
import { lireCalendrier } from './lecture';

const jour = (j: number, m: number, a: number) => Date.UTC(a, m - 1, j) / 86_400_000;
const MAINTENANT = new Date(Date.UTC(2026, 8, 1, 7, 5, 9));

const element = (valeurs: Partial<ElementCalendrier>): ElementCalendrier => ({
  id: 'f1',
  table: 'planning_devoirs',
  genre: 'seance',
  jour: jour(7, 9, 2026),
  horaire: null,
  titre: 'Droit constitutionnel',
  ue: 'UE-L2-301',
  lieu: '',
  fait: false,
  ...valeurs,
});

const utf8 = new TextEncoder();
const lignesPhysiques = (texte: string) => texte.split('\r\n').slice(0, -1);
/** The content lines, unfolded, of each event, by UID. */
function evenements(texte: string): Map<string, string[]> {
  const lignes = texte.replace(/\r\n /g, '').split('\r\n');
  const parUid = new Map<string, string[]>();
  let courant: string[] | null = null;
  for (const ligne of lignes) {
    if (ligne === 'BEGIN:VEVENT') courant = [];
    else if (ligne === 'END:VEVENT' && courant) {
      parUid.set(courant.find((l) => l.startsWith('UID:'))!.slice(4), courant);
      courant = null;
    } else courant?.push(ligne);
  }
  return parUid;
}

describe('lines', () => {
  it.each([
    ['ASCII', 'x'.repeat(200)],
    ['an accent across the 75th octet', `SUMMARY:${'a'.repeat(66)}é${'è'.repeat(60)}`],
    ['a 4-octet character across a fold', `DESCRIPTION:${'b'.repeat(61)}📚📚📚${'ç'.repeat(40)}📚`],
    ['3-octet characters', `LOCATION:${'—'.repeat(80)}`],
  ])('%s: folded at 75 octets, no character cut, unfolding gives the line back', (_cas, ligne) => {
    const pliee = plierLigneIcs(ligne);
    const parties = pliee.split('\r\n');
    expect(parties.length).toBeGreaterThan(1);
    for (const [i, partie] of parties.entries()) {
      const octets = utf8.encode(partie);
      expect(octets.length).toBeLessThanOrEqual(75);
      if (i > 0) expect(partie.startsWith(' ')).toBe(true);
      // each part is whole UTF-8 on its own: no character was cut
      expect(() => new TextDecoder('utf-8', { fatal: true }).decode(octets)).not.toThrow();
      expect(partie).not.toMatch(/[\ud800-\udbff]$/);
    }
    // the first part is filled up to the character that would pass 75 octets
    expect(utf8.encode(parties[0]).length).toBeGreaterThan(75 - 4);
    expect(pliee.replace(/\r\n /g, '')).toBe(ligne);
  });

  it.each([
    ['a, b; c\\d', 'a\\, b\\; c\\\\d'],
    ['ligne 1\r\nligne 2\nligne 3\rfin', 'ligne 1\\nligne 2\\nligne 3\\nfin'],
    ['tab\tgardée, \u0007cloche ôtée', 'tab\tgardée\\, cloche ôtée'],
    ['seul \ud800 demi', 'seul \ufffd demi'],
  ])('text %j is written %j', (texte, attendu) => {
    expect(echapperTexteIcs(texte)).toBe(attendu);
  });
});

describe('calendrierIcs', () => {
  it('writes a calendar of CRLF lines of 75 octets at most, with the required properties', () => {
    const texte = calendrierIcs([element({ titre: 'é'.repeat(100) })], { maintenant: MAINTENANT, joursRappel: null });
    expect(texte.endsWith('END:VCALENDAR\r\n')).toBe(true);
    expect(texte.replace(/\r\n/g, '')).not.toMatch(/[\r\n]/);
    for (const ligne of lignesPhysiques(texte)) expect(utf8.encode(ligne).length).toBeLessThanOrEqual(75);
    const tete = texte.split('\r\n').slice(0, 5);
    expect(tete).toEqual([
      'BEGIN:VCALENDAR',
      'VERSION:2.0',
      expect.stringMatching(/^PRODID:./),
      'CALSCALE:GREGORIAN',
      'METHOD:PUBLISH',
    ]);
    expect(evenements(texte).get('planning_devoirs-f1@velkor-studelio')).toContain('DTSTAMP:20260901T070509Z');
  });

  it('writes a session with a time as floating local time, and everything else as all-day', () => {
    const texte = calendrierIcs(
      [
        element({ id: 's1', horaire: { debut: 8 * 60 + 30, fin: 10 * 60 }, lieu: 'Amphi B, bât. 2' }),
        // no end: an hour long, past midnight into the next day
        element({ id: 's2', horaire: { debut: 23 * 60 + 30, fin: null }, jour: jour(31, 12, 2026) }),
        element({ id: 's3' }),
        // homework with a time is still due on its day
        element({ id: 'd1', genre: 'devoir', horaire: { debut: 12 * 60, fin: null }, titre: 'Série n°3' }),
        element({ id: 'e1', table: 'examens_notes', genre: 'examen', titre: 'Session 1', jour: jour(28, 2, 2027) }),
        element({ id: 'x1', table: 'frais_administratifs', genre: 'frais', titre: 'Inscription', ue: '' }),
      ],
      { maintenant: MAINTENANT, joursRappel: null },
    );
    const ev = evenements(texte);
    const champs = (id: string, table = 'planning_devoirs') =>
      ev.get(`${table}-${id}@velkor-studelio`)!.filter((l) => /^(DTSTART|DTEND|SUMMARY|LOCATION|TRANSP)/.test(l));
    expect(champs('s1')).toEqual([
      'DTSTART:20260907T083000',
      'DTEND:20260907T100000',
      'SUMMARY:UE-L2-301 — Droit constitutionnel',
      'LOCATION:Amphi B\\, bât. 2',
    ]);
    expect(champs('s2').slice(0, 2)).toEqual(['DTSTART:20261231T233000', 'DTEND:20270101T003000']);
    const journee = (debut: string, fin: string) => [
      `DTSTART;VALUE=DATE:${debut}`,
      `DTEND;VALUE=DATE:${fin}`,
      'TRANSP:TRANSPARENT',
    ];
    expect(champs('s3').slice(0, 3)).toEqual(journee('20260907', '20260908'));
    expect(champs('d1')).toEqual([...journee('20260907', '20260908'), 'SUMMARY:Devoir — UE-L2-301 — Série n°3']);
    expect(champs('e1', 'examens_notes')).toEqual([...journee('20270228', '20270301'), 'SUMMARY:Examen — UE-L2-301 — Session 1']);
    expect(champs('x1', 'frais_administratifs')).toContain('SUMMARY:Échéance — Inscription');
  });

  it('keeps one UID per record across exports, and writes a record listed twice once', () => {
    const options = { maintenant: MAINTENANT, joursRappel: null };
    const avant = evenements(calendrierIcs([element({}), element({ id: 'f2' }), element({})], options));
    const apres = evenements(
      calendrierIcs([element({ id: 'f2', titre: 'Déplacé', jour: jour(9, 9, 2026) }), element({ titre: 'Renommé' })], {
        ...options,
        maintenant: new Date(Date.UTC(2026, 9, 1)),
      }),
    );
    expect([...avant.keys()]).toEqual(['planning_devoirs-f1@velkor-studelio', 'planning_devoirs-f2@velkor-studelio']);
    expect([...apres.keys()].sort()).toEqual([...avant.keys()].sort());
  });

  it.each<[string, number | null, number | undefined, Partial<ElementCalendrier>, string | null]>([
    ['homework, two days before at midnight', 2, undefined, { genre: 'devoir' }, '-P2D'],
    ['an exam, the day before at 07:00', 1, 7 * 60, { genre: 'examen' }, '-PT17H'],
    ['a fee, a week before at 18:30', 7, 18 * 60 + 30, { genre: 'frais' }, '-P6DT5H30M'],
    ['homework due today, at 07:00', 0, 7 * 60, { genre: 'devoir' }, 'PT7H'],
    ['homework due today, at midnight', 0, undefined, { genre: 'devoir' }, 'PT0S'],
    ['a timed class: an hour before, whatever the days', 3, 7 * 60, { horaire: { debut: 480, fin: 600 } }, '-PT1H'],
    ['a class without a time: none', 3, undefined, {}, null],
    ['homework handed in: none', 2, undefined, { genre: 'devoir', fait: true }, null],
    ['reminders off: none', null, undefined, { genre: 'examen' }, null],
    ['a damaged setting: none', 1.5, undefined, { genre: 'examen' }, null],
    ['a damaged hour: midnight', 1, 25 * 60, { genre: 'examen' }, '-P1D'],
  ])('reminder of %s', (_cas, joursRappel, heureRappel, valeurs, declencheur) => {
    const texte = calendrierIcs([element(valeurs)], { maintenant: MAINTENANT, joursRappel, heureRappel });
    const lignes = [...evenements(texte).values()][0]!;
    const alarme = lignes.slice(lignes.indexOf('BEGIN:VALARM'), lignes.indexOf('END:VALARM') + 1);
    if (declencheur === null) expect(lignes).not.toContain('BEGIN:VALARM');
    else
      expect(alarme).toEqual([
        'BEGIN:VALARM',
        'ACTION:DISPLAY',
        `TRIGGER:${declencheur}`,
        expect.stringMatching(/^DESCRIPTION:.*Droit constitutionnel$/),
        'END:VALARM',
      ]);
  });

  it('reads back through the calendar library as written', () => {
    const notes = 'Groupe 2, salle 14; apporter le code\\civil\nFin.';
    const texte = calendrierIcs(
      [
        element({ horaire: { debut: 14 * 60, fin: 16 * 60 }, lieu: 'Amphi É, niveau 2', titre: `Séance ${'é'.repeat(50)}` }),
        element({ id: 'f2', genre: 'examen', jour: jour(15, 1, 2027), titre: 'Partiel' }),
      ],
      { maintenant: MAINTENANT, joursRappel: 1, description: () => notes },
    );
    const lu = lireCalendrier(texte);
    expect(lu).toEqual({
      ok: true,
      ignores: 0,
      evenements: [
        {
          uid: 'planning_devoirs-f1@velkor-studelio',
          occurrence: '',
          resume: `UE-L2-301 — Séance ${'é'.repeat(50)}`,
          lieu: 'Amphi É, niveau 2',
          description: notes,
          date: '07/09/2026',
          debut: '14:00',
          fin: '16:00',
        },
        expect.objectContaining({ resume: 'Examen — UE-L2-301 — Partiel', date: '15/01/2027', debut: '', fin: '' }),
      ],
    });
  });
});
