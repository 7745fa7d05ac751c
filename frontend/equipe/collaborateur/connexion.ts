// The join page's two submissions, as values: validating an invitation code, and signing
// in (with the first access's replacement of the password and the PIN). The server calls,
// the hashing and the token storage are handed in, so every check can be tested in its
// order. The PIN and the passwords leave this module only as PBKDF2 hashes.
import type { Compte } from '../../core/comptes';
import type { Appel, CorpsConnexion } from './api';
import { compteDistant } from './session';
import { refusConnexion as R, textesInvitation as TI } from './textes';

const SIX_CHIFFRES = /^\d{6}$/;
export const LONGUEUR_MIN_MOT_DE_PASSE = 6;

/** What the page knows of the account before signing in (from a code or from the salt route). */
export interface CompteConnu {
  identifiant: string;
  nom: string;
  selHex: string;
  aMotDePasse: boolean;
  premierAcces: boolean;
  codeValide: string;
}

/** The state of "Connexion directe": nothing known yet, an account with a password assumed. */
export const COMPTE_INCONNU: CompteConnu = {
  identifiant: '',
  nom: '',
  selHex: '',
  aMotDePasse: true,
  premierAcces: false,
  codeValide: '',
};

export const garderChiffres = (valeur: string) => valeur.replace(/\D/g, '').slice(0, 6);

const texte = (v: unknown) => (typeof v === 'string' ? v : '');
const erreurDe = (appel: Appel & { joint: true }, defaut: string) => texte(appel.corps.erreur) || defaut;

export type ResultatCode = { ok: true; compte: CompteConnu; information: string } | { ok: false; erreur: string };

export async function validerCodeInvitation(
  saisie: string,
  deviceLabel: string,
  rejoindre: (code: string, deviceLabel: string) => Promise<Appel>,
): Promise<ResultatCode> {
  const code = saisie.trim();
  if (!SIX_CHIFFRES.test(code)) return { ok: false, erreur: TI.codeIncomplet };
  const appel = await rejoindre(code, deviceLabel);
  if (!appel.joint) return { ok: false, erreur: TI.injoignable };
  const c = appel.corps;
  if (c.ok !== true || !texte(c.identifiant) || !texte(c.sel_hex)) return { ok: false, erreur: erreurDe(appel, TI.codeRefuse) };
  const identifiant = texte(c.identifiant);
  const nom = texte(c.nom_complet) || identifiant;
  const premierAcces = c.premier_acces === true;
  return {
    ok: true,
    compte: {
      identifiant,
      nom,
      selHex: texte(c.sel_hex),
      aMotDePasse: c.a_mot_de_passe === true,
      premierAcces,
      codeValide: code,
    },
    information: premierAcces ? TI.valideePremierAcces(nom) : TI.validee(nom),
  };
}

export interface SaisieConnexion {
  identifiant: string;
  pin: string;
  motDePasse: string;
  nouveauMotDePasse: string;
  confirmationMotDePasse: string;
  nouveauPin: string;
  confirmationPin: string;
}

export interface DependancesConnexion {
  lireSel: (identifiant: string) => Promise<Appel>;
  hacher: (secret: string, selHex: string) => Promise<string>;
  nouveauSel: () => string;
  connecter: (corps: CorpsConnexion) => Promise<Appel>;
  garderJeton: (jeton: string) => void;
  deviceLabel: string;
}

export type ResultatConnexion =
  | { ok: true; jeton: string; compte: Compte; structure: unknown }
  // `compte` is what the page now knows (the salt route may have taught it something)
  | { ok: false; erreur: string; compte: CompteConnu };

