// The accessibility sweep: every screen of the main device that one new owner reaches by
// themself, checked by axe-core against WCAG 2.0/2.1 A and AA at 360 and 1280 px in both
// themes (see e2e/outils/accessibilite.ts). The screens that need a second device or
// the sharing server are checked where their own flows open them: the conflict window in
// paquet-sync.e2e.ts, the collaborator's join page and dashboard and the team screen
// while sharing runs in collaborateur-connexion.e2e.ts.
import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, describe, it } from 'vitest';
import { textesAide } from '../../frontend/aide/textes';
import { catalogueModules, moduleParId } from '../../frontend/core/catalogue';
import { questionsEvaluation } from '../../frontend/core/formation';
import { textesFormationEcran as TF } from '../../frontend/formation/textes';
import { textesDialogueSauvegarde as D } from '../../frontend/parametres/DialogueSauvegarde';
import { textesAffichage } from '../../frontend/parametres/textes';
import { textesBarre, textesJournal, textesMenus, textesTableauDeBord } from '../../frontend/shell/textes';
import { textesEquipe } from '../../frontend/equipe/textes';
import { ajouterCollaborateur, Assistant, EcranVerrouModele, premierDemarrage } from '../modeles/application';
import { textesFiche, textesListe } from '../../frontend/modules/textes';
import { EcranModuleModele } from '../modeles/modules';
import { EcranParametresModele } from '../modeles/parametres';
import { EcranResultatsModele } from '../modeles/resultats';
import { verifierAccessibilite } from '../outils/accessibilite';
import { bancNavigateur } from '../outils/banc-navigateur';
import { nouveauContexte } from '../outils/chromium';

const banc = bancNavigateur();
// each screen is read by axe four times (two widths, two themes)
const DELAI_BALAYAGE = 300_000;

let contexte: BrowserContext;
let page: Page;
afterEach(async () => contexte?.close());

async function ouvrir() {
  contexte = await nouveauContexte(banc.navigateur, 1280, 800);
  page = await contexte.newPage();
  await page.goto(`${banc.serveur.adresse}/`);
}

/** A new owner's dashboard with the examples loaded. */
async function avecExemples() {
  await ouvrir();
  const shell = await premierDemarrage(page);
  await page.getByRole('button', { name: textesTableauDeBord.chargerExemples }).click();
  await page.getByRole('status').waitFor();
  return shell;
}

async function ouvrirDepuisMenu(libelle: string, titre: string | RegExp) {
  await page.locator('.velkor-menu-lateral').getByRole('button', { name: libelle, exact: true }).click();
  await page.getByRole('heading', { level: 1, name: titre }).waitFor();
}

