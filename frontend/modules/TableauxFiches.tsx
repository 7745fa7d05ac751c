import { useLayoutEffect, useMemo, useRef, useState, type CSSProperties, type ReactNode } from 'react';
import type { DefinitionModule } from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import { cleCellule, ID_ENTETE } from '../documents/alignement';
import type { AlignementCellule } from '../documents/document';
import { Icone } from '../ui/Icone';
import { useFenetreLignes } from './fenetre-lignes';
import { colonnesSouplesLarges } from './largeurs-larges';
import { largeursEtroites, mesureDe, type Mesure } from './largeurs-etroites';
import { LimiteFiche } from './LimiteFiche';
import {
  colonnesEtroites,
  couleurBadge,
  enTexte,
  estMontantAffiche,
  libelleFiche,
  valeurAffichee,
  valeurColonne,
  type Alignement,
} from '../core/catalogue/presentation';
import { stylePlacement } from './regles-alignement';
import { totauxEtroits, type Sens } from './regles-liste';
import { textesAlignement, textesListe as T } from './textes';
import type { AlignementListe } from './useAlignementListe';
import { CLASSE_SOUPLE, usePlafondsLarges } from './usePlafondsLarges';

// The two tables of the list: the wide one (six catalogue columns, text cut only when the
// window has no more room for it, sticky actions column, each header and cell placed by
// the module's alignment settings) and the phones' narrow one (three columns, totals, an
// action sheet per row). Both render only the rows near the window.

export function BadgeStatut({ statut }: { statut: unknown }) {
  return <span className={`velkor-badge-statut velkor-badge-${couleurBadge(statut)}`}>{enTexte(statut)}</span>;
}

interface ProprietesTableau {
  module: DefinitionModule;
  fiches: readonly Fiche[];
  devise: string;
  selection: ReadonlySet<string>;
  tri: { colonne: string | null; sens: Sens };
  surTri: (cle: string) => void;
  surSelection: (id: string, coche: boolean) => void;
  surToutSelectionner: () => void;
  surOuvrir: (fiche: Fiche) => void;
}

function CaseToutSelectionner({
  fiches,
  selection,
  surToutSelectionner,
}: Pick<ProprietesTableau, 'fiches' | 'selection' | 'surToutSelectionner'>) {
  const coche = fiches.length > 0 && selection.size === fiches.length;
  return <input type="checkbox" aria-label={T.toutSelectionner} checked={coche} onChange={surToutSelectionner} />;
}

/** How a wide table's header takes part in the alignment mode. */
interface AlignementEntete {
  placement: AlignementCellule;
  actif: boolean;
  cible: boolean;
  surChoisir: () => void;
}

/**
 * A sortable column header: a click sorts, the sort column shows its direction. In the
 * wide table a double click, or a click in the alignment mode, chooses the column for
 * the alignment bar instead. The two clicks that come before a double click would sort
 * the column one way and back the other (a column not yet sorted would end up in
 * descending order), so the second click of a pair sorts nothing: a double click leaves
 * the list as one click would.
 */
function EnteteTri({
  cle,
  libelle,
  alignement,
  tri,
  marques,
  surTri,
  aligner,
}: {
  cle: string;
  libelle: string;
  alignement: Alignement;
  tri: ProprietesTableau['tri'];
  marques: [string, string];
  surTri: (cle: string) => void;
  aligner?: AlignementEntete;
}) {
  const trie = tri.colonne === cle;
  const style: CSSProperties = aligner ? stylePlacement(aligner.placement) : { textAlign: alignement };
  const info = !aligner ? T.infoTri : aligner.actif ? textesAlignement.infoAligner : textesAlignement.infoTri;
  return (
    <th
      scope="col"
      style={style}
      className={aligner?.cible ? 'velkor-cible-alignement' : undefined}
      aria-sort={trie ? (tri.sens === 'asc' ? 'ascending' : 'descending') : undefined}
      {...(aligner && {
        ...attributsPlacement(ID_ENTETE, cle, aligner.placement),
        onClick: aligner.actif ? aligner.surChoisir : undefined,
        onDoubleClick: aligner.surChoisir,
      })}
    >
      <button
        type="button"
        className="velkor-entete-tri"
        title={info}
        onClick={(e) => {
          if (aligner?.actif || e.detail > 1) return;
          surTri(cle);
        }}
      >
        {libelle}
        {trie ? (tri.sens === 'asc' ? marques[0] : marques[1]) : ''}
      </button>
    </th>
  );
}

