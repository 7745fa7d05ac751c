import { lazy, Suspense, useCallback, useEffect, useMemo, useState } from 'react';
import { AssistantInitialisation } from './comptes/AssistantInitialisation';
import { EcranVerrou } from './comptes/EcranVerrou';
import { DELAI_INACTIVITE_APPAREIL_MAITRE, surveillerInactivite } from './comptes/inactivite';
import { compteDeSession, fermerSession } from './comptes/session';
import { messagesVerrou, raisonsVerrou } from './comptes/textes';
import { lireComptes, type Compte } from './core/comptes';
import { identiteApplication } from './core/identite';
import type { EntreeConflit } from './core/paquet-sync';
import { structureSurDefauts } from './core/structure';
import { AvisAbandons } from './equipe/collaborateur/AvisAbandons';
import { BanniereCollaborateur } from './equipe/collaborateur/BanniereCollaborateur';
import { lireInfo } from './equipe/collaborateur/api';
import { decisionLocale, detecterModeSecondaire, indicesPage, type ModeDetecte } from './equipe/collaborateur/detection';
import { PageRejoindre } from './equipe/collaborateur/PageRejoindre';
import type { SessionCollaborateur } from './equipe/collaborateur/session';
import { useEchangeWifi } from './equipe/collaborateur/useEchangeWifi';
import { useSessionCollaborateur } from './equipe/collaborateur/useSessionCollaborateur';
import { sourceCollaborateur } from './modules/source';
import { listeConflits } from './synchro/conflits';
import { hoteDisponible } from './hote/hote';
import { textesBarre } from './shell/textes';
import { appliquerTheme, lireTheme } from './shell/theme';
import { LimiteErreur } from './ui/LimiteErreur';
import './comptes/comptes.css';

// The shell and every screen behind it are loaded apart from the first screen (wizard or
// lock), which therefore never waits for them; their loading starts as soon as that screen
// is up, so the shell is ready by the time the PIN has been typed.
const chargerShell = () => import('./shell/Shell');
const Shell = lazy(() => chargerShell().then((module) => ({ default: module.Shell })));

const chargement = <p className="velkor-chargement">Chargement de {identiteApplication.nom}...</p>;

// First of all, whether this page runs in a collaborator's browser (served by the main
// device's sharing server) or is the main device itself. Only a page that carries the
// server's marker or a team link may need to ask the server; the desktop window and an
// ordinary preview decide at once.
export function Application() {
  const [mode, setMode] = useState<ModeDetecte | undefined>(() => decisionLocale(indicesPage(hoteDisponible())));
  const decide = mode !== undefined;
  useEffect(() => {
    if (decide) return;
    let abandonne = false;
    void detecterModeSecondaire(indicesPage(hoteDisponible()), lireInfo).then((m) => !abandonne && setMode(m));
    return () => {
      abandonne = true;
    };
  }, [decide]);

  if (!mode) {
    return (
      <div className="velkor-application" data-hote={hoteDisponible() ? 'present' : 'absent'} data-face="chargement">
        {chargement}
      </div>
    );
  }
  return mode.estSecondaire ? <ApplicationCollaborateur mode={mode} /> : <ApplicationPrincipale />;
}

// A collaborator's browser: the join page until someone signs in, then the shell in
// collaborator mode; the owner's accounts, lock and Wi-Fi control never run here.
function ApplicationCollaborateur({ mode }: { mode: ModeDetecte }) {
  const { etat, surConnecte, seDeconnecter, sessionRefusee } = useSessionCollaborateur();
  useEffect(() => appliquerTheme(lireTheme()), []);
  const premierEcranAffiche = etat.type === 'rejoindre';
  useEffect(() => {
    if (premierEcranAffiche) chargerShell().catch(() => undefined);
  }, [premierEcranAffiche]);

  return (
    <div
      className="velkor-application"
      data-hote={hoteDisponible() ? 'present' : 'absent'}
      data-mode="collaborateur"
      data-face={etat.type === 'connecte' ? 'application' : etat.type}
    >
      {etat.type === 'chargement' && chargement}
      {etat.type === 'rejoindre' && <PageRejoindre mode={mode} messageInitial={etat.message} surConnecte={surConnecte} />}
      {etat.type === 'connecte' && (
        <FaceCollaborateur
          key={etat.session.jeton}
          session={etat.session}
          seDeconnecter={seDeconnecter}
          sessionRefusee={sessionRefusee}
        />
      )}
    </div>
  );
}

