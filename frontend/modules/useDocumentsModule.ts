import { useCallback, useMemo, useRef, useState } from 'react';
import type { DefinitionModule } from '../core/catalogue';
import { aujourdhuiFr } from '../core/dates';
import type { Fiche } from '../core/fiches';
import type { Structure } from '../core/structure';
import type { ReglagesAlignement } from '../documents/alignement';
import { exporterCsv } from '../documents/csv-ecriture';
import { importerCsv } from '../documents/csv-import';
import type { DonneesDocument, Orientation } from '../documents/document';
import {
  donneesEtat,
  donneesFiche,
  donneesFicheVierge,
  textesDocuments,
  type ContexteDocument,
} from '../documents/donnees-document';
import { exporterFicheVierge, exporterPdf, nomFichierPartage, type ResultatExport } from '../documents/export-pdf';
import { imprimerAvecMessage } from '../documents/impression';
import { choisirOrientation, lireOrientation, orientationFicheVierge } from '../documents/orientation';
import { construirePdf, type ProgressionPdf } from '../documents/pdf/construction';
import { enregistrerFichier } from '../documents/sortie-fichier';
import type { SourceFiches } from './source';
import { textesOutils as T } from './textes';

// The documents of a module screen: the orientations of its statements and record sheets,
// the preview, the PDF exports, printing, the blank sheet and the CSV export and import.
// Every result is a line for the screen's message line; long work (a PDF, an import)
// reports how far it has come while the page stays usable.

/** What the preview shows: a statement of records taken when it opened, or one record. */
export type DemandeApercu = { type: 'liste'; titre: string; fiches: readonly Fiche[] } | { type: 'fiche'; id: string };

/** Work under way, for the progress bar: its text and the share done (null: unknown). */
export interface TravailEnCours {
  texte: string;
  part: number | null;
}

export interface ParametresDocuments {
  module: DefinitionModule;
  structure: Structure;
  source: SourceFiches;
  /** The module's records as the list holds them (the preview of a sheet follows edits). */
  fiches: readonly Fiche[] | null;
  reglages: ReglagesAlignement;
  setMessage: (message: string) => void;
  /** After an import that wrote something: reload the list and tell the shell. */
  surImporte: () => Promise<void>;
}

const partPdf = (p: ProgressionPdf) => p.part;

