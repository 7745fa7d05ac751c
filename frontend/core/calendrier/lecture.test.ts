import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { lectureCalendrier, lireCalendrier, MAX_OCCURRENCES_ICS, textesLectureIcs, type EvenementLu } from './lecture';
import fixture from './fixtures/emploi-du-temps.ics?raw';

// The device's zone: UTC+1 all year, so that a UTC time, a time in the file's Paris zone
// (UTC+2 then UTC+1 after 25 October 2026) and a floating time each read differently.
const zoneAvant = process.env.TZ;
beforeAll(() => {
  process.env.TZ = 'Africa/Kinshasa';
});
afterAll(() => {
  process.env.TZ = zoneAvant;
});

const calendrier = (...evenements: string[]) =>
  ['BEGIN:VCALENDAR', 'VERSION:2.0', 'PRODID:-//essai//FR', ...evenements, 'END:VCALENDAR', ''].join('\r\n');
const evenement = (...lignes: string[]) => ['BEGIN:VEVENT', 'DTSTAMP:20260801T000000Z', ...lignes, 'END:VEVENT'].join('\r\n');

function lus(texte: string): EvenementLu[] {
  const r = lireCalendrier(texte);
  if (!r.ok) throw new Error(r.message);
  return r.evenements;
}
const enLigne = (e: EvenementLu) => [`${e.uid}|${e.occurrence}`, e.date, e.debut, e.fin, e.lieu];

