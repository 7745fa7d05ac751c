// The main device's screens on a phone in Chromium: every button large enough for a
// finger at 360 px, the screens no wider than the phone, the phone held sideways, and the
// lists of a desktop window.
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { moduleParId } from '../../frontend/core/catalogue';
import { textesListe, textesOutils } from '../../frontend/modules/textes';
import { textesResultats } from '../../frontend/resultats/textes';
import { textesBarre, textesMenus, textesTableauDeBord } from '../../frontend/shell/textes';
import { premierDemarrage } from '../modeles/application';
import { EcranModuleModele } from '../modeles/modules';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';
import { ciblesTropPetites, largeurDefilement, type CibleMesuree } from '../outils/cibles-tactiles';

const banc = bancNavigateur();
const UE = moduleParId('module1')!;
const PLANNING = moduleParId('module2')!;
const EXAMENS = moduleParId('module3')!;

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

async function demarrer(largeur: number, hauteur: number, options: { tactile?: boolean } = {}) {
  contexte = await nouveauContexte(banc.navigateur, largeur, hauteur, options);
  page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  const shell = await premierDemarrage(page);
  await page.getByRole('button', { name: textesTableauDeBord.chargerExemples }).click();
  await page.getByRole('status').waitFor();
  return { shell, ecran: new EcranModuleModele(page) };
}

describe('à 360 px', () => {
  it('chaque bouton visible des écrans principaux mesure au moins 44 × 44 px', async () => {
    const { shell, ecran } = await demarrer(360, 740);
    const trop: Record<string, CibleMesuree[]> = {};
    const mesurer = async (ecranNom: string) => {
      const petites = await ciblesTropPetites(page);
      if (petites.length > 0) trop[ecranNom] = petites;
    };

    await mesurer('tableau de bord');
    await page.keyboard.press('Tab');
    await mesurer('lien d’évitement');
    await page.getByRole('button', { name: textesBarre.plus, exact: true }).click();
    await mesurer('menu Plus');
    await page.getByRole('button', { name: textesBarre.plus, exact: true }).click();

    await ecran.ouvrir(UE.nom);
    await page.getByRole('button', { name: new RegExp(`^${textesOutils.outils}`) }).click();
    await ecran.outils().waitFor();
    await mesurer('liste, outils ouverts');
    await page.getByRole('button', { name: new RegExp(`^${textesOutils.outils}`) }).click();

    await page.getByRole('button', { name: textesListe.actionsPour('UE-L2-301') }).click();
    await mesurer('feuille d’actions');
    await page.getByRole('button', { name: textesListe.ouvrirFiche }).click();
    await page.getByRole('heading', { name: /^Fiche / }).waitFor();
    await mesurer('fiche');
    await page.getByRole('button', { name: textesListe.fermer, exact: true }).click();

    await ecran.nouveau();
    await mesurer('formulaire');
    await ecran.calendrier('Date début cours');
    await mesurer('calendrier');
    await page.keyboard.press('Escape');
    await ecran.annuler();

    for (const [libelle, titre] of [
      [textesMenus.parametres, 'Paramètres'],
      [textesMenus.equipeWifi, 'Équipe & Wi-Fi local'],
      [textesMenus.resultats, textesResultats.titre],
      [textesMenus.aideInteractive, 'Aide interactive hors ligne — VELKOR Studelio Pro'],
    ] as const) {
      await shell.choisirDansModules(libelle);
      await expect.poll(() => shell.titreEcran().textContent()).toBe(titre);
      await mesurer(titre);
    }
    expect(trop).toEqual({});
  });

  it('les résultats tiennent dans l’écran, la liste des examens montre la note, un champ date montre toute sa date', async () => {
    const { shell, ecran } = await demarrer(360, 740);
    await shell.choisirDansModules(textesMenus.resultats);
    await page.locator('.velkor-carte-ue').first().waitFor();
    const { page: largeurPage, fenetre } = await largeurDefilement(page);
    expect(largeurPage).toBeLessThanOrEqual(fenetre);
    // no card wider than the phone either (a card cut at the edge would hide its last values)
    const cartes = await page.locator('.velkor-carte-ue').evaluateAll((l) => l.map((e) => e.getBoundingClientRect().right));
    expect(Math.max(...cartes)).toBeLessThanOrEqual(360);

    await ecran.ouvrir(EXAMENS.nom);
    const table = page.locator('table.velkor-tableau-etroit');
    expect(await table.locator('thead th').allTextContents()).toContain('Note');
    expect(await table.getByRole('row', { name: /EXM-SDX-201/ }).textContent()).toContain('14.5');

    await ecran.nouveau();
    const date = ecran.champ('Date épreuve');
    await date.fill('28/02/2027');
    const { visible, texte } = await date.evaluate((e: HTMLInputElement) => ({
      visible: e.scrollWidth <= e.clientWidth,
      texte: e.value,
    }));
    expect(texte).toBe('28/02/2027');
    expect(visible).toBe(true);
    await ecran.annuler();
  });
});

describe('un téléphone tenu de côté (800 × 400, pointeur grossier)', () => {
  it('compte comme un téléphone : barre du bas de 50 px, pas de menu latéral, boutons de 44 px', async () => {
    await demarrer(800, 400, { tactile: true });
    expect(await page.locator('.velkor-shell').getAttribute('data-appareil')).toBe('telephone');
    const barre = page.getByRole('navigation', { name: 'Barre de navigation' });
    expect(await barre.isVisible()).toBe(true);
    expect(Math.round((await barre.boundingBox())!.height)).toBe(50);
    expect(await page.locator('.velkor-menu-lateral').isVisible()).toBe(false);
    expect(await ciblesTropPetites(page)).toEqual([]);
  });
});

describe('à 1280 px', () => {
  it('la colonne d’actions du planning laisse voir « Salle / Horaire » et coupe ses textes seulement faute de place', async () => {
    const { ecran } = await demarrer(1280, 800);
    await ecran.ouvrir(PLANNING.nom);
    const table = page.locator('table.velkor-tableau-large');
    const salle = table.getByRole('columnheader', { name: 'Salle / Horaire' });
    const actions = table.locator('th.velkor-colonne-actions');
    await expect
      .poll(async () => (await salle.boundingBox())!.x + (await salle.boundingBox())!.width)
      .toBeLessThanOrEqual((await actions.boundingBox())!.x + 0.5);
    // the table never outgrows its box (its last columns would slide under the actions)
    const mesurer = () =>
      table.evaluate((t) => ({
        table: t.getBoundingClientRect().width,
        boite: t.parentElement!.clientWidth,
        coupees: [...t.querySelectorAll('tbody .velkor-contenu-cellule')]
          .filter((e) => e.scrollWidth > e.clientWidth)
          .map((e) => e.textContent),
      }));
    const a1280 = await mesurer();
    expect(a1280.table).toBeLessThanOrEqual(a1280.boite);
    // in a window with room for them, the units' titles are not cut
    await page.setViewportSize({ width: 1920, height: 1000 });
    await ecran.ouvrir(UE.nom);
    await expect.poll(async () => (await mesurer()).coupees).toEqual([]);
  });
});
