import { describe, expect, it } from 'vitest';
import { raisonsVerrou, textesAssistant, textesVerrou } from '../../frontend/comptes/textes';
import { ApplicationBureau, nouveauxDossiers } from '../outils/bureau';

const titreAccueil = `return document.querySelector('main h1')?.textContent?.startsWith('Tableau de bord — ') ?? false`;

describe('le compte propriétaire dans la fenêtre de bureau', () => {
  it("premier démarrage, fermeture, redémarrage sur l'écran de verrouillage, déverrouillage", async () => {
    const dossiers = nouveauxDossiers();
    const premiere = await ApplicationBureau.demarrer(dossiers);
    try {
      await premiere.saisirDansChamp(textesAssistant.identifiant, 'Etudiant');
      await premiere.saisirDansChamp(textesAssistant.pin, '246810');
      await premiere.cliquerBouton(textesAssistant.creer);
      await premiere.attendreValeur(titreAccueil, 30_000);
    } finally {
      await premiere.fermer();
    }

    const seconde = await ApplicationBureau.demarrer(dossiers);
    try {
      await seconde.attendreValeur(`return document.body.innerText.includes(${JSON.stringify(raisonsVerrou.demarrage)})`);
      expect(await seconde.session.executer(`return document.getElementById('verrou-compte').value`)).toBe('Etudiant');
      await seconde.saisirDansChamp(textesVerrou.pin, '246810');
      await seconde.cliquerBouton(textesVerrou.deverrouiller);
      expect(await seconde.attendreValeur(titreAccueil, 30_000)).toBe(true);
    } finally {
      await seconde.fermer();
    }
  });
});
