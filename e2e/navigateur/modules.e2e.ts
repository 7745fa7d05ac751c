// The module screens in Chromium, as a new user meets them: creating, checking,
// drafting, dating, quick creation, editing, searching, deleting, roles and phones.
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { catalogueModules } from '../../frontend/core/catalogue';
import { aujourdhuiFr } from '../../frontend/core/dates';
import { textesAlignement, textesCreationRapide, textesFormulaire, textesListe } from '../../frontend/modules/textes';
import { textesQuestion } from '../../frontend/shell/textes';
import { ajouterCollaborateur, EcranVerrouModele, premierDemarrage, ShellModele } from '../modeles/application';
import { EcranModuleModele, semerUnites, tombstones } from '../modeles/modules';
import { nouveauContexte } from '../outils/chromium';
import { bancNavigateur } from '../outils/banc-navigateur';
import { capturer } from '../outils/captures';

const banc = bancNavigateur();

const UE = "Unités d'enseignement et cours";
const PLANNING = 'Emploi du temps, TD et devoirs';
const EXAMENS = 'Examens, notes et rattrapages';
const FRAIS = 'Frais, inscription et dossiers';
const fine = (t: string) => t.replace(/ /g, '\u202f');
const insecable = (t: string) => t.replace(/ (?=\d)/g, '\u00a0');

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

async function demarrer(largeur = 1280, hauteur = 800): Promise<{ shell: ShellModele; ecran: EcranModuleModele }> {
  contexte = await nouveauContexte(banc.navigateur, largeur, hauteur);
  page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
  const shell = await premierDemarrage(page);
  return { shell, ecran: new EcranModuleModele(page) };
}

async function chargerExemples(shell: ShellModele) {
  await page.getByRole('button', { name: 'Charger des exemples (5 modules)' }).click();
  await shell.page.getByRole('status').waitFor();
}

async function remplirUe(ecran: EcranModuleModele, intitule: string) {
  await ecran.champ('Intitulé matière').fill(intitule);
  await ecran.champ('Professeur & Amphi').fill('Pr. Kerval');
  await ecran.champ('Crédits UE').fill('6');
  await ecran.champ('Coût polycopiés').fill('8500');
  await ecran.champ('Déjà acheté').fill('3000');
}

describe('le formulaire d’une unité d’enseignement', () => {
  it('valeurs par défaut, calcul en direct, montants formatés, vérifications, brouillon', async () => {
    const { ecran } = await demarrer();
    await ecran.ouvrir(UE);
    await ecran.nouveau();
    expect(await ecran.champ('Code UE').inputValue()).toMatch(/^UNI-\d{4}-\d{4}$/);
    expect(await ecran.champ('Date début cours').inputValue()).toBe(aujourdhuiFr());
    expect(await ecran.champ('Niveau / Semestre').inputValue()).toBe('Licence 1 — S1');
    expect(await ecran.champ('Format cours').inputValue()).toBe('CM + TD');
    expect(await ecran.champ('Statut UE').inputValue()).toBe('En cours');
    expect(await ecran.champ('Reste supports').inputValue()).toBe('0 FCFA');

    await ecran.champ('Coût polycopiés').fill('8500');
    await ecran.champ('Déjà acheté').fill('3000');
    expect(await ecran.champ('Reste supports').inputValue()).toBe(insecable('5 500 FCFA'));
    await ecran.champ('Intitulé matière').focus();
    expect(await ecran.champ('Coût polycopiés').inputValue()).toBe(fine('8 500'));
    expect(await ecran.champ('Déjà acheté').inputValue()).toBe(fine('3 000'));

    // a required status left on "Sélectionner..." and a negative amount are refused together
    await ecran.champ('Statut UE').selectOption({ label: textesFormulaire.selectionner });
    await ecran.champ('Déjà acheté').fill('-5');
    await ecran.enregistrer();
    expect(await ecran.erreurs()).toEqual(
      expect.arrayContaining(['Le champ « Statut UE » est obligatoire.', 'Le champ « Déjà acheté » ne peut pas être négatif.']),
    );

    // "Abandonner" keeps the draft; a new record starts from it
    await ecran.champ('Intitulé matière').fill('Droit constitutionnel');
    await ecran.annuler();
    await ecran.question().getByRole('button', { name: 'Abandonner' }).click();
    await ecran.nouveau();
    expect(await ecran.champ('Intitulé matière').inputValue()).toBe('Droit constitutionnel');
    await remplirUe(ecran, 'Droit constitutionnel');
    await ecran.champ('Statut UE').selectOption('Validée');
    await ecran.enregistrer();
    await ecran.message().getByText(textesFormulaire.cree).waitFor();
    await expect.poll(() => ecran.compteur().innerText()).toBe('1 élément');
    await ecran.nouveau();
    expect(await ecran.champ('Intitulé matière').inputValue()).toBe('');
  });

  it('une note négative est acceptée', async () => {
    const { ecran } = await demarrer();
    await ecran.ouvrir(EXAMENS);
    await ecran.nouveau();
    await ecran.champ('Code UE').fill('UE-L2-301');
    await ecran.champ('Amphi / Table').fill('Amphi B');
    await ecran.champ('Note sur 20').fill('-2,5');
    await ecran.champ('Coefficient').fill('2');
    await ecran.champ('Crédits acquis').fill('0');
    await ecran.enregistrer();
    await ecran.message().getByText(textesFormulaire.cree).waitFor();
    // the list shows other values as their text
    expect(await ecran.colonne(5)).toEqual(['-2.5']);
  });
});

