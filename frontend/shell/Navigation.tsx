import type { ReactNode } from 'react';
import { catalogueModules, type DefinitionModule } from '../core/catalogue';
import type { IdEcran } from './ecrans';
import { Icone } from '../ui/Icone';
import { textesBarre, textesMenus as T } from './textes';
import type { Theme } from './theme';

// The side menu, the modules menu, the Plus menu and the bottom bar: four ways to the
// same places, each showing only what the signed-in role may open. Before them all, the
// keyboard's way past them to the screen.

export interface ActionsNavigation {
  // whether the signed-in user may open this screen (the menus show only those)
  permis: (ecran: IdEcran) => boolean;
  allerA: (ecran: IdEcran, reinitialiser?: boolean) => void;
  ouvrirModule: (id: string) => void;
  basculerTheme: () => void;
  verrouiller: () => void;
}

interface Contexte {
  ecran: IdEcran;
  moduleId: string;
  modeCollaborateur: boolean;
  theme: Theme;
}

function classeActif(actif: boolean, base: string) {
  return actif ? `${base} velkor-nav-actif` : base;
}

function EntreeMenu({
  icone,
  libelle,
  actif = false,
  destructif = false,
  surChoix,
}: {
  icone: string;
  libelle: string;
  actif?: boolean;
  destructif?: boolean;
  surChoix: () => void;
}) {
  return (
    <li>
      <button
        type="button"
        className={classeActif(actif, destructif ? 'velkor-entree-menu velkor-entree-destructive' : 'velkor-entree-menu')}
        aria-current={actif ? 'page' : undefined}
        onClick={surChoix}
      >
        <Icone nom={icone} />
        <span>{libelle}</span>
      </button>
    </li>
  );
}

function Section({ titre, children }: { titre: string; children: ReactNode }) {
  return (
    <section className="velkor-section-menu">
      <h2>{titre}</h2>
      <ul>{children}</ul>
    </section>
  );
}

// The theme switch and the lock (or, for a collaborator, the sign-out) of both menus.
function entreesSession(c: Contexte, a: ActionsNavigation, libelleVerrouiller: string) {
  return (
    <>
      <EntreeMenu
        icone={c.theme === 'clair' ? 'mode-sombre' : 'mode-clair'}
        libelle={c.theme === 'clair' ? T.modeSombre : T.modeClair}
        surChoix={a.basculerTheme}
      />
      <EntreeMenu
        icone="cadenas"
        libelle={c.modeCollaborateur ? T.deconnexionWifi : libelleVerrouiller}
        destructif
        surChoix={a.verrouiller}
      />
    </>
  );
}

function entreesAdministration(c: Contexte, a: ActionsNavigation, libelleAudit: string, libelleAide: string) {
  return (
    <>
      {a.permis('parametres') && (
        <EntreeMenu
          icone="parametres"
          libelle={T.parametres}
          actif={c.ecran === 'parametres'}
          surChoix={() => a.allerA('parametres')}
        />
      )}
      {a.permis('equipe') && (
        <EntreeMenu icone="equipe" libelle={T.equipeWifi} actif={c.ecran === 'equipe'} surChoix={() => a.allerA('equipe')} />
      )}
      {a.permis('journal') && (
        <EntreeMenu icone="journal" libelle={libelleAudit} actif={c.ecran === 'journal'} surChoix={() => a.allerA('journal')} />
      )}
      <EntreeMenu
        icone="formation"
        libelle={T.formation}
        actif={c.ecran === 'formation'}
        surChoix={() => a.allerA('formation')}
      />
      <EntreeMenu icone="diplome" libelle={T.resultats} actif={c.ecran === 'resultats'} surChoix={() => a.allerA('resultats')} />
      <EntreeMenu icone="calendrier" libelle={T.semaine} actif={c.ecran === 'semaine'} surChoix={() => a.allerA('semaine')} />
      <EntreeMenu icone="aide" libelle={libelleAide} actif={c.ecran === 'aide'} surChoix={() => a.allerA('aide')} />
      <EntreeMenu icone="info" libelle={T.aPropos} actif={c.ecran === 'apropos'} surChoix={() => a.allerA('apropos')} />
    </>
  );
}

function entreeModule(c: Contexte, a: ActionsNavigation, m: DefinitionModule, libelle = m.nom) {
  return (
    <EntreeMenu
      key={m.id}
      icone={m.icone}
      libelle={libelle}
      actif={c.ecran === 'module' && c.moduleId === m.id}
      surChoix={() => a.ouvrirModule(m.id)}
    />
  );
}

export function MenuModules(props: Contexte & { actions: ActionsNavigation }) {
  const a = props.actions;
  return (
    <nav className="velkor-menu velkor-menu-modules velkor-non-imprime" aria-label={textesBarre.modules}>
      <Section titre={T.navigation}>
        <EntreeMenu
          icone="accueil"
          libelle={T.tableauDeBord}
          actif={props.ecran === 'accueil'}
          surChoix={() => a.allerA('accueil', true)}
        />
      </Section>
      <Section titre={T.modulesMetier}>{catalogueModules.map((m) => entreeModule(props, a, m))}</Section>
      <Section titre={T.administration}>{entreesAdministration(props, a, T.journal, T.aideInteractive)}</Section>
      <Section titre={T.sessionAffichage}>{entreesSession(props, a, T.verrouillerSession)}</Section>
    </nav>
  );
}

