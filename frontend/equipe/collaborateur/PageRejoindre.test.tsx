// @vitest-environment jsdom
// The join page with the server's routes played by the test; the hashing is the real one
// with fewer rounds, so what the server would compare is checked byte for byte.
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { hacherSecret } from '../../comptes/hachage';
import { identiteApplication } from '../../core/identite';
import type { Appel, CorpsConnexion } from './api';
import { PageRejoindre } from './PageRejoindre';
import type { SessionCollaborateur } from './session';
import { CLE_JETON_WIFI } from './session';
import { refusConnexion as R, textesConnexion as TC, textesInvitation as TI, textesRejoindre as T } from './textes';

const TOURS = 1000;
const SEL = '0f'.repeat(16);
const ok = (corps: Record<string, unknown>): Promise<Appel> => Promise.resolve({ joint: true, ok: true, statut: 200, corps });
const COMPTE = { id: 'c1', identifiant: 'awa.m', nom_complet: 'Awa Mabiala', role: 'operateur' };

afterEach(() => {
  cleanup();
  sessionStorage.clear();
});

function monter(inviteParam: string, messageInitial = '', structure_nom?: string) {
  const envoyes: CorpsConnexion[] = [];
  const sessions: SessionCollaborateur[] = [];
  const rejoindre = vi.fn((code: string) =>
    code === '012345'
      ? ok({
          ok: true,
          identifiant: 'awa.m',
          nom_complet: 'Awa Mabiala',
          sel_hex: SEL,
          a_mot_de_passe: true,
          premier_acces: true,
        })
      : Promise.resolve<Appel>({ joint: true, ok: false, statut: 404, corps: { ok: false, erreur: 'Code introuvable.' } }),
  );
  const lireSel = vi.fn(() => ok({ ok: true, sel_hex: SEL, a_mot_de_passe: true, premier_acces: true }));
  const connecter = vi.fn((corps: CorpsConnexion) => {
    envoyes.push(corps);
    return ok({ ok: true, token: 'f'.repeat(64), compte: COMPTE, structure: { nomOrganisme: 'Lycée' } });
  });
  render(
    <PageRejoindre
      mode={{ estSecondaire: true, inviteParam, ...(structure_nom ? { structure_nom } : {}) }}
      messageInitial={messageInitial}
      surConnecte={(s) => sessions.push(s)}
      dependances={{
        rejoindre,
        lireSel,
        connecter,
        hacher: (secret, sel) => hacherSecret(secret, sel, TOURS),
        deviceLabel: 'Ordinateur Windows',
      }}
    />,
  );
  return { envoyes, sessions, rejoindre, lireSel };
}

const champ = (libelle: string) => screen.getByLabelText<HTMLInputElement>(libelle);
const saisir = (libelle: string, valeur: string) => fireEvent.change(champ(libelle), { target: { value: valeur } });
const bouton = (nom: string) => screen.getByRole('button', { name: nom });
const alerte = () => screen.queryByRole('alert')?.textContent ?? '';

