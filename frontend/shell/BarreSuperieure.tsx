import { useLayoutEffect, useRef } from 'react';
import { editeur } from '../core/editeur';
import { identiteApplication } from '../core/identite';
import { ajusterTitre } from './telephone';
import { Icone } from '../ui/Icone';
import { textesBarre as T } from './textes';
import type { Theme } from './theme';

export interface ProprietesBarreSuperieure {
  telephone: boolean;
  surAccueil: boolean;
  theme: Theme;
  identifiant: string;
  modeCollaborateur: boolean;
  parametresPermis: boolean;
  menuReduit: boolean;
  menuModulesOuvert: boolean;
  /** Anything that changes what the title's box holds: the title is fitted again. */
  cleAjustement: string;
  surRetour: () => void;
  surMenuModules: () => void;
  surReduireMenu: () => void;
  surTheme: () => void;
  surParametres: () => void;
  surVerrouiller: () => void;
}

export function BarreSuperieure(p: ProprietesBarreSuperieure) {
  const titre = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const element = titre.current;
    if (!element) return;
    const ajuster = () => ajusterTitre(element, p.telephone);
    ajuster();
    window.addEventListener('resize', ajuster);
    window.addEventListener('orientationchange', ajuster);
    return () => {
      window.removeEventListener('resize', ajuster);
      window.removeEventListener('orientationchange', ajuster);
    };
  }, [p.telephone, p.cleAjustement]);

  return (
    <header className="velkor-barre-superieure velkor-non-imprime">
      {!p.surAccueil && (
        <button
          type="button"
          className="velkor-bouton-icone velkor-seulement-tablette"
          aria-label={T.retour}
          title={T.retour}
          onClick={p.surRetour}
        >
          <Icone nom="chevron-gauche" />
        </button>
      )}
      <button
        type="button"
        className={`velkor-bouton-barre velkor-cache-bureau${p.menuModulesOuvert ? ' velkor-nav-actif' : ''}`}
        aria-label={T.modules}
        aria-expanded={p.menuModulesOuvert}
        onClick={p.surMenuModules}
      >
        <Icone nom="menu" />
        <span className="velkor-mot-modules">{T.modules}</span>
      </button>
      <button type="button" className="velkor-bouton-barre velkor-seulement-bureau" onClick={p.surReduireMenu}>
        <Icone nom="menu" />
        <span>{p.menuReduit ? T.afficherMenu : T.masquerMenu}</span>
      </button>
      <img className="velkor-logo-app" src="/medias/logos/logo-studelio.svg" alt={T.logoApplication(identiteApplication.nom)} />
      <span className="velkor-logo-marque velkor-seulement-bureau">
        <img src={editeur.logo} alt={T.logoMarque} />
      </span>
      <div className="velkor-boite-titre">
        <span ref={titre} className="velkor-titre-app">
          {identiteApplication.nom}
        </span>
      </div>
      <div className="velkor-barre-droite">
        <button
          type="button"
          className="velkor-bouton-icone velkor-cache-telephone"
          aria-label={T.changerTheme}
          title={T.changerTheme}
          onClick={p.surTheme}
        >
          <Icone nom={p.theme === 'clair' ? 'mode-sombre' : 'mode-clair'} />
        </button>
        {p.parametresPermis && (
          <button
            type="button"
            className="velkor-bouton-icone velkor-cache-telephone"
            aria-label={T.parametres}
            title={T.parametres}
            onClick={p.surParametres}
          >
            <Icone nom="parametres" />
          </button>
        )}
        <button
          type="button"
          className="velkor-bouton-icone"
          aria-label={p.modeCollaborateur ? T.deconnecterWifi : T.verrouiller}
          title={p.modeCollaborateur ? T.infoDeconnecter(p.identifiant) : T.infoVerrouiller(p.identifiant)}
          onClick={p.surVerrouiller}
        >
          <Icone nom="cadenas" />
        </button>
      </div>
    </header>
  );
}
