// Calendar files in Chromium: a university's timetable (.ics) imported twice from the week
// screen (the second time updating, never duplicating), a file that is no calendar refused
// with nothing changed, and the week exported as a .ics file that an independent reader
// (Debian's python3-icalendar) reads back event for event.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { CLE_CALENDRIER } from '../../frontend/core/calendrier/import';
import { textesLectureIcs } from '../../frontend/core/calendrier/lecture';
import { elementsAgenda } from '../../frontend/semaine/agenda';
import { textesImportCalendrier as TI } from '../../frontend/semaine/DialogueImportCalendrier';
import { textesSemaine as T } from '../../frontend/semaine/textes';
import { premierDemarrage } from '../modeles/application';
import { fichesStockees } from '../modeles/collaborateur';
import { verifierAccessibilite } from '../outils/accessibilite';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';

const banc = bancNavigateur();
const FIXTURE = fileURLToPath(new URL('../../frontend/core/calendrier/fixtures/emploi-du-temps.ics', import.meta.url));
// Debian's interpreter, which has the package (another python3 may come first in PATH)
const PYTHON = '/usr/bin/python3';
const LIRE_ICS = `
import json, sys, icalendar
cal = icalendar.Calendar.from_ical(open(sys.argv[1], 'rb').read())
evts = []
for e in cal.walk('VEVENT'):
    debut = e.decoded('DTSTART')
    evts.append({'uid': str(e['UID']), 'resume': str(e.get('SUMMARY', '')), 'debut': debut.isoformat(),
                 'alarmes': len(e.subcomponents)})
print(json.dumps({'version': str(cal['VERSION']), 'evenements': evts}))
`;

let contexte: BrowserContext;
let page: Page;
let dossier: string;
beforeAll(() => {
  dossier = mkdtempSync(join(tmpdir(), 'velkor-calendrier-'));
});
afterAll(() => rmSync(dossier, { recursive: true, force: true }));
afterEach(async () => contexte?.close());

const planning = () => fichesStockees(page, 'planning_devoirs');

async function importer(fichier: string | { name: string; mimeType: string; buffer: Buffer }) {
  await page.getByRole('button', { name: T.importer }).click();
  const dialogue = page.getByRole('dialog', { name: TI.titre });
  await dialogue.locator('input[type="file"]').setInputFiles(fichier);
  return dialogue;
}

describe('les fichiers de calendrier', () => {
  it('un emploi du temps importé deux fois sans doublon, puis le calendrier exporté relu par python3-icalendar', async () => {
    contexte = await nouveauContexte(banc.navigateur, 1280, 900);
    page = await contexte.newPage();
    await page.goto(`${banc.serveur.adresse}/`);
    await premierDemarrage(page);
    await page.getByRole('button', { name: 'Charger des exemples (5 modules)' }).click();
    await page.getByRole('status').waitFor();
    await page.locator('.velkor-menu-lateral').getByRole('button', { name: T.titre, exact: true }).click();
    await page.getByRole('heading', { level: 1, name: T.titre }).waitFor();
    const exemples = (await planning()).length;

    // every course of the file goes to the first unit offered, unless one was suggested
    for (const tour of [1, 2]) {
      const dialogue = await importer(FIXTURE);
      const listes = dialogue.getByRole('combobox');
      await listes.first().waitFor();
      for (const liste of await listes.all()) if ((await liste.inputValue()) === '') await liste.selectOption({ index: 1 });
      if (tour === 1) await verifierAccessibilite(page, "Aperçu de l'import d'un emploi du temps");
      await dialogue.getByRole('button', { name: /^Importer \d+ séances?$/ }).click();
      await page.getByText(/séances? importées? ou mises? à jour\./).waitFor();
      const fiches = await planning();
      const importees = fiches.filter((f) => typeof f[CLE_CALENDRIER] === 'string');
      // recurrences expanded (an exception removed, one occurrence moved), a cancelled event left out
      expect(importees.length, `import ${tour}`).toBe(14);
      expect(fiches).toHaveLength(exemples + 14);
      expect(new Set(importees.map((f) => f[CLE_CALENDRIER])).size).toBe(14);
      expect(importees.find((f) => f.sujet_travail === 'TP Statistiques')).toMatchObject({
        date_echeance: '10/09/2026',
        heure_debut: '10:00',
        heure_fin: '12:30',
      });
      await page.getByRole('button', { name: 'Fermer' }).first().click();
    }

    // a file that is no calendar is refused with its reason, and nothing changes
    const refus = await importer({
      name: 'notes.ics',
      mimeType: 'text/calendar',
      buffer: Buffer.from('Bonjour, ceci est une note.'),
    });
    await refus.getByText(textesLectureIcs.illisible).waitFor();
    await page.keyboard.press('Escape');
    await refus.waitFor({ state: 'detached' });
    expect(await planning()).toHaveLength(exemples + 14);

    // the export, read back by an independent parser
    const [telechargement] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: T.exporter }).click(),
    ]);
    expect(telechargement.suggestedFilename()).toMatch(/^calendrier-velkor-\d{4}-\d{2}-\d{2}\.ics$/);
    const chemin = join(dossier, telechargement.suggestedFilename());
    await telechargement.saveAs(chemin);
    const lu = JSON.parse(execFileSync(PYTHON, ['-c', LIRE_ICS, chemin], { encoding: 'utf8' })) as {
      version: string;
      evenements: { uid: string; resume: string; debut: string; alarmes: number }[];
    };
    expect(lu.version).toBe('2.0');
    const tables = {
      unites: await fichesStockees(page, 'unites_enseignement'),
      planning: await planning(),
      examens: await fichesStockees(page, 'examens_notes'),
      frais: await fichesStockees(page, 'frais_administratifs'),
    };
    const attendus = elementsAgenda(tables);
    expect(lu.evenements.map((e) => e.uid).sort()).toEqual(attendus.map((e) => `${e.table}-${e.id}@velkor-studelio`).sort());
    const tp = tables.planning.find((f) => f.sujet_travail === 'TP Statistiques')!;
    expect(lu.evenements.find((e) => e.uid === `planning_devoirs-${tp.id as string}@velkor-studelio`)).toMatchObject({
      debut: '2026-09-10T10:00:00',
      alarmes: 1,
    });
  });
});
