import type { DefinitionModule } from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import { Icone } from '../ui/Icone';
import {
  champStatut,
  enTexte,
  libelleAffiche,
  lireVersion,
  valeurAffichee,
  valeurTitreFiche,
} from '../core/catalogue/presentation';
import type { Orientation } from '../documents/document';
import { SelecteurOrientation } from '../documents/SelecteurOrientation';
import { LimiteFiche } from './LimiteFiche';
import { BadgeStatut } from './TableauxFiches';
import { textesFiche as T, textesListe, textesOutils } from './textes';

// The record sheet: every catalogue field as a label and a value, and what can be done
// with the record.

const LONGUEUR_PLEINE_LARGEUR = 26;

/** The summary shared through WhatsApp: a bold first line, then the filled fields. */
export function recapitulatifWhatsApp(module: DefinitionModule, fiche: Fiche, organisme: string, devise: string): string {
  const lignes = [`*${organisme} — ${module.objetCentral}*`];
  for (const champ of module.champs) {
    if (enTexte(fiche[champ.cle]).trim() === '') continue;
    lignes.push(`- ${champ.libelle} : ${valeurAffichee(champ, fiche[champ.cle], devise)}`);
  }
  return lignes.join('\n');
}

/** The sheet, or a message naming the record when it cannot be drawn. */
export function FicheDetail(props: Parameters<typeof ContenuFiche>[0]) {
  return (
    <LimiteFiche module={props.module} fiche={props.fiche}>
      <ContenuFiche {...props} />
    </LimiteFiche>
  );
}

function ContenuFiche({
  module,
  fiche,
  devise,
  peutEcrire,
  peutSupprimer,
  surSupprimer,
  surModifier,
  surWhatsApp,
  documents,
}: {
  module: DefinitionModule;
  fiche: Fiche;
  devise: string;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  surSupprimer: () => void;
  surModifier: () => void;
  surWhatsApp: () => void;
  /** The sheet's document: its orientation, preview, printing and PDF ("PDF interne" on phones opens the preview). */
  documents: {
    orientation: Orientation;
    surOrientation: (orientation: Orientation) => void;
    telephone: boolean;
    occupe: boolean;
    surApercu: () => void;
    surImprimer: () => void;
    surExporterPdf: () => void;
  };
}) {
  const statut = champStatut(module);
  return (
    <article className="velkor-carte-fiche" aria-labelledby="fiche-titre">
      <div className="velkor-tete-fiche">
        <div>
          <h2 id="fiche-titre">{T.titre(module.objetCentral, valeurTitreFiche(module, fiche))}</h2>
          <p className="velkor-version">{T.version(lireVersion(fiche.version_enregistrement))}</p>
        </div>
        {statut && enTexte(fiche[statut.cle]) !== '' && <BadgeStatut statut={fiche[statut.cle]} />}
      </div>
      <dl className="velkor-grille-fiche">
        {module.champs.map((champ) => {
          const texte = valeurAffichee(champ, fiche[champ.cle], devise);
          const large = champ.type === 'textarea' || texte.length > LONGUEUR_PLEINE_LARGEUR;
          return (
            <div key={champ.cle} className={large ? 'velkor-cellule-fiche velkor-cellule-large' : 'velkor-cellule-fiche'}>
              <dt>{libelleAffiche(champ, devise)}</dt>
              <dd>{texte.trim() === '' ? T.vide : texte}</dd>
            </div>
          );
        })}
      </dl>
      <div className="velkor-actions-fiche">
        {peutSupprimer && (
          <button type="button" className="velkor-bouton velkor-bouton-danger" onClick={surSupprimer}>
            <Icone nom="corbeille" />
            {textesListe.supprimer}
          </button>
        )}
        {peutEcrire && (
          <button type="button" className="velkor-bouton" onClick={surModifier}>
            <Icone nom="crayon" />
            {textesListe.modifier}
          </button>
        )}
        <button type="button" className="velkor-bouton" onClick={surWhatsApp}>
          <Icone nom="message" />
          {T.whatsapp}
        </button>
        <SelecteurOrientation valeur={documents.orientation} surChoix={documents.surOrientation} />
        <button type="button" className="velkor-bouton" onClick={documents.surApercu}>
          {textesOutils.apercu}
        </button>
        <button type="button" className="velkor-bouton" onClick={documents.surImprimer}>
          {textesOutils.imprimer}
        </button>
        <button
          type="button"
          className="velkor-bouton velkor-bouton-primaire"
          disabled={documents.occupe}
          onClick={documents.telephone ? documents.surApercu : documents.surExporterPdf}
        >
          {documents.telephone ? textesOutils.pdfInterne : textesOutils.exporterPdf}
        </button>
      </div>
    </article>
  );
}
