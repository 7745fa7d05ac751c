// The PDF exports of a module screen: a record sheet, a statement or a selection saved as
// "<module id>-<orientation>-<ms>.pdf", a blank sheet as "fiche-vierge-<module id>-
// <orientation>.pdf", and the build alone (the preview's sharing). Each gives the text of
// the module screen's message line; nothing here throws. The save function is the
// caller's (the one every file of the application goes through), so that these exports
// run alike in the desktop window, in a browser and under test.

import { libelleOrientation, type DonneesDocument, type Orientation } from './document';
import { construirePdf, type OptionsConstruction } from './pdf/construction';
import { texteErreur } from './pdf/protocole';

export const TYPE_PDF = 'application/pdf';

export const textesExportPdf = {
  avecOrientation: (message: string, orientation: Orientation) => `${message} (${libelleOrientation(orientation)})`,
  exportTermine: (orientation: Orientation) => `Export PDF terminé (${libelleOrientation(orientation)}).`,
  echecExport: "Échec de l'export PDF.",
  erreurExport: (erreur: string) => `Erreur export PDF : ${erreur}`,
  ficheViergeGeneree: (orientation: Orientation) => `Fiche vierge PDF générée (${libelleOrientation(orientation)}).`,
  echecFicheVierge: 'Échec fiche vierge.',
} as const;

export const nomFichierPdf = (moduleId: string, orientation: Orientation, ms: number) => `${moduleId}-${orientation}-${ms}.pdf`;
export const nomFichierFicheVierge = (moduleId: string, orientation: Orientation) =>
  `fiche-vierge-${moduleId}-${orientation}.pdf`;
/** The name a PDF is shared under from the preview. */
export const nomFichierPartage = (moduleId: string, orientation: Orientation) => `${moduleId}-${orientation}.pdf`;

/** What the save function answers (its message is shown as it is, with the orientation). */
export interface ResultatSauvegarde {
  ok: boolean;
  chemin?: string;
  message?: string;
}

export type Sauvegarder = (
  nomFichier: string,
  typeMedia: string,
  contenuBase64: string,
  ouvrirApres: boolean,
) => Promise<ResultatSauvegarde>;

export type ConstruireBase64 = (donnees: DonneesDocument, options?: OptionsConstruction) => Promise<string>;

export interface OptionsExport extends OptionsConstruction {
  sauvegarder: Sauvegarder;
  /** Asks for the saved file to be opened (the preview's "Externe"). */
  ouvrirApres?: boolean;
  /** The instant in the file name (milliseconds since 1970); now by default. */
  maintenantMs?: number;
  /** The PDF builder; the worker's by default. */
  construire?: ConstruireBase64;
}

export interface ResultatExport {
  ok: boolean;
  message: string;
  nomFichier: string;
  /** Where the file went (empty when it did not). */
  chemin: string;
}

interface Messages {
  succes: (orientation: Orientation) => string;
  echec: string;
  exception: (erreur: string) => string;
}

async function construireEtSauvegarder(
  donnees: DonneesDocument,
  nomFichier: string,
  options: OptionsExport,
  messages: Messages,
): Promise<ResultatExport> {
  const { orientation } = donnees;
  const construire = options.construire ?? construirePdf;
  try {
    const base64 = await construire(donnees, { progression: options.progression });
    const resultat = await options.sauvegarder(nomFichier, TYPE_PDF, base64, options.ouvrirApres ?? false);
    const message = resultat.message
      ? textesExportPdf.avecOrientation(resultat.message, orientation)
      : resultat.ok
        ? messages.succes(orientation)
        : messages.echec;
    return { ok: resultat.ok, message, nomFichier, chemin: resultat.ok ? (resultat.chemin ?? nomFichier) : '' };
  } catch (erreur) {
    return { ok: false, message: messages.exception(texteErreur(erreur)), nomFichier, chemin: '' };
  }
}

/** A record sheet, a statement or a selection, saved without opening it (unless asked). */
export function exporterPdf(moduleId: string, donnees: DonneesDocument, options: OptionsExport): Promise<ResultatExport> {
  const nom = nomFichierPdf(moduleId, donnees.orientation, options.maintenantMs ?? Date.now());
  return construireEtSauvegarder(donnees, nom, options, {
    succes: textesExportPdf.exportTermine,
    echec: textesExportPdf.echecExport,
    exception: textesExportPdf.erreurExport,
  });
}

/** The blank entry sheet, under the same name each time for a module and orientation. */
export function exporterFicheVierge(moduleId: string, donnees: DonneesDocument, options: OptionsExport): Promise<ResultatExport> {
  return construireEtSauvegarder(donnees, nomFichierFicheVierge(moduleId, donnees.orientation), options, {
    succes: textesExportPdf.ficheViergeGeneree,
    echec: textesExportPdf.echecFicheVierge,
    exception: () => textesExportPdf.echecFicheVierge,
  });
}

/** The PDF as base64, nothing saved (the preview shares or reuses it). */
export const construirePdfSeul = (donnees: DonneesDocument, options: OptionsConstruction = {}): Promise<string> =>
  construirePdf(donnees, options);
