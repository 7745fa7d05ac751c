// A collaborator works on the main device's records from a browser as a phone would
// (through a LAN-like host name, the page served by the real sharing server): a record
// the collaborator adds reaches the owner's database within seconds, and a record the
// owner adds reaches the collaborator's screen at the next poll.
import { describe, expect, it } from 'vitest';
import { textesBanniere } from '../../frontend/equipe/collaborateur/textes';
import { bancCollaborateur, fichesStockees, PageCollaborateur, proprietaireAvecInvitation, ue } from '../modeles/collaborateur';
import { EcranModuleModele } from '../modeles/modules';
import { adresseServeur } from '../outils/hote-harnais';

const banc = bancCollaborateur();

describe('échange de données d’un collaborateur', () => {
  it('une fiche du collaborateur arrive chez le propriétaire, une fiche du propriétaire arrive chez le collaborateur', async () => {
    const proprietaire = await proprietaireAvecInvitation(banc);
    const contexte = await banc.contexte();
    const page = await contexte.newPage();
    const c = new PageCollaborateur(page);
    await c.rejoindre(adresseServeur(proprietaire.urlBase, 'velkor.lan'), proprietaire.code);
    const banniere = page.locator('.velkor-banniere-collaborateur');
    await expect.poll(() => banniere.textContent()).toContain(`${textesBanniere.enLigne} · Awa Mabiala`);
    // the snapshot is read off the page's thread, by the worker served with the page
    expect(page.workers().map((w) => new URL(w.url()).pathname)).toEqual([expect.stringMatching(/snapshot-wifi\.worker/)]);

    // The collaborator's record is sent to the server and pulled by the owner's page.
    await new EcranModuleModele(page).ajouterUe('Droit des affaires');
    const intitules = async () => (await fichesStockees(proprietaire.page, ue.table)).map((f) => f.intitule_ue);
    await expect.poll(intitules, { timeout: 15_000 }).toContain('Droit des affaires');
    const [recue] = (await fichesStockees(proprietaire.page, ue.table)).filter((f) => f.intitule_ue === 'Droit des affaires');
    expect(recue).toMatchObject({ version_enregistrement: 1, est_formation: false });
    expect(await banniere.textContent()).not.toContain('en attente');

    // The owner's record is published and shows on the collaborator's open screen.
    await new EcranModuleModele(proprietaire.page).ajouterUe('Macroéconomie');
    await page.getByRole('row', { name: /Macroéconomie/ }).waitFor({ timeout: 15_000 });
    expect(await page.getByRole('row', { name: /Droit des affaires/ }).count()).toBe(1);
  });
});
