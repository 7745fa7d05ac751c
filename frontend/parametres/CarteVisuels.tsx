import { useRef, type ChangeEvent } from 'react';
import type { Structure } from '../core/structure';
import { textesVisuels as T } from './textes';

// The logo, signature and stamp rows: an import button, the flag that puts the image on
// documents, and a thumbnail once there is an image. What a row changes is saved by the
// screen, with the rest of the settings. While an imported picture is being redrawn (a
// large photo takes a moment), its row says so and no other import starts.

export type CleImage = 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl';
export type CleDrapeau = 'afficherLogo' | 'apposerSignature' | 'apposerCachet';

export interface Visuel {
  image: CleImage;
  drapeau: CleDrapeau;
  importer: string;
  case: string;
  alt: string;
  largeurMax: number;
}

export const visuels: readonly Visuel[] = [
  {
    image: 'logoDataUrl',
    drapeau: 'afficherLogo',
    importer: T.importerLogo,
    case: T.afficherLogo,
    alt: T.apercuLogo,
    largeurMax: 80,
  },
  {
    image: 'signatureDataUrl',
    drapeau: 'apposerSignature',
    importer: T.importerSignature,
    case: T.apposerSignature,
    alt: T.apercuSignature,
    largeurMax: 80,
  },
  {
    image: 'cachetDataUrl',
    drapeau: 'apposerCachet',
    importer: T.importerCachet,
    case: T.apposerCachet,
    alt: T.apercuCachet,
    largeurMax: 44,
  },
];

export const TYPES_IMAGES_ACCEPTES = 'image/png,image/jpeg,image/webp';

function LigneVisuel({
  visuel,
  structure,
  enCours,
  surFichier,
  surCase,
}: {
  visuel: Visuel;
  structure: Structure;
  /** The image being prepared, when one is. */
  enCours: CleImage | null;
  surFichier: (visuel: Visuel, fichier: File) => void;
  surCase: (visuel: Visuel, coche: boolean) => void;
}) {
  const choix = useRef<HTMLInputElement>(null);
  const image = structure[visuel.image];
  const idCase = `parametres-${visuel.drapeau}`;

  function choisi(e: ChangeEvent<HTMLInputElement>) {
    const fichier = e.target.files?.[0];
    // emptied at once, so that choosing the same file again is still a change
    e.target.value = '';
    if (fichier) surFichier(visuel, fichier);
  }

  return (
    <div className="velkor-ligne-visuel">
      <button type="button" className="velkor-bouton" disabled={enCours !== null} onClick={() => choix.current?.click()}>
        {visuel.importer}
      </button>
      <input ref={choix} type="file" accept={TYPES_IMAGES_ACCEPTES} hidden aria-label={visuel.importer} onChange={choisi} />
      <span className="velkor-case-visuel">
        <input
          id={idCase}
          type="checkbox"
          checked={structure[visuel.drapeau]}
          onChange={(e) => surCase(visuel, e.target.checked)}
        />
        <label htmlFor={idCase}>{visuel.case}</label>
      </span>
      {typeof image === 'string' && image !== '' && (
        <img className="velkor-vignette-visuel" src={image} alt={visuel.alt} style={{ maxWidth: visuel.largeurMax }} />
      )}
      {enCours === visuel.image && (
        <p className="velkor-preparation-visuel" role="status" aria-live="polite">
          {T.preparation}
        </p>
      )}
    </div>
  );
}

export function CarteVisuels({
  structure,
  enCours = null,
  surFichier,
  surCase,
  surManuscrit,
}: {
  structure: Structure;
  enCours?: CleImage | null;
  surFichier: (visuel: Visuel, fichier: File) => void;
  surCase: (visuel: Visuel, coche: boolean) => void;
  surManuscrit: () => void;
}) {
  return (
    <>
      {visuels.map((v) => (
        <LigneVisuel key={v.image} visuel={v} structure={structure} enCours={enCours} surFichier={surFichier} surCase={surCase} />
      ))}
      <div className="velkor-actions-carte">
        <button type="button" className="velkor-bouton" onClick={surManuscrit}>
          {T.manuscrit}
        </button>
      </div>
    </>
  );
}
