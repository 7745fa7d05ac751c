import { useCallback, useEffect, useRef, useState, type FormEvent, type ReactNode } from 'react';
import { hacherSecret, nouveauSel } from '../comptes/hachage';
import { lireComptes, type Compte } from '../core/comptes';
import {
  changerActiviteCollaborateur,
  consommerInvitation,
  creerCollaborateur,
  modifierInvitations,
  type Invitation,
} from '../core/equipe';
import { maintenantMs } from '../core/horloge';
import { identiteApplication } from '../core/identite';
import { UTILISATEUR_PROPRIETAIRE } from '../core/journal-chaine';
import type { Structure } from '../core/structure';
import { CarteMessage } from '../ui/CarteMessage';
import { BlocInvitation } from './BlocInvitation';
import { CarteServeurWifi } from './CarteServeurWifi';
import { FormulaireCollaborateur } from './FormulaireCollaborateur';
import {
  ajouterInvitation,
  creerInvitation,
  lienInvitation,
  messageInvitation,
  partagerWhatsApp,
  verifierInvitation,
} from './invitations';
import {
  chiffresSeulement,
  identifiantStocke,
  identifiantTropLong,
  saisieApresCreation,
  saisieComplete,
  saisieInitiale,
} from './saisie-collaborateur';
import { TableauComptes } from './TableauComptes';
import { textesComptes, textesCreation, textesEquipe as T, textesVerification as V } from './textes';
import type { ControleWifi, SessionWifi } from './wifi/controle';
import { textesWifi } from './wifi/textes-wifi';
import './equipe.css';

// The owner's team screen: the Wi-Fi server card, the creation of collaborators with
// their 15-minute invitation, the confirmation of a code typed here, and the accounts.
// Every outcome goes to the one message line of the server card.
//
// Invitations are not kept in the screen's state: each creation and each confirmation
// reads the stored list inside its own transaction, so a list the Wi-Fi cycle has just
// pulled from the server is built upon rather than overwritten by an older copy.
//
// A new invitation is shown only once the running server holds it: its code, used at once
// on a phone, must not be refused. Its link exists only while sharing runs (see the
// invitation block).

export interface ProprietesEcranEquipe {
  /** The signed-in account: the journal's user and the name signing the invitations. */
  compte: Compte;
  structure: Structure;
  wifi: ControleWifi;
  /** The last card, the synchronisation package's buttons, given the screen's message line. */
  cartePaquet?: (surMessage: (message: string) => void) => ReactNode;
  /** Opens the help page on sharing over Wi-Fi. */
  surAideWifi?: () => void;
}

// a DOMException from the storage is not always an Error of this realm: its message is
const raison = (erreur: unknown) =>
  typeof (erreur as { message?: unknown } | null)?.message === 'string'
    ? (erreur as { message: string }).message
    : String(erreur);