/** The first-access checks (step 5), in their order; the first failing one answers. */
export function verifierPremierAcces(saisie: SaisieConnexion, compte: CompteConnu): string | undefined {
  const { nouveauMotDePasse: mdp, nouveauPin: pin } = saisie;
  if (mdp.length < LONGUEUR_MIN_MOT_DE_PASSE) return R.nouveauMotDePasseCourt;
  if (saisie.confirmationMotDePasse !== mdp) return R.confirmationMotDePasse;
  if (compte.aMotDePasse && mdp === saisie.motDePasse) return R.motDePasseIdentique;
  if (!SIX_CHIFFRES.test(pin)) return R.nouveauPinIncomplet;
  if (saisie.confirmationPin !== pin) return R.confirmationPin;
  if (pin === saisie.pin) return R.pinIdentique;
  return undefined;
}

export async function seConnecter(
  saisie: SaisieConnexion,
  connu: CompteConnu,
  d: DependancesConnexion,
): Promise<ResultatConnexion> {
  let compte = connu;
  const refus = (erreur: string): ResultatConnexion => ({ ok: false, erreur, compte });
  const identifiant = saisie.identifiant.trim().toLowerCase();
  if (!identifiant) return refus(R.identifiantVide);
  if (!SIX_CHIFFRES.test(saisie.pin)) return refus(R.pinIncomplet);

  if (!compte.selHex) {
    const sel = await d.lireSel(identifiant);
    if (!sel.joint) return refus(R.injoignable);
    if (sel.corps.ok !== true || !texte(sel.corps.sel_hex)) return refus(erreurDe(sel, R.compteIntrouvable));
    compte = {
      ...compte,
      selHex: texte(sel.corps.sel_hex),
      aMotDePasse: sel.corps.a_mot_de_passe === true,
      premierAcces: sel.corps.premier_acces === true,
    };
    if (compte.premierAcces && (!saisie.nouveauMotDePasse || !saisie.nouveauPin)) return refus(R.premierAccesDetecte);
  }

  if (compte.aMotDePasse && !saisie.motDePasse) return refus(R.motDePasseVide);
  if (compte.premierAcces) {
    const message = verifierPremierAcces(saisie, compte);
    if (message) return refus(message);
  }

  // The hashes are independent: computed together, a page without Web Crypto runs one
  // Worker each instead of waiting for each 600 000 rounds in turn.
  const renouveler = compte.premierAcces && SIX_CHIFFRES.test(saisie.nouveauPin);
  const nouveauSel = renouveler ? d.nouveauSel() : '';
  const avecNouveauMdp = renouveler && saisie.nouveauMotDePasse.length >= LONGUEUR_MIN_MOT_DE_PASSE;
  const vide = Promise.resolve('');
  let empreintes: string[];
  try {
    empreintes = await Promise.all([
      d.hacher(saisie.pin, compte.selHex),
      compte.aMotDePasse ? d.hacher(saisie.motDePasse, compte.selHex) : vide,
      renouveler ? d.hacher(saisie.nouveauPin, nouveauSel) : vide,
      avecNouveauMdp ? d.hacher(saisie.nouveauMotDePasse, nouveauSel) : vide,
    ]);
  } catch (echec) {
    // a salt the server sent damaged, or a browser that cannot run the Worker
    return refus(echec instanceof Error && echec.message ? echec.message : R.connexionRefusee);
  }
  const [pinHash = '', mdpHash = '', nouveauPinHash = '', nouveauMdpHash = ''] = empreintes;
  const reponse = await d.connecter({
    identifiant,
    pin_hash_hex: pinHash,
    mot_de_passe_hash_hex: mdpHash,
    code_invite: compte.codeValide,
    nouveau_sel_hex: nouveauSel,
    nouveau_pin_hash_hex: nouveauPinHash,
    nouveau_mdp_hash_hex: nouveauMdpHash,
    device_label: d.deviceLabel,
  });
  if (!reponse.joint) return refus(R.injoignable);
  const c = reponse.corps;
  const jeton = texte(c.token);
  const compteServeur = compteDistant(c.compte);
  // Kept only when the session is whole: a token stored beside a refusal would sign the
  // tab in silently at its next reload.
  if (c.ok !== true || !jeton || !compteServeur) return refus(erreurDe(reponse, R.connexionRefusee));
  d.garderJeton(jeton);
  return { ok: true, jeton, compte: compteServeur, structure: c.structure };
}
