import { useMemo, useState } from 'react';
import type { DefinitionModule } from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import {
  appliquerReglage,
  compterReglages,
  enregistrerReglagesAlignement,
  ID_ENTETE,
  lireReglagesAlignement,
  reinitialiserReglagesAlignement,
  resoudreAlignement,
  type CibleAlignement,
  type Portee,
  type Reglage,
  type ReglagesAlignement,
} from '../documents/alignement';
import type { AlignementCellule } from '../documents/document';
import { colonnesLarges, libelleCible, premiereCible, situerCible, type ColonneLarge } from './regles-alignement';

// The alignment mode of a module's list: the module's stored settings, and, for this visit
// of the screen only, whether the mode is on, the target and the scope of the next press.
// Every press is stored at once; the screen is built anew per module, so the mode and the
// target never follow the user to another module.

export interface AlignementListe {
  /** The module's stored settings as on screen. */
  reglages: ReglagesAlignement;
  /** compterReglages(reglages): the tool button's " (n)". */
  nombre: number;
  /** The mode is on. */
  actif: boolean;
  /** The tool button: on (starting on the first visible cell when nothing is chosen) or off. */
  basculer: () => void;
  /** The wide table's columns, as the table draws them. */
  colonnes: readonly ColonneLarge[];
  /** The target while its row and column are shown, else null. */
  cible: CibleAlignement | null;
  /** "En-tête · …", "Ligne n · …" or the invitation to click a cell. */
  libelleCible: string;
  /** The target's placement as resolved now (the bar's pressed buttons), null without one. */
  placementCible: AlignementCellule | null;
  portee: Portee;
  choisirPortee: (portee: Portee) => void;
  /** A column's header: the target, scope "colonne", and the mode on. */
  choisirEntete: (cle: string) => void;
  /** A body cell: the target, scope "cellule", and the mode on. */
  choisirCellule: (idLigne: string, cle: string) => void;
  /** Where a header (row id ID_ENTETE) or a cell of the list sits. */
  placement: (idLigne: string, cle: string) => AlignementCellule;
  /** One press of the bar, stored at once. */
  appliquer: (valeur: Reglage) => void;
  /** Empty settings for the module, stored at once. */
  reinitialiser: () => void;
}

export function useAlignementListe(module: DefinitionModule, visibles: readonly Fiche[]): AlignementListe {
  const [reglages, setReglages] = useState(() => lireReglagesAlignement(module.id));
  const [actif, setActif] = useState(false);
  const [choisie, setChoisie] = useState<CibleAlignement | null>(null);
  const [portee, setPortee] = useState<Portee>('cellule');
  const colonnes = useMemo(() => colonnesLarges(module), [module]);

  const situee = useMemo(() => situerCible(colonnes, visibles, choisie), [colonnes, visibles, choisie]);
  const cible = situee?.cible ?? null;
  const typeDe = (cle: string) => colonnes.find((c) => c.cle === cle)?.type ?? 'texte';
  const placement = (idLigne: string, cle: string) => resoudreAlignement(reglages, idLigne, cle, typeDe(cle));

  function basculer() {
    if (actif) return setActif(false);
    setActif(true);
    if (!cible) {
      const premiere = premiereCible(colonnes, visibles);
      if (premiere) {
        setChoisie(premiere);
        setPortee('cellule');
      }
    }
  }

  function choisir(nouvelle: CibleAlignement, nouvellePortee: Portee) {
    setChoisie(nouvelle);
    setPortee(nouvellePortee);
    setActif(true);
  }

  return {
    reglages,
    nombre: compterReglages(reglages),
    actif,
    basculer,
    colonnes,
    cible,
    libelleCible: libelleCible(situee),
    placementCible: cible ? placement(cible.idLigne, cible.cle) : null,
    portee,
    choisirPortee: setPortee,
    choisirEntete: (cle) => choisir({ idLigne: ID_ENTETE, cle }, 'colonne'),
    choisirCellule: (idLigne, cle) => choisir({ idLigne, cle }, 'cellule'),
    placement,
    appliquer: (valeur) =>
      setReglages(enregistrerReglagesAlignement(module.id, appliquerReglage(reglages, cible, portee, valeur))),
    reinitialiser: () => setReglages(reinitialiserReglagesAlignement(module.id)),
  };
}
