import { describe, expect, it } from 'vitest';
import { hacherSecret, hacherSecretSansWebCrypto, nouveauSel } from './hachage';

// Published PBKDF2-HMAC-SHA-256 vectors (first 32 bytes of the derived key).
const vecteurs = [
  {
    secret: 'passwd',
    sel: '73616c74',
    iterations: 1,
    attendu: '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc',
  },
  {
    secret: 'Password',
    sel: '4e61436c',
    iterations: 80_000,
    attendu: '4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56',
  },
];

describe('hacherSecret', () => {
  it.each(vecteurs)('donne le vecteur publié pour $secret ($iterations itérations)', async (v) => {
    expect(await hacherSecret(v.secret, v.sel, v.iterations)).toBe(v.attendu);
    expect(await hacherSecretSansWebCrypto(v.secret, v.sel, v.iterations)).toBe(v.attendu);
  });

  it('le calcul sans Web Crypto donne les mêmes octets, accents compris', async () => {
    const sel = nouveauSel();
    for (const secret of ['123456', 'mot de passe été', '']) {
      expect(await hacherSecretSansWebCrypto(secret, sel, 2000)).toBe(await hacherSecret(secret, sel, 2000));
    }
  });

  it('refuse un sel qui n’est pas hexadécimal', async () => {
    await expect(hacherSecret('123456', 'zz')).rejects.toThrow('Sel invalide');
  });
});

describe('nouveauSel', () => {
  it('tire 16 octets écrits en 32 caractères hexadécimaux minuscules, jamais deux fois les mêmes', () => {
    const sels = new Set(Array.from({ length: 50 }, nouveauSel));
    expect(sels.size).toBe(50);
    for (const sel of sels) expect(sel).toMatch(/^[0-9a-f]{32}$/);
  });
});
