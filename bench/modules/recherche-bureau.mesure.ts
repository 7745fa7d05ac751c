// The list of a module holding many records, in the real desktop window (WebKitGTK),
// driven through its web view by WebKitWebDriver under Xvfb:
//
//   npx vite build && cmake --build build
//   xvfb-run -a -s "-screen 0 1400x900x24" npx vitest run -c bench/modules/vitest.config.ts recherche-bureau.mesure.ts
//
// The same steps and figures as recherche.mesure.ts (Chromium), from the in-page timer
// they share (banc-recherche.ts): a key press in the search field to the updated list
// on screen with 10 000 teaching units, as a ratio to the same with 100 (goal ≤ 1.5,
// each under 50 ms), and the opening of the module holding 10 000. Each list lives in
// a window of its own (two instances of the test build, each with its own data folders);
// keys are typed into the search field through WebDriver's element send-keys, so they
// reach the page as the window's own key events.
import { it } from 'vitest';
import { textesAssistant } from '../../frontend/comptes/textes';
import { semerUnitesDansPage } from '../../e2e/modeles/modules';
import { ApplicationBureau } from '../../e2e/outils/bureau';
import { TOUCHES } from '../../e2e/outils/webdriver';
import { GRAND, mesurerRecherche, ouvrirModule, PETIT, rapporter, type PageMesuree } from './banc-recherche';

const titreAccueil = `return document.querySelector('main h1')?.textContent?.startsWith('Tableau de bord — ') ?? false`;
const TEXTES = { q: 'q', Retour: TOUCHES.retourArriere } as const;

function pageMesuree(application: ApplicationBureau): PageMesuree {
  const { session } = application;
  let recherche: string | null = null;
  return {
    evaluer: (fonction, argument) => session.executerFonction(fonction, argument),
    async appuyer(touche) {
      recherche ??= await session.element('return document.querySelector(".velkor-recherche")');
      await session.appuyer(recherche, TEXTES[touche]);
    },
    async cliquerMenu(libelle) {
      recherche = null; // the field is a new element each time the module opens
      await session.cliquer(
        await session.element('return document.querySelector(`.velkor-menu-lateral button[title="${arguments[0]}"]`)', libelle),
      );
    },
  };
}

/** A window of its own, past the first-start wizard, with n teaching units. */
async function preparer(nombre: number, ouvertes: ApplicationBureau[]): Promise<PageMesuree> {
  const application = await ApplicationBureau.demarrer();
  ouvertes.push(application);
  // the size of the Chromium run's page
  await application.session.commande('POST', '/window/rect', { width: 1280, height: 800 });
  await application.session.delaiScripts(120_000);
  await application.saisirDansChamp(textesAssistant.pin, '123456');
  await application.cliquerBouton(textesAssistant.creer);
  await application.attendreValeur(titreAccueil, 30_000);
  await application.session.executerFonction(semerUnitesDansPage, nombre);
  return pageMesuree(application);
}

it('recherche et ouverture d’un module de 10 000 fiches (fenêtre de bureau, WebKitGTK)', async () => {
  const ouvertes: ApplicationBureau[] = [];
  try {
    const petit = await preparer(PETIT, ouvertes);
    const grand = await preparer(GRAND, ouvertes);
    await ouvrirModule(petit, PETIT);
    const ouvertures = await ouvrirModule(grand, GRAND, 5);
    rapporter('WebKitGTK', await mesurerRecherche(petit, grand), ouvertures);
  } finally {
    for (const application of ouvertes) await application.fermer();
  }
});