/** What tests and the browser tests read of a wide table's placed cell. */
const attributsPlacement = (idLigne: string, cle: string, p: AlignementCellule) => ({
  'data-cle-alignement': cleCellule(idLigne, cle),
  'data-h': p.h,
  'data-v': p.v,
  'data-pad': p.pad,
});

function CaseLigne({
  fiche,
  libelle,
  selection,
  surSelection,
}: { fiche: Fiche; libelle: string } & Pick<ProprietesTableau, 'selection' | 'surSelection'>) {
  return (
    <td className="velkor-colonne-case">
      <input
        type="checkbox"
        aria-label={T.selectionner(libelle)}
        checked={selection.has(fiche.id)}
        onChange={(e) => surSelection(fiche.id, e.target.checked)}
      />
    </td>
  );
}

/** One row, drawn inside its row's error boundary. */
const Ligne = ({ fiche, ligne }: { fiche: Fiche; ligne: (fiche: Fiche) => ReactNode }) => ligne(fiche);

/**
 * The rows near the window, between two spacer rows. A row is keyed by its place in the
 * list, not by its record: when a key press in the search changes which records are near
 * the window, the rows already in the page are given the new values instead of being
 * thrown away and built again (their check box, buttons and icon), which is what made
 * each key press costly in the desktop window's engine. Rows hold no state of their own:
 * what they show, ticked boxes included, comes from their props.
 */
function CorpsVirtuel({
  module,
  fiches,
  colonnes,
  ligne,
}: {
  module: DefinitionModule;
  fiches: readonly Fiche[];
  colonnes: number;
  ligne: (fiche: Fiche) => ReactNode;
}) {
  const corps = useRef<HTMLTableSectionElement>(null);
  const { debut, fin, hauteurLigne } = useFenetreLignes(fiches.length, corps);
  const avant = debut * hauteurLigne;
  const apres = (fiches.length - fin) * hauteurLigne;
  return (
    <tbody ref={corps}>
      {avant > 0 && (
        <tr className="velkor-espaceur" aria-hidden="true">
          <td colSpan={colonnes} style={{ height: avant }} />
        </tr>
      )}
      {fiches.slice(debut, fin).map((fiche, i) => (
        // a row that cannot be drawn says so in its place; the others stay
        <LimiteFiche
          key={debut + i}
          module={module}
          fiche={fiche}
          repli={(titre) => (
            <tr data-ligne="">
              <td colSpan={colonnes}>{titre}</td>
            </tr>
          )}
        >
          <Ligne fiche={fiche} ligne={ligne} />
        </LimiteFiche>
      ))}
      {apres > 0 && (
        <tr className="velkor-espaceur" aria-hidden="true">
          <td colSpan={colonnes} style={{ height: apres }} />
        </tr>
      )}
    </tbody>
  );
}

