import { describe, expect, it, vi } from 'vitest';
import type { Appel, CorpsConnexion } from './api';
import {
  COMPTE_INCONNU,
  seConnecter,
  validerCodeInvitation,
  type CompteConnu,
  type DependancesConnexion,
  type SaisieConnexion,
} from './connexion';
import { refusConnexion as R, textesInvitation as TI } from './textes';

const repondre = (corps: Record<string, unknown>, statut = 200): Promise<Appel> =>
  Promise.resolve({ joint: true, ok: statut < 300, statut, corps });
const injoignable = (): Promise<Appel> => Promise.resolve({ joint: false });

const COMPTE_SERVEUR = { id: 'c1', identifiant: 'awa.m', nom_complet: 'Awa Mabiala', role: 'gestionnaire', actif: true };

/** Dependencies whose hash shows what was hashed with which salt, and whose calls are recorded. */
function dependances(surcharge: Partial<DependancesConnexion> = {}) {
  const envoyes: CorpsConnexion[] = [];
  const jetons: string[] = [];
  const d: DependancesConnexion = {
    lireSel: vi.fn(() => repondre({ ok: true, sel_hex: 'a1a1', a_mot_de_passe: true, premier_acces: false })),
    hacher: vi.fn((secret: string, sel: string) => Promise.resolve(`h(${secret}|${sel})`)),
    nouveauSel: () => 'b2b2',
    connecter: vi.fn((corps: CorpsConnexion) => {
      envoyes.push(corps);
      return repondre({ ok: true, token: 't'.repeat(64), compte: COMPTE_SERVEUR, structure: { nomOrganisme: 'Lycée' } });
    }),
    garderJeton: (j) => jetons.push(j),
    deviceLabel: 'Ordinateur Mac',
    ...surcharge,
  };
  return { d, envoyes, jetons };
}

const saisie = (s: Partial<SaisieConnexion> = {}): SaisieConnexion => ({
  identifiant: ' Awa.M ',
  pin: '135790',
  motDePasse: 'depart1',
  nouveauMotDePasse: '',
  confirmationMotDePasse: '',
  nouveauPin: '',
  confirmationPin: '',
  ...s,
});

const PREMIER: CompteConnu = {
  identifiant: 'awa.m',
  nom: 'Awa Mabiala',
  selHex: 'a1a1',
  aMotDePasse: true,
  premierAcces: true,
  codeValide: '012345',
};
const NOUVEAUX = {
  nouveauMotDePasse: 'perso-27',
  confirmationMotDePasse: 'perso-27',
  nouveauPin: '802468',
  confirmationPin: '802468',
};

describe("validation d'un code d'invitation", () => {
  it.each<[string, string, () => Promise<Appel>, string]>([
    ['code de 5 chiffres', '12345', () => repondre({}), TI.codeIncomplet],
    ['code avec une lettre', '12a456', () => repondre({}), TI.codeIncomplet],
    [
      'refus du serveur avec son message',
      '123456',
      () => repondre({ ok: false, erreur: 'Cette invitation a déjà été utilisée.' }, 400),
      'Cette invitation a déjà été utilisée.',
    ],
    ['réponse sans sel', '123456', () => repondre({ ok: true, identifiant: 'awa.m' }), TI.codeRefuse],
    ['réponse sans identifiant', '123456', () => repondre({ ok: true, sel_hex: 'a1' }), TI.codeRefuse],
    ['serveur injoignable', '123456', injoignable, TI.injoignable],
  ])('%s → %s', async (_cas, code, reponse, attendu) => {
    const rejoindre = vi.fn(reponse);
    expect(await validerCodeInvitation(code, 'Ordinateur Mac', rejoindre)).toEqual({ ok: false, erreur: attendu });
    expect(rejoindre).toHaveBeenCalledTimes(attendu === TI.codeIncomplet ? 0 : 1);
  });

  it.each([
    [true, TI.valideePremierAcces('Awa Mabiala')],
    [false, TI.validee('Awa Mabiala')],
  ])('premier accès %s : le compte est retenu avec le code validé', async (premierAcces, information) => {
    const rejoindre = vi.fn(() =>
      repondre({
        ok: true,
        identifiant: 'awa.m',
        nom_complet: 'Awa Mabiala',
        sel_hex: 'a1a1',
        a_mot_de_passe: true,
        premier_acces: premierAcces,
      }),
    );
    expect(await validerCodeInvitation(' 012345 ', 'Ordinateur Mac', rejoindre)).toEqual({
      ok: true,
      compte: { identifiant: 'awa.m', nom: 'Awa Mabiala', selHex: 'a1a1', aMotDePasse: true, premierAcces, codeValide: '012345' },
      information,
    });
    expect(rejoindre).toHaveBeenCalledWith('012345', 'Ordinateur Mac');
  });

  it("sans nom complet, l'identifiant nomme le collaborateur", async () => {
    const r = await validerCodeInvitation('111111', '', () => repondre({ ok: true, identifiant: 'bob', sel_hex: 'aa' }));
    expect(r).toMatchObject({ ok: true, compte: { nom: 'bob', aMotDePasse: false, premierAcces: false } });
  });
});