export function EcranEquipe({ compte, structure, wifi, cartePaquet, surAideWifi }: ProprietesEcranEquipe) {
  const [comptes, setComptes] = useState<Compte[]>([]);
  const [saisie, setSaisie] = useState(() => saisieInitiale(structure));
  const [courante, setCourante] = useState<Invitation | null>(null);
  const [codeSaisi, setCodeSaisi] = useState('');
  const [message, setMessage] = useState('');
  const [creation, setCreation] = useState(false);
  const [bascule, setBascule] = useState(false);
  const [compteOccupe, setCompteOccupe] = useState<string | null>(null);

  const utilisateur = compte.identifiant || UTILISATEUR_PROPRIETAIRE;
  const { actif, url_base: urlBase } = wifi.etat;
  // Collaborators reach this device at the server's address while it runs, and at no
  // other: this page's own address never opens on a phone.
  const surServeur = actif && urlBase !== '';
  const baseUrlPartage = surServeur ? urlBase : null;

  // Only the newest read lands: an older one finishing later would show a stale list.
  const lectures = useRef(0);
  const rechargerComptes = useCallback(async () => {
    const numero = ++lectures.current;
    const lus = await lireComptes();
    if (numero === lectures.current) setComptes(lus);
  }, []);

  // On entering the screen, and whenever the Wi-Fi cycle wrote accounts pulled from the server.
  const { revisionEquipe } = wifi;
  useEffect(() => {
    rechargerComptes().catch((erreur: unknown) => setMessage(T.echecLecture(raison(erreur))));
  }, [revisionEquipe, rechargerComptes]);

  /**
   * Stores a new invitation and hands it to the server when sharing runs; shown once the
   * server holds it. Gives the invitation, or the reason the server did not receive it
   * (then it is not shown).
   */
  async function nouvelleInvitation(pour: Compte): Promise<{ invitation: Invitation; nonTransmise: string | null }> {
    const invitation = creerInvitation(
      pour.id,
      pour.identifiant,
      pour.nom_complet,
      typeof pour.telephone_whatsapp === 'string' ? pour.telephone_whatsapp : '',
      baseUrlPartage,
    );
    await modifierInvitations((liste) => ajouterInvitation(liste, invitation));
    const publication = await wifi.publier();
    if (!publication.ok) return { invitation, nonTransmise: publication.erreur };
    setCourante(invitation);
    return { invitation, nonTransmise: null };
  }

  async function creer() {
    if (!saisieComplete(saisie)) {
      setMessage(T.saisieIncomplete);
      return;
    }
    const identifiant = identifiantStocke(saisie.identifiant);
    if (identifiantTropLong(identifiant)) {
      setMessage(T.identifiantTropLong);
      return;
    }
    if (comptes.some((c) => String(c.identifiant).toLowerCase() === identifiant)) {
      setMessage(T.identifiantExiste);
      return;
    }
    setCreation(true);
    try {
      const sel = nouveauSel();
      const [pinHashHex, motDePasseHashHex] = await Promise.all([
        hacherSecret(saisie.pin, sel),
        hacherSecret(saisie.motDePasse, sel),
      ]);
      const resultat = await creerCollaborateur(
        {
          identifiant,
          nom_complet: saisie.nomComplet.trim(),
          role: saisie.role,
          selHex: sel,
          pinHashHex,
          motDePasseHashHex,
          telephone_whatsapp: saisie.whatsapp.trim(),
        },
        utilisateur,
      );
      if (!resultat.ok) {
        // taken meanwhile (an account pulled from the server since the list was read)
        setMessage(T.identifiantExiste);
        await rechargerComptes();
        return;
      }
      setSaisie(saisieApresCreation);
      const { invitation, nonTransmise } = await nouvelleInvitation(resultat.compte);
      await rechargerComptes();
      setMessage(nonTransmise === null ? T.collaborateurCree(invitation.code) : T.collaborateurCreeSansInvitation(nonTransmise));
    } catch (erreur) {
      setMessage(T.echecEnregistrement(raison(erreur)));
    } finally {
      setCreation(false);
    }
  }

  /** Runs a row's action; its message, if any, replaces the current one. */
  async function actionCompte(cible: Compte, action: () => Promise<string | null>) {
    setCompteOccupe(cible.id);
    try {
      const texte = await action();
      if (texte !== null) setMessage(texte);
    } catch (erreur) {
      setMessage(T.echecEnregistrement(raison(erreur)));
    } finally {
      setCompteOccupe(null);
    }
  }

  const inviter = (cible: Compte) =>
    actionCompte(cible, async () => {
      const { invitation, nonTransmise } = await nouvelleInvitation(cible);
      return nonTransmise === null
        ? T.nouvelleInvitation(cible.nom_complet, invitation.code)
        : T.invitationNonTransmise(cible.nom_complet, nonTransmise);
    });

  const changerActivite = (cible: Compte, voulu: boolean) =>
    actionCompte(cible, async () => {
      // the owner's account is never offered this; one handed in anyway stays as it is
      const change = await changerActiviteCollaborateur(cible.id, voulu, utilisateur);
      await rechargerComptes();
      if (!change) return null;
      // the server takes the account's state from the snapshot: publish it, then pull at once
      await wifi.publier();
      await wifi.synchroniser();
      return voulu ? T.reactive(cible.identifiant) : T.revoque(cible.identifiant);
    });

  async function valider(e: FormEvent) {
    e.preventDefault();
    const code = codeSaisi.trim();
    if (!/^\d{6}$/.test(code)) {
      setMessage(V.codeASixChiffres);
      return;
    }
    try {
      const resultat = await consommerInvitation(code, (inv) => verifierInvitation(inv, code, maintenantMs()));
      if (resultat.ok) {
        setCodeSaisi('');
        setMessage(V.validee(code, resultat.invitation.nom_complet, resultat.invitation.identifiant));
      } else if (resultat.introuvable) {
        setMessage(V.introuvable);
      } else {
        setMessage(resultat.raison || V.refuse);
      }
    } catch (erreur) {
      setMessage(T.echecEnregistrement(raison(erreur)));
    }
  }

  async function basculer() {
    setBascule(true);
    try {
      setMessage(await wifi.basculer());
    } catch (erreur) {
      setMessage(textesWifi.echecBascule(raison(erreur)));
    } finally {
      setBascule(false);
    }
  }

  async function revoquerAppareil(session: SessionWifi) {
    const texte = await wifi.revoquerAppareil(session).catch(() => null);
    if (texte !== null) setMessage(texte);
  }

  // The invitation on screen points at the server running now (it may have come back on
  // another address since the invitation was made); without a server it has no link.
  const affichee = courante && surServeur ? { ...courante, lien_local: lienInvitation(urlBase, courante.code) } : null;
  const partage = affichee && {
    lien: affichee.lien_local,
    message: messageInvitation(identiteApplication.nom, affichee, saisie.nomWifi, compte.nom_complet),
  };

  return (
    <section className="velkor-ecran-equipe">
      <h1>{T.titre}</h1>

      <CarteServeurWifi
        etat={wifi.etat}
        bascule={bascule}
        erreurPublication={wifi.erreurPublication}
        portPrecedent={wifi.portPrecedent}
        message={message && <CarteMessage message={message} surFermer={() => setMessage('')} libelleFermer={T.fermerMessage} />}
        surBasculer={() => void basculer()}
        surRevoquer={(session) => void revoquerAppareil(session)}
        surAideWifi={surAideWifi}
      />

      <section className="velkor-carte-equipe" aria-labelledby="equipe-creation-titre">
        <h2 id="equipe-creation-titre">{textesCreation.titre}</h2>
        <FormulaireCollaborateur saisie={saisie} occupe={creation} surSaisie={setSaisie} surCreer={() => void creer()} />
        {courante && (
          <BlocInvitation
            code={courante.code}
            partage={partage}
            bascule={bascule}
            surActiverPartage={() => void basculer()}
            surWhatsApp={(texte) => void partagerWhatsApp(texte, courante.telephone_whatsapp).catch(() => undefined)}
            surMessage={setMessage}
          />
        )}
      </section>

      <section className="velkor-carte-equipe" aria-labelledby="equipe-verification-titre">
        <h2 id="equipe-verification-titre">{V.titre}</h2>
        <form className="velkor-verification-equipe" onSubmit={(e) => void valider(e)} noValidate>
          <div className="velkor-champ">
            <label htmlFor="equipe-code">{V.code}</label>
            <input
              id="equipe-code"
              type="text"
              inputMode="numeric"
              autoComplete="off"
              value={codeSaisi}
              onChange={(e) => setCodeSaisi(chiffresSeulement(e.target.value))}
            />
          </div>
          <button type="submit" className="velkor-bouton velkor-bouton-primaire">
            {V.valider}
          </button>
        </form>
      </section>

      <section className="velkor-carte-equipe" aria-labelledby="equipe-comptes-titre">
        <h2 id="equipe-comptes-titre">{textesComptes.titre}</h2>
        <TableauComptes
          comptes={comptes}
          occupe={compteOccupe}
          surInviter={(c) => void inviter(c)}
          surActivite={(c, voulu) => void changerActivite(c, voulu)}
        />
      </section>

      {cartePaquet?.(setMessage)}
    </section>
  );
}
