// A new session repeated every week until a date: the form's record once a week, each an
// ordinary record of its own (editing one leaves the others). All pure.

import type { DefinitionModule, ValeursFiche } from '../core/catalogue';
import { enTexte } from '../core/catalogue/presentation';
import { lireDateFr } from '../core/dates';

export const textesRepetition = {
  libelle: "Répéter chaque semaine jusqu'au",
  indice: 'Facultatif : une séance par semaine, à la même heure, jusqu’à cette date incluse.',
  apresSeance: 'La fin de la répétition doit venir après la date de la séance.',
  uneAnnee: 'La répétition ne peut pas dépasser une année universitaire (52 semaines).',
  creees: (n: number) => `${n} séances créées, une par semaine.`,
} as const;

// One academic year: the first session and 52 more weeks at most.
export const SEMAINES_MAX = 52;
const JOUR_MS = 86_400_000;

const enUtc = (iso: string) => Date.parse(`${iso}T00:00:00Z`);
const deuxChiffres = (n: number) => String(n).padStart(2, '0');
const enFr = (ms: number) => {
  const d = new Date(ms);
  return `${deuxChiffres(d.getUTCDate())}/${deuxChiffres(d.getUTCMonth() + 1)}/${d.getUTCFullYear()}`;
};

/** The session's date and the same weekday every week until `jusquau` (JJ/MM/AAAA, included). */
export function datesHebdomadaires(date: string, jusquau: string): { ok: true; dates: string[] } | { ok: false; erreur: string } {
  const debut = lireDateFr(date);
  const fin = lireDateFr(jusquau);
  if (!fin.valide) return { ok: false, erreur: fin.erreur };
  if (!debut.valide) return { ok: false, erreur: debut.erreur };
  const ecart = (enUtc(fin.iso) - enUtc(debut.iso)) / JOUR_MS;
  if (ecart <= 0) return { ok: false, erreur: textesRepetition.apresSeance };
  const semaines = Math.floor(ecart / 7);
  if (semaines > SEMAINES_MAX) return { ok: false, erreur: textesRepetition.uneAnnee };
  const origine = enUtc(debut.iso);
  return { ok: true, dates: Array.from({ length: semaines + 1 }, (_, k) => enFr(origine + k * 7 * JOUR_MS)) };
}

/**
 * The records to create: the form's values on each date. The first keeps the form's
 * reference; the others add their rank to it ("TD-101-02"), so that each can be told apart.
 */
export function fichesRepetees(module: DefinitionModule, valeurs: ValeursFiche, dates: readonly string[]): ValeursFiche[] {
  const champDate = module.horaire?.date;
  const reference = module.colonnes[0];
  if (!champDate) return [valeurs];
  return dates.map((date, k) => {
    const fiche: ValeursFiche = { ...valeurs, [champDate]: date };
    if (k > 0 && reference) fiche[reference] = `${enTexte(valeurs[reference])}-${deuxChiffres(k + 1)}`;
    return fiche;
  });
}
