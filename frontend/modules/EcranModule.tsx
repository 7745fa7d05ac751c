import { useCallback, useEffect, useMemo, useReducer, useRef, useState, type ReactNode } from 'react';
import { refusRole, type Capacites } from '../comptes/roles';
import { lienWhatsApp, NUMERO_SUPPORT_WHATSAPP } from '../core/adresses-externes';
import {
  moduleParTable,
  valeursInitiales,
  appliquerCalcules,
  type DefinitionChamp,
  type DefinitionModule,
  type ValeursFiche,
} from '../core/catalogue';
import { enTexte, libelleFiche } from '../core/catalogue/presentation';
import type { Fiche } from '../core/fiches';
import { ecrireStockage, lireObjetLocal, supprimerStockage } from '../core/stockage-navigateur';
import type { Structure } from '../core/structure';
import { ApercuDocument } from '../documents/ApercuDocument';
import { ouvrirLienExterne } from '../hote/liens';
import { useTelephone } from '../ui/appareil';
import { CarteMessage } from '../ui/CarteMessage';
import { Icone } from '../ui/Icone';
import { useCouche } from '../ui/PileRetour';
import { demanderRetour } from '../ui/retour';
import { CreationRapide } from './CreationRapide';
import { FeuilleActions, QuestionSuppression } from './Dialogues';
import { etatFormulaire } from './etat-formulaire';
import { FicheDetail, recapitulatifWhatsApp } from './FicheDetail';
import { FormulaireFiche } from './FormulaireFiche';
import { ListeModule } from './ListeModule';
import { OutilsModule } from './OutilsModule';
import { Progression } from './Progression';
import { cleBrouillon, verifierFormulaire } from './regles-formulaire';
import { datesHebdomadaires, fichesRepetees, textesRepetition } from './repetition';
import { seulementExemples, texteCompteur } from './regles-liste';
import { sourceLocale, type SourceFiches } from './source';
import {
  textesCreationRapide,
  textesFiche,
  textesFormulaire,
  textesAlignement,
  textesListe as T,
  textesSuppression,
  titresSousVue,
} from './textes';
import { useAlignementListe } from './useAlignementListe';
import { useDocumentsModule } from './useDocumentsModule';
import { useListeModule } from './useListeModule';
import './modules.css';

// A module's screen: it coordinates its list (useListeModule, ListeModule), the record
// sheet and the record form, and the dialogs they open. What the shell hands in, and what
// the screen reports back: its sub-view and title, whether its form holds unsaved
// changes, a request to practise on its form, and a change of data (the shell recounts).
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
  /** A record whose sheet opens with the screen (a link from another screen), by id. */
  ficheInitiale?: string;
  /** A new record's form that opens with the screen, these values over the defaults. */
  nouvelleInitiale?: ValeursFiche;
  /**
   * What the shell shows above the list (a module's chart), given the records the list
   * read (null while it reads them) and the screen's source and currency.
   */
  avantListe?: (liste: { fiches: readonly Fiche[] | null; source: SourceFiches; devise: string }) => ReactNode;
}

interface Suppression {
  ids: string[];
  quoi: string;
}

// Everything on the screen starts afresh when training mode is switched.
export function EcranModule(props: ProprietesEcranModule) {
  return <EcranModuleInterne key={`${props.module.id}|${props.formation ? 'formation' : 'operationnel'}`} {...props} />;
}

