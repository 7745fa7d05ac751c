import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { datesHebdomadaires, fichesRepetees, textesRepetition } from './repetition';

describe('datesHebdomadaires', () => {
  it('the same weekday every week up to the date included, across a month and a year', () => {
    expect(datesHebdomadaires('15/12/2026', '05/01/2027')).toEqual({
      ok: true,
      dates: ['15/12/2026', '22/12/2026', '29/12/2026', '05/01/2027'],
    });
    expect(datesHebdomadaires('15/12/2026', '21/12/2026')).toEqual({ ok: true, dates: ['15/12/2026'] });
  });

  it('crosses a change of summer time without moving the day', () => {
    const r = datesHebdomadaires('23/03/2026', '06/04/2026');
    expect(r).toEqual({ ok: true, dates: ['23/03/2026', '30/03/2026', '06/04/2026'] });
  });

  it.each([
    ['15/12/2026', '15/12/2026', textesRepetition.apresSeance],
    ['15/12/2026', '01/12/2026', textesRepetition.apresSeance],
    ['01/10/2026', '15/10/2027', textesRepetition.uneAnnee],
    ['15/12/2026', '31/02/2027', "La date 31/02/2027 n'existe pas dans le calendrier."],
  ])('%s until %s is refused', (date, jusquau, erreur) => {
    expect(datesHebdomadaires(date, jusquau)).toEqual({ ok: false, erreur });
  });

  it('allows one academic year: 53 sessions at most', () => {
    const r = datesHebdomadaires('01/10/2026', '30/09/2027');
    expect(r.ok && r.dates.length).toBe(53);
  });
});

describe('fichesRepetees', () => {
  it('copies the values on each date; references after the first carry their rank', () => {
    const planning = moduleParId('module2')!;
    const valeurs = { code_seance: 'TD-7', date_echeance: '15/12/2026', heure_debut: '08:00', sujet_travail: 'Série 2' };
    expect(fichesRepetees(planning, valeurs, ['15/12/2026', '22/12/2026'])).toEqual([
      valeurs,
      { ...valeurs, code_seance: 'TD-7-02', date_echeance: '22/12/2026' },
    ]);
  });
});