export function useDocumentsModule({ module, structure, source, fiches, reglages, setMessage, surImporte }: ParametresDocuments) {
  const [orientationEtat, setOrientationEtat] = useState<Orientation>(() => lireOrientation('liste'));
  const [orientationFiche, setOrientationFiche] = useState<Orientation>(() => lireOrientation('fiche'));
  // a statement orientation chosen during this visit also sets the blank sheet's
  const etatModifie = useRef(false);
  const [demandeApercu, setDemandeApercu] = useState<DemandeApercu | null>(null);
  const [travail, setTravail] = useState<TravailEnCours | null>(null);
  // one long task at a time: a second click while a PDF builds is not a second PDF
  const occupe = useRef(false);

  const contexte = useCallback(
    (orientation: Orientation): ContexteDocument => ({ module, orientation, structure, aujourdhui: aujourdhuiFr() }),
    [module, structure],
  );

  const choisirOrientationEtat = useCallback((orientation: Orientation) => {
    choisirOrientation('liste', orientation);
    etatModifie.current = true;
    setOrientationEtat(orientation);
  }, []);
  const choisirOrientationFiche = useCallback((orientation: Orientation) => {
    choisirOrientation('fiche', orientation);
    setOrientationFiche(orientation);
  }, []);

  // ---- document data ------------------------------------------------------------------

  const donneesEtatDe = useCallback(
    (liste: readonly Fiche[], titre?: string) => donneesEtat(contexte(orientationEtat), liste, reglages, titre),
    [contexte, orientationEtat, reglages],
  );
  const donneesFicheDe = useCallback(
    (fiche: Fiche) => donneesFiche(contexte(orientationFiche), fiche),
    [contexte, orientationFiche],
  );

  // ---- long work --------------------------------------------------------------------------

  async function enTravail<R>(texte: string, travailLong: (suivre: (part: number) => void) => Promise<R>): Promise<R | null> {
    if (occupe.current) return null;
    occupe.current = true;
    setTravail({ texte, part: null });
    try {
      return await travailLong((part) => setTravail({ texte, part }));
    } finally {
      occupe.current = false;
      setTravail(null);
    }
  }

  /** Builds and saves a PDF, reporting on the message line; the result for the preview. */
  async function exporterDocument(
    donnees: DonneesDocument,
    exporter: typeof exporterPdf,
    ouvrirApres = false,
  ): Promise<ResultatExport | null> {
    const resultat = await enTravail(T.pdfEnCours(donnees.orientation), (suivre) =>
      exporter(module.id, donnees, {
        sauvegarder: enregistrerFichier,
        ouvrirApres,
        progression: (p) => suivre(partPdf(p)),
      }),
    );
    if (resultat) setMessage(resultat.message);
    return resultat;
  }

  const exporterFiche = (fiche: Fiche) => exporterDocument(donneesFicheDe(fiche), exporterPdf);

  /** The selected records that are visible, in visible order, as one statement. */
  function exporterSelection(visibles: readonly Fiche[], selection: ReadonlySet<string>) {
    const choisies = visibles.filter((f) => selection.has(f.id));
    return exporterDocument(donneesEtatDe(choisies, textesDocuments.titreSelection(module)), exporterPdf);
  }

  function ficheVierge() {
    const orientation = orientationFicheVierge(etatModifie.current, orientationEtat);
    return exporterDocument(donneesFicheVierge(contexte(orientation)), exporterFicheVierge);
  }

  function imprimer(donnees: DonneesDocument) {
    const resultat = imprimerAvecMessage(donnees);
    setMessage(resultat.message);
    return resultat;
  }
  const imprimerFiche = (fiche: Fiche) => imprimer(donneesFicheDe(fiche));

  // ---- preview ------------------------------------------------------------------------------

  const ouvrirApercuEtat = (visibles: readonly Fiche[]) =>
    setDemandeApercu({ type: 'liste', titre: textesDocuments.titreEtat(module), fiches: visibles });
  const ouvrirApercuFiche = (fiche: Fiche) => setDemandeApercu({ type: 'fiche', id: fiche.id });
  const fermerApercu = useCallback(() => setDemandeApercu(null), []);

  // The sheet's record as the list holds it now; gone (deleted elsewhere) closes nothing
  // but shows nothing either.
  const ficheApercu = demandeApercu?.type === 'fiche' ? (fiches?.find((f) => f.id === demandeApercu.id) ?? null) : null;
  const donneesApercu = useMemo(() => {
    if (!demandeApercu) return null;
    if (demandeApercu.type === 'liste') return donneesEtatDe(demandeApercu.fiches, demandeApercu.titre);
    return ficheApercu ? donneesFicheDe(ficheApercu) : null;
  }, [demandeApercu, ficheApercu, donneesEtatDe, donneesFicheDe]);

  const apercu =
    demandeApercu && donneesApercu
      ? {
          type: demandeApercu.type,
          titre: donneesApercu.titre,
          donnees: donneesApercu,
          orientation: donneesApercu.orientation,
          fiches: demandeApercu.type === 'liste' ? demandeApercu.fiches : ficheApercu ? [ficheApercu] : [],
          nomFichierPartage: nomFichierPartage(module.id, donneesApercu.orientation),
          construirePdf: () => construirePdf(donneesApercu),
          surChangerOrientation: demandeApercu.type === 'liste' ? choisirOrientationEtat : choisirOrientationFiche,
          surImprimer: () => imprimer(donneesApercu),
          surEnregistrerPdf: async () => (await exporterDocument(donneesApercu, exporterPdf)) ?? undefined,
          surOuvrirExterne: async () => (await exporterDocument(donneesApercu, exporterPdf, true)) ?? undefined,
        }
      : null;

  // ---- CSV --------------------------------------------------------------------------------

  async function exporterCsvVisibles(visibles: readonly Fiche[]) {
    const resultat = await exporterCsv(module, visibles);
    setMessage(resultat.message);
  }

  async function importerFichierCsv(fichier: Blob) {
    const resultat = await enTravail(T.lectureCsv, () =>
      importerCsv(module, fichier, (table, valeurs, versionBase) => source.ecrire(table, valeurs, versionBase), {
        ecrireLot: source.ecrireLot && ((table, lignes, surProgression) => source.ecrireLot!(table, lignes, surProgression)),
        surProgression: ({ traitees, total }) =>
          setTravail({ texte: T.importEnCours(traitees, total), part: total > 0 ? traitees / total : null }),
      }),
    );
    if (!resultat) return;
    if (resultat.ecrites > 0) await surImporte();
    setMessage(resultat.message);
  }

  return {
    orientationEtat,
    orientationFiche,
    choisirOrientationEtat,
    choisirOrientationFiche,
    travail,
    apercu,
    ouvrirApercuEtat,
    ouvrirApercuFiche,
    fermerApercu,
    exporterFiche,
    exporterSelection,
    ficheVierge,
    imprimerFiche,
    exporterCsvVisibles,
    importerFichierCsv,
  };
}

export type DocumentsModule = ReturnType<typeof useDocumentsModule>;
