// The two sides of a collaborator's session in the browser tests: the owner's main device
// (the real host behind the page through the command harness) that starts sharing and
// creates a collaborator, and the collaborator's page as a user finds its parts.
import type { BrowserContext, Page } from 'playwright-core';
import { moduleParId } from '../../frontend/core/catalogue';
import { afterEach, expect } from 'vitest';
import { textesConnexion as TC, textesInvitation as TI, textesRejoindre as TR } from '../../frontend/equipe/collaborateur/textes';
import { textesCreation, textesEquipe, textesServeur } from '../../frontend/equipe/textes';
import { premierDemarrage, ShellModele, textesMenus } from './application';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';
import { HoteHarnais } from '../outils/hote-harnais';

// 600 000 rounds of PBKDF2 in pure JavaScript, several at once on a small machine
export const DELAI_HACHAGE = 60_000;

/**
 * A test file's bench: the built front end and one Chromium for the file, and for each
 * test the host harness and the browser contexts it opened, closed after it.
 */
export function bancCollaborateur() {
  const banc = bancNavigateur();
  let contextes: BrowserContext[] = [];
  let hote: HoteHarnais | undefined;
  afterEach(async () => {
    for (const c of contextes) await c.close();
    await hote?.arreter();
    contextes = [];
    hote = undefined;
  });
  return {
    banc,
    get hote(): HoteHarnais {
      hote ??= HoteHarnais.demarrer();
      return hote;
    },
    async contexte(largeur?: number, hauteur?: number): Promise<BrowserContext> {
      const contexte = await nouveauContexte(banc.navigateur, largeur, hauteur);
      contextes.push(contexte);
      return contexte;
    },
  };
}
export type BancCollaborateur = ReturnType<typeof bancCollaborateur>;

/**
 * The owner's team screen with sharing started and the collaborator Awa Mabiala
 * (awa.m, "depart1" / 135790, manager) created.
 */
export async function proprietaireAvecInvitation(
  bench: BancCollaborateur,
): Promise<{ page: Page; urlBase: string; code: string }> {
  const hote = bench.hote;
  const contexte = await bench.contexte();
  await hote.relier(contexte);
  const page = await contexte.newPage();
  await page.goto(`${bench.banc.serveur.adresse}/`);
  await premierDemarrage(page);
  await ouvrirEquipe(page);
  await page.getByRole('button', { name: textesServeur.activer, exact: true }).click();
  const urlBase = await attendreServeur(hote, true);
  const code = await creerCollaborateur(page, 'Awa Mabiala', 'awa.m');
  return { page, urlBase, code };
}

/** The owner's team screen, from the side menu. */
export async function ouvrirEquipe(page: Page): Promise<void> {
  await page.locator('.velkor-menu-lateral').getByRole('button', { name: textesMenus.equipe, exact: true }).click();
  await expect.poll(() => new ShellModele(page).titreEcran().textContent()).toBe(textesEquipe.titre);
}

/** Waits until the sharing server runs (or is stopped); its base address. */
export async function attendreServeur(hote: HoteHarnais, actif: boolean): Promise<string> {
  const etatServeur = async () => (await hote.resultat('etat_serveur_wifi')) as { actif: boolean; url_base: string };
  await expect.poll(async () => (await etatServeur()).actif, { timeout: 20_000 }).toBe(actif);
  return (await etatServeur()).url_base;
}

/** Creates a manager on the owner's team screen ("depart1" / 135790); the invitation code. */
export async function creerCollaborateur(page: Page, nom: string, identifiant: string): Promise<string> {
  const champ = (libelle: string) => page.getByLabel(libelle, { exact: true });
  await champ(textesCreation.nomComplet).fill(nom);
  await champ(textesCreation.identifiant).fill(identifiant);
  await champ(textesCreation.motDePasse).fill('depart1');
  await champ(textesCreation.pin).fill('135790');
  await champ(textesCreation.role).selectOption('gestionnaire');
  const message = page.locator('.velkor-ecran-equipe .velkor-carte-message span');
  const avant = await message.textContent().catch(() => null);
  await page.getByRole('button', { name: textesCreation.creer, exact: true }).click();
  await expect
    .poll(
      async () => {
        const texte = await message.textContent();
        return texte !== avant && texte?.startsWith('Collaborateur créé') === true;
      },
      { timeout: 20_000 },
    )
    .toBe(true);
  const code = /Invitation (\d{6}) /.exec((await message.textContent()) ?? '')?.[1] ?? '';
  expect(await message.textContent()).toBe(textesEquipe.collaborateurCree(code));
  return code;
}

/** The collaborator's browser page, as a user finds its parts. */
export class PageCollaborateur {
  constructor(readonly page: Page) {}
  champ(libelle: string) {
    return this.page.getByLabel(libelle, { exact: true });
  }
  bouton(nom: string) {
    return this.page.getByRole('button', { name: nom, exact: true });
  }
  titre() {
    return this.page.locator('.velkor-carte-rejoindre h1');
  }
  erreur() {
    return this.page.locator('.velkor-carte-rejoindre [role="alert"]');
  }
  face() {
    return this.page.locator('.velkor-application').getAttribute('data-face');
  }
  /** Joins from the invitation link with its code, through the first access, up to the shell. */
  async rejoindre(adresse: string, code: string) {
    await this.page.goto(`${adresse}/rejoindre-equipe?invite=${code}`);
    await this.titre().waitFor({ timeout: 20_000 });
    await this.bouton(TI.valider).click();
    await expect.poll(() => this.titre().textContent()).toBe(TR.titreConnexion);
    await this.remplirPremierAcces();
    await this.bouton(TC.enregistrerEtOuvrir).click();
    await new ShellModele(this.page).titreAccueil().waitFor({ timeout: DELAI_HACHAGE });
  }
  /** The first-access block: the owner's initial credentials, then "perso-2027" / 802468. */
  async remplirPremierAcces() {
    await this.champ(TC.motDePasseInitial).fill('depart1');
    await this.champ(TC.pinInitial).fill('135790');
    await this.champ(TC.nouveauMotDePasse).fill('perso-2027');
    await this.champ(TC.confirmationMotDePasse).fill('perso-2027');
    await this.champ(TC.nouveauPin).fill('802468');
    await this.champ(TC.confirmationPin).fill('802468');
  }
}

/** The teaching units' module. */
export const ue = moduleParId('module1')!;

/** The records of a table in the page's own database (the owner's device). */
export function fichesStockees(page: Page, table: string): Promise<Record<string, unknown>[]> {
  return page.evaluate(
    (table) =>
      new Promise<Record<string, unknown>[]>((fin, echec) => {
        const ouverture = indexedDB.open('velkor_com_velkor_studelio');
        ouverture.onerror = () => echec(ouverture.error ?? new Error('IndexedDB'));
        ouverture.onsuccess = () => {
          const lecture = ouverture.result.transaction(table).objectStore(table).getAll();
          lecture.onsuccess = () => {
            ouverture.result.close();
            fin(lecture.result as Record<string, unknown>[]);
          };
          lecture.onerror = () => echec(lecture.error ?? new Error('IndexedDB'));
        };
      }),
    table,
  );
}
