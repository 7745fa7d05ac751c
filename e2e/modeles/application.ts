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

  async deverrouiller(identifiant: string | undefined, pin: string) {
    if (identifiant !== undefined) await this.champCompte.fill(identifiant);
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
