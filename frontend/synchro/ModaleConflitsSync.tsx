import { moduleParTable, type DefinitionChamp, type ValeursFiche } from '../core/catalogue';
import { afficherNombre, estMontantAffiche, estNumerique, referenceFiche } from '../core/catalogue/presentation';
import { DEVISE_PAR_DEFAUT, formaterMontant } from '../core/montants';
import { membrePropre } from '../core/objet';
import type { ChoixConflit, EntreeConflit } from '../core/paquet-sync';
import { usePiegeFocus } from '../ui/piege-focus';
import { textesConflits as T } from './textes';
import '../ui/ui.css';
import './synchro.css';

// The conflict window: the first waiting entry, both versions field by field, and the
// user's choice. It decides nothing itself: the choice and the postponement go to its owner.

/** Envelope fields: they differ on every write and say nothing the user can compare. */
export const CHAMPS_ENVELOPPE_CACHES = [
  'id',
  'op_uuid',
  'cree_le',
  'modifie_le',
  'version_enregistrement',
  'est_exemple',
  'est_formation',
] as const;

const caches = new Set<string>(CHAMPS_ENVELOPPE_CACHES);

/** A stored value as text, as it is: what tells the two versions apart. */
function texteBrut(valeur: unknown): string {
  if (valeur === undefined || valeur === null || valeur === '') return T.vide;
  switch (typeof valeur) {
    case 'string':
      return valeur;
    case 'number':
    case 'boolean':
      return String(valeur);
    default:
      return JSON.stringify(valeur) ?? T.vide;
  }
}

/** A value as the window shows it: numbers in French format, amounts as the record sheet shows them. */
function texteAffiche(champ: DefinitionChamp | undefined, valeur: unknown, devise: string): string {
  if (typeof valeur !== 'number' || !Number.isFinite(valeur)) return texteBrut(valeur);
  if (estMontantAffiche(champ)) return formaterMontant(valeur, devise);
  return afficherNombre(valeur, champ && estNumerique(champ.type) ? champ.type : 'decimal');
}

/** A version number in French format (1 when absent). */
function texteVersion(fiche: ValeursFiche | undefined): string {
  const version = fiche?.version_enregistrement ?? 1;
  return typeof version === 'number' && Number.isFinite(version) ? afficherNombre(version, 'entier') : texteBrut(version);
}

export interface LigneConflit {
  cle: string;
  libelle: string;
  local: string;
  distant: string;
  differente: boolean;
}

/** The rows of the field table: the local record's fields first, then those only the other has. */
export function lignesConflit(entree: EntreeConflit, devise = DEVISE_PAR_DEFAUT): LigneConflit[] {
  const local = entree.local ?? {};
  const noms = [...new Set([...Object.keys(local), ...Object.keys(entree.distant)])].filter((nom) => !caches.has(nom));
  const champs = moduleParTable(entree.table)?.champs ?? [];
  return noms.map((cle) => {
    const champ = champs.find((c) => c.cle === cle);
    // a field only one side has (any name, "__proto__" too) reads as empty on the other
    const valeurLocale = membrePropre(local, cle);
    const valeurDistante = membrePropre(entree.distant, cle);
    return {
      cle,
      libelle: champ?.libelle ?? cle,
      local: texteAffiche(champ, valeurLocale, devise),
      distant: texteAffiche(champ, valeurDistante, devise),
      differente: texteBrut(valeurLocale) !== texteBrut(valeurDistante),
    };
  });
}

/** What names the record: its reference on this side, else on the other, else ''. */
function referenceConflit(entree: EntreeConflit): string {
  const module = moduleParTable(entree.table);
  if (!module) return '';
  return [entree.local, entree.distant].map((fiche) => (fiche ? referenceFiche(module, fiche) : '')).find(Boolean) ?? '';
}

export interface ProprietesModaleConflits {
  entrees: readonly EntreeConflit[];
  /** A choice is being applied: every button waits. */
  occupe: boolean;
  /** A line above the table (the record changed while the window was open), or null. */
  avis: string | null;
  /** The organisation's currency, for the amounts. */
  devise?: string;
  surChoix: (choix: ChoixConflit) => void;
  surReporter: () => void;
}

export function ModaleConflitsSync({
  entrees,
  occupe,
  avis,
  devise = DEVISE_PAR_DEFAUT,
  surChoix,
  surReporter,
}: ProprietesModaleConflits) {
  const entree = entrees[0];
  // Each entry is read from its top, the focus on the title (Escape postpones, as
  // "Reporter" does).
  const dialogue = usePiegeFocus<HTMLDivElement>(surReporter, { actif: entree !== undefined, cle: entree });
  if (!entree) return null;
  const module = moduleParTable(entree.table);
  const reference = referenceConflit(entree);
  return (
    <div className="velkor-voile velkor-voile-conflits">
      <div
        ref={dialogue}
        className="velkor-dialogue velkor-dialogue-conflits"
        role="dialog"
        aria-modal="true"
        aria-label={T.libelle}
        aria-describedby="conflit-explication"
      >
        <div className="velkor-tete-conflit">
          <h2>{T.titre(entrees.length)}</h2>
          <button type="button" className="velkor-bouton" disabled={occupe} onClick={surReporter}>
            {T.reporter}
          </button>
        </div>
        <p className="velkor-contexte-conflit">
          {T.module}
          {module?.nom ?? entree.table}
          {T.fiche}
          {reference || <code className="velkor-empreinte">{entree.id.slice(0, 12)}</code>}
          {T.separateur}
          <span className={`velkor-badge-conflit velkor-badge-conflit-${entree.source}`}>
            {entree.source === 'wifi' ? T.badgeWifi : T.badgePaquet}
          </span>
        </p>
        <p id="conflit-explication">{T.explication}</p>
        {entree.suppression && <p className="velkor-avis-conflit">{T.supprimeeAilleurs(entree.utilisateur)}</p>}
        {entree.versions_locales !== undefined && entree.versions_locales > 1 && (
          <p className="velkor-avis-conflit">{T.derniereLocale(entree.versions_locales)}</p>
        )}
        {avis && (
          <p className="velkor-avis-conflit" role="status">
            {avis}
          </p>
        )}
        <div className="velkor-defilement-tableau">
          <table className="velkor-tableau velkor-tableau-conflit">
            <thead>
              <tr>
                <th scope="col">{T.champ}</th>
                <th scope="col">{T.versionLocale(texteVersion(entree.local))}</th>
                <th scope="col">{entree.suppression ? T.versionSupprimee : T.versionDistante(texteVersion(entree.distant))}</th>
              </tr>
            </thead>
            <tbody>
              {lignesConflit(entree, devise).map((ligne) => (
                <tr key={ligne.cle} className={ligne.differente ? 'velkor-ligne-differente' : undefined}>
                  <th scope="row">{ligne.libelle}</th>
                  <td>{ligne.local}</td>
                  <td>{ligne.distant}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
        <div className="velkor-actions-dialogue">
          <button type="button" className="velkor-bouton" disabled={occupe} onClick={() => surChoix('distant')}>
            {T.prendreDistante}
          </button>
          <button
            type="button"
            className="velkor-bouton velkor-bouton-primaire"
            disabled={occupe}
            onClick={() => surChoix('local')}
          >
            {T.garderLocale}
          </button>
        </div>
      </div>
    </div>
  );
}
