import { useEffect, useState, type ReactNode } from 'react';
import type { DefinitionChamp } from '../core/catalogue';
import { normaliserHeure } from '../core/heures';
import { formaterMontant } from '../core/montants';
import { Icone } from '../ui/Icone';
import { ChampDate } from './ChampDate';
import {
  afficherNombre,
  indiceChamp,
  infobulleLibelle,
  libelleAffiche,
  placeholderChamp,
  enTexte,
  type TypeNumerique,
} from '../core/catalogue/presentation';
import { pairesTelephone, rangeesFormulaire } from './disposition';
import { lireSaisieNombre } from './regles-formulaire';
import { textesFormulaire as T } from './textes';

// One control per field type, with its label, help mark, hint line and error, and the
// layout of a set of fields: proportional rows from 768 px, one field a row from 640 to
// 767 px, pairs of short fields below 640 px. The record form and the quick creation
// both use them.

export type Disposition = 'rangees' | 'pleine' | 'telephone';

function dispositionCourante(): Disposition {
  if (typeof window === 'undefined' || typeof window.matchMedia !== 'function') return 'rangees';
  if (window.matchMedia('(min-width: 768px)').matches) return 'rangees';
  return window.matchMedia('(min-width: 640px)').matches ? 'pleine' : 'telephone';
}

export function useDisposition(): Disposition {
  const [disposition, setDisposition] = useState(dispositionCourante);
  useEffect(() => {
    const actualiser = () => setDisposition(dispositionCourante());
    window.addEventListener('resize', actualiser);
    window.addEventListener('orientationchange', actualiser);
    return () => {
      window.removeEventListener('resize', actualiser);
      window.removeEventListener('orientationchange', actualiser);
    };
  }, []);
  return disposition;
}

/** Lays fields out by the window's band; `rendre` draws one field. */
export function GrilleChamps({
  champs,
  devise,
  disposition,
  rendre,
}: {
  champs: readonly DefinitionChamp[];
  devise: string;
  disposition: Disposition;
  rendre: (champ: DefinitionChamp, compact: boolean) => ReactNode;
}) {
  const parCle = new Map(champs.map((c) => [c.cle, c]));
  const rangees =
    disposition === 'rangees'
      ? rangeesFormulaire(champs)
      : disposition === 'telephone'
        ? pairesTelephone(champs, devise).map((ligne) =>
            ligne.map((cle) => ({ cle, pourcentage: 100 / ligne.length, compact: false })),
          )
        : champs.map((c) => [{ cle: c.cle, pourcentage: 100, compact: false }]);
  const compacts = new Set(
    disposition === 'rangees'
      ? []
      : rangeesFormulaire(champs)
          .flat()
          .filter((p) => p.compact)
          .map((p) => p.cle),
  );
  return (
    <div className="velkor-grille-champs" data-disposition={disposition}>
      {rangees.map((rangee) => (
        <div key={rangee[0]!.cle} className="velkor-rangee-champs">
          {rangee.map((place) => (
            <div key={place.cle} className="velkor-place-champ" style={{ flex: `${place.pourcentage} 1 0%` }}>
              {rendre(parCle.get(place.cle)!, place.compact || compacts.has(place.cle))}
            </div>
          ))}
        </div>
      ))}
    </div>
  );
}

function ChampNombre({
  id,
  type,
  valeur,
  titre,
  placeholder,
  compact,
  invalide,
  surChange,
}: {
  id: string;
  type: TypeNumerique;
  valeur: unknown;
  titre: string;
  placeholder: string;
  compact: boolean;
  invalide: boolean;
  surChange: (valeur: number | '') => void;
}) {
  // While the input has the focus it shows what is typed; otherwise the formatted value.
  const [saisie, setSaisie] = useState<string | null>(null);
  return (
    <input
      id={id}
      type="text"
      inputMode={type === 'decimal' ? 'decimal' : 'numeric'}
      autoComplete="off"
      className={compact ? 'velkor-compact' : undefined}
      title={titre}
      placeholder={placeholder}
      aria-invalid={invalide || undefined}
      value={saisie ?? afficherNombre(valeur, type)}
      onFocus={(e) => {
        // The plain text goes in at once, selected whole: the formatted text's selection
        // or caret would not survive the swap, and typing then replaces the number.
        const champ = e.currentTarget;
        const texte = enTexte(valeur);
        if (champ.value !== texte) {
          champ.value = texte;
          champ.select();
        }
        setSaisie(texte);
      }}
      onBlur={() => setSaisie(null)}
      onChange={(e) => {
        setSaisie(e.target.value);
        surChange(lireSaisieNombre(e.target.value, type));
      }}
    />
  );
}

export interface OptionsChamp {
  // the quick creation shows bare controls: no empty first option, no suggestions,
  // no help mark, no hint line
  epure?: boolean;
  suggestions?: readonly string[];
  creationRapide?: { titre: string; surOuvrir: () => void };
}