describe('connexion : les contrôles dans leur ordre', () => {
  // Each case breaks the first check it names while the later ones would fail too, so a
  // check run out of order shows up as another message.
  it.each<[string, SaisieConnexion, CompteConnu, string]>([
    ['identifiant vide (et PIN vide)', saisie({ identifiant: '   ', pin: '' }), PREMIER, R.identifiantVide],
    ['PIN de 5 chiffres (et mot de passe vide)', saisie({ pin: '13579', motDePasse: '' }), PREMIER, R.pinIncomplet],
    ['mot de passe vide (et nouveaux accès vides)', saisie({ motDePasse: '' }), PREMIER, R.motDePasseVide],
    [
      'nouveau mot de passe trop court',
      saisie({ ...NOUVEAUX, nouveauMotDePasse: 'abc', confirmationPin: 'x' }),
      PREMIER,
      R.nouveauMotDePasseCourt,
    ],
    [
      'confirmation du mot de passe',
      saisie({ ...NOUVEAUX, confirmationMotDePasse: 'perso-28', nouveauPin: '1' }),
      PREMIER,
      R.confirmationMotDePasse,
    ],
    [
      'mot de passe identique à l’initial',
      saisie({ ...NOUVEAUX, nouveauMotDePasse: 'depart1', confirmationMotDePasse: 'depart1', nouveauPin: '1' }),
      PREMIER,
      R.motDePasseIdentique,
    ],
    ['nouveau PIN incomplet', saisie({ ...NOUVEAUX, nouveauPin: '80246', confirmationPin: '' }), PREMIER, R.nouveauPinIncomplet],
    ['confirmation du PIN', saisie({ ...NOUVEAUX, confirmationPin: '802469' }), PREMIER, R.confirmationPin],
    [
      'PIN identique à l’initial',
      saisie({ ...NOUVEAUX, nouveauPin: '135790', confirmationPin: '135790' }),
      PREMIER,
      R.pinIdentique,
    ],
  ])('%s', async (_cas, s, compte, attendu) => {
    const { d, envoyes } = dependances();
    const r = await seConnecter(s, compte, d);
    expect(r).toMatchObject({ ok: false, erreur: attendu });
    expect(envoyes).toEqual([]);
    expect(d.hacher).not.toHaveBeenCalled();
  });

  it("un compte sans mot de passe n'envoie pas d'empreinte de mot de passe et ne compare pas le nouveau à un initial", async () => {
    const { d, envoyes } = dependances();
    const compte = { ...PREMIER, aMotDePasse: false };
    const r = await seConnecter(saisie({ ...NOUVEAUX, motDePasse: 'perso-27' }), compte, d);
    expect(r.ok).toBe(true);
    expect(envoyes[0]).toMatchObject({ mot_de_passe_hash_hex: '', nouveau_mdp_hash_hex: 'h(perso-27|b2b2)' });
  });

  it.each<[string, () => Promise<Appel>, string]>([
    [
      'compte inconnu avec le message du serveur',
      () => repondre({ ok: false, erreur: 'Identifiant collaborateur introuvable sur l’appareil maître.' }, 404),
      'Identifiant collaborateur introuvable sur l’appareil maître.',
    ],
    ['réponse sans sel', () => repondre({ ok: true }), R.compteIntrouvable],
    ['serveur injoignable', injoignable, R.injoignable],
  ])('route du sel : %s', async (_cas, reponse, attendu) => {
    const { d, envoyes } = dependances({ lireSel: vi.fn(reponse) });
    expect(await seConnecter(saisie(), COMPTE_INCONNU, d)).toMatchObject({ ok: false, erreur: attendu });
    expect(d.lireSel).toHaveBeenCalledWith('awa.m');
    expect(envoyes).toEqual([]);
  });
});

