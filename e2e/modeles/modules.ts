// Page model of a module screen (list, record sheet, record form, date field), found by
// the labels and roles a user sees.
import type { Page } from 'playwright-core';
import { moduleParId } from '../../frontend/core/catalogue';
import { textesApercu } from '../../frontend/documents/ApercuDocument';
import { textesSelecteurOrientation } from '../../frontend/documents/SelecteurOrientation';
import {
  textesAlignement,
  textesDate,
  textesFormulaire,
  textesListe,
  textesOutils,
  textesQuestionFormulaire,
  textesSuppression,
} from '../../frontend/modules/textes';
import { ShellModele } from './application';

const echapper = (texte: string) => texte.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

export class EcranModuleModele {
  constructor(readonly page: Page) {}

  /** Opens a module from the side menu when it shows full names, else from "Modules". */
  async ouvrir(nom: string) {
    const lateral = this.page.locator('.velkor-menu-lateral').getByRole('button', { name: nom, exact: true });
    if (await lateral.isVisible()) await lateral.click();
    else await new ShellModele(this.page).choisirDansModules(nom);
    await this.page.getByRole('heading', { level: 1, name: nom }).waitFor();
    await this.page.locator('.velkor-compteur[data-pret="oui"]').waitFor();
  }

  compteur() {
    return this.page.locator('.velkor-compteur');
  }
  message() {
    return this.page.locator('.velkor-ecran-module .velkor-carte-message');
  }
  recherche() {
    return this.page.getByRole('searchbox');
  }
  filtre() {
    return this.page.getByLabel(textesListe.filtrerStatut);
  }
  boutonAjouter() {
    return this.page.getByRole('button', { name: /^Ajouter / });
  }
  bouton(nom: string | RegExp) {
    return this.page.getByRole('button', { name: nom, exact: typeof nom === 'string' });
  }
  /** The column of the wide table, by its header text. */
  async colonne(index: number): Promise<string[]> {
    return this.page
      .locator('tbody tr[data-ligne]')
      .evaluateAll(
        (lignes, i) => lignes.map((l) => (l.querySelectorAll('td')[i] as HTMLElement | undefined)?.innerText.trim() ?? ''),
        index,
      );
  }
  caseDe(libelle: string) {
    return this.page.getByLabel(`Sélectionner ${libelle}`, { exact: true });
  }

  // ---- form ----
  /** A form field by the start of its label as shown (the label may add " *" or the currency). */
  champ(debut: string) {
    return this.page.locator('form').getByLabel(new RegExp(`^${echapper(debut)}( \\(FCFA\\))?( \\*)?$`));
  }
  async nouveau() {
    await this.boutonAjouter().click();
    await this.page.getByRole('heading', { name: /^Enregistrer — / }).waitFor();
  }
  async enregistrer() {
    await this.page.locator('form').getByRole('button', { name: textesFormulaire.enregistrer, exact: true }).click();
  }
  /** Adds a teaching unit as a user does, and waits for the screen's `message` (created, or waiting offline). */
  async ajouterUe(intitule: string, message: string | RegExp = textesFormulaire.cree) {
    await this.ouvrir(moduleParId('module1')!.nom);
    await this.nouveau();
    await this.champ('Intitulé matière').fill(intitule);
    await this.champ('Professeur & Amphi').fill('Pr. Kerval');
    await this.champ('Crédits UE').fill('6');
    await this.champ('Coût polycopiés').fill('8500');
    await this.champ('Déjà acheté').fill('3000');
    await this.enregistrer();
    await this.message().getByText(message).waitFor({ timeout: 20_000 });
  }
  async annuler() {
    await this.page.locator('form').getByRole('button', { name: textesFormulaire.annuler, exact: true }).click();
  }
  question() {
    return this.page.getByRole('alertdialog', { name: textesQuestionFormulaire.titre });
  }
  erreurs() {
    return this.page.locator('.velkor-erreur-champ').allInnerTexts();
  }
  async calendrier(libelle: string) {
    await this.page.getByRole('button', { name: textesDate.ouvrirCalendrier(libelle) }).click();
  }
  anneeCalendrier() {
    return this.page.getByLabel(textesDate.choixAnnee);
  }

