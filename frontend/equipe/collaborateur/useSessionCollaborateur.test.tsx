// @vitest-environment jsdom
// The life of a collaborator's session in the page, with the server played by a stand-in
// for fetch: how it starts from a stored token, and every way it ends, each with its
// message and with (or without) the sign-out route.
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../../core/structure';
import { compteDistant, garderJeton, lireJeton, type SessionCollaborateur } from './session';
import { finsSession } from './textes';
import { useSessionCollaborateur } from './useSessionCollaborateur';

const MINUTE = 60_000;
const COMPTE = { id: 'c1', identifiant: 'awa.m', nom_complet: 'Awa Mabiala', role: 'operateur' };

let fetchSimule: Mock<(url: string, init?: RequestInit) => Promise<Response>>;
const reponseJson = (corps: unknown, status = 200) =>
  Promise.resolve(new Response(JSON.stringify(corps), { status, headers: { 'Content-Type': 'application/json' } }));
const appelsSortie = () => fetchSimule.mock.calls.filter(([url]) => url === '/api/wifi/logout').map(([, init]) => init?.headers);

beforeEach(() => {
  fetchSimule = vi.fn((url: string) => (url === '/api/wifi/logout' ? reponseJson({ ok: true }) : reponseJson({}, 404)));
  vi.stubGlobal('fetch', fetchSimule);
});
afterEach(() => {
  cleanup();
  sessionStorage.clear();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function avancer(ms: number) {
  act(() => {
    vi.advanceTimersByTime(ms);
  });
}

function masquer(masque: boolean) {
  Object.defineProperty(document, 'visibilityState', { value: masque ? 'hidden' : 'visible', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
}

/** A session just signed in, as the join page hands it over (token already stored). */
function connecter() {
  const vue = renderHook(() => useSessionCollaborateur());
  expect(vue.result.current.etat).toEqual({ type: 'rejoindre', message: '' });
  garderJeton('j1');
  const session: SessionCollaborateur = {
    jeton: 'j1',
    compte: compteDistant(COMPTE)!,
    adresseServeur: window.location.origin,
    structure: STRUCTURE_PAR_DEFAUT,
  };
  act(() => vue.result.current.surConnecte(session));
  expect(vue.result.current.etat.type).toBe('connecte');
  return vue;
}

describe('fin de la session du collaborateur', () => {
  beforeEach(() => vi.useFakeTimers());

  it('5 minutes sans saisie : retour à la page avec son message, jeton oublié, serveur prévenu', () => {
    const vue = connecter();
    avancer(4 * MINUTE);
    window.dispatchEvent(new Event('keydown'));
    avancer(4 * MINUTE);
    expect(vue.result.current.etat.type).toBe('connecte');
    avancer(MINUTE + 15_000);
    expect(vue.result.current.etat).toEqual({ type: 'rejoindre', message: finsSession.inactivite });
    expect(lireJeton()).toBe('');
    expect(appelsSortie()).toEqual([{ Authorization: 'Bearer j1' }]);
  });

  it('page masquée 5 minutes : la session se ferme au retour, avec son message', () => {
    const vue = connecter();
    masquer(true);
    avancer(5 * MINUTE);
    expect(vue.result.current.etat.type).toBe('connecte');
    act(() => masquer(false));
    expect(vue.result.current.etat).toEqual({ type: 'rejoindre', message: finsSession.arrierePlan });
    expect(appelsSortie()).toEqual([{ Authorization: 'Bearer j1' }]);
  });

  it('page masquée moins de 5 minutes : rien ne se ferme', () => {
    const vue = connecter();
    masquer(true);
    avancer(5 * MINUTE - 1000);
    act(() => masquer(false));
    expect(vue.result.current.etat.type).toBe('connecte');
    expect(appelsSortie()).toEqual([]);
  });

  it('« Déconnexion Wi-Fi » : message de déconnexion et route de sortie, une seule fois', () => {
    const vue = connecter();
    act(() => vue.result.current.seDeconnecter());
    act(() => vue.result.current.seDeconnecter());
    expect(vue.result.current.etat).toEqual({ type: 'rejoindre', message: finsSession.deconnexion });
    expect(appelsSortie()).toEqual([{ Authorization: 'Bearer j1' }]);
    // the idle clock stopped with the session
    avancer(10 * MINUTE);
    expect(vue.result.current.etat).toEqual({ type: 'rejoindre', message: finsSession.deconnexion });
  });

  it('session refusée par le serveur : message du serveur, jeton oublié, sans route de sortie', () => {
    const vue = connecter();
    act(() => vue.result.current.sessionRefusee('Session révoquée par le Propriétaire.'));
    expect(vue.result.current.etat).toEqual({ type: 'rejoindre', message: 'Session révoquée par le Propriétaire.' });
    expect(lireJeton()).toBe('');
    expect(appelsSortie()).toEqual([]);
  });
});

describe('démarrage avec un jeton gardé', () => {
  it('charge, lit l’instantané avec le jeton et ouvre la session', async () => {
    garderJeton('j9');
    fetchSimule.mockImplementation(() => reponseJson({ ok: true, compte: COMPTE, structure: {}, tables: {} }));
    const vue = renderHook(() => useSessionCollaborateur());
    expect(vue.result.current.etat).toEqual({ type: 'chargement' });
    await vi.waitFor(() => expect(vue.result.current.etat.type).toBe('connecte'), { timeout: 5000 });
    const [url, init] = fetchSimule.mock.calls[0]!;
    expect(url).toBe('/api/wifi/snapshot');
    expect(init?.headers).toEqual({ Authorization: 'Bearer j9' });
    expect(vue.result.current.etat).toMatchObject({ session: { jeton: 'j9', compte: { identifiant: 'awa.m' } } });
  });

  it('un serveur injoignable termine la session avec « Réseau Wi-Fi temporairement inaccessible. »', async () => {
    garderJeton('j9');
    fetchSimule.mockImplementation(() => Promise.reject(new TypeError('Failed to fetch')));
    const vue = renderHook(() => useSessionCollaborateur());
    await vi.waitFor(
      () => expect(vue.result.current.etat).toEqual({ type: 'rejoindre', message: finsSession.reseauInaccessible }),
      { timeout: 5000 },
    );
    expect(lireJeton()).toBe('');
  });
});