export function TableauLarge(
  props: ProprietesTableau & {
    /** The records whose texts size the columns: all of the module's, so that a search does not move them. */
    fichesMesurees?: readonly Fiche[];
    peutEcrire: boolean;
    surModifier: (fiche: Fiche) => void;
    alignement: AlignementListe;
  },
) {
  const { fiches, devise, selection, tri, alignement } = props;
  const { colonnes, actif, cible } = alignement;
  const estCible = (idLigne: string, cle: string) => actif && cible?.idLigne === idLigne && cible.cle === cle;
  const classes = ['velkor-tableau', 'velkor-tableau-fiches', 'velkor-tableau-large'];
  if (actif) classes.push('velkor-tableau-alignement');
  const defilement = useRef<HTMLDivElement>(null);
  const plafonds = usePlafondsLarges(defilement, colonnes, props.fichesMesurees ?? fiches, devise);
  // marked from the first frame: the first measure must leave their texts out already
  const souples = useMemo(() => new Set(colonnesSouplesLarges(colonnes).map((c) => c.cle)), [colonnes]);
  return (
    <div ref={defilement} className="velkor-defilement-tableau">
      <table className={classes.join(' ')} data-densite={alignement.reglages.densiteGlobale}>
        <thead>
          <tr>
            <th scope="col" className="velkor-colonne-case">
              <CaseToutSelectionner {...props} />
            </th>
            {colonnes.map(({ cle, libelle }) => {
              const placement = alignement.placement(ID_ENTETE, cle);
              return (
                <EnteteTri
                  key={cle}
                  cle={cle}
                  libelle={libelle}
                  alignement={placement.h}
                  tri={tri}
                  marques={[T.triAsc, T.triDesc]}
                  surTri={props.surTri}
                  aligner={{
                    placement,
                    actif,
                    cible: estCible(ID_ENTETE, cle),
                    surChoisir: () => alignement.choisirEntete(cle),
                  }}
                />
              );
            })}
            <th scope="col" className="velkor-colonne-actions">
              {T.actions}
            </th>
          </tr>
        </thead>
        <CorpsVirtuel
          module={props.module}
          fiches={fiches}
          colonnes={colonnes.length + 2}
          ligne={(fiche) => {
            const libelle = libelleFiche(props.module, fiche);
            return (
              <tr data-ligne="">
                <CaseLigne fiche={fiche} libelle={libelle} selection={selection} surSelection={props.surSelection} />
                {colonnes.map(({ cle, champ, afficher }, i) => {
                  const placement = alignement.placement(fiche.id, cle);
                  const choisir = () => alignement.choisirCellule(fiche.id, cle);
                  return (
                    <td
                      key={cle}
                      style={stylePlacement(placement)}
                      className={estCible(fiche.id, cle) ? 'velkor-cible-alignement' : undefined}
                      {...attributsPlacement(fiche.id, cle, placement)}
                      onClick={actif ? choisir : undefined}
                      onDoubleClick={choisir}
                    >
                      {i === 0 && fiche.est_exemple === true && <span className="velkor-badge-exemple">{T.exemple}</span>}
                      {champ?.type === 'statut' ? (
                        <BadgeStatut statut={fiche[cle]} />
                      ) : (
                        <span
                          className={souples.has(cle) ? `velkor-contenu-cellule ${CLASSE_SOUPLE}` : 'velkor-contenu-cellule'}
                          style={plafonds.has(cle) ? { maxWidth: plafonds.get(cle) } : undefined}
                          title={enTexte(fiche[cle])}
                        >
                          {afficher(fiche, devise)}
                        </span>
                      )}
                    </td>
                  );
                })}
                <td className="velkor-colonne-actions">
                  <span className="velkor-actions-ligne">
                    <button type="button" className="velkor-bouton velkor-bouton-petit" onClick={() => props.surOuvrir(fiche)}>
                      {T.ouvrir}
                    </button>
                    {props.peutEcrire && (
                      <button
                        type="button"
                        className="velkor-bouton-icone"
                        aria-label={T.modifier}
                        title={T.modifier}
                        onClick={() => props.surModifier(fiche)}
                      >
                        <Icone nom="crayon" />
                      </button>
                    )}
                  </span>
                </td>
              </tr>
            );
          }}
        />
      </table>
    </div>
  );
}