// A signed-in collaborator: the module screens read the copy of the main device's tables
// and send their changes to the server; a conflict the server reports joins the page's
// conflict list, and is settled through the server.
function FaceCollaborateur({
  session,
  seDeconnecter,
  sessionRefusee,
}: {
  session: SessionCollaborateur;
  seDeconnecter: () => void;
  sessionRefusee: (message: string) => void;
}) {
  const ajouterConflit = useCallback((entree: EntreeConflit) => listeConflits.ajouter([entree]), []);
  const { echange, etat, synchroniser } = useEchangeWifi(session, sessionRefusee, ajouterConflit);
  const fermerAbandons = useCallback(() => echange.fermerAbandons(), [echange]);
  useEffect(() => {
    listeConflits.resolutionServeur = (entree, choix) => echange.resoudreConflitWifi(entree, choix);
    listeConflits.reportServeur = (entrees) => echange.reporterConflitsWifi(entrees);
    return () => {
      // a session ending (sign-out, revocation) keeps its waiting conflicts in its queue,
      // never in a list the next account could settle under its own name
      listeConflits.reporterServeur();
      listeConflits.resolutionServeur = null;
      listeConflits.reportServeur = null;
    };
  }, [echange]);
  // A new source whenever the copy changes makes the screens read again; each read takes
  // the copy as it is then, so a screen reading through the source it held before a save
  // (its own reload after the answer) never shows the copy from before the change.
  const tables = etat.tables;
  const source = useMemo(
    () =>
      tables &&
      sourceCollaborateur({ tables: () => echange.etat.tables, envoyer: (demande) => echange.envoyerMutationWifi(demande) }),
    [tables, echange],
  );
  const structureRecue = etat.structure;
  const structure = useMemo(
    () => (structureRecue ? structureSurDefauts(structureRecue) : session.structure),
    [structureRecue, session.structure],
  );
  return (
    <>
      <BanniereCollaborateur compte={session.compte} etat={etat} surSynchroniser={synchroniser} surDeconnecter={seDeconnecter} />
      <AvisAbandons abandons={etat.abandons} surFermer={fermerAbandons} />
      <LimiteErreur niveauTitre={1} actions={[{ libelle: textesBarre.deconnecterWifi, surClic: seDeconnecter }]}>
        <Suspense fallback={chargement}>
          <Shell
            compte={session.compte}
            modeCollaborateur
            structureDistante={structure}
            sourceDistante={source}
            enLigne={etat.enLigne}
            surVerrouiller={seDeconnecter}
          />
        </Suspense>
      </LimiteErreur>
    </>
  );
}

// The four faces of the main device: loading, first-start wizard, lock screen, and the
// shell once an account is signed in. `data-hote` tells whether the page runs inside the
// desktop window (the host bridge is present) or in an ordinary browser; `data-face`, which
// face is shown (the start-up benchmark waits for the first one that is not the loading text).

type Face =
  | { type: 'chargement' }
  | { type: 'erreur'; message: string }
  | { type: 'assistant' }
  | { type: 'verrou'; comptes: Compte[]; raison: string }
  | { type: 'application'; compte: Compte };

function ApplicationPrincipale() {
  const [face, setFace] = useState<Face>({ type: 'chargement' });

  // A sharing server still running in the host (the page was reloaded) is picked up at
  // once, and its cycle resumes whether or not anyone is signed in. Only the desktop
  // window has a server: the control's code is loaded there only, apart from the first screen.
  useEffect(() => {
    if (!hoteDisponible()) return;
    import('./equipe/wifi/controleur-wifi')
      .then(({ controleurWifi }) => controleurWifi().lireEtatInitial())
      .catch(() => undefined);
  }, []);

  useEffect(() => {
    appliquerTheme(lireTheme());
    lireComptes()
      .then((comptes) => {
        if (comptes.length === 0) return setFace({ type: 'assistant' });
        const compte = compteDeSession(comptes);
        if (compte) return setFace({ type: 'application', compte });
        setFace({ type: 'verrou', comptes, raison: raisonsVerrou.demarrage });
      })
      .catch((e: unknown) =>
        setFace({ type: 'erreur', message: messagesVerrou.echecLecture + (e instanceof Error ? e.message : String(e)) }),
      );
  }, []);

  const verrouiller = useCallback((raison: string) => {
    fermerSession();
    appliquerTheme(lireTheme());
    lireComptes()
      .then((comptes) => setFace({ type: 'verrou', comptes, raison }))
      .catch((e: unknown) =>
        setFace({ type: 'erreur', message: messagesVerrou.echecLecture + (e instanceof Error ? e.message : String(e)) }),
      );
  }, []);

  const compteConnecte = face.type === 'application' ? face.compte : undefined;
  useEffect(() => {
    if (!compteConnecte) return;
    const surveillance = surveillerInactivite({
      delai: DELAI_INACTIVITE_APPAREIL_MAITRE,
      surExpiration: (cause) => verrouiller(cause === 'inactivite' ? raisonsVerrou.inactivite : raisonsVerrou.arrierePlan),
    });
    return () => surveillance.arreter();
  }, [compteConnecte, verrouiller]);

  const premierEcranAffiche = face.type === 'assistant' || face.type === 'verrou';
  useEffect(() => {
    // A failed load is not an error yet: the shell's own loading reports it when needed.
    if (premierEcranAffiche) chargerShell().catch(() => undefined);
  }, [premierEcranAffiche]);

  const ouvrir = (compte: Compte) => setFace({ type: 'application', compte });

  return (
    <div className="velkor-application" data-hote={hoteDisponible() ? 'present' : 'absent'} data-face={face.type}>
      {face.type === 'chargement' && <p className="velkor-chargement">Chargement de {identiteApplication.nom}...</p>}
      {face.type === 'erreur' && (
        <p className="velkor-chargement velkor-erreur" role="alert">
          {face.message}
        </p>
      )}
      {face.type === 'assistant' && <AssistantInitialisation surCree={ouvrir} />}
      {face.type === 'verrou' && <EcranVerrou comptes={face.comptes} raison={face.raison} surDeverrouille={ouvrir} />}
      {face.type === 'application' && (
        // the shell's frame failing (its screens have their own message): the lock stays
        <LimiteErreur
          key={face.compte.id}
          niveauTitre={1}
          actions={[{ libelle: textesBarre.verrouiller, surClic: () => verrouiller(raisonsVerrou.manuel) }]}
        >
          <Suspense fallback={<p className="velkor-chargement">Chargement de {identiteApplication.nom}...</p>}>
            <Shell compte={face.compte} surVerrouiller={verrouiller} />
          </Suspense>
        </LimiteErreur>
      )}
    </div>
  );
}
