import { useCallback, useEffect, useRef, useState } from 'react';
import { capacitesRole } from '../comptes/roles';
import { raisonsVerrou } from '../comptes/textes';
import { catalogueModules, moduleParId } from '../core/catalogue';
import type { Compte } from '../core/comptes';
import { lireToutesFiches } from '../core/lecture';
import { lireStructure, STRUCTURE_PAR_DEFAUT, type Structure } from '../core/structure';
import { EcranModule, type SousVue } from '../modules/EcranModule';
import { useTelephone } from '../ui/appareil';
import { useClasseClavier } from './telephone';
import { BarreSuperieure } from './BarreSuperieure';
import { coucheOuverte, fermerCouche } from '../ui/couches';
import { EcranJournal } from './EcranJournal';
import { EcranProvisoire } from './EcranProvisoire';
import { tableEcrans, type IdEcran } from './ecrans';
import { depiler, empiler, type Lieu } from './historique';
import { BarreContextuelle, BarreInferieure, MenuLateral, MenuModules, MenuPlus, type ActionsNavigation } from './Navigation';
import { QuestionModifications } from './QuestionModifications';
import { etapeRetour, evenementsRetour } from '../ui/retour';
import { TableauDeBord } from './TableauDeBord';
import { textesFormation } from './textes';
import { appliquerTheme, enregistrerTheme, lireTheme, type Theme } from './theme';
import './shell.css';

// The frame of every screen once a user is signed in: bars, menus, the screen switch,
// the back history and the guard that keeps an unsaved form from being left by accident.

interface Navigation {
  ecran: IdEcran;
  moduleId: string;
  historique: Lieu[];
  sousVue: SousVue;
}

const premierModule = catalogueModules[0]!.id;

function lieuCourant(n: Navigation): Lieu {
  return n.ecran === 'module' ? { ecran: 'module', moduleId: n.moduleId } : { ecran: n.ecran };
}

