import { useEffect, useMemo, useRef, useState } from 'react';
import { refusRole, type Capacites } from '../comptes/roles';
import { lienWhatsApp, NUMERO_SUPPORT_WHATSAPP } from '../core/adresses-externes';
import {
  appliquerCalcules,
  moduleParTable,
  valeursInitiales,
  type DefinitionChamp,
  type DefinitionModule,
  type ValeursFiche,
} from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import { ecrireStockage, lireObjetLocal, supprimerStockage } from '../core/stockage-navigateur';
import type { Structure } from '../core/structure';
import { hoteDisponible, invoquer } from '../hote/hote';
import { useTelephone } from '../ui/appareil';
import { CarteMessage } from '../ui/CarteMessage';
import { Icone } from '../ui/Icone';
import { evenementsRetour } from '../ui/retour';
import { CreationRapide } from './CreationRapide';
import { FeuilleActions, QuestionSuppression } from './Dialogues';
import { etatListeInitial, memoriserEtatListe } from './etat-liste';
import { FicheDetail, recapitulatifWhatsApp } from './FicheDetail';
import { FormulaireFiche, type EtatFormulaire } from './FormulaireFiche';
import { cleBrouillon, verifierFormulaire } from './regles-formulaire';
import {
  filtrerEntrees,
  indicateursVisibles,
  preparerEntrees,
  seulementExemples,
  texteCompteur,
  triApresClic,
  trierEntrees,
  type Sens,
} from './regles-liste';
import { champStatut, libelleFiche } from '../core/catalogue/presentation';
import { sourceLocale, type SourceFiches } from './source';
import { TableauEtroit, TableauLarge } from './TableauxFiches';
import {
  textesCreationRapide,
  textesFiche,
  textesFormulaire,
  textesListe as T,
  textesSuppression,
  titresSousVue,
} from './textes';
import './modules.css';

// A module's screen: its list (search, filter, sort, key figures, selection), the
// record sheet and the record form. What the shell hands in, and what the screen reports
// back: its sub-view and title, whether its form holds unsaved changes, a request to
// practise on its form, and a change of data (the shell recounts).
export type SousVue = 'liste' | 'formulaire' | 'fiche';

export interface ProprietesEcranModule {
  module: DefinitionModule;
  identifiant: string;
  role: string;
  capacites: Capacites;
  devise: string;
  structure: Structure;
  formation: boolean;
  surNonEnregistre: (nonEnregistre: boolean) => void;
  surSousVue: (sousVue: SousVue, titre: string) => void;
  surFormation: () => void;
  surDonneesChangees: () => void;
  /**
   * Where records are read and written; the local database by default. A collaborator's
   * browser passes one built from its copy of the tables (a new one each time that copy
   * is refreshed, which reloads the list) and the function that sends a change.
   */
  source?: SourceFiches;
}

interface Suppression {
  ids: string[];
  quoi: string;
}

// Everything on the screen starts afresh when training mode is switched.
export function EcranModule(props: ProprietesEcranModule) {
  return <EcranModuleInterne key={`${props.module.id}|${props.formation ? 'formation' : 'operationnel'}`} {...props} />;
}

/** Field values of a draft laid over a new record's defaults; a damaged draft is ignored. */
function valeursNouvelleFiche(module: DefinitionModule, formation: boolean): ValeursFiche {
  const valeurs = valeursInitiales(module);
  const brouillon = lireObjetLocal(cleBrouillon(module.id, formation));
  if (brouillon) {
    for (const champ of module.champs) {
      const v = brouillon[champ.cle];
      if ((typeof v === 'string' && v !== '') || (typeof v === 'number' && Number.isFinite(v))) valeurs[champ.cle] = v;
    }
  }
  return appliquerCalcules(module, valeurs);
}