export function ChampFormulaire({
  prefixe,
  champ,
  valeur,
  erreur,
  devise,
  compact,
  options = {},
  surChange,
}: {
  prefixe: string;
  champ: DefinitionChamp;
  valeur: unknown;
  erreur?: string;
  devise: string;
  compact: boolean;
  options?: OptionsChamp;
  surChange: (valeur: unknown) => void;
}) {
  const id = `${prefixe}-${champ.cle}`;
  const libelle = libelleAffiche(champ, devise);
  const indice = indiceChamp(champ);
  const avecAide = !options.epure && champ.type !== 'date';
  const texte = enTexte(valeur);
  const classeCompact = compact ? 'velkor-compact' : undefined;
  const invalide = Boolean(erreur);

  function controle(): ReactNode {
    switch (champ.type) {
      case 'date':
        return (
          <ChampDate
            id={id}
            libelle={libelle}
            obligatoire={champ.obligatoire === true}
            valeur={texte}
            erreurEnregistrement={erreur}
            surChange={surChange}
          />
        );
      case 'entier':
      case 'montant':
      case 'decimal':
        return (
          <ChampNombre
            id={id}
            type={champ.type}
            valeur={valeur}
            titre={indice}
            placeholder={placeholderChamp(champ)}
            compact={compact}
            invalide={invalide}
            surChange={surChange}
          />
        );
      case 'select':
      case 'statut': {
        const choix = champ.options ?? [];
        // a value brought in from elsewhere stays visible and kept
        const horsListe = texte !== '' && !choix.includes(texte);
        return (
          <select
            id={id}
            title={indice}
            className={classeCompact}
            value={texte}
            aria-invalid={invalide || undefined}
            onChange={(e) => surChange(e.target.value)}
          >
            {!options.epure && <option value="">{T.selectionner}</option>}
            {horsListe && <option value={texte}>{texte}</option>}
            {choix.map((o) => (
              <option key={o} value={o}>
                {o}
              </option>
            ))}
          </select>
        );
      }
      case 'textarea':
        return (
          <textarea
            id={id}
            title={indice}
            placeholder={placeholderChamp(champ)}
            value={texte}
            aria-invalid={invalide || undefined}
            onChange={(e) => surChange(e.target.value)}
          />
        );
      case 'calcule':
        return (
          <input
            id={id}
            type="text"
            readOnly
            className={`velkor-calcule${compact ? ' velkor-compact' : ''}`}
            title={indice}
            value={typeof valeur === 'number' ? formaterMontant(valeur, devise) : texte}
          />
        );
      case 'reference': {
        const liste = options.epure ? undefined : `${id}-suggestions`;
        return (
          <div className="velkor-saisie-reference">
            <input
              id={id}
              type="text"
              autoComplete="off"
              list={liste}
              title={indice}
              placeholder={placeholderChamp(champ)}
              value={texte}
              aria-invalid={invalide || undefined}
              onChange={(e) => surChange(e.target.value)}
            />
            {liste && (
              <datalist id={liste}>
                {(options.suggestions ?? []).map((s) => (
                  <option key={s} value={s} />
                ))}
              </datalist>
            )}
            {options.creationRapide && (
              <button
                type="button"
                className="velkor-bouton velkor-bouton-carre"
                title={options.creationRapide.titre}
                aria-label={options.creationRapide.titre}
                onClick={options.creationRapide.surOuvrir}
              >
                <Icone nom="ajouter" />
              </button>
            )}
          </div>
        );
      }
      default:
        // a time reads from what a phone's digit pad types ("1430"), written back as 14:30 once left
        return (
          <input
            id={id}
            type="text"
            inputMode={champ.type === 'heure' ? 'numeric' : undefined}
            autoComplete="off"
            className={classeCompact}
            title={indice}
            placeholder={placeholderChamp(champ)}
            value={texte}
            aria-invalid={invalide || undefined}
            onChange={(e) => surChange(e.target.value)}
            onBlur={
              champ.type === 'heure'
                ? (e) => {
                    const forme = normaliserHeure(e.target.value);
                    if (forme !== e.target.value) surChange(forme);
                  }
                : undefined
            }
          />
        );
    }
  }

  return (
    <div className="velkor-champ velkor-champ-fiche" data-cle={champ.cle}>
      <div className="velkor-entete-champ">
        <label htmlFor={id} title={infobulleLibelle(champ)}>
          {libelle}
          {champ.obligatoire ? ' *' : ''}
        </label>
        {avecAide && (
          <span className="velkor-marque-aide" title={indice} aria-hidden="true">
            ?
          </span>
        )}
      </div>
      {controle()}
      {avecAide && <p className="velkor-indice velkor-cache-telephone">{indice}</p>}
      {erreur && champ.type !== 'date' && <p className="velkor-erreur-champ">{erreur}</p>}
    </div>
  );
}
