import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from 'react';
import { capacitesRole } from '../comptes/roles';
import { raisonsVerrou } from '../comptes/textes';
import { catalogueModules, moduleParId, moduleParTable, type ValeursFiche } from '../core/catalogue';
import { moduleBudgetEtudiant } from '../core/catalogue/budget-etudiant';
import { ecrirePlanImport } from '../core/calendrier/import';
import type { Compte } from '../core/comptes';
import { lireToutesFiches } from '../core/lecture';
import { lireStructure, STRUCTURE_PAR_DEFAUT, type Structure } from '../core/structure';
import { GraphiqueBudgetDiffere } from '../budget/GraphiqueBudgetDiffere';
import { EcranModule, type SousVue } from '../modules/EcranModule';
import { sourceLocale, type SourceFiches } from '../modules/source';
import { EcranEquipe, type ProprietesEcranEquipe } from '../equipe/EcranEquipe';
import { controleurWifi } from '../equipe/wifi/controleur-wifi';
import { useControleWifi } from '../equipe/wifi/useControleWifi';
import { EcranAide, PAGE_AIDE_RESULTATS, type PageAide } from '../aide/EcranAide';
import { EcranAPropos } from '../aide/EcranAPropos';
import { EcranFormation } from '../formation/EcranFormation';
import { EcranParametres } from '../parametres/EcranParametres';
import { EcranResultats } from '../resultats/EcranResultats';
import type { AjoutRapide } from '../semaine/CarteAVenir';
import { CarteRappels } from '../semaine/CarteRappels';
import { EcranSemaine } from '../semaine/EcranSemaine';
import { OutilsCalendrier } from '../semaine/OutilsCalendrier';
import { useRappels } from '../semaine/useRappels';
import { CartePaquetSync } from '../synchro/CartePaquetSync';
import { FenetreConflitsSync } from '../synchro/FenetreConflitsSync';
import { useAffichageFormulaires } from '../ui/affichage-formulaires';
import { useTelephone } from '../ui/appareil';
import { LimiteErreur, type ActionSecours } from '../ui/LimiteErreur';
import { FournisseurCouches, useCouche, usePileCouches } from '../ui/PileRetour';
import { evenementsRetour } from '../ui/retour';
import { BarreSuperieure } from './BarreSuperieure';
import { EcranJournal } from './EcranJournal';
import { EcranProvisoire } from './EcranProvisoire';
import { tableEcrans, type IdEcran } from './ecrans';
import { ecranPermis, naviguer, navigationInitiale } from './navigation';
import {
  BarreContextuelle,
  BarreInferieure,
  LienEvitement,
  MenuLateral,
  MenuModules,
  MenuPlus,
  type ActionsNavigation,
} from './Navigation';
import { QuestionModifications } from './QuestionModifications';
import { useFermetureMenusEnElargissant } from './bandes';
import { TableauDeBord } from './TableauDeBord';
import { useClasseClavier } from './telephone';
import { textesFormation, textesSecours } from './textes';
import { appliquerTheme, enregistrerTheme, lireTheme, type Theme } from './theme';
import './shell.css';

// The frame of every screen once a user is signed in: bars, menus, the screen switch,
// the back history and the guard that keeps unsaved changes from being left by accident.
// Where the user stands is the navigation reducer (navigation.ts); what is open above the
// screen is the stack of layers (ui/couches.ts), which a back request empties first.

interface ProprietesShell {
  compte: Compte;
  modeCollaborateur?: boolean;
  /**
   * A collaborator's browser keeps no data of its own: the settings come from the
   * server, and the module screens read and write through the exchange's source. Until a
   * source is given they show their title only, never the browser's own database.
   */
  structureDistante?: Structure;
  sourceDistante?: SourceFiches;
  enLigne?: boolean;
  surVerrouiller: (raison: string) => void;
}

const premierModule = catalogueModules[0]!.id;
const AJOUTS_RAPIDES: Record<AjoutRapide, { moduleId: string; valeurs: ValeursFiche }> = {
  devoir: { moduleId: 'module2', valeurs: { type_activite: 'Devoir sur table (DST)' } },
  seance: { moduleId: 'module2', valeurs: { type_activite: 'Cours magistral (CM)' } },
  examen: { moduleId: 'module3', valeurs: {} },
};
/** What the desktop host dispatches on the page to show a screen (its detail: the screen). */
export const EVENEMENT_OUVRIR_ECRAN = 'velkor-ouvrir-ecran';
/** The main area, where the skip link leads. */
const ID_CONTENU = 'contenu-principal';

