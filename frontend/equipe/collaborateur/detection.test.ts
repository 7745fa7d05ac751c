import { describe, expect, it, vi } from 'vitest';
import { detecterModeSecondaire, type IndicesPage, type ReponseInfo } from './detection';

const page = (p: Partial<IndicesPage>): IndicesPage => ({
  hotePresent: false,
  marqueur: false,
  chemin: '/',
  recherche: '',
  ...p,
});
const json = (corps: unknown, ok = true): ReponseInfo => ({
  joint: true,
  ok,
  typeContenu: 'application/json; charset=utf-8',
  corps,
});
const principal = json({ mode_principal: true, app_nom: 'Nom', app_version: '1.0.1', structure_nom: 'Lycée', revision: 7 });

describe('détection du mode collaborateur', () => {
  it.each<[string, Partial<IndicesPage>]>([
    ['la fenêtre de bureau à son adresse habituelle, même marquée', { hotePresent: true, marqueur: true }],
    ['un navigateur ordinaire sans marqueur ni lien d’équipe', { chemin: '/index.html' }],
  ])('%s : appareil maître, sans interroger le serveur', async (_cas, indices) => {
    const lireInfo = vi.fn(() => Promise.resolve(principal));
    expect(await detecterModeSecondaire(page(indices), lireInfo)).toEqual({ estSecondaire: false, inviteParam: '' });
    expect(lireInfo).not.toHaveBeenCalled();
  });

  it.each<[string, Partial<IndicesPage>, ReponseInfo, boolean]>([
    ['marqueur, serveur qui répond en mode principal', { marqueur: true }, principal, true],
    ['marqueur seul, serveur injoignable', { marqueur: true }, { joint: false }, false],
    ['chemin /rejoindre-equipe, serveur injoignable', { chemin: '/rejoindre-equipe' }, { joint: false }, true],
    ['lien d’invitation, réponse 500', { recherche: '?invite=123456' }, json({}, false), true],
    ['marqueur seul, réponse 404', { marqueur: true }, json({}, false), false],
    [
      'chemin /rejoindre-equipe, réponse HTML',
      { chemin: '/rejoindre-equipe' },
      { joint: true, ok: true, typeContenu: 'text/html', corps: {} },
      false,
    ],
    ['bureau ouvert sur un lien d’invitation, mode principal', { hotePresent: true, recherche: '?invite=1' }, principal, true],
    ['marqueur, JSON sans mode principal', { marqueur: true }, json({ mode_principal: 'oui' }), false],
    ['lien d’invitation, JSON sans mode principal', { recherche: '?invite=000111' }, json({}), true],
    [
      'invite vide après nettoyage, marqueur, injoignable',
      { marqueur: true, recherche: '?invite=%20%20' },
      { joint: false },
      false,
    ],
  ])('%s → collaborateur : %s', async (_cas, indices, reponse, attendu) => {
    const lireInfo = vi.fn(() => Promise.resolve(reponse));
    expect((await detecterModeSecondaire(page(indices), lireInfo)).estSecondaire).toBe(attendu);
    expect(lireInfo).toHaveBeenCalledTimes(1);
  });

  it('garde le code d’invitation nettoyé et ce que le serveur dit de lui', async () => {
    const mode = await detecterModeSecondaire(page({ chemin: '/rejoindre-equipe', recherche: '?invite=%20012345%20' }), () =>
      Promise.resolve(principal),
    );
    expect(mode).toEqual({
      estSecondaire: true,
      inviteParam: '012345',
      app_nom: 'Nom',
      app_version: '1.0.1',
      structure_nom: 'Lycée',
      revision: 7,
    });
  });
});
