import { describe, expect, it } from 'vitest';
import { textesAssistant, textesVerrou } from '../../frontend/comptes/textes';
import { textesFormulaire } from '../../frontend/modules/textes';
import { ApplicationBureau, nouveauxDossiers } from '../outils/bureau';

const titreAccueil = `return document.querySelector('main h1')?.textContent?.startsWith('Tableau de bord — ') ?? false`;
const MODULE = "Unités d'enseignement et cours";

async function ouvrirModule(application: ApplicationBureau) {
  const entree = await application.session.element(
    'return document.querySelector(`.velkor-menu-lateral button[title="${arguments[0]}"]`)',
    MODULE,
  );
  await application.session.cliquer(entree);
  await application.attendreValeur(`return document.querySelector('main h1')?.textContent === ${JSON.stringify(MODULE)}`);
}

describe('une fiche dans la fenêtre de bureau', () => {
  it('créée dans la vraie fenêtre, retrouvée après un redémarrage', async () => {
    const dossiers = nouveauxDossiers();
    const premiere = await ApplicationBureau.demarrer(dossiers);
    try {
      await premiere.saisirDansChamp(textesAssistant.pin, '246810');
      await premiere.cliquerBouton(textesAssistant.creer);
      await premiere.attendreValeur(titreAccueil, 30_000);
      await ouvrirModule(premiere);
      await premiere.session.cliquer(
        await premiere.session.element('return document.querySelector(\'button[aria-label^="Ajouter "]\')'),
      );
      await premiere.saisirDansChamp('Intitulé matière *', 'Fiscalité des entreprises');
      await premiere.saisirDansChamp('Professeur & Amphi *', 'Pr. Vantrel — Amphi A');
      await premiere.saisirDansChamp('Crédits UE *', '5');
      await premiere.saisirDansChamp('Coût polycopiés (FCFA) *', '8500');
      await premiere.saisirDansChamp('Déjà acheté (FCFA) *', '3000');
      await premiere.cliquerBouton(textesFormulaire.enregistrer);
      await premiere.attendreValeur(`return document.body.innerText.includes(${JSON.stringify(textesFormulaire.cree)})`);
    } finally {
      await premiere.fermer();
    }

    const seconde = await ApplicationBureau.demarrer(dossiers);
    try {
      await seconde.saisirDansChamp(textesVerrou.pin, '246810');
      await seconde.cliquerBouton(textesVerrou.deverrouiller);
      await seconde.attendreValeur(titreAccueil, 30_000);
      await ouvrirModule(seconde);
      const ligne = await seconde.attendreValeur<string>(
        `return [...document.querySelectorAll('tbody tr[data-ligne]')].map((l) => l.innerText).find((t) => t.includes('Fiscalité des entreprises')) ?? ''`,
      );
      expect(ligne).toContain('8 500 FCFA'.replace(' ', '\u00a0'));
      expect(await seconde.session.executer('return document.querySelector(".velkor-compteur").textContent')).toBe('1 élément');
    } finally {
      await seconde.fermer();
    }
  });
});
