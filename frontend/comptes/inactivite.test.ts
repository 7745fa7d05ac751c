// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DELAI_INACTIVITE_APPAREIL_MAITRE as QUINZE_MINUTES, surveillerInactivite, type CauseExpiration } from './inactivite';

const MINUTE = 60_000;

function masquer(masque: boolean) {
  Object.defineProperty(document, 'visibilityState', { value: masque ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}

describe("le verrouillage d'inactivité", () => {
  let causes: CauseExpiration[];
  let arreter: () => void;
  beforeEach(() => {
    vi.useFakeTimers();
    causes = [];
    ({ arreter } = surveillerInactivite({ delai: QUINZE_MINUTES, surExpiration: (c) => causes.push(c) }));
  });
  afterEach(() => {
    arreter();
    vi.useRealTimers();
  });

  it('15 minutes sans saisie verrouillent dans les 15 secondes suivantes, une seule fois', () => {
    vi.advanceTimersByTime(15 * MINUTE - 1);
    expect(causes).toEqual([]);
    vi.advanceTimersByTime(15_000);
    expect(causes).toEqual(['inactivite']);
    vi.advanceTimersByTime(60 * MINUTE);
    expect(causes).toEqual(['inactivite']);
  });

  it('une touche à 14 minutes repousse le verrou de 15 minutes à partir de cet appui', () => {
    vi.advanceTimersByTime(14 * MINUTE);
    window.dispatchEvent(new KeyboardEvent('keydown', { key: 'a' }));
    vi.advanceTimersByTime(15 * MINUTE - 15_000);
    expect(causes).toEqual([]);
    vi.advanceTimersByTime(15_000);
    expect(causes).toEqual(['inactivite']);
  });

  it("bouger le pointeur ou faire défiler n'est pas une saisie", () => {
    vi.advanceTimersByTime(10 * MINUTE);
    window.dispatchEvent(new Event('pointermove'));
    window.dispatchEvent(new Event('scroll'));
    vi.advanceTimersByTime(5 * MINUTE);
    expect(causes).toEqual(['inactivite']);
  });

  it('16 minutes en arrière-plan verrouillent au retour ; 5 minutes ne le font pas', () => {
    window.dispatchEvent(new Event('pointerdown'));
    masquer(true);
    vi.setSystemTime(Date.now() + 5 * MINUTE);
    masquer(false);
    expect(causes).toEqual([]);
    masquer(true);
    vi.setSystemTime(Date.now() + 16 * MINUTE);
    masquer(false);
    expect(causes).toEqual(['arriere-plan']);
  });
});
