// Page models of the main device's faces, found by their labels and roles as a user
// would find them.
import type { Page } from 'playwright-core';
import { textesAssistant, textesVerrou } from '../../frontend/comptes/textes';
import { textesBarre, textesMenus } from '../../frontend/shell/textes';

export class Assistant {
  constructor(readonly page: Page) {}

  champ(libelle: string) {
    return this.page.getByLabel(libelle, { exact: true });
  }

  async attendre() {
    await this.champ(textesAssistant.identifiant).or(this.champ(textesAssistant.nomStructure)).waitFor();
  }

  async creer({ identifiant, pin }: { identifiant?: string; pin: string }) {
    if (identifiant !== undefined) await this.champ(textesAssistant.identifiant).fill(identifiant);
    await this.champ(textesAssistant.pin).fill(pin);
    await this.page.getByRole('button', { name: textesAssistant.creer }).click();
  }
}

export class EcranVerrouModele {
  constructor(readonly page: Page) {}

  get champPin() {
    return this.page.getByLabel(textesVerrou.pin, { exact: true });
  }
  get champCompte() {
    return this.page.getByLabel(textesVerrou.compte, { exact: true });
  }

  /** With several accounts the field is a list of "<name> (<identifier>)": the identifier's entry is chosen. */
  async deverrouiller(identifiant: string | undefined, pin: string) {
    if (identifiant !== undefined) {
      const option = await this.champCompte.evaluate(
        (champ, id) =>
          champ instanceof HTMLSelectElement ? ([...champ.options].find((o) => o.text.endsWith(`(${id})`))?.value ?? null) : null,
        identifiant,
      );
      if (option !== null) await this.champCompte.selectOption(option);
      else await this.champCompte.fill(identifiant);
    }
    await this.champPin.fill(pin);
    await this.page.getByRole('button', { name: textesVerrou.deverrouiller }).click();
  }
}

export class ShellModele {
  constructor(readonly page: Page) {}

  titreAccueil() {
    return this.page.getByRole('heading', { name: /^Tableau de bord — / });
  }
  menuModules() {
    return this.page.getByRole('button', { name: textesBarre.modules, exact: true });
  }
  entreeMenu(libelle: string) {
    return this.page.locator('.velkor-menu').getByRole('button', { name: libelle, exact: true });
  }
  async choisirDansModules(libelle: string) {
    await this.menuModules().click();
    await this.entreeMenu(libelle).click();
  }
  boutonVerrou() {
    return this.page.getByRole('button', { name: textesBarre.verrouiller });
  }
  async retour() {
    await this.page.evaluate(() => window.dispatchEvent(new Event('velkor-back')));
  }
  titreEcran() {
    return this.page.locator('main h1').first();
  }
}

export { textesMenus };

/** Creates the owner through the wizard and waits for the dashboard. */
export async function premierDemarrage(page: Page, pin = '123456'): Promise<ShellModele> {
  const assistant = new Assistant(page);
  await assistant.attendre();
  await assistant.creer({ pin });
  const shell = new ShellModele(page);
  await shell.titreAccueil().waitFor({ timeout: 20_000 });
  return shell;
}

/**
 * Adds a collaborator account straight into the device's database, as the team screen
 * would store it (salted PBKDF2 of the PIN), for tests of roles on the main device.
 */
export async function ajouterCollaborateur(page: Page, identifiant: string, role: string, pin: string, actif = true) {
  await page.evaluate(
    async ({ identifiant, role, pin, actif }) => {
      const sel = crypto.getRandomValues(new Uint8Array(16));
      const hex = (o: Uint8Array) => Array.from(o, (x) => x.toString(16).padStart(2, '0')).join('');
      const cle = await crypto.subtle.importKey('raw', new TextEncoder().encode(pin), 'PBKDF2', false, ['deriveBits']);
      const bits = await crypto.subtle.deriveBits({ name: 'PBKDF2', hash: 'SHA-256', salt: sel, iterations: 600_000 }, cle, 256);
      const compte = {
        id: crypto.randomUUID(),
        identifiant,
        nom_affiche: identifiant,
        nom_complet: `Collaborateur ${identifiant}`,
        role,
        sel_hex: hex(sel),
        pin_hash_hex: hex(new Uint8Array(bits)),
        mot_de_passe_hash_hex: '',
        actif,
        premier_acces: true,
        cree_le: new Date().toISOString(),
      };
      await new Promise<void>((fin, echec) => {
        const ouverture = indexedDB.open('velkor_com_velkor_studelio');
        ouverture.onerror = () => echec(ouverture.error ?? new Error('IndexedDB'));
        ouverture.onsuccess = () => {
          const tx = ouverture.result.transaction('comptes', 'readwrite');
          tx.objectStore('comptes').put(compte);
          tx.oncomplete = () => {
            ouverture.result.close();
            fin();
          };
          tx.onerror = () => echec(tx.error ?? new Error('IndexedDB'));
        };
      });
    },
    { identifiant, role, pin, actif },
  );
}
