import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { DefinitionModule } from '../core/catalogue';
import { champStatut } from '../core/catalogue/presentation';
import type { Fiche } from '../core/fiches';
import { etatListeInitial, memoriserEtatListe, type EtatListe } from './etat-liste';
import { filtrerEntrees, indicateursVisibles, preparerEntrees, triApresClic, trierEntrees, type Sens } from './regles-liste';
import { tablesReferencees, type SourceFiches } from './source';

// A module's list: its records and the reference tables (read from the source), the
// search, status filter and sort remembered for the module, the visible rows and their
// key figures, the selection, and the scroll position to come back to from the form or
// the sheet.

export interface Tri {
  colonne: string | null;
  sens: Sens;
}

const etatDe = (recherche: string, filtreStatut: string, tri: Tri, scrollY: number): EtatListe => ({
  recherche,
  filtreStatut,
  triColonne: tri.colonne,
  triSens: tri.sens,
  scrollY,
});

export function useListeModule(module: DefinitionModule, source: SourceFiches, devise: string, surEchecLecture: () => void) {
  const initial = useMemo(() => etatListeInitial(module), [module]);
  const statut = champStatut(module);

  // null until the records are read
  const [fiches, setFiches] = useState<Fiche[] | null>(null);
  const [references, setReferences] = useState<Record<string, Fiche[]>>({});
  const [recherche, setRecherche] = useState(initial.recherche);
  const [filtre, setFiltre] = useState(initial.filtreStatut);
  const [tri, setTri] = useState<Tri>({ colonne: initial.triColonne, sens: initial.triSens });
  const [selection, setSelection] = useState<ReadonlySet<string>>(new Set());
  // the scroll position saved when the list was left; only read and written by handlers
  const defilement = useRef(initial.scrollY);
  const [aRestaurer, setARestaurer] = useState(false);

  // ---- reading -------------------------------------------------------------------

  const lire = useCallback(
    (): Promise<boolean> =>
      source.charger(module).then(
        (donnees) => {
          setFiches(donnees.fiches);
          setReferences(donnees.references);
          return true;
        },
        () => {
          // a failed read leaves what was shown (an empty list the first time)
          setFiches((anciennes) => anciennes ?? []);
          surEchecLecture();
          return false;
        },
      ),
    [source, module, surEchecLecture],
  );
  useEffect(() => {
    void lire();
  }, [lire]);
  // records written from elsewhere (a collaborator's change pulled, a conflict settled)
  useEffect(() => source.suivre?.([module.table, ...tablesReferencees(module)], () => void lire()), [source, module, lire]);

  // ---- the visible rows ----------------------------------------------------------

  // The search text of every record is computed once per load, not per key press; the
  // sort runs when the records or the sort change; a key press only filters. The whole
  // sorted list is kept, so that clearing the search copies nothing.
  const entrees = useMemo(() => preparerEntrees(fiches ?? []), [fiches]);
  const triees = useMemo(() => trierEntrees(module, entrees, tri.colonne, tri.sens), [module, entrees, tri]);
  const toutes = useMemo(() => triees.map((e) => e.fiche), [triees]);
  const visibles = useMemo(() => {
    const retenues = filtrerEntrees(triees, recherche, filtre, statut?.cle);
    return retenues === triees ? toutes : retenues.map((e) => e.fiche);
  }, [triees, toutes, recherche, filtre, statut]);
  const indicateurs = useMemo(() => indicateursVisibles(module, visibles, devise), [module, visibles, devise]);

  useEffect(() => {
    memoriserEtatListe(module.id, etatDe(recherche, filtre, tri, defilement.current));
  }, [module.id, recherche, filtre, tri]);

  const trierPar = (cle: string) => setTri(triApresClic(tri.colonne, tri.sens, cle));
  const effacerFiltres = () => {
    setRecherche('');
    setFiltre('TOUS');
  };

  // ---- selection -----------------------------------------------------------------

  const basculerSelection = (id: string, coche: boolean) =>
    setSelection((s) => {
      const suivante = new Set(s);
      if (coche) suivante.add(id);
      else suivante.delete(id);
      return suivante;
    });
  const toutSelectionner = () =>
    setSelection(visibles.length > 0 && selection.size === visibles.length ? new Set() : new Set(visibles.map((f) => f.id)));
  const retirerDeSelection = (ids: ReadonlySet<string>) => setSelection((s) => new Set([...s].filter((id) => !ids.has(id))));

  // ---- leaving the list and coming back ------------------------------------------

  /** Before the form or the sheet opens: the list state is kept with the scroll position. */
  function quitter() {
    defilement.current = window.scrollY;
    memoriserEtatListe(module.id, etatDe(recherche, filtre, tri, defilement.current));
    window.scrollTo({ top: 0, behavior: 'instant' });
  }

  /** Back on the list: the saved scroll position comes back at once, on the next frame. */
  const revenir = useCallback(() => setARestaurer(true), []);
  const affichee = fiches !== null;
  useEffect(() => {
    if (!aRestaurer || !affichee) return;
    const image = requestAnimationFrame(() => {
      window.scrollTo({ top: defilement.current, behavior: 'instant' });
      setARestaurer(false);
    });
    return () => cancelAnimationFrame(image);
  }, [aRestaurer, affichee]);

  return {
    fiches,
    references,
    visibles,
    indicateurs,
    statut,
    recherche,
    setRecherche,
    filtre,
    setFiltre,
    tri,
    trierPar,
    effacerFiltres,
    selection,
    basculerSelection,
    toutSelectionner,
    retirerDeSelection,
    recharger: lire,
    quitter,
    revenir,
  };
}

export type ListeModule = ReturnType<typeof useListeModule>;
