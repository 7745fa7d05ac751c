// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../../core/structure';
import type { Appel } from './api';
import { CLE_JETON_WIFI, deconnecterWifi, garderJeton, lireJeton, reprendreSession } from './session';
import { finsSession } from './textes';

const COMPTE = { id: 'c1', identifiant: 'awa.m', nom_complet: 'Awa Mabiala', role: 'lecteur' };

afterEach(() => {
  sessionStorage.clear();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('reprise au démarrage avec un jeton gardé', () => {
  it('un instantané accepté avec son compte ouvre la session : jeton, compte, réglages sur les défauts, tables', async () => {
    garderJeton('j1');
    const lire = vi.fn((): Promise<Appel> =>
      Promise.resolve({
        joint: true,
        ok: true,
        statut: 200,
        corps: {
          ok: true,
          compte: COMPTE,
          structure: { nomOrganisme: 'Lycée Savorgnan', devise: 42 },
          tables: { t: [{ id: 'x' }] },
        },
      }),
    );
    const reprise = await reprendreSession('j1', lire);
    expect(lire).toHaveBeenCalledWith('j1');
    expect(reprise).toMatchObject({
      ok: true,
      session: {
        jeton: 'j1',
        adresseServeur: window.location.origin,
        compte: { id: 'c1', identifiant: 'awa.m', role: 'lecteur', sel_hex: '', pin_hash_hex: '' },
        // a member of the wrong type keeps its default
        structure: { ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Lycée Savorgnan', devise: STRUCTURE_PAR_DEFAUT.devise },
        tables: { t: [{ id: 'x' }] },
      },
    });
    expect(lireJeton()).toBe('j1');
  });

  it.each<[string, Appel, string]>([
    [
      'session révoquée',
      { joint: true, ok: false, statut: 401, corps: { ok: false, erreur: 'Session révoquée par le Propriétaire.' } },
      'Session révoquée par le Propriétaire.',
    ],
    ['refus sans message', { joint: true, ok: false, statut: 403, corps: {} }, ''],
    ['succès sans compte', { joint: true, ok: true, statut: 200, corps: { ok: true, tables: {} } }, ''],
    ['serveur injoignable', { joint: false }, finsSession.reseauInaccessible],
  ])('%s : le jeton est oublié et la raison donnée', async (_cas, appel, message) => {
    garderJeton('j1');
    expect(await reprendreSession('j1', () => Promise.resolve(appel))).toEqual({ ok: false, message });
    expect(sessionStorage.getItem(CLE_JETON_WIFI)).toBeNull();
  });
});

describe('déconnexion Wi-Fi', () => {
  it("oublie le jeton aussitôt et poste la route de sortie avec l'ancien jeton, sans se soucier de son échec", async () => {
    garderJeton('j2');
    const appels: [string, RequestInit | undefined][] = [];
    vi.stubGlobal(
      'fetch',
      vi.fn((url: string, init?: RequestInit) => {
        appels.push([url, init]);
        return Promise.reject(new TypeError('réseau coupé'));
      }),
    );
    deconnecterWifi('j2');
    expect(lireJeton()).toBe('');
    await vi.waitFor(() => expect(appels).toHaveLength(1), { timeout: 5000 });
    const [url, init] = appels[0]!;
    expect(url).toBe('/api/wifi/logout');
    expect(init).toMatchObject({ method: 'POST', headers: { Authorization: 'Bearer j2' } });
    expect(init?.body).toBeUndefined();
  });

  it('un stockage refusé donne un jeton vide et une écriture ignorée', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('refusé', 'SecurityError');
    });
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('plein', 'QuotaExceededError');
    });
    expect(() => garderJeton('j3')).not.toThrow();
    expect(lireJeton()).toBe('');
  });
});