describe('lireCalendrier', () => {
  it('expands the fixture: rules, excluded date, moved occurrence, zones, all-day, cancelled', () => {
    const r = lireCalendrier(fixture);
    expect(r).toMatchObject({ ok: true, ignores: 0 });
    const evenements = lus(fixture);
    expect(evenements.map(enLigne)).toEqual([
      // weekly until 26/10, 08:00-10:00 in Paris: 07:00 here in summer time, 08:00 after it ends
      ['cm-droit-const@edt.example|2026-09-07T06:00:00Z', '07/09/2026', '07:00', '09:00', 'Amphi A, bâtiment Droit'],
      ['cm-droit-const@edt.example|2026-09-14T06:00:00Z', '14/09/2026', '07:00', '09:00', 'Amphi A, bâtiment Droit'],
      // moved to the next day at 14:00 Paris, in another room, under the occurrence it replaces
      ['cm-droit-const@edt.example|2026-09-21T06:00:00Z', '22/09/2026', '13:00', '15:00', 'Amphi C'],
      ['cm-droit-const@edt.example|2026-09-28T06:00:00Z', '28/09/2026', '07:00', '09:00', 'Amphi A, bâtiment Droit'],
      ['cm-droit-const@edt.example|2026-10-05T06:00:00Z', '05/10/2026', '07:00', '09:00', 'Amphi A, bâtiment Droit'],
      ['cm-droit-const@edt.example|2026-10-12T06:00:00Z', '12/10/2026', '07:00', '09:00', 'Amphi A, bâtiment Droit'],
      // 19/10 excluded
      ['cm-droit-const@edt.example|2026-10-26T07:00:00Z', '26/10/2026', '08:00', '10:00', 'Amphi A, bâtiment Droit'],
      // four times, in UTC
      ['td-macro@edt.example|2026-09-08T12:00:00Z', '08/09/2026', '13:00', '15:00', 'Salle TD 08'],
      ['td-macro@edt.example|2026-09-15T12:00:00Z', '15/09/2026', '13:00', '15:00', 'Salle TD 08'],
      ['td-macro@edt.example|2026-09-22T12:00:00Z', '22/09/2026', '13:00', '15:00', 'Salle TD 08'],
      ['td-macro@edt.example|2026-09-29T12:00:00Z', '29/09/2026', '13:00', '15:00', 'Salle TD 08'],
      // floating: as written
      ['tp-stats@edt.example|', '10/09/2026', '10:00', '12:30', 'Salle info 3'],
      // a zone the file does not define: as written
      ['tutorat@edt.example|', '11/09/2026', '09:00', '10:00', ''],
      ['integration@edt.example|', '05/09/2026', '', '', ''],
    ]);
    expect(evenements[0]).toMatchObject({
      resume: 'CM Droit constitutionnel',
      description: 'Apporter la Constitution annotée.\nChapitre 1 : la séparation des pouvoirs.',
    });
    expect(evenements[7]!.resume).toBe('TD Macroéconomie — groupe 2');
  });

  it.each([
    ['Indian/Reunion', '16:00', '10:00'],
    ['America/Cayenne', '09:00', '10:00'],
  ])('in %s, a UTC time moves to the device clock and a floating one stays', (zone, macro, stats) => {
    process.env.TZ = zone;
    try {
      const heures = new Map(lus(fixture).map((e) => [e.uid, e.debut]));
      expect([heures.get('td-macro@edt.example'), heures.get('tp-stats@edt.example')]).toEqual([macro, stats]);
    } finally {
      process.env.TZ = 'Africa/Kinshasa';
    }
  });

  it('reads a file with a byte order mark and bare LF line ends as the same calendar', () => {
    expect(lus(`\ufeff${fixture.replace(/\r\n/g, '\n')}`)).toEqual(lus(fixture));
  });

  it.each<[string, unknown, string]>([
    ['plain text', 'Emploi du temps du semestre 3', textesLectureIcs.illisible],
    ['an empty file', '', textesLectureIcs.illisible],
    ['JSON', '{"evenements": []}', textesLectureIcs.illisible],
    ['a contact card', 'BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Awa M.\r\nEND:VCARD\r\n', textesLectureIcs.illisible],
    ['a cut-off calendar', fixture.slice(0, fixture.indexOf('END:VEVENT')), textesLectureIcs.illisible],
    ['no text at all', null, textesLectureIcs.illisible],
    ['a calendar without events', calendrier(), textesLectureIcs.aucun],
    [
      'only a cancelled event',
      calendrier(evenement('UID:a', 'STATUS:CANCELLED', 'DTSTART:20260901T080000Z')),
      textesLectureIcs.aucun,
    ],
    [
      'only unreadable events',
      calendrier(evenement('UID:a', 'DTSTART:20260901T080000Z', 'RRULE:FREQ=WEEKLY;BYYEARDAY=1')),
      textesLectureIcs.aucunLisible,
    ],
    ['too large a file', 'x'.repeat(10 * 1024 * 1024 + 1), textesLectureIcs.tropVolumineux],
  ])('refuses %s with a message', (_cas, texte, message) => {
    expect(lireCalendrier(texte)).toEqual({ ok: false, message });
  });

  it('leaves out an event the library cannot read, counted, and reads the others', () => {
    const r = lireCalendrier(
      calendrier(
        evenement('UID:bon', 'SUMMARY:CM', 'DTSTART:20260901T080000Z'),
        evenement('UID:regle', 'SUMMARY:TD', 'DTSTART:20260901T080000Z', 'RRULE:FREQ=WEEKLY;BYYEARDAY=1'),
      ),
    );
    expect(r).toMatchObject({ ok: true, ignores: 1, evenements: [{ uid: 'bon' }] });
  });

  it('follows a repetition without an end for a year, and refuses a file past the occurrence cap', () => {
    const sansFin = lus(calendrier(evenement('UID:hebdo', 'DTSTART:20260907T080000', 'RRULE:FREQ=WEEKLY')));
    expect([sansFin.length, sansFin.at(-1)!.date]).toEqual([53, '06/09/2027']);

    expect(lireCalendrier(fixture, { maxOccurrences: 13 })).toEqual({
      ok: false,
      message: textesLectureIcs.tropDOccurrences(13),
    });
    const quotidien = calendrier(
      evenement('UID:q', 'DTSTART:20260101T080000Z', `RRULE:FREQ=DAILY;COUNT=${MAX_OCCURRENCES_ICS + 1}`),
    );
    expect(lireCalendrier(quotidien)).toEqual({ ok: false, message: textesLectureIcs.tropDOccurrences(MAX_OCCURRENCES_ICS) });
  });

  it('keys single events sharing one UID by their start, and a lone moved occurrence by the one it replaces', () => {
    const evenements = lus(
      calendrier(
        evenement('UID:double', 'DTSTART:20260901T080000Z'),
        evenement('UID:double', 'DTSTART:20260908T080000Z'),
        evenement('UID:serie-absente', 'RECURRENCE-ID:20260910T080000Z', 'DTSTART:20260911T090000Z', 'LOCATION:Salle 5'),
      ),
    );
    expect(evenements.map(enLigne)).toEqual([
      ['double|2026-09-01T08:00:00Z', '01/09/2026', '09:00', '', ''],
      ['double|2026-09-08T08:00:00Z', '08/09/2026', '09:00', '', ''],
      ['serie-absente|2026-09-10T08:00:00Z', '11/09/2026', '10:00', '', 'Salle 5'],
    ]);
  });

  it('names an event without UID the same in a newer copy of the file, apart from another one', () => {
    const sansUid = evenement('SUMMARY:Tutorat', 'DTSTART:20260915T080000Z');
    const cles = (...evenements: string[]) => lus(calendrier(...evenements)).map((e) => `${e.uid}|${e.occurrence}`);
    const avant = cles(sansUid);
    const apres = cles(evenement('SUMMARY:Tutorat', 'DTSTART:20260901T080000Z'), sansUid);
    expect(apres).toHaveLength(2);
    expect(new Set(apres).size).toBe(2);
    expect(apres[1]).toBe(avant[0]);
  });

  it('pauses while it expands, and gives the same result run in steps', () => {
    const texte = calendrier(evenement('UID:q', 'SUMMARY:TD', 'DTSTART:20260101T080000Z', 'RRULE:FREQ=DAILY;COUNT=500'));
    const travail = lectureCalendrier(texte);
    let pauses = 0;
    let etape = travail.next();
    for (; !etape.done; etape = travail.next()) pauses++;
    expect(pauses).toBeGreaterThanOrEqual(10);
    expect(etape.value).toEqual(lireCalendrier(texte));
  });
});
