import { useState, type FormEvent, type ReactNode } from 'react';
import { BarreReduite } from '../../comptes/BarreReduite';
import { hacherSecret, nouveauSel } from '../../comptes/hachage';
import { identiteApplication } from '../../core/identite';
import { connecterCollaborateur, lireSel, rejoindreEquipe } from './api';
import { libelleAppareil } from './appareil';
import {
  COMPTE_INCONNU,
  garderChiffres,
  seConnecter,
  validerCodeInvitation,
  type CompteConnu,
  type DependancesConnexion,
  type SaisieConnexion,
} from './connexion';
import type { ModeDetecte } from './detection';
import { garderJeton, ouvrirSessionCollaborateur, type SessionCollaborateur } from './session';
import { textesConnexion as TC, textesInvitation as TI, textesRejoindre as T } from './textes';
import './collaborateur.css';

// The collaborator's join page: an invitation code first, or a direct sign-in; at the
// first access the password and the PIN the owner handed over are replaced at once.

type Onglet = 'invitation' | 'connexion';

export interface ProprietesPageRejoindre {
  mode: ModeDetecte;
  /** Why the previous session ended, shown as the first error. */
  messageInitial: string;
  surConnecte: (session: SessionCollaborateur) => void;
  /** The server calls and the hashing, replaced in tests. */
  dependances?: Partial<DependancesConnexion> & { rejoindre?: typeof rejoindreEquipe };
}

const SAISIE_VIDE: SaisieConnexion = {
  identifiant: '',
  pin: '',
  motDePasse: '',
  nouveauMotDePasse: '',
  confirmationMotDePasse: '',
  nouveauPin: '',
  confirmationPin: '',
};

function Champ({ id, libelle, children }: { id: string; libelle: string; children: (id: string) => ReactNode }) {
  return (
    <div className="velkor-champ">
      <label htmlFor={id}>{libelle}</label>
      {children(id)}
    </div>
  );
}

