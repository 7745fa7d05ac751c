// Page model of the results screen: its semesters, the units' rows, the fictive marks.
import type { Page } from 'playwright-core';
import { textesResultats as T } from '../../frontend/resultats/textes';
import { textesMenus } from '../../frontend/shell/textes';

export class EcranResultatsModele {
  constructor(readonly page: Page) {}

  async ouvrir() {
    await this.page.locator('.velkor-menu-lateral').getByRole('button', { name: textesMenus.resultats, exact: true }).click();
    await this.page.getByRole('heading', { level: 1, name: T.titre }).waitFor();
  }
  semestre(libelle: string) {
    return this.page.getByRole('region', { name: libelle });
  }
  /** The unit's row as its cells read: code, title, credits, average, decision, needed (unit), needed (semester). */
  async ligne(code: string): Promise<string[]> {
    const cellules = this.noteFictive(code).locator('xpath=ancestor::tr').getByRole('cell');
    return (await cellules.allInnerTexts()).slice(0, 7).map((t) => t.trim());
  }
  noteFictive(code: string) {
    return this.page.getByRole('textbox', { name: T.fictivePour(code), exact: true });
  }
}
