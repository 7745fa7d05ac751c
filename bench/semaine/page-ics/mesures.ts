// The timetable import from a calendar file, measured inside the browser against its
// baselines in the same page and run: the calendar library parsing the same text (what
// reading the file costs at the least), the library's own walk of every event and
// occurrence, and the same records with their chained journal entries put by one
// transaction's requests (the storage's own pace). They alternate round by round (which
// goes first rotates too), each write on emptied stores.

import ICAL from 'ical.js';
import * as core from '../../../frontend/core';
import {
  ecrirePlanImport,
  grouperParCours,
  planImport,
  TABLE_PLANNING,
  type GroupeCours,
  type PlanImport,
} from '../../../frontend/core/calendrier/import';
import { lectureCalendrier, lireCalendrier } from '../../../frontend/core/calendrier/lecture';
import { lireDernierMaillon, preparerEntree } from '../../../frontend/core/journal';
import type { EntreeJournal } from '../../../frontend/core/journal-chaine';
import { ensemble } from '../../../frontend/core/requetes';
import { dansTransaction } from '../../../frontend/core/transaction';
import { executerEnTranches } from '../../../frontend/documents/csv-tranches';
import { chronometrer, envelopper, type Tache } from '../../outils/page-mesures';

const STORES = [TABLE_PLANNING, core.STORE_JOURNAL, core.STORE_META];
// as the import dialog runs the reading
const TRANCHE_MS = 16;

async function vider(): Promise<void> {
  await dansTransaction(STORES, async (tx) => {
    for (const store of STORES) await tx.objectStore(store).clear();
  });
}

const compter = async () => (await core.ouvrirBase()).count(TABLE_PLANNING);

// ---- the file ----------------------------------------------------------------------------------

const COURS = [
  ['UE-L2-301', 'Droit constitutionnel'],
  ['UE-L2-302', 'Macroéconomie'],
  ['UE-L2-303', 'Statistiques'],
  ['UE-L2-304', 'Droit civil'],
  ['UE-L2-305', 'Histoire des institutions'],
  ['UE-L2-306', 'Anglais juridique'],
] as const;
const GENRES = ['CM', 'TD', 'TP'] as const;

const deux = (n: number) => String(n).padStart(2, '0');
// YYYYMMDD of the day `decalage` days after 7 September 2026 (a Monday).
function jourIcs(decalage: number): string {
  const d = new Date(Date.UTC(2026, 8, 7 + decalage));
  return `${d.getUTCFullYear()}${deux(d.getUTCMonth() + 1)}${deux(d.getUTCDate())}`;
}

const VTIMEZONE = [
  'BEGIN:VTIMEZONE',
  'TZID:Europe/Paris',
  'BEGIN:DAYLIGHT',
  'TZOFFSETFROM:+0100',
  'TZOFFSETTO:+0200',
  'TZNAME:CEST',
  'DTSTART:19700329T020000',
  'RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU',
  'END:DAYLIGHT',
  'BEGIN:STANDARD',
  'TZOFFSETFROM:+0200',
  'TZOFFSETTO:+0100',
  'TZNAME:CET',
  'DTSTART:19701025T030000',
  'RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU',
  'END:STANDARD',
  'END:VTIMEZONE',
];

/**
 * A university's timetable export of `nombre` events: one in ten a weekly series of 13
 * weeks in the Paris zone with one week excluded, the next one an occurrence of it moved
 * (another hour, another room), the others single classes in UTC, floating or Paris time,
 * spread over the year; names and rooms as such exports write them.
 */
