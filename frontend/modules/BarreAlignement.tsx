import { useId } from 'react';
import type { Portee } from '../documents/alignement';
import type { Alignement, AlignementVertical, Densite } from '../documents/document';
import { textesAlignement as T } from './textes';
import type { AlignementListe } from './useAlignementListe';

// The bar above the list while the alignment mode is on: the target, the scope of the
// next press, the horizontal and vertical placements (of a target only) and the spacing
// (of the target, or of the whole table when nothing is chosen), and the reset.

interface Choix<V extends string> {
  valeur: V;
  libelle: string;
}

const PORTEES: Choix<Portee>[] = [
  { valeur: 'cellule', libelle: T.cellule },
  { valeur: 'colonne', libelle: T.colonne },
];
const HORIZONTAUX: Choix<Alignement>[] = [
  { valeur: 'left', libelle: T.gauche },
  { valeur: 'center', libelle: T.centre },
  { valeur: 'right', libelle: T.droite },
];
const VERTICAUX: Choix<AlignementVertical>[] = [
  { valeur: 'top', libelle: T.haut },
  { valeur: 'middle', libelle: T.milieu },
  { valeur: 'bottom', libelle: T.bas },
];
const MARGES: Choix<Densite>[] = [
  { valeur: 'compact', libelle: T.compact },
  { valeur: 'normal', libelle: T.normal },
  { valeur: 'confort', libelle: T.confort },
];

function Groupe<V extends string>({
  titre,
  choix,
  actif,
  inactif = false,
  surChoix,
}: {
  titre: string;
  choix: readonly Choix<V>[];
  actif: V | undefined;
  inactif?: boolean;
  surChoix: (valeur: V) => void;
}) {
  const id = useId();
  return (
    <div role="group" aria-labelledby={id} className="velkor-groupe-alignement">
      <span id={id} className="velkor-titre-groupe-alignement">
        {titre}
      </span>
      {choix.map((c) => (
        <button
          key={c.valeur}
          type="button"
          className="velkor-bouton velkor-bouton-petit"
          aria-pressed={c.valeur === actif}
          disabled={inactif}
          onClick={() => surChoix(c.valeur)}
        >
          {c.libelle}
        </button>
      ))}
    </div>
  );
}

export function BarreAlignement({ alignement }: { alignement: AlignementListe }) {
  const { cible, placementCible: placement, appliquer } = alignement;
  return (
    <div role="toolbar" aria-label={T.barre} className="velkor-barre-alignement velkor-non-imprime">
      <strong className="velkor-cible-alignement-libelle" aria-live="polite">
        {alignement.libelleCible}
      </strong>
      <Groupe titre={T.portee} choix={PORTEES} actif={alignement.portee} surChoix={alignement.choisirPortee} />
      <Groupe titre={T.horizontal} choix={HORIZONTAUX} actif={placement?.h} inactif={!cible} surChoix={(h) => appliquer({ h })} />
      <Groupe titre={T.vertical} choix={VERTICAUX} actif={placement?.v} inactif={!cible} surChoix={(v) => appliquer({ v })} />
      <Groupe
        titre={T.marges}
        choix={MARGES}
        actif={placement?.pad ?? alignement.reglages.densiteGlobale}
        surChoix={(pad) => appliquer({ pad })}
      />
      <button type="button" className="velkor-bouton velkor-bouton-petit" onClick={alignement.reinitialiser}>
        {T.reinitialiser}
      </button>
    </div>
  );
}
