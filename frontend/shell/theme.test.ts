// @vitest-environment jsdom
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { enregistrerTheme, lireTheme } from './theme';

describe('le thème', () => {
  beforeEach(() => {
    localStorage.clear();
    vi.restoreAllMocks();
  });

  it.each([
    [{}, undefined, 'clair'],
    [{ 'velkor-theme': 'sombre' }, undefined, 'sombre'],
    [{ 'velkor-theme': 'SOMBRE' }, undefined, 'clair'],
    [{ 'velkor-theme': 'sombre', 'velkor-theme-a': 'clair' }, 'a', 'clair'],
    [{ 'velkor-theme': 'sombre', 'velkor-theme-a': 'bleu' }, 'a', 'sombre'],
    [{ 'velkor-theme': 'sombre' }, 'b', 'sombre'],
  ])('stockage %o, compte %s → %s', (cles, compte, attendu) => {
    for (const [cle, valeur] of Object.entries(cles)) localStorage.setItem(cle, valeur);
    expect(lireTheme(compte)).toBe(attendu);
  });

  it("le choix d'un compte ne change pas celui d'un autre compte qui a choisi", () => {
    enregistrerTheme('clair', 'b');
    enregistrerTheme('sombre', 'a');
    expect(lireTheme('a')).toBe('sombre');
    expect(lireTheme('b')).toBe('clair');
    expect(lireTheme('jamais')).toBe('sombre');
  });

  it('un stockage qui refuse tout laisse le thème clair sans lever', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('refusé');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new Error('refusé');
    });
    expect(() => enregistrerTheme('sombre', 'a')).not.toThrow();
    expect(lireTheme('a')).toBe('clair');
  });
});
