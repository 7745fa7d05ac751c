// Page model of the settings screen: the student's card, and the encrypted backup (the
// export, and the restore of a chosen file through its passphrase dialog).
import type { Download, Page } from 'playwright-core';
import { expect } from 'vitest';
import { textesSortieFichier } from '../../frontend/documents/sortie-fichier';
import { textesDialogueSauvegarde as D } from '../../frontend/parametres/DialogueSauvegarde';
import { textesAffichage, textesEtudiant, textesParametres } from '../../frontend/parametres/textes';
import { textesBarre } from '../../frontend/shell/textes';
import type { ShellModele } from './application';

// PBKDF2 with 600 000 rounds runs for real on every attempt
export const DELAI_CHIFFREMENT = 60_000;

export class EcranParametresModele {
  constructor(readonly page: Page) {}

  async ouvrir(shell: ShellModele) {
    await this.page.getByRole('button', { name: textesBarre.parametres, exact: true }).click();
    await expect.poll(() => shell.titreEcran().textContent()).toBe(textesParametres.titre);
  }
  bouton(nom: string) {
    return this.page.getByRole('button', { name: nom, exact: true });
  }
  message() {
    return this.page.locator('.velkor-carte-message span');
  }
  champ(libelle: string) {
    return this.page.getByLabel(libelle, { exact: true });
  }

  /** Types the student's fields (by their labels) and stores them. */
  async renseignerEtudiant(valeurs: Readonly<Record<string, string>>) {
    for (const [libelle, valeur] of Object.entries(valeurs)) await this.champ(libelle).fill(valeur);
    await this.bouton(textesEtudiant.enregistrer).click();
    await expect.poll(() => this.message().textContent()).toBe(textesEtudiant.enregistre);
  }
  dialogue(titre: string) {
    return this.page.getByRole('dialog', { name: titre });
  }

  /** Exports with `phrase`; the download once the screen reports it. */
  async exporter(phrase: string): Promise<Download> {
    await this.bouton(textesAffichage.exporter).click();
    const dialogue = this.dialogue(D.titreExport);
    await dialogue.getByLabel(D.phrase, { exact: true }).fill(phrase);
    const [telechargement] = await Promise.all([
      this.page.waitForEvent('download', { timeout: DELAI_CHIFFREMENT }),
      dialogue.getByRole('button', { name: D.chiffrer }).click(),
    ]);
    await expect
      .poll(() => this.message().textContent(), { timeout: 20_000 })
      .toBe(D.exportCree + textesSortieFichier.telecharge(telechargement.suggestedFilename()));
    await dialogue.waitFor({ state: 'detached' });
    return telechargement;
  }

  /** Chooses `fichier` with "Restaurer sauvegarde": the restore dialog, passphrase still to type. */
  async choisirFichier(fichier: string | { name: string; mimeType: string; buffer: Buffer }) {
    const [choix] = await Promise.all([this.page.waitForEvent('filechooser'), this.bouton(textesAffichage.restaurer).click()]);
    await choix.setFiles(fichier);
    const dialogue = this.dialogue(D.titreImport);
    await dialogue.waitFor();
    return dialogue;
  }

  /** Types `phrase` into the open restore dialog and submits it; the dialog. */
  async dechiffrer(phrase: string) {
    const dialogue = this.dialogue(D.titreImport);
    await dialogue.getByLabel(D.phrase, { exact: true }).fill(phrase);
    await dialogue.getByRole('button', { name: D.dechiffrer }).click();
    return dialogue;
  }

  /** Waits for the open restore dialog to refuse with `erreur`, its work over and the dialog still there. */
  async attendreRefus(erreur: string) {
    const dialogue = this.dialogue(D.titreImport);
    await expect.poll(() => dialogue.getByRole('alert').textContent(), { timeout: DELAI_CHIFFREMENT }).toBe(erreur);
    expect(await dialogue.getAttribute('aria-busy')).toBe('false');
    expect(await dialogue.getByLabel(D.phrase, { exact: true }).isEnabled()).toBe(true);
  }
}