describe('accessibilité WCAG 2.1 A/AA (axe-core), 360 et 1280 px, thèmes clair et sombre', () => {
  it(
    "l'assistant de premier démarrage et l'écran de verrouillage",
    async () => {
      await ouvrir();
      await new Assistant(page).attendre();
      await verifierAccessibilite(page, 'assistant');
      const shell = await premierDemarrage(page);
      await shell.boutonVerrou().click();
      await new EcranVerrouModele(page).champPin.waitFor();
      await verifierAccessibilite(page, 'verrouillage');
    },
    DELAI_BALAYAGE,
  );

  it(
    'le tableau de bord et ses menus, la liste et le formulaire de chaque module, la fiche, l’aperçu A4',
    async () => {
      const shell = await avecExemples();
      await verifierAccessibilite(page, 'tableau de bord');
      // the menus of narrower windows, at the phone's width only
      await page.setViewportSize({ width: 360, height: 740 });
      await shell.menuModules().click();
      await verifierAccessibilite(page, 'menu Modules', [360]);
      await shell.menuModules().click();
      await page.getByRole('button', { name: textesBarre.plus, exact: true }).click();
      await verifierAccessibilite(page, 'menu Plus', [360]);
      await page.getByRole('button', { name: textesBarre.plus, exact: true }).click();
      await page.setViewportSize({ width: 1280, height: 800 });
      const ecran = new EcranModuleModele(page);
      for (const module of catalogueModules) {
        await ecran.ouvrir(module.nom);
        await verifierAccessibilite(page, `liste — ${module.nom}`);
        await ecran.nouveau();
        await verifierAccessibilite(page, `formulaire — ${module.nom}`);
        if (module.id === 'module1') {
          // an empty form sent: its fields' error lines
          await ecran.enregistrer();
          await page.locator('.velkor-erreur-champ').first().waitFor();
          await verifierAccessibilite(page, 'formulaire refusé');
        }
        await ecran.annuler();
        await ecran.boutonAjouter().waitFor();
      }
      const ue = moduleParId('module1')!;
      await ecran.ouvrir(ue.nom);
      await ecran.outil('Aperçu').click();
      await ecran.apercu().waitFor();
      await verifierAccessibilite(page, 'aperçu A4');
      await page.keyboard.press('Escape');
      await ecran.apercu().waitFor({ state: 'detached' });
      await page
        .getByRole('row', { name: /UE-L2-302/ })
        .getByRole('button', { name: textesListe.ouvrir, exact: true })
        .click();
      await page.getByRole('heading', { name: textesFiche.titre(ue.objetCentral, 'UE-L2-302') }).waitFor();
      await verifierAccessibilite(page, 'fiche détaillée');
    },
    DELAI_BALAYAGE,
  );

  it(
    'résultats, paramètres et sauvegarde, équipe, audit, aide (et son Wi-Fi), à propos',
    async () => {
      const shell = await avecExemples();

      await new EcranResultatsModele(page).ouvrir();
      await verifierAccessibilite(page, 'résultats');

      const parametres = new EcranParametresModele(page);
      await parametres.ouvrir(shell);
      await verifierAccessibilite(page, 'paramètres');
      await parametres.bouton(textesAffichage.exporter).click();
      const dialogue = parametres.dialogue(D.titreExport);
      await dialogue.waitFor();
      await verifierAccessibilite(page, 'sauvegarde chiffrée');
      await dialogue.getByRole('button', { name: D.annuler }).click();
      await dialogue.waitFor({ state: 'detached' });

      // a collaborator's row, with its revoking button
      await ajouterCollaborateur(page, 'awa.m', 'gestionnaire', '135790');
      await ouvrirDepuisMenu(textesMenus.equipe, textesEquipe.titre);
      await page
        .getByRole('row', { name: /awa\.m/ })
        .first()
        .waitFor();
      await verifierAccessibilite(page, 'équipe et Wi-Fi (partage arrêté)');

      await ouvrirDepuisMenu(textesMenus.auditCourt, textesJournal.titre);
      await verifierAccessibilite(page, 'audit');

      await ouvrirDepuisMenu(textesMenus.aide, /^Aide interactive hors ligne — /);
      await verifierAccessibilite(page, 'aide');
      await page.getByRole('group', { name: textesAide.pages }).getByRole('button', { name: textesAide.partageWifi }).click();
      await verifierAccessibilite(page, 'aide — partage Wi-Fi');

      await ouvrirDepuisMenu(textesMenus.aPropos, /^À propos — /);
      await verifierAccessibilite(page, 'à propos');
    },
    DELAI_BALAYAGE,
  );

  it(
    "la formation, l'évaluation et la fenêtre du certificat",
    async () => {
      await avecExemples();
      await ouvrirDepuisMenu(textesMenus.formation, /^Formation officielle — /);
      await verifierAccessibilite(page, 'formation');
      const ue = moduleParId('module1')!;
      const carte = page
        .locator('article.velkor-carte-formation')
        .filter({ has: page.getByRole('heading', { name: ue.nom, exact: true }) });
      await carte.getByRole('button', { name: TF.evaluer }).click();
      await verifierAccessibilite(page, 'évaluation');
      for (const [i, question] of questionsEvaluation(ue).entries()) {
        const groupe = page.getByRole('group', { name: TF.question(i + 1, 5, question.enonce) });
        await groupe.getByRole('radio', { name: question.options[question.bonneIndex], exact: true }).check();
      }
      await page.getByRole('button', { name: TF.corriger }).click();
      await carte.getByRole('button', { name: TF.certificat }).click();
      await page.getByRole('dialog').waitFor();
      await verifierAccessibilite(page, 'fenêtre du certificat');
    },
    DELAI_BALAYAGE,
  );
});
