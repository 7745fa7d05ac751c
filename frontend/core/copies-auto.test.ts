import { describe, expect, it } from 'vitest';
import { delaiAvantCopie, INTERVALLE_COPIES_MS, jourDeCopie } from './copies-auto';

const heure = 3_600_000;
// 15 December 2026, on the device's calendar
const a = (h: number, jour = 15) => new Date(2026, 11, jour, h).getTime();

describe('delaiAvantCopie', () => {
  it.each([
    ['no copy yet', null, a(9), 0],
    ['the first start of a new day', { instantMs: a(22, 14), octets: 1 }, a(8), 0],
    ['a copy earlier today: 24 hours after it', { instantMs: a(8), octets: 1 }, a(10), INTERVALLE_COPIES_MS - 2 * heure],
    ['a clock set back before the last copy', { instantMs: a(12), octets: 1 }, a(9), 0],
  ])('%s', (_cas, derniere, maintenant, attendu) => {
    expect(delaiAvantCopie(derniere, maintenant)).toBe(attendu);
  });

  it('while running, a copy every 24 hours even across midnight', () => {
    // the application left running: each copy schedules the next one
    let instant = a(20);
    const jours: string[] = [];
    for (let i = 0; i < 3; i++) {
      jours.push(jourDeCopie(instant));
      instant += delaiAvantCopie({ instantMs: instant, octets: 1 }, instant + 1000) + 1000;
    }
    expect(jours).toEqual(['2026-12-15', '2026-12-16', '2026-12-17']);
  });
});
