import { describe, expect, it } from 'vitest';
import { MESSAGES_DATE, aujourdhuiFr, dateIsoVersFr, lireDateFr, masquerDate, segmentDate, verifierDateSaisie } from './dates';

describe('lireDateFr', () => {
  it.each([
    ['29/02/2024', '2024-02-29'],
    ['  20/11/2026 ', '2026-11-20'],
    ['01/01/1900', '1900-01-01'],
    ['31/12/2100', '2100-12-31'],
  ])('reads %j as %s', (texte, iso) => {
    expect(lireDateFr(texte)).toEqual({ valide: true, iso });
  });

  it.each([
    ['31/02/2026', MESSAGES_DATE.calendrier('31/02/2026')],
    ['29/02/2026', MESSAGES_DATE.calendrier('29/02/2026')],
    ['31/04/2026', MESSAGES_DATE.calendrier('31/04/2026')],
    ['32/01/2026', MESSAGES_DATE.calendrier('32/01/2026')],
    ['00/05/2026', MESSAGES_DATE.calendrier('00/05/2026')],
    [' 30/02/2026', MESSAGES_DATE.calendrier('30/02/2026')],
    ['20/13/1899', MESSAGES_DATE.mois],
    ['20/00/2026', MESSAGES_DATE.mois],
    ['20/11/1899', MESSAGES_DATE.annee],
    ['20/11/2101', MESSAGES_DATE.annee],
    ['5/11/2026', MESSAGES_DATE.format],
    ['2026-11-20', MESSAGES_DATE.format],
    ['20-11-2026', MESSAGES_DATE.format],
    ['', MESSAGES_DATE.format],
    ['20/11/２０２６', MESSAGES_DATE.format],
  ])('refuses %j with its message', (texte, erreur) => {
    expect(lireDateFr(texte)).toEqual({ valide: false, erreur });
  });

  it('quotes the calendar message exactly', () => {
    expect(MESSAGES_DATE.calendrier('31/02/2026')).toBe("La date 31/02/2026 n'existe pas dans le calendrier.");
  });
});

describe('dateIsoVersFr', () => {
  it.each([
    ['2026-11-20', '20/11/2026'],
    ['2026-11-20T10:00:00.000Z', '20/11/2026'],
    ['  2024-02-29 ', '29/02/2024'],
    [' 20/11/2026 ', ' 20/11/2026 '],
    ['2026-1-20', '2026-1-20'],
  ])('turns %j into %j', (texte, attendu) => {
    expect(dateIsoVersFr(texte)).toBe(attendu);
  });
});

describe('aujourdhuiFr', () => {
  it('gives the local date padded to two digits', () => {
    expect(aujourdhuiFr(new Date(2026, 0, 5, 23, 59))).toBe('05/01/2026');
  });
});

describe('masquerDate', () => {
  it.each([
    ['2', '2'],
    ['20', '20'],
    ['201', '20/1'],
    ['2011', '20/11'],
    ['20112', '20/11/2'],
    ['20112026', '20/11/2026'],
    ['2011202699', '20/11/2026'],
    ['20/11/2026', '20/11/2026'],
    ['20a1-1 2026', '20/11/2026'],
    ['2026-11-20T10:00:00Z', '20/11/2026'],
    ['  2026-11-20 ', '20/11/2026'],
    ['', ''],
  ])('masks %j as %j', (texte, attendu) => {
    expect(masquerDate(texte)).toBe(attendu);
  });

  it('shows 20/11/2026 after typing 2, 0, 1, 1, 2, 0, 2, 6 one by one', () => {
    let champ = '';
    for (const chiffre of '20112026') champ = masquerDate(champ + chiffre);
    expect(champ).toBe('20/11/2026');
    expect(masquerDate(champ + '7')).toBe('20/11/2026');
  });
});

describe('verifierDateSaisie', () => {
  it.each([
    ['3', false, { valide: true }],
    ['32', false, { valide: false, erreur: MESSAGES_DATE.jour }],
    ['00/1', false, { valide: false, erreur: MESSAGES_DATE.jour }],
    ['15/13', false, { valide: false, erreur: MESSAGES_DATE.mois }],
    ['15/02/20', false, { valide: true }],
    ['30/02/202', false, { valide: true }],
    ['30/02/2026', false, { valide: false, erreur: MESSAGES_DATE.calendrier('30/02/2026') }],
    ['20/11/2026', false, { valide: true, iso: '2026-11-20' }],
    ['  ', false, { valide: true }],
    ['', true, { valide: false, erreur: MESSAGES_DATE.obligatoire }],
    ['20/11/1800', true, { valide: false, erreur: MESSAGES_DATE.annee }],
  ])('checks %j (required: %s) progressively', (texte, obligatoire, attendu) => {
    expect(verifierDateSaisie(texte, obligatoire)).toEqual(attendu);
  });
});

describe('segmentDate', () => {
  it.each([
    [0, 0, 2],
    [2, 0, 2],
    [3, 3, 5],
    [5, 3, 5],
    [6, 6, 10],
    [10, 6, 10],
  ])('a caret at %i selects %i to %i', (position, debut, fin) => {
    expect(segmentDate(position)).toEqual({ debut, fin });
  });
});
