// The week follows the shared records: a class a collaborator adds from a phone's browser
// appears on the owner's open week screen, and one the owner adds appears on the
// collaborator's week at the next poll.
import type { Page } from 'playwright-core';
import { describe, it } from 'vitest';
import { moduleParId } from '../../frontend/core/catalogue';
import { textesFormulaire } from '../../frontend/modules/textes';
import { jourDuCalendrier } from '../../frontend/semaine/agenda';
import { textesSemaine as T } from '../../frontend/semaine/textes';
import { bancCollaborateur, PageCollaborateur, proprietaireAvecInvitation } from '../modeles/collaborateur';
import { EcranModuleModele } from '../modeles/modules';
import { adresseServeur } from '../outils/hote-harnais';

const banc = bancCollaborateur();
const PLANNING = moduleParId('module2')!.nom;

/** A class today at the given times, typed in the timetable's form. */
async function ajouterCours(page: Page, sujet: string, debut: string, fin: string) {
  const ecran = new EcranModuleModele(page);
  await ecran.ouvrir(PLANNING);
  await ecran.nouveau();
  for (const [libelle, valeur] of [
    ['Code UE', 'UE-1'],
    ['Sujet / Chapitre', sujet],
    ['Salle / Horaire', 'Salle 4'],
    ['Heures étude', '2'],
    ['Heure de début', debut],
    ['Heure de fin', fin],
  ])
    await ecran.champ(libelle!).fill(valeur!);
  await ecran.enregistrer();
  await ecran
    .message()
    .getByText(new RegExp(`${textesFormulaire.cree}|en attente`))
    .waitFor();
}

const ouvrirSemaine = async (page: Page) => {
  await page.locator('.velkor-menu-lateral').getByRole('button', { name: T.titre, exact: true }).click();
  await page.getByRole('heading', { level: 1, name: T.titre }).waitFor();
};
const coursDuJour = (page: Page, sujet: string) =>
  page
    .locator(`.velkor-colonne-jour[data-jour="${jourDuCalendrier(new Date())}"]`)
    .getByRole('button', { name: new RegExp(sujet) });

describe('la semaine partagée', () => {
  it('se redessine quand un collaborateur ou le propriétaire ajoute une séance', async () => {
    const proprietaire = await proprietaireAvecInvitation(banc);
    const contexte = await banc.contexte();
    const page = await contexte.newPage();
    await new PageCollaborateur(page).rejoindre(adresseServeur(proprietaire.urlBase, 'velkor.lan'), proprietaire.code);

    await ouvrirSemaine(proprietaire.page);
    await ajouterCours(page, 'Cours du collaborateur', '08:00', '10:00');
    await coursDuJour(proprietaire.page, 'Cours du collaborateur').waitFor({ timeout: 15_000 });

    await ouvrirSemaine(page);
    await coursDuJour(page, 'Cours du collaborateur').waitFor();
    await ajouterCours(proprietaire.page, 'Cours du propriétaire', '14:00', '16:00');
    await coursDuJour(page, 'Cours du propriétaire').waitFor({ timeout: 15_000 });
  });
});