function EcranModuleInterne({
  module,
  identifiant,
  capacites,
  devise,
  structure,
  formation,
  surNonEnregistre,
  surSousVue,
  surFormation,
  surDonneesChangees,
  source: sourceFournie,
}: ProprietesEcranModule) {
  const source = useMemo(() => sourceFournie ?? sourceLocale(identifiant, formation), [sourceFournie, identifiant, formation]);
  const telephone = useTelephone();
  const statut = champStatut(module);
  const initial = useMemo(() => etatListeInitial(module), [module]);

  const [fiches, setFiches] = useState<Fiche[] | null>(null);
  const [references, setReferences] = useState<Record<string, Fiche[]>>({});
  const [recherche, setRecherche] = useState(initial.recherche);
  const [filtre, setFiltre] = useState(initial.filtreStatut);
  const [tri, setTri] = useState<{ colonne: string | null; sens: Sens }>({ colonne: initial.triColonne, sens: initial.triSens });
  const [selection, setSelection] = useState<ReadonlySet<string>>(new Set());
  const [vue, setVue] = useState<SousVue>('liste');
  const [idFiche, setIdFiche] = useState<string | null>(null);
  const [formulaire, setFormulaire] = useState<EtatFormulaire | null>(null);
  const [message, setMessage] = useState('');
  const [suppression, setSuppression] = useState<Suppression | null>(null);
  const [feuille, setFeuille] = useState<Fiche | null>(null);
  const [creationRapide, setCreationRapide] = useState<{ champ: DefinitionChamp; cible: DefinitionModule } | null>(null);
  const scrollSauve = useRef(initial.scrollY);
  const aRestaurer = useRef(false);

  // ---- loading and the visible rows ----------------------------------------------

  const recharger = useMemo(
    () => async () => {
      try {
        const donnees = await source.charger(module);
        setFiches(donnees.fiches);
        setReferences(donnees.references);
      } catch {
        setFiches((anciennes) => anciennes ?? []);
        setMessage(T.echecLecture);
      }
    },
    [source, module],
  );
  useEffect(() => {
    void recharger();
  }, [recharger]);

  // The search text of every record is computed once per load, not per key press; the
  // sort runs when the records or the sort change; a key press only filters.
  const entrees = useMemo(() => preparerEntrees(fiches ?? []), [fiches]);
  const triees = useMemo(() => trierEntrees(module, entrees, tri.colonne, tri.sens), [module, entrees, tri]);
  const visibles = useMemo(
    () => filtrerEntrees(triees, recherche, filtre, statut?.cle).map((e) => e.fiche),
    [triees, recherche, filtre, statut],
  );
  const indicateurs = useMemo(() => indicateursVisibles(module, visibles, devise), [module, visibles, devise]);

  useEffect(() => {
    memoriserEtatListe(module.id, {
      recherche,
      filtreStatut: filtre,
      triColonne: tri.colonne,
      triSens: tri.sens,
      scrollY: scrollSauve.current,
    });
  }, [module.id, recherche, filtre, tri]);

  // ---- what the shell is told ----------------------------------------------------

  const edition = formulaire?.idEdition != null;
  const titreVue =
    vue === 'formulaire'
      ? (edition ? titresSousVue.modifier : titresSousVue.nouveau)(module.objetCentral)
      : vue === 'fiche'
        ? titresSousVue.fiche(module.objetCentral)
        : module.nom;
  useEffect(() => surSousVue(vue, titreVue), [vue, titreVue]);
  const nonEnregistre = vue === 'formulaire' && formulaire?.modifie === true;
  useEffect(() => surNonEnregistre(nonEnregistre), [nonEnregistre]);

  // Back on the list, the scroll position saved when it was left comes back at once.
  useEffect(() => {
    if (vue !== 'liste' || !aRestaurer.current) return;
    aRestaurer.current = false;
    const image = requestAnimationFrame(() => window.scrollTo({ top: scrollSauve.current, behavior: 'instant' }));
    return () => cancelAnimationFrame(image);
  }, [vue]);

  // ---- moving between the list, the sheet and the form ---------------------------

  function quitterListe() {
    if (vue === 'liste') {
      scrollSauve.current = window.scrollY;
      memoriserEtatListe(module.id, {
        recherche,
        filtreStatut: filtre,
        triColonne: tri.colonne,
        triSens: tri.sens,
        scrollY: scrollSauve.current,
      });
    }
    setFeuille(null);
    window.scrollTo({ top: 0, behavior: 'instant' });
  }

  function revenirListe() {
    aRestaurer.current = true;
    setVue('liste');
    setFormulaire(null);
    setIdFiche(null);
  }

  function ouvrirFiche(fiche: Fiche) {
    quitterListe();
    setIdFiche(fiche.id);
    setVue('fiche');
  }

  function nouvelleFiche() {
    if (!capacites.peutEcrire) return setMessage(refusRole.creation);
    quitterListe();
    setFormulaire({
      valeurs: valeursNouvelleFiche(module, formation),
      idEdition: null,
      versionBase: 0,
      erreurs: {},
      modifie: false,
      question: false,
      enregistrement: false,
    });
    setVue('formulaire');
  }

  function modifierFiche(fiche: Fiche) {
    if (!capacites.peutEcrire) return setMessage(refusRole.modification);
    quitterListe();
    const valeurs: ValeursFiche = {};
    for (const champ of module.champs) valeurs[champ.cle] = fiche[champ.cle] ?? '';
    const version = Number(fiche.version_enregistrement);
    setFormulaire({
      valeurs: appliquerCalcules(module, valeurs),
      idEdition: fiche.id,
      versionBase: Number.isInteger(version) && version > 0 ? version : 1,
      erreurs: {},
      modifie: false,
      question: false,
      enregistrement: false,
    });
    setVue('formulaire');
  }

  /** Leaving the form: through the question when it holds changes. */
  function quitterFormulaire() {
    if (formulaire?.modifie) setFormulaire({ ...formulaire, question: true });
    else revenirListe();
  }

  // ---- the form ------------------------------------------------------------------

  function changerChamp(cle: string, valeur: unknown) {
    setFormulaire((f) => {
      if (!f) return f;
      const valeurs = appliquerCalcules(module, { ...f.valeurs, [cle]: valeur });
      // a draft is kept for a new record only; one that cannot be written is not kept
      if (f.idEdition === null) ecrireStockage('local', cleBrouillon(module.id, formation), JSON.stringify(valeurs));
      const erreurs = { ...f.erreurs };
      delete erreurs[cle];
      return { ...f, valeurs, erreurs, modifie: true };
    });
  }

  async function enregistrerFormulaire() {
    const f = formulaire;
    if (!f || f.enregistrement) return;
    if (!capacites.peutEcrire) {
      setMessage(refusRole.enregistrement);
      return setFormulaire({ ...f, question: false });
    }
    const valeurs = appliquerCalcules(module, f.valeurs);
    const erreurs = verifierFormulaire(module, valeurs);
    if (Object.keys(erreurs).length > 0) return setFormulaire({ ...f, valeurs, erreurs, question: false });

    setFormulaire({ ...f, enregistrement: true });
    const aEnregistrer: ValeursFiche = { ...valeurs, est_exemple: false, ...(f.idEdition !== null ? { id: f.idEdition } : {}) };
    const resultat = await source.ecrire(module.table, aEnregistrer, f.versionBase);
    if (!resultat.ok) {
      setMessage(resultat.message ?? textesFormulaire.nonApplique);
      if (resultat.conflit) return revenirListe();
      return setFormulaire({ ...f, question: false, enregistrement: false });
    }
    if (f.idEdition === null) supprimerStockage('local', cleBrouillon(module.id, formation));
    setMessage(resultat.message ?? (f.idEdition !== null ? textesFormulaire.modifie : textesFormulaire.cree));
    revenirListe();
    await recharger();
    surDonneesChangees();
  }

  async function creerRapidement(cible: DefinitionModule, champ: DefinitionChamp, valeurs: ValeursFiche): Promise<string | null> {
    const resultat = await source.ecrire(cible.table, valeurs, 0);
    if (!resultat.ok) return resultat.message ?? textesCreationRapide.refusee;
    const libelle = libelleFiche(cible, resultat.fiche);
    await recharger();
    changerChamp(champ.cle, libelle);
    setCreationRapide(null);
    surDonneesChangees();
    setMessage(resultat.message ?? textesCreationRapide.creee(cible.objetCentral, libelle));
    return null;
  }

  const suggestions = useMemo(() => {
    const parTable = new Map<string, string[]>();
    for (const [table, liste] of Object.entries(references)) {
      const cible = moduleParTable(table);
      if (cible) parTable.set(table, [...new Set(liste.map((f) => libelleFiche(cible, f)))]);
    }
    return (champ: DefinitionChamp) => parTable.get(champ.reference ?? '') ?? [];
  }, [references]);

  // ---- selection and deletion ----------------------------------------------------

  function basculerSelection(id: string, coche: boolean) {
    setSelection((s) => {
      const suivante = new Set(s);
      if (coche) suivante.add(id);
      else suivante.delete(id);
      return suivante;
    });
  }

  function toutSelectionner() {
    setSelection(visibles.length > 0 && selection.size === visibles.length ? new Set() : new Set(visibles.map((f) => f.id)));
  }

  function demanderSuppression(ids: string[], quoi: string) {
    setFeuille(null);
    if (!capacites.peutSupprimer) return setMessage(refusRole.suppression);
    setSuppression({ ids, quoi });
  }

  async function confirmerSuppression() {
    const demande = suppression;
    setSuppression(null);
    if (!demande) return;
    if (!capacites.peutSupprimer) return setMessage(refusRole.suppression);
    const resultat = await source.supprimer(module.table, demande.ids);
    if (!resultat.ok) return setMessage(resultat.message ?? textesSuppression.echec);
    // Only what is really gone leaves the selection and closes the sheet; a record that
    // stayed stays selected, so that the user sees which one it is.
    const { supprimes, refuses } = resultat;
    const partis = new Set(supprimes);
    setSelection((s) => new Set([...s].filter((id) => !partis.has(id))));
    if (idFiche !== null && partis.has(idFiche)) revenirListe();
    await recharger();
    if (supprimes.length > 0) surDonneesChangees();
    const texte =
      refuses.length === 0
        ? textesSuppression.supprimes(supprimes.length)
        : textesSuppression.partielle(supprimes.length, refuses.length);
    setMessage(resultat.message ?? texte);
  }

  // ---- WhatsApp ------------------------------------------------------------------

  async function partagerWhatsApp(fiche: Fiche) {
    const lien = lienWhatsApp(NUMERO_SUPPORT_WHATSAPP, recapitulatifWhatsApp(module, fiche, structure.nomOrganisme, devise));
    let ouvert = false;
    if (hoteDisponible()) {
      try {
        await invoquer('ouvrir_url_externe', { url: lien });
        ouvert = true;
      } catch {
        // the host refused: a new tab instead
      }
    }
    if (!ouvert) window.open(lien, '_blank', 'noopener');
    setMessage(textesFiche.whatsappOuvert);
  }

  // ---- back requests -------------------------------------------------------------

  const retour = useRef<() => boolean>(() => false);
  retour.current = () => {
    if (formulaire?.question) return (setFormulaire({ ...formulaire, question: false }), true);
    if (suppression) return (setSuppression(null), true);
    if (creationRapide) return (setCreationRapide(null), true);
    if (feuille) return (setFeuille(null), true);
    if (vue === 'formulaire') return (quitterFormulaire(), true);
    if (vue === 'fiche') return (revenirListe(), true);
    return false;
  };
  useEffect(() => {
    const ecouter = (e: Event) => {
      if (retour.current()) e.preventDefault();
    };
    window.addEventListener(evenementsRetour.retourModule, ecouter);
    return () => window.removeEventListener(evenementsRetour.retourModule, ecouter);
  }, []);

  // ---- the screen ----------------------------------------------------------------

  const ficheAffichee = idFiche !== null ? (fiches?.find((f) => f.id === idFiche) ?? null) : null;
  const titreCourt =
    vue === 'formulaire'
      ? (edition ? titresSousVue.modifierCourt : titresSousVue.nouveauCourt)(module.objetCentral)
      : titresSousVue.ficheCourt(module.objetCentral);
  const tousExemples = seulementExemples(visibles);

  function contenuListe() {
    if (fiches === null) return <div className="velkor-carte-vide">{T.chargement}</div>;
    if (fiches.length === 0)
      return (
        <div className="velkor-carte-vide">
          <p>{T.aucunElement(module.nom)}</p>
          {capacites.peutEcrire && (
            <button type="button" className="velkor-bouton velkor-bouton-primaire" onClick={nouvelleFiche}>
              {T.creerPremier}
            </button>
          )}
        </div>
      );
    if (visibles.length === 0)
      return (
        <div className="velkor-carte-vide">
          <p>{T.aucunResultat}</p>
          <button
            type="button"
            className="velkor-bouton"
            onClick={() => {
              setRecherche('');
              setFiltre('TOUS');
            }}
          >
            {T.effacerFiltres}
          </button>
        </div>
      );
    const communs = {
      module,
      fiches: visibles,
      devise,
      selection,
      tri,
      surTri: (cle: string) => setTri(triApresClic(tri.colonne, tri.sens, cle)),
      surSelection: basculerSelection,
      surToutSelectionner: toutSelectionner,
      surOuvrir: ouvrirFiche,
    };
    return telephone ? (
      <TableauEtroit {...communs} surActions={setFeuille} />
    ) : (
      <TableauLarge {...communs} peutEcrire={capacites.peutEcrire} surModifier={modifierFiche} />
    );
  }

  return (
    <section className="velkor-ecran-module" data-vue={vue}>
      {vue !== 'liste' && (
        <div className="velkor-barre-contextuelle velkor-barre-contexte-module velkor-non-imprime">
          <button
            type="button"
            className="velkor-bouton-contexte"
            onClick={() => window.dispatchEvent(new Event(evenementsRetour.retour))}
          >
            <Icone nom="chevron-gauche" />
            {T.retour}
          </button>
          <span className="velkor-titre-contexte">{titreCourt}</span>
          <button
            type="button"
            className="velkor-bouton-contexte"
            onClick={vue === 'formulaire' ? quitterFormulaire : revenirListe}
          >
            {vue === 'formulaire' ? T.annuler : T.fermer}
          </button>
        </div>
      )}
      <header className="velkor-tete-module">
        <div>
          <h1>{module.nom}</h1>
          {/* No count until the records are read ("0 élément" would be false meanwhile); the
              line keeps its height so the page does not shift when the count appears. */}
          <p className="velkor-compteur" data-pret={fiches !== null ? 'oui' : 'non'}>
            {fiches !== null ? texteCompteur(visibles.length, tousExemples, !capacites.peutEcrire) : '\u00a0'}
          </p>
        </div>
        {vue !== 'liste' && (
          <button
            type="button"
            className="velkor-bouton velkor-cache-telephone"
            onClick={vue === 'formulaire' ? quitterFormulaire : revenirListe}
          >
            {T.retourListe}
          </button>
        )}
      </header>
      {message && <CarteMessage message={message} surFermer={() => setMessage('')} libelleFermer={T.fermerMessage} />}

      {vue === 'liste' && (
        <>
          <div className="velkor-grille-indicateurs velkor-indicateurs-module">
            {indicateurs.map((i) => (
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
              value={recherche}
              onChange={(e) => setRecherche(e.target.value)}
            />
            {statut && (
              <select
                className="velkor-filtre"
                aria-label={T.filtrerStatut}
                value={filtre}
                onChange={(e) => setFiltre(e.target.value)}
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
                onClick={nouvelleFiche}
              >
                <Icone nom="ajouter" />
              </button>
            )}
          </div>
          {selection.size > 0 && capacites.peutSupprimer && (
            <div className="velkor-barre-selection">
              <button
                type="button"
                className="velkor-bouton velkor-bouton-danger"
                onClick={() => demanderSuppression([...selection], textesSuppression.selection(selection.size))}
              >
                <Icone nom="corbeille" />
                {T.supprimerSelection(selection.size)}
              </button>
            </div>
          )}
          {contenuListe()}
        </>
      )}

      {vue === 'fiche' && ficheAffichee && (
        <FicheDetail
          module={module}
          fiche={ficheAffichee}
          devise={devise}
          peutEcrire={capacites.peutEcrire}
          peutSupprimer={capacites.peutSupprimer}
          surSupprimer={() => demanderSuppression([ficheAffichee.id], textesSuppression.cetteFiche(module.objetCentral))}
          surModifier={() => modifierFiche(ficheAffichee)}
          surWhatsApp={() => void partagerWhatsApp(ficheAffichee)}
        />
      )}

      {vue === 'formulaire' && formulaire && (
        <FormulaireFiche
          module={module}
          etat={formulaire}
          devise={devise}
          peutEcrire={capacites.peutEcrire}
          formation={formation}
          suggestions={suggestions}
          surChange={changerChamp}
          surEnregistrer={() => void enregistrerFormulaire()}
          surAnnuler={quitterFormulaire}
          surAbandonner={revenirListe}
          surContinuer={() => setFormulaire({ ...formulaire, question: false })}
          surEntrainer={surFormation}
          surCreationRapide={(champ) => {
            const cible = champ.reference ? moduleParTable(champ.reference) : undefined;
            if (!cible) return;
            if (!capacites.peutEcrire) return setMessage(refusRole.creationRapide);
            setCreationRapide({ champ, cible });
          }}
        />
      )}

      {creationRapide && (
        <CreationRapide
          module={creationRapide.cible}
          devise={devise}
          refus={capacites.peutEcrire ? null : refusRole.creationRapide}
          surFermer={() => setCreationRapide(null)}
          surCreer={(valeurs) => creerRapidement(creationRapide.cible, creationRapide.champ, valeurs)}
        />
      )}
      {feuille && (
        <FeuilleActions
          titre={libelleFiche(module, feuille)}
          peutEcrire={capacites.peutEcrire}
          peutSupprimer={capacites.peutSupprimer}
          surFermer={() => setFeuille(null)}
          surOuvrir={() => ouvrirFiche(feuille)}
          surModifier={() => modifierFiche(feuille)}
          surSupprimer={() => demanderSuppression([feuille.id], libelleFiche(module, feuille))}
        />
      )}
      {suppression && (
        <QuestionSuppression
          quoi={suppression.quoi}
          surAnnuler={() => setSuppression(null)}
          surConfirmer={() => void confirmerSuppression()}
        />
      )}
    </section>
  );
}