export function PageRejoindre({ mode, messageInitial, surConnecte, dependances }: ProprietesPageRejoindre) {
  const [onglet, setOnglet] = useState<Onglet>('invitation');
  const [code, setCode] = useState(() => garderChiffres(mode.inviteParam));
  const [compte, setCompte] = useState<CompteConnu>(COMPTE_INCONNU);
  const [saisie, setSaisie] = useState<SaisieConnexion>(SAISIE_VIDE);
  const [information, setInformation] = useState('');
  const [erreur, setErreur] = useState(messageInitial);
  const [attente, setAttente] = useState(false);

  const deps: DependancesConnexion = {
    lireSel,
    hacher: hacherSecret,
    nouveauSel,
    connecter: connecterCollaborateur,
    garderJeton,
    deviceLabel: libelleAppareil(),
    ...dependances,
  };
  const rejoindre = dependances?.rejoindre ?? rejoindreEquipe;
  const nomApplication = mode.app_nom || identiteApplication.nom;
  const changer = (champ: keyof SaisieConnexion, valeur: string) => setSaisie((s) => ({ ...s, [champ]: valeur }));

  function connexionDirecte() {
    setOnglet('connexion');
    setCompte(COMPTE_INCONNU);
    setErreur('');
  }

  async function validerCode(e: FormEvent) {
    e.preventDefault();
    setErreur('');
    setInformation('');
    setAttente(true);
    const resultat = await validerCodeInvitation(code, deps.deviceLabel, rejoindre);
    setAttente(false);
    if (!resultat.ok) return setErreur(resultat.erreur);
    setCompte(resultat.compte);
    setSaisie((s) => ({ ...s, identifiant: resultat.compte.identifiant }));
    setInformation(resultat.information);
    setOnglet('connexion');
  }

  async function connecter(e: FormEvent) {
    e.preventDefault();
    setErreur('');
    setAttente(true);
    const resultat = await seConnecter(saisie, compte, deps);
    setAttente(false);
    if (!resultat.ok) {
      setCompte(resultat.compte);
      return setErreur(resultat.erreur);
    }
    surConnecte(ouvrirSessionCollaborateur(resultat.jeton, resultat.compte, resultat.structure));
  }

  const premier = compte.premierAcces;
  const champSecret = (champ: keyof SaisieConnexion, libelle: string, chiffres: boolean, complete: string) => (
    <Champ id={`rejoindre-${champ}`} libelle={libelle}>
      {(id) => (
        <input
          id={id}
          type="password"
          autoComplete={complete}
          {...(chiffres ? { inputMode: 'numeric' as const, maxLength: 6 } : {})}
          value={saisie[champ]}
          onChange={(ev) => changer(champ, chiffres ? garderChiffres(ev.target.value) : ev.target.value)}
        />
      )}
    </Champ>
  );

  return (
    <div className="velkor-face velkor-rejoindre">
      <BarreReduite />
      <main className="velkor-face-contenu">
        <div className="velkor-carte-acces velkor-carte-rejoindre">
          <img className="velkor-carte-logo" src="/medias/logos/logo-studelio.svg" alt="" />
          <h1>{onglet === 'invitation' ? T.titreInvitation : T.titreConnexion}</h1>
          <p className="velkor-sous-titre">
            {nomApplication}
            {T.separateur}
            {mode.structure_nom || T.reseauParDefaut}
          </p>
          <div className="velkor-onglets-rejoindre" role="group" aria-label={T.ongletsRegion}>
            <button
              type="button"
              className={`velkor-bouton${onglet === 'invitation' ? ' velkor-bouton-primaire' : ''}`}
              aria-pressed={onglet === 'invitation'}
              onClick={() => setOnglet('invitation')}
            >
              {T.ongletInvitation}
            </button>
            <button
              type="button"
              className={`velkor-bouton${onglet === 'connexion' ? ' velkor-bouton-primaire' : ''}`}
              aria-pressed={onglet === 'connexion'}
              onClick={connexionDirecte}
            >
              {T.ongletConnexion}
            </button>
          </div>
          {information && (
            <p className="velkor-information-rejoindre" role="status">
              {information}
            </p>
          )}
          {erreur && (
            <p className="velkor-erreur" role="alert">
              {erreur}
            </p>
          )}

          {onglet === 'invitation' ? (
            <form className="velkor-formulaire-rejoindre" onSubmit={(e) => void validerCode(e)} noValidate>
              <p>{TI.consigne}</p>
              <Champ id="rejoindre-code" libelle={TI.champCode}>
                {(id) => (
                  <input
                    id={id}
                    inputMode="numeric"
                    autoComplete="one-time-code"
                    maxLength={6}
                    placeholder={TI.indiceCode}
                    value={code}
                    onChange={(e) => setCode(garderChiffres(e.target.value))}
                  />
                )}
              </Champ>
              <button type="submit" className="velkor-bouton velkor-bouton-primaire" disabled={attente}>
                {attente ? TI.verification : TI.valider}
              </button>
            </form>
          ) : (
            <form className="velkor-formulaire-rejoindre" onSubmit={(e) => void connecter(e)} noValidate>
              {compte.nom && <p className="velkor-nom-collaborateur">{TC.collaborateur(compte.nom)}</p>}
              <Champ id="rejoindre-identifiant" libelle={TC.identifiant}>
                {(id) => (
                  <input
                    id={id}
                    autoComplete="username"
                    readOnly={compte.codeValide !== ''}
                    value={saisie.identifiant}
                    onChange={(e) => {
                      changer('identifiant', e.target.value);
                      // another identifier is another account: its salt must be asked again
                      setCompte(COMPTE_INCONNU);
                    }}
                  />
                )}
              </Champ>
              {compte.aMotDePasse &&
                champSecret('motDePasse', premier ? TC.motDePasseInitial : TC.motDePassePersonnel, false, 'current-password')}
              {champSecret('pin', premier ? TC.pinInitial : TC.pinPersonnel, true, 'current-password')}
              {premier && (
                <fieldset className="velkor-premier-acces">
                  <legend>{TC.blocPremierAcces}</legend>
                  {champSecret('nouveauMotDePasse', TC.nouveauMotDePasse, false, 'new-password')}
                  {champSecret('confirmationMotDePasse', TC.confirmationMotDePasse, false, 'new-password')}
                  {champSecret('nouveauPin', TC.nouveauPin, true, 'off')}
                  {champSecret('confirmationPin', TC.confirmationPin, true, 'off')}
                </fieldset>
              )}
              <button type="submit" className="velkor-bouton velkor-bouton-primaire" disabled={attente}>
                {attente ? TC.attente : premier ? TC.enregistrerEtOuvrir : TC.seConnecter}
              </button>
            </form>
          )}
        </div>
      </main>
    </div>
  );
}