export function fichierIcs(nombre: number): { texte: string; occurrences: number } {
  const lignes = [
    'BEGIN:VCALENDAR',
    'VERSION:2.0',
    'PRODID:-//Université//Emploi du temps//FR',
    'CALSCALE:GREGORIAN',
    ...VTIMEZONE,
  ];
  let occurrences = 0;
  for (let i = 0; i < nombre; i++) {
    const [code, titre] = COURS[i % COURS.length]!;
    const genre = GENRES[Math.floor(i / COURS.length) % GENRES.length]!;
    const resume = `${genre} ${titre} — ${code}`;
    const heure = 8 + (i % 5) * 2;
    const serie = Math.floor(i / 10) * 10;
    const jourSerie = (serie / 10) % 5;
    const evenement = [
      'BEGIN:VEVENT',
      `UID:evt-${i % 10 === 1 ? serie : i}@edt.univ.example`,
      'DTSTAMP:20260801T090000Z',
      `SUMMARY:${resume}`,
      `LOCATION:Bâtiment ${String.fromCharCode(65 + (i % 6))}\\, salle ${100 + (i % 40)}`,
      `DESCRIPTION:Groupe ${(i % 4) + 1}\\nEnseignant : M. Koffi ${i % 17}`,
    ];
    if (i % 10 === 0) {
      evenement.push(
        `DTSTART;TZID=Europe/Paris:${jourIcs(jourSerie)}T${deux(heure)}0000`,
        `DTEND;TZID=Europe/Paris:${jourIcs(jourSerie)}T${deux(heure + 2)}0000`,
        'RRULE:FREQ=WEEKLY;COUNT=13',
        `EXDATE;TZID=Europe/Paris:${jourIcs(jourSerie + 14)}T${deux(heure)}0000`,
      );
      occurrences += 12;
    } else if (i % 10 === 1) {
      const heureSerie = 8 + (serie % 5) * 2;
      evenement.push(
        `RECURRENCE-ID;TZID=Europe/Paris:${jourIcs(jourSerie + 28)}T${deux(heureSerie)}0000`,
        `DTSTART;TZID=Europe/Paris:${jourIcs(jourSerie + 29)}T${deux(heureSerie + 1)}0000`,
        `DTEND;TZID=Europe/Paris:${jourIcs(jourSerie + 29)}T${deux(heureSerie + 3)}0000`,
      );
    } else {
      const jour = jourIcs(i % 270);
      const zone = i % 3;
      const debut = `${jour}T${deux(heure)}0000`;
      const fin = `${jour}T${deux(heure + 1)}3000`;
      if (zone === 0) evenement.push(`DTSTART:${debut}Z`, `DTEND:${fin}Z`);
      else if (zone === 1) evenement.push(`DTSTART:${debut}`, `DTEND:${fin}`);
      else evenement.push(`DTSTART;TZID=Europe/Paris:${debut}`, `DTEND;TZID=Europe/Paris:${fin}`);
      occurrences += 1;
    }
    evenement.push('END:VEVENT');
    lignes.push(...evenement);
  }
  lignes.push('END:VCALENDAR');
  return { texte: lignes.join('\r\n') + '\r\n', occurrences };
}

const unites: core.ValeursFiche[] = COURS.map(([code_ue, intitule_ue]) => ({ code_ue, intitule_ue }));

// ---- the phases ---------------------------------------------------------------------------------

// every course to the unit its name suggests, as the dialog pre-selects them
const planSuggere = (groupes: readonly GroupeCours[], existants: readonly core.ValeursFiche[]): PlanImport =>
  planImport(groupes, new Map(groupes.map((g) => [g.nom, g.ueSuggeree])), existants);

/** The file's text to the records written, as the dialog and its caller do it. */
async function importer(texte: string, existants: readonly core.ValeursFiche[], attendues: number): Promise<void> {
  const lecture = await executerEnTranches(lectureCalendrier(texte), TRANCHE_MS);
  if (!lecture.ok) throw new Error(lecture.message);
  const resultat = await ecrirePlanImport(planSuggere(grouperParCours(lecture.evenements, unites), existants), 'admin');
  if (!resultat.ok || resultat.n !== attendues) throw new Error(resultat.ok ? `${resultat.n} séances` : resultat.message);
}

/** The records an import of the file creates, built ahead for the storage's baseline. */
function creationsDe(texte: string): core.ValeursFiche[] {
  const lecture = lireCalendrier(texte);
  if (!lecture.ok) throw new Error(lecture.message);
  return planSuggere(grouperParCours(lecture.evenements, unites), []).creations;
}

/** The calendar library alone: parsing the text. */
function analyser(texte: string): number {
  return new ICAL.Component(ICAL.parse(texte) as unknown[]).getAllSubcomponents('vevent').length;
}

