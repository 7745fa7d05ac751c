import { Fragment, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import type { DefinitionModule } from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import { Icone } from '../ui/Icone';
import { useFenetreLignes } from './fenetre-lignes';
import { largeursEtroites, mesureDe, type Mesure } from './largeurs-etroites';
import {
  alignementParDefaut,
  champParCle,
  colonnesEtroites,
  couleurBadge,
  enTexte,
  estMontantAffiche,
  libelleFiche,
  valeurAffichee,
  type Alignement,
} from '../core/catalogue/presentation';
import { totauxEtroits, type Sens } from './regles-liste';
import { textesListe as T } from './textes';

// The two tables of the list: the wide one (six catalogue columns, sticky actions
// column) and the phones' narrow one (three columns, totals, an action sheet per row).
// Both render only the rows near the window.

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

/** A sortable column header: a click sorts, the sort column shows its direction. */
function EnteteTri({
  cle,
  libelle,
  alignement,
  tri,
  marques,
  surTri,
}: {
  cle: string;
  libelle: string;
  alignement: Alignement;
  tri: ProprietesTableau['tri'];
  marques: [string, string];
  surTri: (cle: string) => void;
}) {
  const trie = tri.colonne === cle;
  return (
    <th
      scope="col"
      style={{ textAlign: alignement }}
      aria-sort={trie ? (tri.sens === 'asc' ? 'ascending' : 'descending') : undefined}
    >
      <button type="button" className="velkor-entete-tri" title={T.infoTri} onClick={() => surTri(cle)}>
        {libelle}
        {trie ? (tri.sens === 'asc' ? marques[0] : marques[1]) : ''}
      </button>
    </th>
  );
}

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

/**
 * The rows near the window, between two spacer rows. A row is keyed by its place in the
 * list, not by its record: when a key press in the search changes which records are near
 * the window, the rows already in the page are given the new values instead of being
 * thrown away and built again (their check box, buttons and icon), which is what made
 * each key press costly in the desktop window's engine. Rows hold no state of their own:
 * what they show, ticked boxes included, comes from their props.
 */
function CorpsVirtuel({
  fiches,
  colonnes,
  ligne,
}: {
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
        <Fragment key={debut + i}>{ligne(fiche)}</Fragment>
      ))}
      {apres > 0 && (
        <tr className="velkor-espaceur" aria-hidden="true">
          <td colSpan={colonnes} style={{ height: apres }} />
        </tr>
      )}
    </tbody>
  );
}

export function TableauLarge(props: ProprietesTableau & { peutEcrire: boolean; surModifier: (fiche: Fiche) => void }) {
  const { module, fiches, devise, selection, tri } = props;
  const colonnes = module.colonnes.slice(0, 6).map((cle) => {
    const champ = champParCle(module, cle);
    return { cle, champ, alignement: champ ? alignementParDefaut(champ) : ('left' as const) };
  });
  return (
    <div className="velkor-defilement-tableau">
      <table className="velkor-tableau velkor-tableau-fiches">
        <thead>
          <tr>
            <th scope="col" className="velkor-colonne-case">
              <CaseToutSelectionner {...props} />
            </th>
            {colonnes.map(({ cle, champ, alignement }) => (
              <EnteteTri
                key={cle}
                cle={cle}
                libelle={champ?.libelle ?? cle}
                alignement={alignement}
                tri={tri}
                marques={[T.triAsc, T.triDesc]}
                surTri={props.surTri}
              />
            ))}
            <th scope="col" className="velkor-colonne-actions">
              {T.actions}
            </th>
          </tr>
        </thead>
        <CorpsVirtuel
          fiches={fiches}
          colonnes={colonnes.length + 2}
          ligne={(fiche) => {
            const libelle = libelleFiche(module, fiche);
            return (
              <tr data-ligne="">
                <CaseLigne fiche={fiche} libelle={libelle} selection={selection} surSelection={props.surSelection} />
                {colonnes.map(({ cle, champ, alignement }, i) => (
                  <td key={cle} style={{ textAlign: alignement }}>
                    {i === 0 && fiche.est_exemple === true && <span className="velkor-badge-exemple">{T.exemple}</span>}
                    {champ?.type === 'statut' ? (
                      <BadgeStatut statut={fiche[cle]} />
                    ) : (
                      <span className="velkor-contenu-cellule" title={enTexte(fiche[cle])}>
                        {valeurAffichee(champ, fiche[cle], devise)}
                      </span>
                    )}
                  </td>
                ))}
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
                      <span title={enTexte(valeur)}>{valeurAffichee(c.champ, valeur, devise)}</span>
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