describe('le champ date', () => {
  it('masque la saisie, vérifie au dixième caractère, et borne le calendrier à 1920 et 2050', async () => {
    const { ecran } = await demarrer();
    await ecran.ouvrir(EXAMENS);
    await ecran.nouveau();
    const date = ecran.champ('Date épreuve');
    await date.fill('');
    await date.pressSequentially('231');
    expect(await date.inputValue()).toBe('23/1');
    await date.fill('');
    await date.pressSequentially('310220');
    await date.pressSequentially('2');
    expect(await page.getByText(/n'existe pas dans le calendrier/).count()).toBe(0);
    await date.pressSequentially('6');
    expect(await date.inputValue()).toBe('31/02/2026');
    await page.getByText("La date 31/02/2026 n'existe pas dans le calendrier.").waitFor();

    await date.fill('15/06/1925');
    await ecran.calendrier('Date épreuve');
    await ecran.bouton('-10a').click();
    expect(await ecran.anneeCalendrier().inputValue()).toBe('1920');
    await ecran.anneeCalendrier().selectOption('2045');
    await ecran.bouton('+10a').click();
    expect(await ecran.anneeCalendrier().inputValue()).toBe('2050');
    await page.getByRole('button', { name: '20/06/2050' }).click();
    expect(await date.inputValue()).toBe('20/06/2050');
    expect(await page.getByText(/n'existe pas/).count()).toBe(0);

    // a back request closes an open calendar and nothing else
    await ecran.calendrier('Date épreuve');
    await new ShellModele(page).retour();
    await ecran.anneeCalendrier().waitFor({ state: 'detached' });
    expect(await page.getByRole('heading', { name: /^Enregistrer — / }).count()).toBe(1);
  });
});

describe('les liens entre modules et les versions', () => {
  it('la création rapide d’une UE depuis « Code UE » remplit le champ et ses suggestions', async () => {
    const { ecran } = await demarrer();
    await ecran.ouvrir(PLANNING);
    await ecran.nouveau();
    await page.getByRole('button', { name: "Créer rapidement : Unité d'enseignement (UE)" }).click();
    const dialogue = page.getByRole('dialog', { name: "Création rapide — Unité d'enseignement (UE)" });
    await dialogue.getByRole('button', { name: textesCreationRapide.creer }).click();
    await dialogue.getByText('Le champ « Intitulé matière » est obligatoire.').waitFor();
    const code = await dialogue.getByLabel(/^Code UE/).inputValue();
    await dialogue.getByLabel(/^Intitulé matière/).fill('Statistiques');
    await dialogue.getByLabel(/^Professeur & Amphi/).fill('Dr. Vantrel');
    await dialogue.getByLabel(/^Crédits UE/).fill('4');
    await dialogue.getByRole('button', { name: textesCreationRapide.creer }).click();
    await dialogue.waitFor({ state: 'detached' });
    expect(await ecran.champ('Code UE').inputValue()).toBe(code);
    const suggestions = await page.locator(`datalist option`).evaluateAll((o) => o.map((x) => (x as HTMLOptionElement).value));
    expect(suggestions).toContain(code);
    expect(await ecran.message().innerText()).toContain(`Unité d'enseignement (UE) « ${code} » créé et sélectionné.`);
  });

  it('une modification monte la version, que le journal d’audit montre', async () => {
    const { shell, ecran } = await demarrer();
    await chargerExemples(shell);
    await ecran.ouvrir(UE);
    await page
      .getByRole('row', { name: /UE-L2-302/ })
      .getByRole('button', { name: textesListe.modifier })
      .click();
    await ecran.champ('Professeur & Amphi').fill('Dr. Dorsan — Amphi C');
    await page.locator('form').getByRole('button', { name: textesFormulaire.mettreAJour }).click();
    await ecran.message().getByText(textesFormulaire.modifie).waitFor();
    await page
      .getByRole('row', { name: /UE-L2-302/ })
      .getByRole('button', { name: textesListe.ouvrir })
      .click();
    await page.getByText('Version 2', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Audit', exact: true }).click();
    await page.getByRole('cell', { name: 'MODIFICATION', exact: true }).first().waitFor();
  });
});

describe('la liste', () => {
  it('recherche, filtre, tri, « Effacer les filtres », puis suppression de deux fiches dont une filtrée', async () => {
    const { shell, ecran } = await demarrer();
    await chargerExemples(shell);
    await ecran.ouvrir(PLANNING);
    await expect.poll(() => ecran.compteur().innerText()).toBe('3 éléments (exemples)');
    // default sort: date ascending, the calendar's order
    expect(await ecran.colonne(2)).toEqual(['28/11/2026', '03/12/2026', '05/12/2026']);
    await ecran.bouton('Date séance / rendu [A-Z]').click();
    expect(await ecran.colonne(2)).toEqual(['05/12/2026', '03/12/2026', '28/11/2026']);
    await ecran.bouton('Réf. séance').click();
    expect(await ecran.colonne(1)).toEqual(['EXEMPLETD-SDX-101', 'EXEMPLETD-SDX-102', 'EXEMPLETD-SDX-103']);

    await ecran.recherche().fill('separation des POUVOIRS');
    expect(await ecran.colonne(1)).toEqual(['EXEMPLETD-SDX-101']);
    await ecran.recherche().fill('rien de tel');
    await ecran.bouton(textesListe.effacerFiltres).click();
    await expect.poll(() => ecran.compteur().innerText()).toBe('3 éléments (exemples)');

    await ecran.caseDe('TD-SDX-101').check();
    await ecran.caseDe('TD-SDX-102').check();
    await ecran.filtre().selectOption('Urgent');
    expect(await ecran.colonne(1)).toEqual(['EXEMPLETD-SDX-102']);
    await ecran.bouton('Supprimer (2)').click();
    await page.getByText('2 élément(s) sélectionné(s)').waitFor();
    await ecran.confirmerSuppression();
    await ecran.message().getByText('2 élément(s) supprimé(s) définitivement.').waitFor();
    await ecran.filtre().selectOption('TOUS');
    expect(await ecran.colonne(1)).toEqual(['EXEMPLETD-SDX-103']);
    expect((await tombstones(page)).map((t) => t.id).sort()).toEqual(['ex-module2-1', 'ex-module2-2']);
  });

  it('une longue liste : peu de lignes dans la page, « Tout sélectionner » exact, défilement retrouvé au retour de la fiche', async () => {
    const { ecran } = await demarrer();
    await semerUnites(page, 400);
    await ecran.ouvrir(UE);
    await expect.poll(() => ecran.compteur().innerText()).toBe('400 éléments');
    expect(await page.locator('tbody tr[data-ligne]').count()).toBeLessThan(60);
    await ecran.bouton('Code UE').click();
    await page.mouse.wheel(0, 9000);
    await expect.poll(() => page.evaluate(() => window.scrollY)).toBeGreaterThan(5000);
    // the first row in the middle of the window
    const code = await page.evaluate(
      () =>
        [...document.querySelectorAll('tbody tr[data-ligne]')]
          .find((l) => l.getBoundingClientRect().top > 300)!
          .querySelectorAll('td')[1]!.textContent,
    );
    const defilement = await page.evaluate(() => window.scrollY);
    await page
      .getByRole('row', { name: new RegExp(code) })
      .getByRole('button', { name: textesListe.ouvrir })
      .click();
    await page.getByRole('heading', { name: new RegExp(`— ${code}$`) }).waitFor();
    await ecran.bouton(textesListe.retourListe).click();
    await expect.poll(() => page.evaluate(() => window.scrollY)).toBe(defilement);
    await expect.poll(() => page.getByRole('row', { name: new RegExp(code) }).isVisible()).toBe(true);

    await page.getByLabel(textesListe.toutSelectionner).check();
    await ecran.bouton('Supprimer (400)').waitFor();
    await ecran.recherche().fill('UE-0001');
    await expect.poll(() => ecran.compteur().innerText()).toBe('10 éléments');
    expect(await page.getByLabel(textesListe.toutSelectionner).isChecked()).toBe(false);
  });

  it('un lecteur ne voit ni « + », ni crayon, ni « Supprimer »', async () => {
    const { shell, ecran } = await demarrer(800);
    await chargerExemples(shell);
    await ajouterCollaborateur(page, 'lecteur1', 'lecteur', '111111');
    await shell.boutonVerrou().click();
    const verrou = new EcranVerrouModele(page);
    await verrou.champCompte.selectOption('lecteur1');
    await verrou.deverrouiller(undefined, '111111');
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
    await ecran.ouvrir(UE);
    await expect.poll(() => ecran.compteur().innerText()).toBe('3 éléments (exemples) · Lecture seule');
    await ecran.caseDe('UE-L2-301').check();
    expect(await ecran.boutonAjouter().count()).toBe(0);
    expect(await ecran.bouton(textesListe.modifier).count()).toBe(0);
    expect(await page.getByRole('button', { name: /Supprimer/ }).count()).toBe(0);
    await page
      .getByRole('row', { name: /UE-L2-301/ })
      .getByRole('button', { name: textesListe.ouvrir })
      .click();
    expect(await page.getByRole('button', { name: /^(Supprimer|Modifier)$/ }).count()).toBe(0);
  });

  it('à 360 px, la référence, la date et le montant se lisent en entier dans les cinq modules', async () => {
    const { shell, ecran } = await demarrer(360, 740);
    await chargerExemples(shell);
    for (const module of catalogueModules) {
      await ecran.ouvrir(module.nom);
      await expect.poll(() => ecran.compteur().innerText()).toBe('3 éléments (exemples)');
      // The cells of the reference (or code), the date and the amount columns: none is cut.
      const coupees = await page.evaluate(() => {
        const entetes = [...document.querySelectorAll('.velkor-tableau-etroit thead th')].map((th) => th.textContent ?? '');
        const entieres = entetes.flatMap((texte, i) => (i === 1 || /^(Date|Coût|Montant)/.test(texte) ? [i] : []));
        return [...document.querySelectorAll('.velkor-tableau-etroit tbody tr[data-ligne]')].flatMap((ligne) =>
          entieres
            .map((i) => ligne.children[i] as HTMLElement)
            .filter((cellule) => {
              // Cut when its content (badge and text) is wider than the cell's content box.
              const contenu = document.createRange();
              contenu.selectNodeContents(cellule);
              const style = getComputedStyle(cellule);
              const boite = cellule.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
              return contenu.getBoundingClientRect().width > boite + 0.5;
            })
            .map((cellule) => cellule.textContent),
        );
      });
      await capturer(page, `module-etroit-${module.id}-360-clair`);
      expect(coupees, module.nom).toEqual([]);
    }
  });

  it('à 360 px, les frais montrent « Réf. », « Date », « Montant » et « Total (n) »', async () => {
    const { shell, ecran } = await demarrer(360, 740);
    await chargerExemples(shell);
    await ecran.ouvrir(FRAIS);
    const entetes = await page.getByRole('columnheader').allInnerTexts();
    expect(entetes.slice(1, 4)).toEqual(['Réf.', 'Date ▲', 'Montant']);
    expect(await page.getByRole('rowheader').innerText()).toBe('Total (3)');
    expect(await page.locator('tfoot').innerText()).toContain(insecable('48 000 FCFA'));
    await capturer(page, 'module-frais-360-clair');
    await page.getByRole('button', { name: 'Actions pour ADM-SDX-302' }).click();
    await capturer(page, 'module-feuille-actions-360-clair');
    await page.getByRole('button', { name: 'Ouvrir la fiche détaillée' }).click();
    await page.getByRole('heading', { name: 'Fiche Frais / Dossier universitaire — ADM-SDX-302' }).waitFor();
    await capturer(page, 'module-fiche-360-clair');
  });
});

describe('l’alignement de la liste', () => {
  it('un double-clic sur un en-tête, une colonne à droite puis une cellule centrée en bas, gardées après un rechargement', async () => {
    const { shell, ecran } = await demarrer();
    await chargerExemples(shell);
    await ecran.ouvrir(UE);
    const entete = page.locator('th[data-cle-alignement="__header__::intitule_ue"]');
    const barre = page.getByRole('toolbar', { name: textesAlignement.barre });

    // a real double click: two clicks, then the double click; the list is sorted once
    await entete.getByRole('button').dblclick();
    expect(await barre.locator('.velkor-cible-alignement-libelle').innerText()).toBe('En-tête · Intitulé matière');
    expect(await entete.getAttribute('aria-sort')).toBe('ascending');
    expect(await barre.getByRole('button', { name: textesAlignement.colonne }).getAttribute('aria-pressed')).toBe('true');
    await barre.getByRole('button', { name: textesAlignement.droite }).click();

    const cible = ecran.cellule('UE-L2-302', 'intitule_ue');
    await cible.click();
    expect(await barre.getByRole('button', { name: textesAlignement.cellule }).getAttribute('aria-pressed')).toBe('true');
    await barre.getByRole('button', { name: textesAlignement.centre }).click();
    await barre.getByRole('button', { name: textesAlignement.bas }).click();
    // the target is outlined inside its cell
    expect(await cible.evaluate((c) => [getComputedStyle(c).outlineStyle, getComputedStyle(c).outlineWidth])).toEqual([
      'solid',
      '2px',
    ]);
    await ecran.outil(textesAlignement.outilNombre(2)).waitFor();

    await page.reload();
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
    await ecran.ouvrir(UE);
    expect(await barre.count()).toBe(0);
    await ecran.outil(textesAlignement.outilNombre(2)).waitFor();
    // what the browser draws, not only what the cells say
    const places = await page.locator('tbody tr[data-ligne]').evaluateAll((lignes) =>
      Object.fromEntries(
        lignes.map((l) => {
          const code = l.querySelector('[data-cle-alignement$="::code_ue"] .velkor-contenu-cellule')!.textContent;
          const style = getComputedStyle(l.querySelector('[data-cle-alignement$="::intitule_ue"]')!);
          return [code, `${style.textAlign} ${style.verticalAlign}`];
        }),
      ),
    );
    expect(places).toEqual({
      'UE-L2-301': 'right middle',
      'UE-L2-302': 'center bottom',
      'UE-L2-303': 'right middle',
    });
    expect(await entete.evaluate((th) => getComputedStyle(th).textAlign)).toBe('right');
  });
});

describe('la garde du formulaire', () => {
  it('« Paramètres » avec un formulaire modifié demande « Modifications non enregistrées »', async () => {
    const { ecran } = await demarrer(1280);
    await ecran.ouvrir(UE);
    await ecran.nouveau();
    await ecran.champ('Intitulé matière').fill('Macroéconomie');
    await page.getByRole('button', { name: 'Paramètres', exact: true }).click();
    await page.getByRole('alertdialog', { name: textesQuestion.titre }).waitFor();
    await page.getByRole('button', { name: textesQuestion.continuer }).click();
    expect(await ecran.champ('Intitulé matière').inputValue()).toBe('Macroéconomie');
  });
});

describe('les écrans de module à chaque largeur', () => {
  it.each([360, 800, 1280])('%i px', async (largeur) => {
    const { shell, ecran } = await demarrer(largeur, largeur < 640 ? 740 : 800);
    await chargerExemples(shell);
    await ecran.ouvrir(UE);
    await capturer(page, `module-liste-${largeur}-clair`);
    await ecran.nouveau();
    await ecran.champ('Date début cours').fill('31/02/2026');
    await ecran.enregistrer();
    await capturer(page, `module-formulaire-${largeur}-clair`);
    await ecran.calendrier('Date début cours');
    await capturer(page, `module-calendrier-${largeur}-clair`);
    await page.keyboard.press('Escape');
    await ecran.annuler();
    await ecran.question().getByRole('button', { name: 'Abandonner' }).click();
    await ecran.ouvrir(EXAMENS);
    await ecran.nouveau();
    await capturer(page, `module-formulaire-examens-${largeur}-clair`);
    await page.evaluate(() => (document.documentElement.dataset.theme = 'sombre'));
    await ecran.annuler();
    await page
      .getByRole('row', { name: /EXM-SDX-201/ })
      .getByRole('button', { name: textesListe.ouvrir })
      .or(page.getByRole('button', { name: 'Actions pour EXM-SDX-201' }))
      .click();
    if (largeur < 640) await page.getByRole('button', { name: 'Ouvrir la fiche détaillée' }).click();
    await page.getByRole('heading', { name: /^Fiche Épreuve \/ Note — / }).waitFor();
    await capturer(page, `module-fiche-${largeur}-sombre`);
  });
});