/** Closing a dialog held in state: back to none. */
function useFermeture(fixer: (rien: null) => void): () => boolean {
  return useCallback(() => {
    fixer(null);
    return true;
  }, [fixer]);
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
  ficheInitiale,
  nouvelleInitiale,
  avantListe,
}: ProprietesEcranModule) {
  const source = useMemo(() => sourceFournie ?? sourceLocale(identifiant, formation), [sourceFournie, identifiant, formation]);
  const telephone = useTelephone();
  const [message, setMessage] = useState('');
  const signalerEchecLecture = useCallback(() => setMessage(T.echecLecture), []);
  const liste = useListeModule(module, source, devise, signalerEchecLecture);
  const alignement = useAlignementListe(module, liste.visibles);
  const { recharger } = liste;
  const apresImport = useCallback(async () => {
    await recharger();
    surDonneesChangees();
  }, [recharger, surDonneesChangees]);
  const documents = useDocumentsModule({
    module,
    structure,
    source,
    fiches: liste.fiches,
    reglages: alignement.reglages,
    setMessage,
    surImporte: apresImport,
  });

  const [vue, setVue] = useState<SousVue>('liste');
  const [idFiche, setIdFiche] = useState<string | null>(null);
  const [formulaire, envoyerFormulaire] = useReducer(etatFormulaire, null);
  const [suppression, setSuppression] = useState<Suppression | null>(null);
  const [feuille, setFeuille] = useState<Fiche | null>(null);

  // The record asked for as the screen opens: its sheet once the list holds it, and only once.
  const demandee = useRef(ficheInitiale);
  const fichesChargees = liste.fiches;
  useEffect(() => {
    const id = demandee.current;
    if (id === undefined || !fichesChargees?.some((f) => f.id === id)) return;
    demandee.current = undefined;
    setIdFiche(id);
    setVue('fiche');
  }, [fichesChargees]);
  // Records read again (a collaborator's change pulled): an open form not begun yet shows
  // the newer version, so that saving it raises no needless conflict.
  useEffect(() => {
    if (fichesChargees) envoyerFormulaire({ type: 'actualiser', module, fiches: fichesChargees });
  }, [fichesChargees, module]);
  const [creationRapide, setCreationRapide] = useState<{ champ: DefinitionChamp; cible: DefinitionModule } | null>(null);
  // a new session's weekly repeat: the last date, and why it was refused
  const [repetition, setRepetition] = useState<{ jusquau: string; erreur?: string }>({ jusquau: '' });

  // ---- what the shell is told ----------------------------------------------------

  const edition = formulaire?.idEdition != null;
  const titreVue =
    vue === 'formulaire'
      ? (edition ? titresSousVue.modifier : titresSousVue.nouveau)(module.objetCentral)
      : vue === 'fiche'
        ? titresSousVue.fiche(module.objetCentral)
        : module.nom;
  useEffect(() => surSousVue(vue, titreVue), [vue, titreVue, surSousVue]);
  const nonEnregistre = vue === 'formulaire' && formulaire?.modifie === true;
  useEffect(() => surNonEnregistre(nonEnregistre), [nonEnregistre, surNonEnregistre]);

  // The draft of a new record follows its values once they are changed; one that cannot
  // be written is not kept.
  const cle = cleBrouillon(module.id, formation);
  const brouillon = formulaire && formulaire.idEdition === null && formulaire.modifie ? formulaire.valeurs : null;
  useEffect(() => {
    if (brouillon) ecrireStockage('local', cle, JSON.stringify(brouillon));
  }, [brouillon, cle]);

  // ---- moving between the list, the sheet and the form ---------------------------

  function quitterListe() {
    if (vue === 'liste') liste.quitter();
    else window.scrollTo({ top: 0, behavior: 'instant' });
    setFeuille(null);
  }

  const { revenir } = liste;
  const revenirListe = useCallback(() => {
    revenir();
    setVue('liste');
    envoyerFormulaire({ type: 'fermer' });
    setIdFiche(null);
  }, [revenir]);

  function ouvrirFiche(fiche: Fiche) {
    quitterListe();
    setIdFiche(fiche.id);
    setVue('fiche');
  }

  function nouvelleFiche(valeursDemandees: ValeursFiche = {}) {
    if (!capacites.peutEcrire) return setMessage(refusRole.creation);
    quitterListe();
    setRepetition({ jusquau: '' });
    envoyerFormulaire({ type: 'nouveau', module, valeurs: { ...valeursNouvelleFiche(module, formation), ...valeursDemandees } });
    setVue('formulaire');
  }

  // the form asked for as the screen opens, once
  const nouvelleDemandee = useRef(nouvelleInitiale);
  useEffect(() => {
    const valeurs = nouvelleDemandee.current;
    nouvelleDemandee.current = undefined;
    if (valeurs) nouvelleFiche(valeurs);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- only as the screen opens
  }, []);

  function modifierFiche(fiche: Fiche) {
    if (!capacites.peutEcrire) return setMessage(refusRole.modification);
    quitterListe();
    envoyerFormulaire({ type: 'modifier', module, fiche });
    setVue('formulaire');
  }

  /** Leaving the form: through the question when it holds changes. */
  const modifie = formulaire?.modifie === true;
  const quitterFormulaire = useCallback(() => {
    if (modifie) envoyerFormulaire({ type: 'question', ouverte: true });
    else revenirListe();
  }, [modifie, revenirListe]);

  // ---- the form ------------------------------------------------------------------

  const changerChamp = (cleChamp: string, valeur: unknown) =>
    envoyerFormulaire({ type: 'changer', module, cle: cleChamp, valeur });

  async function enregistrerFormulaire() {
    const f = formulaire;
    if (!f || f.enregistrement) return;
    if (!capacites.peutEcrire) {
      setMessage(refusRole.enregistrement);
      return envoyerFormulaire({ type: 'question', ouverte: false });
    }
    const valeurs = appliquerCalcules(module, f.valeurs);
    const erreurs = verifierFormulaire(module, valeurs);
    if (Object.keys(erreurs).length > 0) return envoyerFormulaire({ type: 'refuser', valeurs, erreurs });

    const horaire = module.horaire;
    if (f.idEdition === null && horaire && repetition.jusquau.trim() !== '') {
      const plan = datesHebdomadaires(enTexte(valeurs[horaire.date]), repetition.jusquau);
      if (!plan.ok) {
        setRepetition({ jusquau: repetition.jusquau, erreur: plan.erreur });
        return envoyerFormulaire({ type: 'refuser', valeurs, erreurs: {} });
      }
      return enregistrerRepetition(fichesRepetees(module, { ...valeurs, est_exemple: false }, plan.dates));
    }

    envoyerFormulaire({ type: 'enregistrer' });
    const aEnregistrer: ValeursFiche = { ...valeurs, est_exemple: false, ...(f.idEdition !== null ? { id: f.idEdition } : {}) };
    const resultat = await source.ecrire(module.table, aEnregistrer, f.versionBase);
    if (!resultat.ok) {
      setMessage(resultat.message ?? textesFormulaire.nonApplique);
      if (resultat.conflit) return revenirListe();
      return envoyerFormulaire({ type: 'echec' });
    }
    if (f.idEdition === null) supprimerStockage('local', cle);
    setMessage(resultat.message ?? (f.idEdition !== null ? textesFormulaire.modifie : textesFormulaire.cree));
    revenirListe();
    await liste.recharger();
    surDonneesChangees();
  }

  // A session every week: all of them in one transaction here; a collaborator's source
  // sends its changes one by one and stops at the first refused.
  async function enregistrerRepetition(lignes: ValeursFiche[]) {
    envoyerFormulaire({ type: 'enregistrer' });
    let echec: string | undefined;
    let ecrites = 0;
    if (source.ecrireLot) {
      const resultat = await source.ecrireLot(module.table, lignes);
      if (resultat.ok) ecrites = resultat.ecrites;
      else echec = resultat.message ?? textesFormulaire.nonApplique;
    } else {
      for (const ligne of lignes) {
        const resultat = await source.ecrire(module.table, ligne, 0);
        if (!resultat.ok) {
          echec = resultat.message ?? textesFormulaire.nonApplique;
          break;
        }
        ecrites++;
      }
    }
    if (echec !== undefined && ecrites === 0) {
      setMessage(echec);
      return envoyerFormulaire({ type: 'echec' });
    }
    supprimerStockage('local', cle);
    setMessage(echec ?? textesRepetition.creees(ecrites));
    revenirListe();
    await liste.recharger();
    surDonneesChangees();
  }

  async function creerRapidement(cible: DefinitionModule, champ: DefinitionChamp, valeurs: ValeursFiche): Promise<string | null> {
    const resultat = await source.ecrire(cible.table, valeurs, 0);
    if (!resultat.ok) return resultat.message ?? textesCreationRapide.refusee;
    const libelle = libelleFiche(cible, resultat.fiche);
    await liste.recharger();
    changerChamp(champ.cle, libelle);
    setCreationRapide(null);
    surDonneesChangees();
    setMessage(resultat.message ?? textesCreationRapide.creee(cible.objetCentral, libelle));
    return null;
  }

  const { references } = liste;
  const suggestions = useMemo(() => {
    const parTable = new Map<string, string[]>();
    for (const [table, fiches] of Object.entries(references)) {
      const cible = moduleParTable(table);
      if (cible) parTable.set(table, [...new Set(fiches.map((f) => libelleFiche(cible, f)))]);
    }
    return (champ: DefinitionChamp) => parTable.get(champ.reference ?? '') ?? [];
  }, [references]);

  // ---- deletion ------------------------------------------------------------------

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
    liste.retirerDeSelection(partis);
    if (idFiche !== null && partis.has(idFiche)) revenirListe();
    await liste.recharger();
    if (supprimes.length > 0) surDonneesChangees();
    const texte =
      refuses.length === 0
        ? textesSuppression.supprimes(supprimes.length)
        : textesSuppression.partielle(supprimes.length, refuses.length);
    setMessage(resultat.message ?? texte);
  }

  // ---- WhatsApp ------------------------------------------------------------------

  async function partagerWhatsApp(fiche: Fiche) {
    await ouvrirLienExterne(
      lienWhatsApp(NUMERO_SUPPORT_WHATSAPP, recapitulatifWhatsApp(module, fiche, structure.nomOrganisme, devise)),
    );
    setMessage(textesFiche.whatsappOuvert);
  }

  /** "Partager" of a preview that shows one record sends that record's WhatsApp summary. */
  function partageResume(apercu: NonNullable<typeof documents.apercu>) {
    const seule = apercu.fiches.length === 1 ? apercu.fiches[0] : undefined;
    return seule ? () => partagerWhatsApp(seule) : undefined;
  }

  // ---- the screen's layers, closed by a back request in the shell's order -------------

  const fermerQuestionFormulaire = useCallback(() => {
    envoyerFormulaire({ type: 'question', ouverte: false });
    return true;
  }, []);
  useCouche('question-formulaire', formulaire?.question === true, fermerQuestionFormulaire);
  const fermerSuppression = useFermeture(setSuppression);
  useCouche('suppression', suppression !== null, fermerSuppression);
  const fermerCreationRapide = useFermeture(setCreationRapide);
  useCouche('creation-rapide', creationRapide !== null, fermerCreationRapide);
  const fermerFeuille = useFermeture(setFeuille);
  useCouche('feuille-actions', feuille !== null, fermerFeuille);
  const fermerSousVue = useCallback(() => {
    if (vue === 'formulaire') quitterFormulaire();
    else revenirListe();
    return true;
  }, [vue, quitterFormulaire, revenirListe]);
  useCouche('sous-vue', vue !== 'liste', fermerSousVue);

  // ---- the screen ----------------------------------------------------------------

  const ficheAffichee = idFiche !== null ? (liste.fiches?.find((f) => f.id === idFiche) ?? null) : null;
  const titreCourt =
    vue === 'formulaire'
      ? (edition ? titresSousVue.modifierCourt : titresSousVue.nouveauCourt)(module.objetCentral)
      : titresSousVue.ficheCourt(module.objetCentral);

  return (
    <section className="velkor-ecran-module" data-vue={vue}>
      {vue !== 'liste' && (
        <div className="velkor-barre-contextuelle velkor-barre-contexte-module velkor-non-imprime">
          <button type="button" className="velkor-bouton-contexte" onClick={demanderRetour}>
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
          <p className="velkor-compteur" data-pret={liste.fiches !== null ? 'oui' : 'non'}>
            {liste.fiches !== null
              ? texteCompteur(liste.visibles.length, seulementExemples(liste.visibles), !capacites.peutEcrire)
              : '\u00a0'}
          </p>
        </div>
        {vue === 'liste' && (
          <OutilsModule
            telephone={telephone}
            peutEcrire={capacites.peutEcrire}
            lignesVisibles={liste.visibles.length}
            occupe={documents.travail !== null}
            orientationEtat={documents.orientationEtat}
            surOrientationEtat={documents.choisirOrientationEtat}
            alignement={{
              libelle: textesAlignement.outilNombre(alignement.nombre),
              info: textesAlignement.infoOutil,
              actif: alignement.actif,
              basculer: () => alignement.basculer(),
            }}
            surImporterCsv={(fichier) => {
              if (!capacites.peutEcrire) return setMessage(refusRole.importCsv);
              void documents.importerFichierCsv(fichier);
            }}
            surExporterCsv={() => void documents.exporterCsvVisibles(liste.visibles)}
            surApercu={() => documents.ouvrirApercuEtat(liste.visibles)}
            surFicheVierge={() => void documents.ficheVierge()}
          />
        )}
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
      {documents.travail && <Progression travail={documents.travail} />}
      {message && <CarteMessage message={message} surFermer={() => setMessage('')} libelleFermer={T.fermerMessage} />}

      {vue === 'liste' && avantListe?.({ fiches: liste.fiches, source, devise })}
      {vue === 'liste' && (
        <ListeModule
          module={module}
          liste={liste}
          capacites={capacites}
          devise={devise}
          telephone={telephone}
          alignement={alignement}
          surNouvelle={() => nouvelleFiche()}
          surOuvrir={ouvrirFiche}
          surModifier={modifierFiche}
          surActions={setFeuille}
          surSupprimer={demanderSuppression}
          surExporterSelection={() => void documents.exporterSelection(liste.visibles, liste.selection)}
        />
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
          documents={{
            orientation: documents.orientationFiche,
            surOrientation: documents.choisirOrientationFiche,
            telephone,
            occupe: documents.travail !== null,
            surApercu: () => documents.ouvrirApercuFiche(ficheAffichee),
            surImprimer: () => void documents.imprimerFiche(ficheAffichee),
            surExporterPdf: () => void documents.exporterFiche(ficheAffichee),
          }}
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
          repetition={
            module.horaire && formulaire.idEdition === null
              ? { ...repetition, surChange: (jusquau) => setRepetition({ jusquau }) }
              : undefined
          }
          surEnregistrer={() => void enregistrerFormulaire()}
          surAnnuler={quitterFormulaire}
          surAbandonner={revenirListe}
          surContinuer={() => envoyerFormulaire({ type: 'question', ouverte: false })}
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
          surConsulterPdf={() => {
            setFeuille(null);
            documents.ouvrirApercuFiche(feuille);
          }}
          surImprimer={() => {
            setFeuille(null);
            documents.imprimerFiche(feuille);
          }}
        />
      )}
      {documents.apercu && (
        <ApercuDocument
          donnees={documents.apercu.donnees}
          titre={documents.apercu.titre}
          type={documents.apercu.type}
          orientation={documents.apercu.orientation}
          messageModule={message}
          construirePdf={documents.apercu.construirePdf}
          nomFichierPartage={documents.apercu.nomFichierPartage}
          surChangerOrientation={documents.apercu.surChangerOrientation}
          surImprimer={documents.apercu.surImprimer}
          surEnregistrerPdf={documents.apercu.surEnregistrerPdf}
          surOuvrirExterne={documents.apercu.surOuvrirExterne}
          surPartagerResume={partageResume(documents.apercu)}
          surFermer={documents.fermerApercu}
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
