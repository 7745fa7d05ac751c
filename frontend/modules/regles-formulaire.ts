// The record form's rules, all pure: what typing into a numeric input gives, the save
// checks and the draft key. Labels, placeholders and hints are the catalogue's display
// rules (core/catalogue/presentation.ts); the layout of the fields is disposition.ts.

import type { DefinitionModule, ValeursFiche } from '../core/catalogue';
import { enTexte, type TypeNumerique } from '../core/catalogue/presentation';
import { lireDateFr } from '../core/dates';
import { lireHeure, verifierPaireHeures } from '../core/heures';
import { textesFormulaire as T } from './textes';

const ESPACES = /[\s\u00a0\u202f]/g;

/** What typing gives: 12,5 is 125 in an amount and 12.5 in a decimal. */
export function lireSaisieNombre(texte: string, type: TypeNumerique): number | '' {
  let t = texte.replace(ESPACES, '').replace(',', '.');
  t = t.replace(type === 'decimal' ? /[^0-9.-]/g : /[^0-9-]/g, '');
  if (t === '' || t === '-' || t === '.' || t === '-.') return '';
  const n = Number(t);
  return Number.isFinite(n) ? n : '';
}

// ---- save checks and draft -------------------------------------------------------

/** Every error of the form at once, by field key; empty when the record can be saved. */
export function verifierFormulaire(module: DefinitionModule, valeurs: ValeursFiche): Record<string, string> {
  const erreurs: Record<string, string> = {};
  for (const champ of module.champs) {
    const texte = enTexte(valeurs[champ.cle]).trim();
    if (champ.obligatoire && texte === '') {
      erreurs[champ.cle] = T.obligatoire(champ.libelle);
    } else if (champ.type === 'date' && texte !== '') {
      const lecture = lireDateFr(texte);
      if (!lecture.valide) erreurs[champ.cle] = lecture.erreur;
    } else if (champ.type === 'heure' && texte !== '') {
      const lecture = lireHeure(texte);
      if (!lecture.valide) erreurs[champ.cle] = lecture.erreur;
    } else if ((champ.type === 'entier' || champ.type === 'montant') && texte !== '' && Number(texte) < 0) {
      erreurs[champ.cle] = T.negatif(champ.libelle);
    }
  }
  const horaire = module.horaire;
  if (horaire) {
    const paire = verifierPaireHeures(enTexte(valeurs[horaire.debut]), enTexte(valeurs[horaire.fin]));
    if (paire.debut) erreurs[horaire.debut] ??= paire.debut;
    if (paire.fin) erreurs[horaire.fin] ??= paire.fin;
  }
  return erreurs;
}

// The draft of a new record: in the page's local storage under this key, the JSON object
// of the form's field values (computed fields included), rewritten on every change and
// removed once that record is saved. Editing an existing record never writes one.
export const cleBrouillon = (moduleId: string, formation: boolean) => `velkor-draft-${moduleId}-${formation ? 'form' : 'op'}`;