  // ---- document tools ----
  /** The list's tools row (on phones, inside the open drawer). */
  outils() {
    return this.page.getByRole('group', { name: textesOutils.barreOutils });
  }
  outil(nom: string | RegExp) {
    return this.outils().getByRole('button', { name: nom, exact: typeof nom === 'string' });
  }
  /** An orientation button ("Portrait", "Paysage") of the tools row or of the record sheet. */
  orientation(nom: string) {
    return this.page.getByRole('radiogroup', { name: textesSelecteurOrientation.groupe }).getByRole('radio', { name: nom });
  }
  /** The A4 preview dialog, whatever document it shows. */
  apercu() {
    return this.page.getByRole('dialog', { name: new RegExp(`^${echapper(textesApercu.dialogue(''))}`) });
  }
  barreAlignement() {
    return this.page.getByRole('toolbar', { name: textesAlignement.barre });
  }
  /** A body cell of the wide table: the row holding `texte`, the column by its field key. */
  cellule(texte: string, cle: string) {
    return this.page.getByRole('row', { name: new RegExp(echapper(texte)) }).locator(`td[data-cle-alignement$="::${cle}"]`);
  }

  // ---- deletion ----
  async confirmerSuppression() {
    await this.page
      .getByRole('alertdialog', { name: textesSuppression.titre })
      .getByRole('button', { name: textesSuppression.confirmer })
      .click();
  }
}

/** The deletion markers stored on the device (read straight from IndexedDB). */
export function tombstones(page: Page): Promise<{ table: string; id: string }[]> {
  return page.evaluate(
    () =>
      new Promise((fin, echec) => {
        const ouverture = indexedDB.open('velkor_com_velkor_studelio');
        ouverture.onerror = () => echec(ouverture.error ?? new Error('IndexedDB'));
        ouverture.onsuccess = () => {
          const lecture = ouverture.result.transaction('meta').objectStore('meta').get('tombstones_sync');
          lecture.onsuccess = () => {
            ouverture.result.close();
            fin(((lecture.result as { valeur?: unknown } | undefined)?.valeur ?? []) as { table: string; id: string }[]);
          };
          lecture.onerror = () => echec(lecture.error ?? new Error('IndexedDB'));
        };
      }),
  );
}

/**
 * Stores n teaching units straight into the device's database, as the record store
 * would: codes UE-00000 onwards, a quarter of the subjects holding the letter "q".
 * Runs inside the page and takes nothing from its surroundings, so that any driver can
 * send it there (Playwright here, WebDriver for the desktop window).
 */
export async function semerUnitesDansPage(n: number): Promise<void> {
  const intitules = ['Droit constitutionnel', 'Macroéconomie', 'Statistiques descriptives', 'Algèbre linéaire'];
  const base = await new Promise<IDBDatabase>((fin, echec) => {
    const o = indexedDB.open('velkor_com_velkor_studelio');
    o.onsuccess = () => fin(o.result);
    o.onerror = () => echec(o.error ?? new Error('IndexedDB'));
  });
  const tx = base.transaction('unites_enseignement', 'readwrite');
  for (let i = 0; i < n; i++) {
    const instant = new Date(Date.UTC(2026, 0, 1) + i * 60_000).toISOString();
    tx.objectStore('unites_enseignement').put({
      code_ue: `UE-${String(i).padStart(5, '0')}`,
      intitule_ue: `${intitules[i % 4]} ${i}`,
      semestre_niveau: 'Licence 2 — S3',
      type_cours: 'CM + TD',
      enseignant_amphi: 'Pr. Kerval',
      credits_ects: 3,
      date_debut: '12/10/2026',
      montant_attendu: 8500,
      montant_verse: 3000,
      reste_a_payer: 5500,
      statut: 'En cours',
      observations: '',
      id: crypto.randomUUID(),
      op_uuid: crypto.randomUUID(),
      version_enregistrement: 1,
      cree_le: instant,
      modifie_le: instant,
      est_exemple: false,
      est_formation: false,
    });
  }
  await new Promise<void>((fin, echec) => {
    tx.oncomplete = () => fin();
    tx.onerror = () => echec(tx.error ?? new Error('IndexedDB'));
  });
  base.close();
}

export async function semerUnites(page: Page, nombre: number): Promise<void> {
  await page.evaluate(semerUnitesDansPage, nombre);
}
