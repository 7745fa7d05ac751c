// A collaborator works on the main device's records from a browser as a phone would
// (through a LAN-like host name, the page served by the real sharing server): a record
// the collaborator adds reaches the owner's database within seconds, and a record the
// owner adds reaches the collaborator's screen at the next poll.
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { moduleParId } from '../../frontend/core/catalogue';
import {
  textesBanniere,
  textesConnexion as TC,
  textesInvitation as TI,
  textesRejoindre as TR,
} from '../../frontend/equipe/collaborateur/textes';
import { textesFormulaire } from '../../frontend/modules/textes';
import { ShellModele } from '../modeles/application';
import { bancCollaborateur, DELAI_HACHAGE, PageCollaborateur, proprietaireAvecInvitation } from '../modeles/collaborateur';
import { EcranModuleModele } from '../modeles/modules';
import { adresseServeur } from '../outils/hote-harnais';

const banc = bancCollaborateur();
const ue = moduleParId('module1')!;

/** The records of a table in the page's own database (the owner's device). */
function fichesStockees(page: Page, table: string): Promise<Record<string, unknown>[]> {
  return page.evaluate(
    (table) =>
      new Promise<Record<string, unknown>[]>((fin, echec) => {
        const ouverture = indexedDB.open('velkor_com_velkor_studelio');
        ouverture.onerror = () => echec(ouverture.error ?? new Error('IndexedDB'));
        ouverture.onsuccess = () => {
          const lecture = ouverture.result.transaction(table).objectStore(table).getAll();
          lecture.onsuccess = () => {
            ouverture.result.close();
            fin(lecture.result as Record<string, unknown>[]);
          };
          lecture.onerror = () => echec(lecture.error ?? new Error('IndexedDB'));
        };
      }),
    table,
  );
}

async function ajouterUe(ecran: EcranModuleModele, intitule: string) {
  await ecran.ouvrir(ue.nom);
  await ecran.nouveau();
  await ecran.champ('Intitulé matière').fill(intitule);
  await ecran.champ('Professeur & Amphi').fill('Pr. Kerval');
  await ecran.champ('Crédits UE').fill('6');
  await ecran.champ('Coût polycopiés').fill('8500');
  await ecran.champ('Déjà acheté').fill('3000');
  await ecran.enregistrer();
  await ecran.page.getByText(textesFormulaire.cree).waitFor({ timeout: 20_000 });
}

describe('échange de données d’un collaborateur', () => {
  it('une fiche du collaborateur arrive chez le propriétaire, une fiche du propriétaire arrive chez le collaborateur', async () => {
    const proprietaire = await proprietaireAvecInvitation(banc);
    const contexte = await banc.contexte();
    const page = await contexte.newPage();
    const c = new PageCollaborateur(page);
    await page.goto(`${adresseServeur(proprietaire.urlBase, 'velkor.lan')}/rejoindre-equipe?invite=${proprietaire.code}`);
    await c.titre().waitFor({ timeout: 20_000 });
    await c.bouton(TI.valider).click();
    await expect.poll(() => c.titre().textContent()).toBe(TR.titreConnexion);
    await c.remplirPremierAcces();
    await c.bouton(TC.enregistrerEtOuvrir).click();
    await new ShellModele(page).titreAccueil().waitFor({ timeout: DELAI_HACHAGE });
    const banniere = page.locator('.velkor-banniere-collaborateur');
    await expect.poll(() => banniere.textContent()).toContain(`${textesBanniere.enLigne} · Awa Mabiala`);

    // The collaborator's record is sent to the server and pulled by the owner's page.
    await ajouterUe(new EcranModuleModele(page), 'Droit des affaires');
    const intitules = async () => (await fichesStockees(proprietaire.page, ue.table)).map((f) => f.intitule_ue);
    await expect.poll(intitules, { timeout: 15_000 }).toContain('Droit des affaires');
    const [recue] = (await fichesStockees(proprietaire.page, ue.table)).filter((f) => f.intitule_ue === 'Droit des affaires');
    expect(recue).toMatchObject({ version_enregistrement: 1, est_formation: false });
    expect(await banniere.textContent()).not.toContain('en attente');

    // The owner's record is published and shows on the collaborator's open screen.
    await ajouterUe(new EcranModuleModele(proprietaire.page), 'Macroéconomie');
    await page.getByRole('row', { name: /Macroéconomie/ }).waitFor({ timeout: 15_000 });
    expect(await page.getByRole('row', { name: /Droit des affaires/ }).count()).toBe(1);
  });
});
