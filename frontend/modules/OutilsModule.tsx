import { useCallback, useRef, useState } from 'react';
import type { Orientation } from '../documents/document';
import { SelecteurOrientation } from '../documents/SelecteurOrientation';
import { useCouche } from '../ui/PileRetour';
import { textesOutils as T } from './textes';

// The tools of the list: CSV import and export, the statement orientation, alignment
// mode, the preview and the blank sheet. One wrapping row on wide windows; on phones a
// drawer behind "Outils ▾", closed by any tool and by a back request.

export interface ProprietesOutils {
  telephone: boolean;
  peutEcrire: boolean;
  /** Rows the list shows: the export and the preview need at least one. */
  lignesVisibles: number;
  occupe: boolean;
  orientationEtat: Orientation;
  surOrientationEtat: (orientation: Orientation) => void;
  alignement: { libelle: string; info: string; actif: boolean; basculer: () => void };
  surImporterCsv: (fichier: File) => void;
  surExporterCsv: () => void;
  surApercu: () => void;
  surFicheVierge: () => void;
}

function BoutonOutil({
  libelle,
  surClic,
  desactive,
  titre,
  presse,
}: {
  libelle: string;
  surClic: () => void;
  desactive?: boolean;
  titre?: string;
  presse?: boolean;
}) {
  return (
    <button
      type="button"
      className="velkor-bouton velkor-bouton-outil"
      disabled={desactive}
      title={titre}
      aria-pressed={presse}
      onClick={surClic}
    >
      {libelle}
    </button>
  );
}

export function OutilsModule(props: ProprietesOutils) {
  const { telephone, peutEcrire, lignesVisibles, occupe } = props;
  const [tiroirOuvert, setTiroirOuvert] = useState(false);
  const fermerTiroir = useCallback(() => {
    setTiroirOuvert(false);
    return true;
  }, []);
  useCouche('outils', telephone && tiroirOuvert, fermerTiroir);
  const choixFichier = useRef<HTMLInputElement>(null);

  const choisirFichier = () => {
    setTiroirOuvert(false);
    choixFichier.current?.click();
  };

  /** A tool's action, which also closes the drawer. */
  const outil = (action: () => void) => () => {
    setTiroirOuvert(false);
    action();
  };

  const outils = (
    <div className="velkor-outils-module" role="group" aria-label={T.barreOutils}>
      {peutEcrire && <BoutonOutil libelle={T.importerCsv} desactive={occupe} surClic={choisirFichier} />}
      <BoutonOutil libelle={T.csv} desactive={lignesVisibles === 0} surClic={outil(props.surExporterCsv)} />
      <SelecteurOrientation
        valeur={props.orientationEtat}
        surChoix={(o) => {
          setTiroirOuvert(false);
          props.surOrientationEtat(o);
        }}
      />
      <BoutonOutil
        libelle={props.alignement.libelle}
        titre={props.alignement.info}
        presse={props.alignement.actif}
        surClic={outil(props.alignement.basculer)}
      />
      <BoutonOutil libelle={T.apercu} desactive={lignesVisibles === 0} surClic={outil(props.surApercu)} />
      <BoutonOutil libelle={T.ficheVierge} desactive={occupe} surClic={outil(props.surFicheVierge)} />
    </div>
  );

  // Outside the drawer, so that a file chosen after the drawer closed still arrives.
  const champFichier = peutEcrire && (
    <input
      ref={choixFichier}
      type="file"
      accept=".csv,text/csv"
      hidden
      data-testid="choix-csv"
      onChange={(e) => {
        const fichier = e.target.files?.[0];
        // emptied each time, so that choosing the same file again is a new choice
        e.target.value = '';
        if (fichier) props.surImporterCsv(fichier);
      }}
    />
  );

  if (!telephone)
    return (
      <>
        {outils}
        {champFichier}
      </>
    );
  return (
    <div className="velkor-tiroir-outils">
      {champFichier}
      <button type="button" className="velkor-bouton" aria-expanded={tiroirOuvert} onClick={() => setTiroirOuvert((o) => !o)}>
        {T.outils}
        {tiroirOuvert ? T.ouvertes : T.fermees}
      </button>
      {tiroirOuvert && outils}
    </div>
  );
}
