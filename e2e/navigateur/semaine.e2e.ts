// A student's week in Chromium: a class typed with its times and repeated every week,
// the week grid placing it on its day and hour, homework without a time in its own row,
// the next week holding the repeat, a click opening the record's sheet, a phone showing
// one day at a time, and no accessibility violation.

import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { moduleParId } from '../../frontend/core/catalogue';
import { MESSAGES_HEURE } from '../../frontend/core/heures';
import { textesRepetition } from '../../frontend/modules/repetition';
import { textesFormulaire } from '../../frontend/modules/textes';
import { dateDuJour, jourDuCalendrier, lundiDe } from '../../frontend/semaine/agenda';
import { textesSemaine as T } from '../../frontend/semaine/textes';
import { premierDemarrage } from '../modeles/application';
import { EcranModuleModele } from '../modeles/modules';
import { verifierAccessibilite } from '../outils/accessibilite';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';

const banc = bancNavigateur();
const PLANNING = moduleParId('module2')!.nom;

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

const deux = (n: number) => String(n).padStart(2, '0');
const texteJour = (jour: number) => {
  const d = dateDuJour(jour);
  return `${deux(d.getUTCDate())}/${deux(d.getUTCMonth() + 1)}/${d.getUTCFullYear()}`;
};
// this week's Wednesday, in the browser's calendar (the same machine)
const mercredi = lundiDe(jourDuCalendrier(new Date())) + 2;

/** A new owner's dashboard with the examples loaded, in a new page of `contexte`. */
async function demarrerAvecExemples(): Promise<Page> {
  const nouvelle = await contexte.newPage();
  await nouvelle.goto(`${banc.serveur.adresse}/`);
  await premierDemarrage(nouvelle);
  await nouvelle.getByRole('button', { name: 'Charger des exemples (5 modules)' }).click();
  await nouvelle.getByRole('status').waitFor();
  return nouvelle;
}

async function ajouterSeance(ecran: EcranModuleModele, valeurs: Record<string, string>) {
  await ecran.nouveau();
  for (const [libelle, valeur] of Object.entries(valeurs)) await ecran.champ(libelle).fill(valeur);
}

async function ouvrirSemaine() {
  await page.locator('.velkor-menu-lateral').getByRole('button', { name: T.titre, exact: true }).click();
  await page.getByRole('heading', { level: 1, name: T.titre }).waitFor();
}

/** The item's box inside its day column, relative to that column, in CSS pixels. */
async function boiteDansColonne(titre: string) {
  return page
    .locator('.velkor-colonne-jour li', { hasText: titre })
    .first()
    .evaluate((li) => {
      const colonne = li.closest('.velkor-colonne-jour')!;
      const a = li.getBoundingClientRect();
      const c = colonne.getBoundingClientRect();
      return {
        jour: Number((colonne as HTMLElement).dataset.jour),
        haut: a.top - c.top,
        hauteur: a.height,
        hauteurColonne: c.height,
      };
    });
}

