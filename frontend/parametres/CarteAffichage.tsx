import { useRef, type ChangeEvent } from 'react';
import {
  affichageParDefaut,
  BORNES_ESPACEMENT_LIBELLE,
  BORNES_HAUTEUR_CHAMP,
  type AffichageFormulaires,
} from '../ui/affichage-formulaires';
import { textesAffichage as T } from './textes';

// Form display sliders with their sample field, then the backup and example actions. The
// sliders hand every move to the shell, which draws and stores it at once; the sample is
// drawn with the values it is given rather than the page's properties, so it shows the
// values even where a form overrides them.

function Curseur({
  id,
  libelle,
  bornes,
  valeur,
  surValeur,
}: {
  id: string;
  libelle: string;
  bornes: { min: number; max: number };
  valeur: number;
  surValeur: (valeur: number) => void;
}) {
  return (
    <div className="velkor-champ velkor-demi-telephone">
      <label htmlFor={id}>{libelle}</label>
      <input
        id={id}
        type="range"
        min={bornes.min}
        max={bornes.max}
        step={1}
        value={valeur}
        onChange={(e) => surValeur(Number(e.target.value))}
      />
    </div>
  );
}

export function CarteAffichage({
  affichage,
  telephone,
  occupe,
  surAffichage,
  surExporter,
  surFichierSauvegarde,
  surGenerer,
  surEffacer,
}: {
  affichage: AffichageFormulaires;
  telephone: boolean;
  occupe: boolean;
  surAffichage: (valeurs: AffichageFormulaires, parUtilisateur: boolean) => void;
  surExporter: () => void;
  surFichierSauvegarde: (fichier: File) => void;
  surGenerer: () => void;
  surEffacer: () => void;
}) {
  const choixSauvegarde = useRef<HTMLInputElement>(null);
  const unite = telephone ? T.uniteTelephone : T.uniteLarge;
  const { hauteurChampPx: hauteur, espacementLibellePx: ecart } = affichage;

  function choisi(e: ChangeEvent<HTMLInputElement>) {
    const fichier = e.target.files?.[0];
    e.target.value = '';
    if (fichier) surFichierSauvegarde(fichier);
  }

  return (
    <>
      <div className="velkor-grille-parametres">
        <Curseur
          id="parametres-hauteur"
          libelle={T.hauteur(hauteur, unite)}
          bornes={BORNES_HAUTEUR_CHAMP}
          valeur={hauteur}
          surValeur={(n) => surAffichage({ ...affichage, hauteurChampPx: n }, true)}
        />
        <Curseur
          id="parametres-ecart"
          libelle={T.ecart(ecart, unite)}
          bornes={BORNES_ESPACEMENT_LIBELLE}
          valeur={ecart}
          surValeur={(n) => surAffichage({ ...affichage, espacementLibellePx: n }, true)}
        />
      </div>
      <div className="velkor-apercu-affichage">
        <strong>{T.apercu}</strong>
        <div className="velkor-champ" style={{ gap: `${ecart}px` }}>
          <label htmlFor="parametres-exemple">{T.exempleLibelle}</label>
          <input
            id="parametres-exemple"
            readOnly
            value={telephone ? T.exempleTelephone : T.exempleLarge}
            style={{ minHeight: `${hauteur}px`, height: `${hauteur}px` }}
          />
        </div>
      </div>
      <div className="velkor-actions-carte">
        <button type="button" className="velkor-bouton" onClick={() => surAffichage(affichageParDefaut(telephone), false)}>
          {telephone ? T.retablirTelephone : T.retablirLarge}
        </button>
      </div>
      <div className="velkor-actions-carte">
        <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={surExporter}>
          {T.exporter}
        </button>
        <button type="button" className="velkor-bouton" onClick={() => choixSauvegarde.current?.click()}>
          {T.restaurer}
        </button>
        <input
          ref={choixSauvegarde}
          type="file"
          accept="application/json,.json"
          hidden
          aria-label={T.restaurer}
          onChange={choisi}
        />
        <button type="button" className="velkor-bouton" disabled={occupe} onClick={surGenerer}>
          {T.generer}
        </button>
        <button type="button" className="velkor-bouton velkor-bouton-destructif" disabled={occupe} onClick={surEffacer}>
          {T.effacer}
        </button>
      </div>
    </>
  );
}
