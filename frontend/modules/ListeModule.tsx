import type { Capacites } from '../comptes/roles';
import type { DefinitionModule } from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import { Icone } from '../ui/Icone';
import { BarreAlignement } from './BarreAlignement';
import { TableauEtroit, TableauLarge } from './TableauxFiches';
import { textesListe as T, textesOutils, textesSuppression } from './textes';
import type { AlignementListe } from './useAlignementListe';
import type { ListeModule as EtatListe } from './useListeModule';

// The list sub-view of a module screen: key figures, the search and status filter, the
// selection bar, the alignment bar while that mode is on, then the loading card, the
// empty card or the table (narrow on phones, but wide in the alignment mode, whose
// settings are those of the wide table and of the documents).

export function ListeModule({
  module,
  liste,
  capacites,
  devise,
  telephone,
  alignement,
  surNouvelle,
  surOuvrir,
  surModifier,
  surActions,
  surSupprimer,
  surExporterSelection,
}: {
  module: DefinitionModule;
  liste: EtatListe;
  capacites: Capacites;
  devise: string;
  telephone: boolean;
  alignement: AlignementListe;
  surNouvelle: () => void;
  surOuvrir: (fiche: Fiche) => void;
  surModifier: (fiche: Fiche) => void;
  surActions: (fiche: Fiche) => void;
  surSupprimer: (ids: string[], quoi: string) => void;
  surExporterSelection: () => void;
}) {
  const { fiches, visibles, selection, statut } = liste;

  function contenu() {
    if (fiches === null) return <div className="velkor-carte-vide">{T.chargement}</div>;
    if (fiches.length === 0)
      return (
        <div className="velkor-carte-vide">
          <p>{T.aucunElement(module.nom)}</p>
          {capacites.peutEcrire && (
            <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={surNouvelle}>
              {T.creerPremier}
            </button>
          )}
        </div>
      );
    if (visibles.length === 0)
      return (
        <div className="velkor-carte-vide">
          <p>{T.aucunResultat}</p>
          <button type="button" className="velkor-bouton" onClick={liste.effacerFiltres}>
            {T.effacerFiltres}
          </button>
        </div>
      );
    const communs = {
      module,
      fiches: visibles,
      devise,
      selection,
      tri: liste.tri,
      surTri: liste.trierPar,
      surSelection: liste.basculerSelection,
      surToutSelectionner: liste.toutSelectionner,
      surOuvrir,
    };
    return telephone && !alignement.actif ? (
      <TableauEtroit {...communs} surActions={surActions} />
    ) : (
      <TableauLarge
        {...communs}
        fichesMesurees={liste.fiches ?? visibles}
        peutEcrire={capacites.peutEcrire}
        surModifier={surModifier}
        alignement={alignement}
      />
    );
  }

  return (
    <>
      <div className="velkor-grille-indicateurs velkor-indicateurs-module">
        {liste.indicateurs.map((i) => (
          <div key={i.libelle} className="velkor-carte-indicateur">
            <span className="velkor-libelle-indicateur">{i.libelle}</span>
            <strong>{i.texte}</strong>
          </div>
        ))}
      </div>
      <div className="velkor-barre-liste">
        <input
          type="search"
          className="velkor-recherche"
          placeholder={T.rechercher}
          aria-label={T.rechercherDans(module.nom)}
          value={liste.recherche}
          onChange={(e) => liste.setRecherche(e.target.value)}
        />
        {statut && (
          <select
            className="velkor-filtre"
            aria-label={T.filtrerStatut}
            value={liste.filtre}
            onChange={(e) => liste.setFiltre(e.target.value)}
          >
            <option value="TOUS">{T.tous}</option>
            {(statut.options ?? []).map((o) => (
              <option key={o} value={o}>
                {o}
              </option>
            ))}
          </select>
        )}
        {capacites.peutEcrire && (
          <button
            type="button"
            className="velkor-bouton velkor-bouton-primaire velkor-bouton-carre"
            aria-label={T.ajouter(module.objetCentral)}
            title={T.ajouter(module.objetCentral)}
            onClick={surNouvelle}
          >
            <Icone nom="ajouter" />
          </button>
        )}
      </div>
      {selection.size > 0 && (
        <div className="velkor-barre-selection">
          {capacites.peutSupprimer && (
            <button
              type="button"
              className="velkor-bouton velkor-bouton-danger"
              onClick={() => surSupprimer([...selection], textesSuppression.selection(selection.size))}
            >
              <Icone nom="corbeille" />
              {T.supprimerSelection(selection.size)}
            </button>
          )}
          <button type="button" className="velkor-bouton" onClick={surExporterSelection}>
            <Icone nom="exporter" />
            {textesOutils.exporterSelection}
          </button>
        </div>
      )}
      {alignement.actif && <BarreAlignement alignement={alignement} />}
      {contenu()}
    </>
  );
}
