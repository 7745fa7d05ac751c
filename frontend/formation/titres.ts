// The title requests of the training screen and their PDF: built by the document engine
// (in its worker), saved through the one file output, never opened afterwards.

import { aujourdhuiFr } from '../core/dates';
import { referenceDiplome, type ProgressionLue } from '../core/formation';
import { maintenantMs } from '../core/horloge';
import { textesExportPdf, TYPE_PDF } from '../documents/export-pdf';
import { construirePdfTitre, type SuiviProgression } from '../documents/pdf/construction';
import { nomFichierTitre, type DonneesTitre } from '../documents/pdf/titre';
import { enregistrerFichier, type ContenuBase64, type ResultatEnregistrement } from '../documents/sortie-fichier';

export type { DonneesTitre };

/** A passed module's certificate, from its stored progress. */
export function demandeCertificat(apprenant: string, moduleNom: string, progression: ProgressionLue): DonneesTitre {
  return {
    typeTitre: 'certificat',
    apprenant,
    moduleNom,
    note: progression.note ?? 0,
    dateReussite: progression.date_reussite ?? '',
    dateDelivrance: progression.date_delivrance ?? '',
    reference: progression.reference ?? '',
  };
}

/** The diploma: dated today, with a reference drawn anew at each opening. */
export function demandeDiplome(apprenant: string, maintenant: number = maintenantMs()): DonneesTitre {
  const aujourdhui = aujourdhuiFr(new Date(maintenant));
  return {
    typeTitre: 'diplome',
    apprenant,
    dateReussite: aujourdhui,
    dateDelivrance: aujourdhui,
    reference: referenceDiplome(maintenant),
  };
}

export interface ResultatTitre {
  ok: boolean;
  chemin: string;
  message: string;
}

export interface OptionsTitre {
  progression?: SuiviProgression;
  construire?: (titre: DonneesTitre, options: { progression?: SuiviProgression }) => Promise<string>;
  sauvegarder?: (nom: string, type: string, contenu: ContenuBase64, ouvrirApres: boolean) => Promise<ResultatEnregistrement>;
}

/** Builds and saves the title's PDF; the message is the file output's, or the build's failure. */
export async function genererTitrePdf(titre: DonneesTitre, options: OptionsTitre = {}): Promise<ResultatTitre> {
  const construire = options.construire ?? construirePdfTitre;
  const sauvegarder = options.sauvegarder ?? enregistrerFichier;
  let base64: string;
  try {
    base64 = await construire(titre, { progression: options.progression });
  } catch (erreur) {
    return {
      ok: false,
      chemin: '',
      message: textesExportPdf.erreurExport(erreur instanceof Error ? erreur.message : String(erreur)),
    };
  }
  const resultat = await sauvegarder(nomFichierTitre(titre), TYPE_PDF, base64, false);
  return { ok: resultat.ok, chemin: resultat.chemin, message: resultat.message };
}