export function MenuPlus(props: Contexte & { actions: ActionsNavigation }) {
  const a = props.actions;
  return (
    <nav className="velkor-menu velkor-menu-plus velkor-non-imprime" aria-label={textesBarre.plus}>
      <Section titre={T.autresModules}>{catalogueModules.slice(3).map((m) => entreeModule(props, a, m))}</Section>
      <Section titre={T.administration}>
        <EntreeMenu
          icone="accueil"
          libelle={T.tableauDeBord}
          actif={props.ecran === 'accueil'}
          surChoix={() => a.allerA('accueil', true)}
        />
        {entreesAdministration(props, a, T.audit, T.aide)}
      </Section>
      <Section titre={T.affichageSession}>{entreesSession(props, a, T.verrouiller)}</Section>
    </nav>
  );
}

// From 1024 px the side menu shows full labels, below it short ones (style sheet).
function BoutonLateral({
  icone,
  libelle,
  libelleCourt = libelle,
  actif,
  surChoix,
}: {
  icone: string;
  libelle: string;
  libelleCourt?: string;
  actif: boolean;
  surChoix: () => void;
}) {
  return (
    <li>
      <button
        type="button"
        className={classeActif(actif, 'velkor-bouton-lateral')}
        aria-current={actif ? 'page' : undefined}
        title={libelle}
        onClick={surChoix}
      >
        <Icone nom={icone} />
        <span className="velkor-libelle-long">{libelle}</span>
        <span className="velkor-libelle-court" aria-hidden="true">
          {libelleCourt}
        </span>
      </button>
    </li>
  );
}

export function MenuLateral(props: Contexte & { actions: ActionsNavigation; reduit: boolean }) {
  const a = props.actions;
  return (
    <nav
      className={`velkor-menu-lateral velkor-non-imprime${props.reduit ? ' velkor-menu-lateral-reduit' : ''}`}
      aria-label="Menu principal"
    >
      <ul>
        <BoutonLateral
          icone="accueil"
          libelle={textesBarre.accueil}
          actif={props.ecran === 'accueil'}
          surChoix={() => a.allerA('accueil')}
        />
        {catalogueModules.map((m) => (
          <BoutonLateral
            key={m.id}
            icone={m.icone}
            libelle={m.nom}
            libelleCourt={m.nomCourt}
            actif={props.ecran === 'module' && props.moduleId === m.id}
            surChoix={() => a.ouvrirModule(m.id)}
          />
        ))}
        {a.permis('equipe') && (
          <BoutonLateral icone="equipe" libelle={T.equipe} actif={props.ecran === 'equipe'} surChoix={() => a.allerA('equipe')} />
        )}
        {a.permis('journal') && (
          <BoutonLateral
            icone="journal"
            libelle={T.auditCourt}
            actif={props.ecran === 'journal'}
            surChoix={() => a.allerA('journal')}
          />
        )}
        <BoutonLateral
          icone="formation"
          libelle={T.formation}
          actif={props.ecran === 'formation'}
          surChoix={() => a.allerA('formation')}
        />
        <BoutonLateral
          icone="diplome"
          libelle={T.resultats}
          actif={props.ecran === 'resultats'}
          surChoix={() => a.allerA('resultats')}
        />
        <BoutonLateral
          icone="calendrier"
          libelle={T.semaine}
          actif={props.ecran === 'semaine'}
          surChoix={() => a.allerA('semaine')}
        />
        <BoutonLateral icone="aide" libelle={T.aide} actif={props.ecran === 'aide'} surChoix={() => a.allerA('aide')} />
        <BoutonLateral icone="info" libelle={T.aPropos} actif={props.ecran === 'apropos'} surChoix={() => a.allerA('apropos')} />
      </ul>
    </nav>
  );
}

export function BarreInferieure(props: Contexte & { actions: ActionsNavigation; plusOuvert: boolean; surPlus: () => void }) {
  return (
    <nav className="velkor-barre-inferieure velkor-non-imprime" aria-label="Barre de navigation">
      {catalogueModules.slice(0, 3).map((m) => (
        <button
          key={m.id}
          type="button"
          className={classeActif(props.ecran === 'module' && props.moduleId === m.id, 'velkor-onglet')}
          title={m.nom}
          onClick={() => props.actions.ouvrirModule(m.id)}
        >
          <Icone nom={m.icone} />
          <span>{m.nomCourt}</span>
        </button>
      ))}
      <button
        type="button"
        className={classeActif(props.plusOuvert, 'velkor-onglet')}
        aria-expanded={props.plusOuvert}
        onClick={props.surPlus}
      >
        <Icone nom="bouton-plus" />
        <span>{textesBarre.plus}</span>
      </button>
    </nav>
  );
}

/**
 * "Aller au contenu": the shell's first Tab stop, shown only while it has the focus; it
 * moves the focus to the main area (whose id is `cible`) without touching the address.
 */
export function LienEvitement({ cible }: { cible: string }) {
  return (
    <a
      className="velkor-lien-evitement velkor-non-imprime"
      href={`#${cible}`}
      onClick={(e) => {
        e.preventDefault();
        document.getElementById(cible)?.focus();
      }}
    >
      {textesBarre.allerAuContenu}
    </a>
  );
}

export function BarreContextuelle({
  titre,
  avecAccueil,
  surRetour,
  surAccueil,
}: {
  titre: string;
  avecAccueil: boolean;
  surRetour: () => void;
  surAccueil: () => void;
}) {
  return (
    <div className="velkor-barre-contextuelle velkor-non-imprime">
      <button type="button" className="velkor-bouton-contexte" onClick={surRetour}>
        <Icone nom="chevron-gauche" />
        <span>{textesBarre.retour}</span>
      </button>
      <span className="velkor-titre-contexte">{titre}</span>
      {avecAccueil ? (
        <button type="button" className="velkor-bouton-contexte" onClick={surAccueil}>
          <Icone nom="accueil" />
          <span>{textesBarre.accueil}</span>
        </button>
      ) : (
        <span className="velkor-espace-contexte" />
      )}
    </div>
  );
}