export function TableauEtroit(props: ProprietesTableau & { surActions: (fiche: Fiche) => void }) {
  const { module, fiches, devise, selection, tri } = props;
  const colonnes = useMemo(() => colonnesEtroites(module), [module]);
  const totaux = useMemo(() => totauxEtroits(colonnes, fiches, devise), [colonnes, fiches, devise]);
  // Texts are measured in the table's own font once it is laid out (an estimate before).
  const tableau = useRef<HTMLTableElement>(null);
  const [mesurer, setMesurer] = useState<Mesure>(() => mesureDe(null));
  useLayoutEffect(() => setMesurer(() => mesureDe(tableau.current)), []);
  const largeurs = useMemo(
    () => largeursEtroites(colonnes, fiches, devise, totaux, mesurer),
    [colonnes, fiches, devise, totaux, mesurer],
  );
  return (
    <table ref={tableau} className="velkor-tableau velkor-tableau-fiches velkor-tableau-etroit">
      <colgroup>
        <col className="velkor-col-case" />
        {colonnes.map((c, i) => {
          const largeur = largeurs[i];
          return <col key={c.cle} style={largeur === null || largeur === undefined ? undefined : { width: `${largeur}px` }} />;
        })}
        <col className="velkor-col-points" />
      </colgroup>
      <thead>
        <tr>
          <th scope="col" className="velkor-colonne-case">
            <CaseToutSelectionner {...props} />
          </th>
          {colonnes.map((c) => (
            <EnteteTri
              key={c.cle}
              cle={c.cle}
              libelle={c.libelle}
              alignement={c.alignement}
              tri={tri}
              marques={[T.triAscCourt, T.triDescCourt]}
              surTri={props.surTri}
            />
          ))}
          <th scope="col" className="velkor-colonne-points" aria-label={T.actions}>
            ⋮
          </th>
        </tr>
      </thead>
      <CorpsVirtuel
        module={module}
        fiches={fiches}
        colonnes={colonnes.length + 2}
        ligne={(fiche) => {
          const libelle = libelleFiche(module, fiche);
          return (
            <tr data-ligne="">
              <CaseLigne fiche={fiche} libelle={libelle} selection={selection} surSelection={props.surSelection} />
              {colonnes.map((c, i) => {
                const valeur = fiche[c.cle];
                let contenu: ReactNode;
                if (c.champ?.type === 'statut') contenu = <BadgeStatut statut={valeur} />;
                else if (c.argent || estMontantAffiche(c.champ)) contenu = valeurAffichee(c.champ, valeur, devise);
                else
                  contenu = (
                    <>
                      {i === 0 && fiche.est_exemple === true && <span className="velkor-badge-exemple">{T.exempleCourt}</span>}
                      <span title={enTexte(valeur)}>{valeurColonne(module, c.champ, fiche, devise)}</span>
                    </>
                  );
                return (
                  <td
                    key={c.cle}
                    className={c.argent ? 'velkor-cellule-argent' : c.champ?.type === 'date' ? 'velkor-cellule-date' : undefined}
                    style={{ textAlign: c.alignement }}
                    onClick={() => props.surOuvrir(fiche)}
                  >
                    {contenu}
                  </td>
                );
              })}
              <td className="velkor-colonne-points">
                <button
                  type="button"
                  className="velkor-bouton-icone"
                  aria-label={T.actionsPour(libelle)}
                  onClick={() => props.surActions(fiche)}
                >
                  ⋮
                </button>
              </td>
            </tr>
          );
        }}
      />
      {totaux && (
        <tfoot>
          <tr>
            <th scope="row" colSpan={colonnes[0]?.argent ? 1 : 2}>
              {T.total(fiches.length)}
            </th>
            {colonnes.map((c, i) =>
              i === 0 && !c.argent ? null : (
                <td key={c.cle} className={c.argent ? 'velkor-cellule-argent' : undefined} style={{ textAlign: c.alignement }}>
                  {totaux[c.cle] ?? ''}
                </td>
              ),
            )}
            <td />
          </tr>
        </tfoot>
      )}
    </table>
  );
}