export function Shell({
  compte,
  modeCollaborateur = false,
  surVerrouiller,
}: {
  compte: Compte;
  modeCollaborateur?: boolean;
  surVerrouiller: (raison: string) => void;
}) {
  const capacites = capacitesRole(compte.role);
  const telephone = useTelephone();
  useClasseClavier();

  const [navigation, setNavigation] = useState<Navigation>({
    ecran: 'accueil',
    moduleId: premierModule,
    historique: [],
    sousVue: 'liste',
  });
  const [menus, setMenus] = useState({ modules: false, plus: false });
  const [enAttente, setEnAttente] = useState<{ etape: () => void } | null>(null);
  const [menuReduit, setMenuReduit] = useState(false);
  const [formation, setFormation] = useState(false);
  const [theme, setTheme] = useState<Theme>(() => lireTheme(compte.id));
  const [structure, setStructure] = useState<Structure | null>(null);
  const [comptages, setComptages] = useState<Record<string, number> | null>(null);

  // Event handlers read the latest state through these.
  const etat = useRef({ navigation, menus, enAttente });
  etat.current = { navigation, menus, enAttente };
  const nonEnregistre = useRef(false);

  useEffect(() => appliquerTheme(theme), [theme]);
  useEffect(() => {
    lireStructure()
      .then(setStructure)
      .catch(() => setStructure({ ...STRUCTURE_PAR_DEFAUT }));
  }, []);

  const recompter = useCallback(() => {
    lireToutesFiches()
      .then((tables) => {
        const comptes: Record<string, number> = {};
        for (const m of catalogueModules) comptes[m.id] = (tables[m.table] ?? []).filter((f) => f.est_formation !== true).length;
        setComptages(comptes);
      })
      .catch(() => setComptages(null));
  }, []);
  useEffect(recompter, [recompter]);

  const fermerMenus = () => setMenus({ modules: false, plus: false });

  const interdit = (cible: IdEcran) =>
    (cible === 'equipe' && (modeCollaborateur || !capacites.peutGererEquipe)) ||
    (cible === 'journal' && (modeCollaborateur || !capacites.peutVoirAudit)) ||
    (cible === 'parametres' && (modeCollaborateur || !capacites.peutGererParametres));

  function etapeGardee(etape: () => void) {
    if (etat.current.navigation.ecran === 'module' && nonEnregistre.current) {
      fermerMenus();
      setEnAttente({ etape });
      return;
    }
    etape();
  }

  function basculer(ecran: IdEcran, moduleId: string, historique: Lieu[]) {
    nonEnregistre.current = false;
    setNavigation({ ecran, moduleId, historique, sousVue: 'liste' });
    fermerMenus();
    window.scrollTo(0, 0);
    if (ecran === 'accueil') recompter();
  }

  const actions: ActionsNavigation = {
    allerA(cible, reinitialiser = false) {
      if (interdit(cible)) return;
      etapeGardee(() => {
        const n = etat.current.navigation;
        const historique = reinitialiser || cible === 'accueil' ? [] : empiler(n.historique, lieuCourant(n), { ecran: cible });
        basculer(cible, n.moduleId, historique);
      });
    },
    ouvrirModule(id) {
      etapeGardee(() => {
        const n = etat.current.navigation;
        basculer('module', id, empiler(n.historique, lieuCourant(n), { ecran: 'module', moduleId: id }));
      });
    },
    basculerTheme() {
      const suivant: Theme = theme === 'clair' ? 'sombre' : 'clair';
      enregistrerTheme(suivant, compte.id);
      setTheme(suivant);
      fermerMenus();
    },
    verrouiller() {
      fermerMenus();
      surVerrouiller(raisonsVerrou.manuel);
    },
  };

  function demandeRetour() {
    const { navigation: n, menus: m, enAttente: question } = etat.current;
    switch (
      etapeRetour({
        calendrierOuvert: coucheOuverte('calendrier'),
        questionOuverte: question !== null,
        sauvegardeOuverte: coucheOuverte('sauvegarde'),
        conflitsAffiches: coucheOuverte('conflits'),
        menuOuvert: m.modules || m.plus,
      })
    ) {
      case 'fermer-calendrier':
        window.dispatchEvent(new Event(evenementsRetour.fermerCalendrier));
        return;
      case 'fermer-question':
        setEnAttente(null);
        return;
      case 'fermer-sauvegarde':
        fermerCouche('sauvegarde');
        return;
      case 'vider-conflits':
        fermerCouche('conflits');
        return;
      case 'fermer-menus':
        fermerMenus();
        return;
      case 'ecran-puis-historique': {
        if (!window.dispatchEvent(new Event(evenementsRetour.retourModule, { cancelable: true }))) return;
        const { historique, precedent } = depiler(n.historique, lieuCourant(n));
        if (precedent) basculer(precedent.ecran, precedent.moduleId ?? n.moduleId, historique);
      }
    }
  }
  const retour = useRef(demandeRetour);
  retour.current = demandeRetour;
  useEffect(() => {
    const ecouter = () => retour.current();
    window.addEventListener(evenementsRetour.retour, ecouter);
    return () => window.removeEventListener(evenementsRetour.retour, ecouter);
  }, []);

  const { ecran, moduleId, sousVue } = navigation;
  const definition = tableEcrans[ecran];
  const module = moduleParId(moduleId) ?? catalogueModules[0]!;
  const contexte = { ecran, moduleId, capacites, modeCollaborateur, theme };
  const structureCourante = structure ?? STRUCTURE_PAR_DEFAUT;

  function contenu() {
    switch (ecran) {
      case 'accueil':
        return (
          <TableauDeBord
            compte={compte}
            capacites={capacites}
            structure={structureCourante}
            comptages={comptages}
            telephone={telephone}
            modeCollaborateur={modeCollaborateur}
            wifiSynchronise={false}
            surModule={actions.ouvrirModule}
            surAide={() => actions.allerA('aide')}
            surDonneesChangees={recompter}
          />
        );
      case 'module':
        return (
          <EcranModule
            key={module.id}
            module={module}
            identifiant={compte.identifiant}
            role={compte.role}
            capacites={capacites}
            devise={structureCourante.devise}
            structure={structureCourante}
            formation={formation}
            surNonEnregistre={(valeur) => {
              nonEnregistre.current = valeur;
            }}
            surSousVue={(vue) => setNavigation((n) => ({ ...n, sousVue: vue }))}
            surFormation={() => setFormation(true)}
            surDonneesChangees={recompter}
          />
        );
      case 'journal':
        return <EcranJournal />;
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
        peutGererParametres={capacites.peutGererParametres}
        menuReduit={menuReduit}
        menuModulesOuvert={menus.modules}
        cleAjustement={`${compte.id}|${ecran}`}
        surRetour={demandeRetour}
        surMenuModules={() => setMenus((m) => ({ modules: !m.modules, plus: false }))}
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
          <main className="velkor-principal">{structure ? contenu() : null}</main>
        </div>
      </div>
      {menus.plus && <MenuPlus {...contexte} actions={actions} />}
      {definition.afficherBarreInferieure && sousVue === 'liste' && (
        <BarreInferieure
          {...contexte}
          actions={actions}
          plusOuvert={menus.plus}
          surPlus={() => setMenus((m) => ({ modules: false, plus: !m.plus }))}
        />
      )}
      {enAttente && (
        <QuestionModifications
          surContinuer={() => setEnAttente(null)}
          surQuitter={() => {
            const { etape } = enAttente;
            setEnAttente(null);
            nonEnregistre.current = false;
            etape();
          }}
        />
      )}
    </div>
  );
}