// The team screen, drawn again at each change of the sharing server's status (and only
// it: the rest of the shell does not follow the 2-second cycle).
function EcranEquipeWifi(props: Omit<ProprietesEcranEquipe, 'wifi'>) {
  return <EcranEquipe {...props} wifi={useControleWifi()} />;
}

export function Shell(props: ProprietesShell) {
  return (
    <FournisseurCouches>
      <CadreShell {...props} />
    </FournisseurCouches>
  );
}

function CadreShell({
  compte,
  modeCollaborateur = false,
  structureDistante,
  sourceDistante,
  enLigne = false,
  surVerrouiller,
}: ProprietesShell) {
  const capacites = capacitesRole(compte.role);
  const telephone = useTelephone();
  useClasseClavier();
  // the daily desktop reminders run on the main device only
  useRappels(!modeCollaborateur);
  const pile = usePileCouches();

  const [navigation, envoyer] = useReducer(naviguer, premierModule, navigationInitiale);
  const [menuReduit, setMenuReduit] = useState(false);
  const [formation, setFormation] = useState(false);
  // the help page to open: the team screen's server card opens the Wi-Fi one
  const [pageAide, setPageAide] = useState<PageAide>('demarrage');
  // the record the results screen's "to check" link opens, with the screen switch that
  // leads there (any later switch makes it stale)
  const [ficheAOuvrir, setFicheAOuvrir] = useState<{ moduleId: string; id: string; bascule: number } | null>(null);
  // the same for a new record's form asked for by the dashboard, with its first values
  const [nouvelleAOuvrir, setNouvelleAOuvrir] = useState<{ moduleId: string; valeurs: ValeursFiche; bascule: number } | null>(
    null,
  );
  const [theme, setTheme] = useState<Theme>(() => lireTheme(compte.id));
  const [structureLocale, setStructure] = useState<Structure | null>(null);
  const structure = structureDistante ?? structureLocale;
  const [comptages, setComptages] = useState<Record<string, number> | null>(null);
  // the form display settings of this account on this kind of device, drawn on the page
  const [affichage, changerAffichage] = useAffichageFormulaires(compte.id, telephone);

  useEffect(() => appliquerTheme(theme), [theme]);
  // Reads of the database may end after the shell is gone (locked, signed out): their
  // results are then dropped.
  const monte = useRef(false);
  useEffect(() => {
    monte.current = true;
    return () => {
      monte.current = false;
    };
  }, []);
  useEffect(() => {
    if (structureDistante) return;
    void lireStructure()
      .catch(() => ({ ...STRUCTURE_PAR_DEFAUT }))
      .then((lue) => monte.current && setStructure(lue));
  }, [structureDistante]);

  const recompter = useCallback(() => {
    // a collaborator counts the server's copy, never this browser's database
    if (modeCollaborateur) {
      if (!sourceDistante) return;
      void Promise.all(catalogueModules.map(async (m) => [m.id, (await sourceDistante.charger(m)).fiches.length] as const))
        .then((paires) => Object.fromEntries(paires))
        .catch(() => null)
        .then((comptes) => monte.current && setComptages(comptes));
      return;
    }
    void lireToutesFiches()
      .then((tables) => {
        const comptes: Record<string, number> = {};
        for (const m of catalogueModules) comptes[m.id] = (tables[m.table] ?? []).filter((f) => f.est_formation !== true).length;
        return comptes;
      })
      .catch(() => null)
      .then((comptes) => monte.current && setComptages(comptes));
  }, [modeCollaborateur, sourceDistante]);

  // The sharing server's cycle hears who signs its journal lines and which settings are
  // in memory; a module save or a settings save runs a cycle at once, so collaborators see
  // it without waiting for the timer.
  useEffect(() => {
    if (modeCollaborateur || !structure) return;
    controleurWifi().definirContexte({ utilisateur: compte.identifiant, structure, surDonneesTirees: recompter });
  }, [modeCollaborateur, compte.identifiant, structure, recompter]);
  const apresEcriture = useCallback(() => {
    recompter();
    if (!modeCollaborateur) void controleurWifi().synchroniser();
  }, [recompter, modeCollaborateur]);
  const apresParametres = useCallback(() => {
    if (!modeCollaborateur) void controleurWifi().synchroniser();
  }, [modeCollaborateur]);

  // After every screen switch and at the start: back to the top (the page that led here,
  // a collaborator's sign-in form scrolled down to its button, leaves its scroll behind),
  // and fresh counts when the switch led to the dashboard.
  const { bascules } = navigation;
  const surAccueil = navigation.ecran === 'accueil';
  useEffect(() => {
    window.scrollTo(0, 0);
    if (surAccueil) recompter();
  }, [bascules, surAccueil, recompter]);

  // The shell's own layers: the menus and the unsaved-changes question.
  const menuOuvert = navigation.menus.modules || navigation.menus.plus;
  const fermerMenus = useCallback(() => {
    envoyer({ type: 'fermer-menus' });
    return true;
  }, [envoyer]);
  useCouche('menus', menuOuvert, fermerMenus);
  // a menu whose button the wider window hides (the side menu takes over) closes
  useFermetureMenusEnElargissant(menuOuvert, telephone, fermerMenus);
  const fermerQuestion = useCallback(() => {
    envoyer({ type: 'continuer' });
    return true;
  }, [envoyer]);
  useCouche('question-navigation', navigation.enAttente !== null, fermerQuestion);

  // A back request closes what is open above the screen, else moves back in the history.
  const demandeRetour = useCallback(() => {
    if (!pile.retour()) envoyer({ type: 'retour' });
  }, [pile, envoyer]);
  useEffect(() => {
    window.addEventListener(evenementsRetour.retour, demandeRetour);
    return () => window.removeEventListener(evenementsRetour.retour, demandeRetour);
  }, [demandeRetour]);

  // The desktop host asks for a screen (a click on a reminder leads to the week).
  useEffect(() => {
    const ouvrir = (evenement: Event) => {
      const ecranDemande = (evenement as CustomEvent<unknown>).detail;
      if (ecranDemande === 'semaine') envoyer({ type: 'aller', ecran: 'semaine' });
    };
    window.addEventListener(EVENEMENT_OUVRIR_ECRAN, ouvrir);
    return () => window.removeEventListener(EVENEMENT_OUVRIR_ECRAN, ouvrir);
  }, [envoyer]);

  const permis = (cible: IdEcran) => ecranPermis(cible, capacites, modeCollaborateur);
  const actions: ActionsNavigation = {
    permis,
    allerA(cible, reinitialiser = false) {
      // the help opens on its first page, unless the Wi-Fi card then asks for its own
      if (cible === 'aide') setPageAide('demarrage');
      if (permis(cible)) envoyer({ type: 'aller', ecran: cible, reinitialiser });
    },
    ouvrirModule(id) {
      envoyer({ type: 'ouvrir-module', moduleId: id });
    },
    basculerTheme() {
      const suivant: Theme = theme === 'clair' ? 'sombre' : 'clair';
      enregistrerTheme(suivant, compte.id);
      setTheme(suivant);
      envoyer({ type: 'fermer-menus' });
    },
    verrouiller() {
      envoyer({ type: 'fermer-menus' });
      surVerrouiller(raisonsVerrou.manuel);
    },
  };

  // What the module and settings screens report.
  const surNonEnregistre = useCallback((valeur: boolean) => envoyer({ type: 'non-enregistre', valeur }), [envoyer]);
  const surSousVue = useCallback((sousVue: SousVue) => envoyer({ type: 'sous-vue', sousVue }), [envoyer]);
  const surFormation = useCallback(() => setFormation(true), []);

  // The results read where the module screens do: training records in training mode, the
  // server's copy in a collaborator's browser (none until it is handed in).
  const sourceResultats = useMemo(
    () => (modeCollaborateur && !formation ? sourceDistante : sourceLocale(compte.identifiant, formation)),
    [modeCollaborateur, formation, sourceDistante, compte.identifiant],
  );
  // the dashboard counts real records only, as its other figures do
  const sourceCreditsAccueil = useMemo(
    () => (modeCollaborateur ? sourceDistante : sourceLocale(compte.identifiant, false)),
    [modeCollaborateur, sourceDistante, compte.identifiant],
  );

  const { ecran, moduleId, sousVue, menus, enAttente } = navigation;
  const definition = tableEcrans[ecran];
  const module = moduleParId(moduleId) ?? catalogueModules[0]!;
  const contexte = { ecran, moduleId, modeCollaborateur, theme };
  const structureCourante = structure ?? STRUCTURE_PAR_DEFAUT;

  // A screen that fails while being drawn is replaced by a message; the bars, the menus,
  // the lock and the other screens stay usable, and moving to another screen (or in or
  // out of training) draws it afresh.
  const secours: ActionSecours[] = [
    ...(ecran === 'accueil' ? [] : [{ libelle: textesSecours.accueil, surClic: () => actions.allerA('accueil', true) }]),
    ...(ecran !== 'parametres' && permis('parametres')
      ? [{ libelle: textesSecours.parametres, surClic: () => actions.allerA('parametres') }]
      : []),
  ];

  // a record named by another screen (the results' "to check" list, the week): its sheet
  function ouvrirFiche(element: { table: string; id: string }) {
    const cible = moduleParTable(element.table);
    if (!cible) return;
    setFicheAOuvrir({ moduleId: cible.id, id: element.id, bascule: bascules + 1 });
    actions.ouvrirModule(cible.id);
  }

  // the dashboard's quick additions: the module's form, opened with the kind of item chosen
  function ajouterRapidement(quoi: AjoutRapide) {
    const { moduleId: cible, valeurs } = AJOUTS_RAPIDES[quoi];
    setNouvelleAOuvrir({ moduleId: cible, valeurs, bascule: bascules + 1 });
    actions.ouvrirModule(cible);
  }

  function contenu() {
    switch (ecran) {
      case 'accueil':
        return (
          <TableauDeBord
            compte={compte}
            capacites={capacites}
            structure={structureCourante}
            comptages={comptages}
            sourceResultats={sourceCreditsAccueil}
            telephone={telephone}
            modeCollaborateur={modeCollaborateur}
            wifiSynchronise={enLigne}
            surModule={actions.ouvrirModule}
            surAide={() => actions.allerA('aide')}
            surDonneesChangees={recompter}
            surSemaine={() => actions.allerA('semaine')}
            surAjouter={ajouterRapidement}
            surOuvrirFiche={ouvrirFiche}
          />
        );
      case 'module':
        // training stays in the browser's own database, in a collaborator's browser too
        if (modeCollaborateur && !sourceDistante && !formation) return <EcranProvisoire titre={module.nom} />;
        return (
          <EcranModule
            key={module.id}
            source={formation ? undefined : sourceDistante}
            ficheInitiale={
              ficheAOuvrir?.moduleId === module.id && ficheAOuvrir.bascule === bascules ? ficheAOuvrir.id : undefined
            }
            nouvelleInitiale={
              nouvelleAOuvrir?.moduleId === module.id && nouvelleAOuvrir.bascule === bascules
                ? nouvelleAOuvrir.valeurs
                : undefined
            }
            module={module}
            identifiant={compte.identifiant}
            role={compte.role}
            capacites={capacites}
            devise={structureCourante.devise}
            structure={structureCourante}
            formation={formation}
            surNonEnregistre={surNonEnregistre}
            surSousVue={surSousVue}
            surFormation={surFormation}
            surDonneesChangees={apresEcriture}
            avantListe={module.id === moduleBudgetEtudiant.id ? (liste) => <GraphiqueBudgetDiffere {...liste} /> : undefined}
          />
        );
      case 'equipe':
        return (
          <EcranEquipeWifi
            compte={compte}
            structure={structureCourante}
            cartePaquet={(surMessage) => (
              <CartePaquetSync utilisateur={compte.identifiant} surMessage={surMessage} surDonneesChangees={apresEcriture} />
            )}
            surAideWifi={() => {
              actions.allerA('aide');
              setPageAide('wifi');
            }}
          />
        );
      case 'aide':
        return (
          <EcranAide
            key={pageAide}
            modules={catalogueModules}
            pageInitiale={pageAide}
            surOuvrirModule={actions.ouvrirModule}
            surOuvrirFormation={() => actions.allerA('formation')}
          />
        );
      case 'apropos':
        return <EcranAPropos />;
      case 'formation':
        return (
          <EcranFormation
            modules={catalogueModules}
            apprenant={compte.nom_complet}
            surEntrainer={(id) => {
              setFormation(true);
              actions.ouvrirModule(id);
            }}
          />
        );
      case 'resultats':
        if (!sourceResultats) return <EcranProvisoire titre={definition.titreDefaut} />;
        return (
          <EcranResultats
            source={sourceResultats}
            structure={structureCourante}
            identifiant={compte.identifiant}
            peutModifierRegles={permis('parametres')}
            surStructure={setStructure}
            surReglesEnregistrees={apresParametres}
            surOuvrirFiche={ouvrirFiche}
            nomProprietaire={compte.nom_affiche}
            surAideRegles={() => {
              actions.allerA('aide');
              setPageAide(PAGE_AIDE_RESULTATS);
            }}
          />
        );
      case 'semaine':
        if (!sourceResultats) return <EcranProvisoire titre={definition.titreDefaut} />;
        return (
          <EcranSemaine
            source={sourceResultats}
            surOuvrirFiche={ouvrirFiche}
            outils={(tables) => (
              <OutilsCalendrier
                tables={tables}
                // a timetable comes in where its sessions are written together: this device's database
                importer={
                  capacites.peutEcrire && (!modeCollaborateur || formation)
                    ? (plan, surProgression) => ecrirePlanImport(plan, compte.identifiant, { formation, surProgression })
                    : undefined
                }
              />
            )}
          />
        );
      case 'journal':
        return <EcranJournal />;
      case 'parametres':
        return (
          <EcranParametres
            structure={structureCourante}
            surStructure={setStructure}
            identifiant={compte.identifiant}
            telephone={telephone}
            affichage={affichage}
            surAffichage={changerAffichage}
            surDonneesChangees={recompter}
            surNonEnregistre={surNonEnregistre}
            surParametresEnregistres={apresParametres}
            cartesEnPlus={<CarteRappels />}
          />
        );
      default:
        return <EcranProvisoire titre={definition.titreDefaut} />;
    }
  }

  return (
    <div
      className={`velkor-shell${menuReduit ? ' velkor-shell-menu-reduit' : ''}`}
      data-appareil={telephone ? 'telephone' : 'large'}
      data-ecran={ecran}
    >
      <LienEvitement cible={ID_CONTENU} />
      {formation && (
        <div className="velkor-banniere-formation velkor-non-imprime" role="status">
          <span>{textesFormation.banniere}</span>
          <button type="button" className="velkor-bouton" onClick={() => setFormation(false)}>
            {textesFormation.revenir}
          </button>
        </div>
      )}
      <BarreSuperieure
        telephone={telephone}
        surAccueil={ecran === 'accueil'}
        theme={theme}
        identifiant={compte.identifiant}
        modeCollaborateur={modeCollaborateur}
        parametresPermis={permis('parametres')}
        menuReduit={menuReduit}
        menuModulesOuvert={menus.modules}
        cleAjustement={`${compte.id}|${ecran}`}
        surRetour={demandeRetour}
        surMenuModules={() => envoyer({ type: 'menu-modules' })}
        surReduireMenu={() => setMenuReduit((r) => !r)}
        surTheme={actions.basculerTheme}
        surParametres={() => actions.allerA('parametres')}
        surVerrouiller={actions.verrouiller}
      />
      {menus.modules && <MenuModules {...contexte} actions={actions} />}
      <div className="velkor-corps">
        <MenuLateral {...contexte} actions={actions} reduit={menuReduit} />
        <div className="velkor-zone">
          {definition.afficherBarreContextuelle && (
            <BarreContextuelle
              titre={definition.titreDefaut}
              avecAccueil={definition.afficherBoutonAccueil}
              surRetour={demandeRetour}
              surAccueil={() => actions.allerA('accueil', true)}
            />
          )}
          <main id={ID_CONTENU} className="velkor-principal" tabIndex={-1}>
            {structure ? (
              <LimiteErreur cle={`${bascules}|${formation}`} niveauTitre={1} actions={secours}>
                {contenu()}
              </LimiteErreur>
            ) : null}
          </main>
        </div>
      </div>
      {menus.plus && <MenuPlus {...contexte} actions={actions} />}
      {definition.afficherBarreInferieure && sousVue === 'liste' && (
        <BarreInferieure {...contexte} actions={actions} plusOuvert={menus.plus} surPlus={() => envoyer({ type: 'menu-plus' })} />
      )}
      {enAttente && (
        <QuestionModifications
          surContinuer={() => envoyer({ type: 'continuer' })}
          surQuitter={() => envoyer({ type: 'quitter' })}
        />
      )}
      <LimiteErreur titre={textesSecours.conflits}>
        <FenetreConflitsSync
          utilisateur={compte.identifiant}
          avecConflitsStockes={!modeCollaborateur}
          surResolu={apresEcriture}
          devise={structureCourante.devise}
        />
      </LimiteErreur>
    </div>
  );
}