/** The library's own walk: parsing, then every event and each of its occurrences. */
function parcourir(texte: string): number {
  const calendrier = new ICAL.Component(ICAL.parse(texte) as unknown[]);
  const evenements = calendrier.getAllSubcomponents('vevent');
  let n = 0;
  for (const composant of evenements) {
    if (composant.hasProperty('recurrence-id')) continue;
    const evenement = new ICAL.Event(composant, { exceptions: [] });
    if (!evenement.isRecurring()) {
      n++;
      continue;
    }
    const iterateur = evenement.iterator();
    for (let t = iterateur.next(); t; t = iterateur.next()) {
      evenement.getOccurrenceDetails(t);
      n++;
    }
  }
  return n;
}

/** The storage's own pace: the plan's records and their "CREATION" entries, in one transaction. */
function mettreEnUneTransaction(fiches: readonly core.ValeursFiche[]): Promise<void> {
  return dansTransaction(STORES, async (tx) => {
    const instant = core.maintenantIso();
    let precedente: Partial<EntreeJournal> | undefined = await lireDernierMaillon(tx);
    const requetes: (() => Promise<unknown>)[] = [];
    for (const valeurs of fiches) {
      const fiche = envelopper(valeurs, instant);
      const entree = preparerEntree(precedente, {
        utilisateur: 'admin',
        action: 'CREATION',
        cible: `${TABLE_PLANNING}:${fiche.id}`,
        details: 'version=1',
      });
      precedente = entree;
      requetes.push(
        () => tx.objectStore(TABLE_PLANNING).put(fiche),
        () => tx.objectStore(core.STORE_JOURNAL).add(entree),
      );
    }
    await ensemble(requetes);
  });
}

export async function importIcs(nombre: number, tours: number) {
  const { texte, occurrences } = fichierIcs(nombre);
  if (analyser(texte) !== nombre || parcourir(texte) !== occurrences) throw new Error('fichier de mesure mal formé');

  // Untimed warm-up, so that compiling the code paths is not charged to the first round.
  const petit = fichierIcs(200);
  await vider();
  await importer(petit.texte, [], petit.occurrences);
  await importer(petit.texte, await core.lireFiches(TABLE_PLANNING), petit.occurrences);
  await mettreEnUneTransaction(creationsDe(petit.texte));
  parcourir(petit.texte);
  const creations = creationsDe(texte);
  if (creations.length !== occurrences) throw new Error('plan de mesure incomplet');

  const series: Record<'analyse' | 'parcours' | 'lecture' | 'ecriture' | 'importation' | 'miseAJour' | 'transaction', Tache[]> = {
    analyse: [],
    parcours: [],
    lecture: [],
    ecriture: [],
    importation: [],
    miseAJour: [],
    transaction: [],
  };
  for (let t = 0; t < tours; t++) {
    const phases = [
      async () => series.analyse.push(await chronometrer('analyse', async () => analyser(texte))),
      async () => series.parcours.push(await chronometrer('parcours', async () => parcourir(texte))),
      // the import's two steps apart: the reading in slices, then the plan's write
      async () => {
        series.lecture.push(await chronometrer('lecture', () => executerEnTranches(lectureCalendrier(texte), TRANCHE_MS)));
        await vider();
        series.ecriture.push(
          await chronometrer('ecriture', () => ecrirePlanImport({ creations: [...creations], miseAJour: [] }, 'admin')),
        );
      },
      async () => {
        await vider();
        series.importation.push(await chronometrer('importation', () => importer(texte, [], occurrences)));
        if ((await compter()) !== occurrences) throw new Error('import incomplet');
        // the same file again: every session is an update
        const existants = await core.lireFiches(TABLE_PLANNING);
        series.miseAJour.push(await chronometrer('mise-a-jour', () => importer(texte, existants, occurrences)));
        if ((await compter()) !== occurrences) throw new Error('doublons après le second import');
      },
      async () => {
        await vider();
        series.transaction.push(await chronometrer('transaction', () => mettreEnUneTransaction(creations)));
        if ((await compter()) !== occurrences) throw new Error('transaction incomplète');
      },
    ];
    for (let i = 0; i < phases.length; i++) await phases[(i + t) % phases.length]!();
  }
  const verification = await core.verifierJournal();
  if (!verification.intact) throw new Error('journal rompu');
  return { ...series, octets: new TextEncoder().encode(texte).length, occurrences };
}

const mesures = { importIcs };
export type MesuresIcs = typeof mesures;

declare global {
  interface Window {
    mesuresIcs: MesuresIcs;
  }
}

window.mesuresIcs = mesures;
document.body.dataset.pret = 'oui';