describe('page « Rejoindre l’équipe »', () => {
  it('s’ouvre sur le code du lien (zéro de tête gardé), avec le message de la session précédente', () => {
    monter('012345', 'Session Wi-Fi expirée après 5 minutes d’inactivité.');
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(T.titreInvitation);
    expect(screen.getByText(`${identiteApplication.nom}${T.separateur}${T.reseauParDefaut}`)).toBeTruthy();
    expect(champ(TI.champCode).value).toBe('012345');
    expect(champ(TI.champCode).placeholder).toBe(TI.indiceCode);
    expect(alerte()).toBe('Session Wi-Fi expirée après 5 minutes d’inactivité.');
    expect(bouton(T.ongletInvitation).getAttribute('aria-pressed')).toBe('true');
  });

  it('garde au plus six chiffres du lien et de la saisie, et nomme l’organisation du serveur', () => {
    monter('98a7654321', '', 'Lycée Savorgnan');
    expect(champ(TI.champCode).value).toBe('987654');
    saisir(TI.champCode, '1-2 3x');
    expect(champ(TI.champCode).value).toBe('123');
    expect(screen.getByText(`${identiteApplication.nom}${T.separateur}Lycée Savorgnan`)).toBeTruthy();
  });

  it('refuse un code incomplet sans appeler le serveur, puis montre le refus du serveur', async () => {
    const { rejoindre } = monter('');
    saisir(TI.champCode, '12345');
    fireEvent.click(bouton(TI.valider));
    expect(await screen.findByText(TI.codeIncomplet)).toBeTruthy();
    expect(rejoindre).not.toHaveBeenCalled();
    saisir(TI.champCode, '999999');
    fireEvent.click(bouton(TI.valider));
    expect(await screen.findByText('Code introuvable.')).toBeTruthy();
  });

  it('un code validé mène au premier accès ; les contrôles refusent avant tout envoi ; les empreintes envoyées sont les bonnes', async () => {
    const { envoyes, sessions, lireSel } = monter('012345', 'ancien message');
    fireEvent.click(bouton(TI.valider));
    expect(screen.getByRole('button', { name: TI.verification })).toBeTruthy();
    expect((await screen.findByRole('status')).textContent).toBe(TI.valideePremierAcces('Awa Mabiala'));
    expect(alerte()).toBe('');
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(T.titreConnexion);
    expect(screen.getByText(TC.collaborateur('Awa Mabiala'))).toBeTruthy();
    expect(champ(TC.identifiant).value).toBe('awa.m');
    expect(champ(TC.identifiant).readOnly).toBe(true);
    expect(screen.getByRole('group', { name: TC.blocPremierAcces })).toBeTruthy();

    saisir(TC.motDePasseInitial, 'depart1');
    saisir(TC.pinInitial, '135790');
    saisir(TC.nouveauMotDePasse, 'depart1');
    saisir(TC.confirmationMotDePasse, 'depart1');
    saisir(TC.nouveauPin, '8024a68');
    expect(champ(TC.nouveauPin).value).toBe('802468');
    saisir(TC.confirmationPin, '802468');
    fireEvent.click(bouton(TC.enregistrerEtOuvrir));
    expect(await screen.findByText(R.motDePasseIdentique)).toBeTruthy();
    expect(envoyes).toEqual([]);

    saisir(TC.nouveauMotDePasse, 'perso-27');
    saisir(TC.confirmationMotDePasse, 'perso-27');
    fireEvent.click(bouton(TC.enregistrerEtOuvrir));
    await vi.waitFor(() => expect(sessions).toHaveLength(1), { timeout: 5000 });
    expect(lireSel).not.toHaveBeenCalled();
    const corps = envoyes[0]!;
    expect(corps).toMatchObject({ identifiant: 'awa.m', code_invite: '012345', device_label: 'Ordinateur Windows' });
    expect(corps.nouveau_sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(corps.pin_hash_hex).toBe(await hacherSecret('135790', SEL, TOURS));
    expect(corps.mot_de_passe_hash_hex).toBe(await hacherSecret('depart1', SEL, TOURS));
    expect(corps.nouveau_pin_hash_hex).toBe(await hacherSecret('802468', corps.nouveau_sel_hex, TOURS));
    expect(corps.nouveau_mdp_hash_hex).toBe(await hacherSecret('perso-27', corps.nouveau_sel_hex, TOURS));
    expect(sessions[0]).toMatchObject({
      jeton: 'f'.repeat(64),
      compte: { identifiant: 'awa.m' },
      structure: { nomOrganisme: 'Lycée' },
    });
    expect(sessionStorage.getItem(CLE_JETON_WIFI)).toBe('f'.repeat(64));
  });

  it('« Connexion directe » efface l’erreur ; le premier envoi révèle le bloc du premier accès, le second connecte', async () => {
    const { envoyes, sessions, lireSel } = monter('', 'Vous avez été déconnecté de l’équipe.');
    fireEvent.click(bouton(T.ongletConnexion));
    expect(alerte()).toBe('');
    expect(screen.getByRole('heading', { level: 1 }).textContent).toBe(T.titreConnexion);
    expect(champ(TC.identifiant).readOnly).toBe(false);
    expect(screen.queryByRole('group', { name: TC.blocPremierAcces })).toBeNull();

    saisir(TC.identifiant, ' AWA.M ');
    saisir(TC.motDePassePersonnel, 'depart1');
    saisir(TC.pinPersonnel, '135790');
    fireEvent.click(bouton(TC.seConnecter));
    expect(await screen.findByText(R.premierAccesDetecte)).toBeTruthy();
    expect(lireSel).toHaveBeenCalledWith('awa.m');
    expect(screen.getByRole('group', { name: TC.blocPremierAcces })).toBeTruthy();
    // what was typed stays, under the first access's labels
    expect(champ(TC.motDePasseInitial).value).toBe('depart1');
    expect(champ(TC.pinInitial).value).toBe('135790');

    saisir(TC.nouveauMotDePasse, 'perso-27');
    saisir(TC.confirmationMotDePasse, 'perso-27');
    saisir(TC.nouveauPin, '802468');
    saisir(TC.confirmationPin, '802468');
    fireEvent.click(bouton(TC.enregistrerEtOuvrir));
    await vi.waitFor(() => expect(sessions).toHaveLength(1), { timeout: 5000 });
    expect(lireSel).toHaveBeenCalledTimes(1);
    expect(envoyes[0]).toMatchObject({ identifiant: 'awa.m', code_invite: '' });
    expect(envoyes[0]?.nouveau_sel_hex).toMatch(/^[0-9a-f]{32}$/);
  });
});