describe('la semaine', () => {
  it('une séance répétée chaque semaine se place au bon jour et à la bonne heure ; un devoir sans heure va dans sa rangée', async () => {
    contexte = await nouveauContexte(banc.navigateur, 1280, 900);
    page = await demarrerAvecExemples();

    const ecran = new EcranModuleModele(page);
    await ecran.ouvrir(PLANNING);
    await ajouterSeance(ecran, {
      'Date séance / rendu': texteJour(mercredi),
      'Code UE': 'UE-L2-301',
      'Sujet / Chapitre': 'Droit des contrats',
      'Salle / Horaire': 'Amphi A',
      'Heures étude': '2',
      'Heure de début': '14h',
      'Heure de fin': '13:00',
    });
    await ecran.champ('Type activité').selectOption('Cours magistral (CM)');
    // "14h" reads as 14:00 once left; an end before the start is refused with its reason
    await expect.poll(() => ecran.champ('Heure de début').inputValue()).toBe('14:00');
    await ecran.enregistrer();
    await page.getByText(MESSAGES_HEURE.finAvantDebut).waitFor();
    await ecran.champ('Heure de fin').fill('1600');
    await page.getByLabel(textesRepetition.libelle, { exact: true }).fill(texteJour(mercredi + 14));
    await ecran.enregistrer();
    await ecran.message().getByText(textesRepetition.creees(3)).waitFor();
    // the list's room column carries the times
    await page.getByText('Amphi A · 14:00–16:00').first().waitFor();

    // homework due the same Wednesday, without a time
    await ajouterSeance(ecran, {
      'Date séance / rendu': texteJour(mercredi),
      'Code UE': 'UE-L2-302',
      'Sujet / Chapitre': 'Dissertation IS-LM',
      'Salle / Horaire': 'En ligne',
      'Heures étude': '3',
    });
    await ecran.champ('Type activité').selectOption('Devoir sur table (DST)');
    await ecran.enregistrer();
    await ecran.message().getByText(textesFormulaire.cree).waitFor();

    await ouvrirSemaine();
    const cours = await boiteDansColonne('Droit des contrats');
    expect(cours.jour).toBe(mercredi);
    // 14:00 is 7 hours into a 14-hour column, and the class lasts two of them
    expect(cours.haut / cours.hauteurColonne).toBeCloseTo(7 / 14, 2);
    expect(cours.hauteur / cours.hauteurColonne).toBeCloseTo(2 / 14, 2);
    const devoir = page
      .locator(`.velkor-sans-horaire[data-jour="${mercredi}"]`)
      .getByRole('button', { name: /Dissertation IS-LM/ });
    await devoir.waitFor();
    await verifierAccessibilite(page, 'Semaine');

    // the repeat is there next week, and gone when coming back to this one and beyond
    await page.getByRole('button', { name: T.suivante }).click();
    expect((await boiteDansColonne('Droit des contrats')).jour).toBe(mercredi + 7);
    await page.getByRole('button', { name: T.suivante }).click();
    await page.getByRole('button', { name: T.suivante }).click();
    await expect.poll(() => page.locator('.velkor-colonne-jour li', { hasText: 'Droit des contrats' }).count()).toBe(0);
    await page.getByRole('button', { name: T.aujourdhui }).click();

    // a click opens the record's sheet
    await devoir.click();
    await page.getByRole('heading', { level: 1, name: PLANNING }).waitFor();
    await page.getByText('Dissertation IS-LM').first().waitFor();
  });

  it("« À venir » : les cours du jour, les échéances proches, le retard, la moyenne du semestre et l'ajout direct", async () => {
    contexte = await nouveauContexte(banc.navigateur, 1280, 900);
    page = await demarrerAvecExemples();
    const aujourdhui = jourDuCalendrier(new Date());

    const ecran = new EcranModuleModele(page);
    await ecran.ouvrir(PLANNING);
    const ajouts: [string, number, string, Record<string, string>][] = [
      ['Cours du matin', aujourdhui, 'Cours magistral (CM)', { 'Heure de début': '08:00', 'Heure de fin': '10:00' }],
      ['Fiche de lecture', aujourdhui + 1, 'Devoir sur table (DST)', {}],
      ['Exposé oublié', aujourdhui - 3, 'Devoir sur table (DST)', {}],
    ];
    for (const [sujet, jour, type, heures] of ajouts) {
      await ajouterSeance(ecran, {
        'Date séance / rendu': texteJour(jour),
        'Code UE': 'UE-L2-301',
        'Sujet / Chapitre': sujet,
        'Salle / Horaire': 'Amphi C',
        'Heures étude': '1',
        ...heures,
      });
      await ecran.champ('Type activité').selectOption(type);
      await ecran.enregistrer();
      await ecran.message().getByText(textesFormulaire.cree).waitFor();
    }

    await page.locator('.velkor-menu-lateral').getByRole('button', { name: 'Accueil', exact: true }).click();
    const carte = page.getByRole('region', { name: T.aVenir });
    await carte.getByRole('button', { name: /Cours du matin/ }).waitFor();
    expect(await carte.getByRole('button', { name: /Cours du matin/ }).innerText()).toContain('08:00–10:00');
    await carte.getByRole('button', { name: /Fiche de lecture.*demain/ }).waitFor();
    const retard = carte.getByRole('button', { name: /Exposé oublié/ }).locator('.velkor-en-retard');
    expect(await retard.innerText()).toBe('en retard');
    await carte.getByText(/^Moyenne .+ : \d+,?\d* \/ 20$/).waitFor();
    await verifierAccessibilite(page, 'Tableau de bord avec « À venir »', [1280]);

    // "Ajouter : Un devoir" opens the timetable's form with the homework's type chosen
    await carte.getByRole('button', { name: T.ajouts.devoir }).click();
    await page.getByRole('heading', { name: /^Enregistrer — / }).waitFor();
    expect(await ecran.champ('Type activité').inputValue()).toBe('Devoir sur table (DST)');
  });

  it('sur un téléphone, un jour à la fois avec les mêmes boutons', async () => {
    contexte = await nouveauContexte(banc.navigateur, 360, 740, { tactile: true });
    page = await demarrerAvecExemples();
    await page.getByRole('button', { name: 'Plus', exact: true }).click();
    await page.locator('.velkor-menu').getByRole('button', { name: T.titre, exact: true }).click();
    await page.getByRole('heading', { level: 1, name: T.titre }).waitFor();

    expect(await page.locator('.velkor-colonne-jour').count()).toBe(1);
    for (const nom of [T.precedente, T.aujourdhui, T.suivante]) await page.getByRole('button', { name: nom }).waitFor();
    const jours = page.getByRole('group', { name: T.jours }).getByRole('button');
    expect(await jours.count()).toBe(7);
    await jours.nth(2).click();
    expect(await page.locator('.velkor-colonne-jour').getAttribute('data-jour')).toBe(String(mercredi));
    await verifierAccessibilite(page, 'Semaine (téléphone)', [360]);
  });
});
