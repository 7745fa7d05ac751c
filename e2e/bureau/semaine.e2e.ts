// The week grid in the real window (WebKitGTK): a class typed with its times lands in
// today's column at its hour, as in Chromium.
import { describe, expect, it } from 'vitest';
import { moduleParId } from '../../frontend/core/catalogue';
import { textesFormulaire } from '../../frontend/modules/textes';
import { jourDuCalendrier } from '../../frontend/semaine/agenda';
import { textesSemaine } from '../../frontend/semaine/textes';
import { ApplicationBureau, nouveauxDossiers } from '../outils/bureau';

const PLANNING = moduleParId('module2')!.nom;

describe('la semaine dans la fenêtre de bureau', () => {
  it('place une séance au jour et à l’heure de ses horaires', async () => {
    const application = await ApplicationBureau.demarrer(nouveauxDossiers());
    try {
      await application.creerProprietaire('246810');
      await application.ouvrirDepuisMenu(PLANNING, /^Emploi du temps/);
      await application.session.cliquer(
        await application.session.element('return document.querySelector(\'button[aria-label^="Ajouter "]\')'),
      );
      // the date field starts on today
      await application.saisirDansChamp('Code UE *', 'UE-L2-301');
      await application.saisirDansChamp('Sujet / Chapitre *', 'Fiscalité locale');
      await application.saisirDansChamp('Salle / Horaire *', 'Amphi B');
      await application.saisirDansChamp('Heures étude *', '2');
      await application.saisirDansChamp('Heure de début', '10:00');
      await application.saisirDansChamp('Heure de fin', '12:00');
      await application.cliquerBouton(textesFormulaire.enregistrer);
      await application.attendreValeur(`return document.body.innerText.includes(${JSON.stringify(textesFormulaire.cree)})`);

      await application.ouvrirDepuisMenu(textesSemaine.titre, /^Semaine$/);
      const boite = await application.attendreValeur<{ jour: number; haut: number; hauteur: number } | null>(`
        const li = [...document.querySelectorAll('.velkor-colonne-jour li')].find((l) => l.textContent.includes('Fiscalité locale'));
        if (!li) return null;
        const colonne = li.closest('.velkor-colonne-jour');
        const a = li.getBoundingClientRect();
        const c = colonne.getBoundingClientRect();
        return { jour: Number(colonne.dataset.jour), haut: (a.top - c.top) / c.height, hauteur: a.height / c.height };`);
      expect(boite!.jour).toBe(jourDuCalendrier(new Date()));
      // 10:00 is 3 hours into the 14-hour column, and the class lasts 2 of them
      expect(boite!.haut).toBeCloseTo(3 / 14, 2);
      expect(boite!.hauteur).toBeCloseTo(2 / 14, 2);
    } finally {
      await application.fermer();
    }
  });
});