describe('connexion : premier accès par « Connexion directe »', () => {
  it('le premier envoi révèle seulement le bloc, le second envoie un nouveau sel avec les nouvelles empreintes', async () => {
    const lireSel = vi.fn(() => repondre({ ok: true, sel_hex: 'a1a1', a_mot_de_passe: true, premier_acces: true }));
    const { d, envoyes, jetons } = dependances({ lireSel });
    const premier = await seConnecter(saisie(), COMPTE_INCONNU, d);
    expect(premier).toEqual({
      ok: false,
      erreur: R.premierAccesDetecte,
      compte: { ...COMPTE_INCONNU, selHex: 'a1a1', aMotDePasse: true, premierAcces: true },
    });
    expect(envoyes).toEqual([]);
    if (premier.ok) return;

    const second = await seConnecter(saisie(NOUVEAUX), premier.compte, d);
    expect(lireSel).toHaveBeenCalledTimes(1);
    expect(envoyes).toEqual([
      {
        identifiant: 'awa.m',
        pin_hash_hex: 'h(135790|a1a1)',
        mot_de_passe_hash_hex: 'h(depart1|a1a1)',
        code_invite: '',
        nouveau_sel_hex: 'b2b2',
        nouveau_pin_hash_hex: 'h(802468|b2b2)',
        nouveau_mdp_hash_hex: 'h(perso-27|b2b2)',
        device_label: 'Ordinateur Mac',
      },
    ]);
    expect(second).toMatchObject({
      ok: true,
      jeton: 't'.repeat(64),
      compte: { id: 'c1', identifiant: 'awa.m', role: 'gestionnaire' },
    });
    expect(jetons).toEqual(['t'.repeat(64)]);
    // nothing typed reaches the server in clear
    const texte = JSON.stringify(envoyes);
    for (const secret of ['135790', 'depart1', '802468', 'perso-27']) expect(texte).not.toMatch(new RegExp(`"${secret}"`));
  });

  it('un premier accès avec code validé envoie le code, sans redemander le sel', async () => {
    const { d, envoyes } = dependances();
    await seConnecter(saisie(NOUVEAUX), PREMIER, d);
    expect(d.lireSel).not.toHaveBeenCalled();
    expect(envoyes[0]?.code_invite).toBe('012345');
  });
});

describe('connexion : la réponse du serveur', () => {
  const connu: CompteConnu = { ...PREMIER, premierAcces: false, codeValide: '' };

  it('un compte connu sans premier accès envoie des nouveaux champs vides', async () => {
    const { d, envoyes } = dependances();
    await seConnecter(saisie(NOUVEAUX), connu, d);
    expect(envoyes[0]).toMatchObject({ nouveau_sel_hex: '', nouveau_pin_hash_hex: '', nouveau_mdp_hash_hex: '' });
  });

  it.each<[string, () => Promise<Appel>, string]>([
    ['PIN refusé, message du serveur', () => repondre({ ok: false, erreur: 'Code PIN incorrect.' }, 401), 'Code PIN incorrect.'],
    ['réponse sans compte', () => repondre({ ok: true, token: 'abc' }), R.connexionRefusee],
    ['réponse sans jeton', () => repondre({ ok: true, compte: COMPTE_SERVEUR }), R.connexionRefusee],
    ['compte sans identifiant', () => repondre({ ok: true, token: 'abc', compte: { id: 'c1' } }), R.connexionRefusee],
    ['serveur injoignable', injoignable, R.injoignable],
  ])('%s : aucun jeton gardé', async (_cas, reponse, attendu) => {
    const { d, jetons } = dependances({ connecter: vi.fn(reponse) });
    expect(await seConnecter(saisie(), connu, d)).toMatchObject({ ok: false, erreur: attendu });
    expect(jetons).toEqual([]);
  });

  it('un sel endommagé refuse la connexion sans rien envoyer', async () => {
    const { d, envoyes } = dependances({ hacher: () => Promise.reject(new Error('Sel invalide : texte hexadécimal attendu.')) });
    expect(await seConnecter(saisie(), connu, d)).toMatchObject({
      ok: false,
      erreur: 'Sel invalide : texte hexadécimal attendu.',
    });
    expect(envoyes).toEqual([]);
  });
});
