// Two collaborators and the owner on the same records, the collaborators' pages loaded
// through a LAN-like host name from the real sharing server (one on a 360 px phone): a
// record both edit from the same version ends in the conflict window of the second one
// to save (postponed, it waits in that browser's queue and comes back), and the version
// kept there reaches everyone; changes made while the server is
// stopped wait in the phone's queue and are replayed when it is back; five minutes
// without input sign a collaborator out. And nothing kept on the phone is lost on the
// way: a postponed conflict waits for "Synchroniser" (the polls leave it alone), a copy
// saved by a colleague while the window is open is shown before "Garder ma version
// locale" can overwrite it, and of several offline edits of one record the window shows
// and keeps the latest.
import type { Page, Request } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { finsSession, textesBanniere } from '../../frontend/equipe/collaborateur/textes';
import { textesServeur } from '../../frontend/equipe/textes';
import { textesFormulaire, textesListe } from '../../frontend/modules/textes';
import { textesConflits } from '../../frontend/synchro/textes';
import {
  attendreServeur,
  bancCollaborateur,
  creerCollaborateur,
  fichesStockees,
  ouvrirEquipe,
  PageCollaborateur,
  proprietaireAvecInvitation,
  ue,
} from '../modeles/collaborateur';
import { EcranModuleModele } from '../modeles/modules';
import { adresseServeur } from '../outils/hote-harnais';

const banc = bancCollaborateur();
const MATIERE = 'Statistiques';

/** The owner's stored copy of a teaching unit, by its title. */
async function uniteDuProprietaire(page: Page, intitule: string | RegExp): Promise<Record<string, unknown> | undefined> {
  return (await fichesStockees(page, ue.table)).find((f) =>
    typeof intitule === 'string' ? f.intitule_ue === intitule : intitule.test(String(f.intitule_ue)),
  );
}

/** Opens the edit form of the unit `intitule`, from the wide table's button or the phone's action sheet. */
async function ouvrirModification(page: Page, intitule: string) {
  const ecran = new EcranModuleModele(page);
  await ecran.ouvrir(ue.nom);
  const ligne = page.getByRole('row', { name: new RegExp(intitule) });
  const boutonLarge = ligne.getByRole('button', { name: textesListe.modifier, exact: true });
  if (await boutonLarge.isVisible()) await boutonLarge.click();
  else {
    await ligne.getByRole('button', { name: /^Actions pour / }).click();
    await page.locator('.velkor-entree-feuille', { hasText: textesListe.modifier }).click();
  }
  await ecran.champ('Professeur & Amphi').waitFor();
  return ecran;
}

const mettreAJour = (page: Page) =>
  page.locator('form').getByRole('button', { name: textesFormulaire.mettreAJour, exact: true }).click();

/**
 * The owner sharing one unit, `MATIERE`, and both collaborators signed in: Awa on a 360 px
 * phone, Koffi on a laptop whose clock the test controls.
 */
async function proprietaireEtDeuxCollaborateurs() {
  const proprietaire = await proprietaireAvecInvitation(banc);
  const codeKoffi = await creerCollaborateur(proprietaire.page, 'Koffi Adjovi', 'koffi.a');
  const adresse = adresseServeur(proprietaire.urlBase, 'velkor.lan');
  await new EcranModuleModele(proprietaire.page).ajouterUe(MATIERE);
  const awa = new PageCollaborateur(await (await banc.contexte(360, 740)).newPage());
  const contexteKoffi = await banc.contexte();
  await contexteKoffi.clock.install();
  const koffi = new PageCollaborateur(await contexteKoffi.newPage());
  await awa.rejoindre(adresse, proprietaire.code);
  await koffi.rejoindre(adresse, codeKoffi);
  return { proprietaire, awa, koffi, contexteKoffi };
}

describe('deux collaborateurs et le propriétaire sur les mêmes fiches', () => {
  it('conflit arbitré sur le téléphone, modifications hors ligne rejouées au retour du serveur, déconnexion après 5 minutes', async () => {
    const { proprietaire, awa, koffi, contexteKoffi } = await proprietaireEtDeuxCollaborateurs();
    // the phone's dashboard opens at its top, not where the sign-in form was scrolled to its button
    expect(await awa.page.evaluate(() => window.scrollY)).toBe(0);

    // Both open the same unit; Koffi saves first, Awa's save is refused by the server.
    const titre = 'Intitulé matière';
    const formulaireAwa = await ouvrirModification(awa.page, MATIERE);
    await formulaireAwa.champ(titre).fill(`${MATIERE} (Awa)`);
    const formulaireKoffi = await ouvrirModification(koffi.page, MATIERE);
    await formulaireKoffi.champ(titre).fill(`${MATIERE} (Koffi)`);
    await mettreAJour(koffi.page);
    await formulaireKoffi.message().getByText(textesFormulaire.modifie).waitFor({ timeout: 15_000 });
    const chezProprietaire = () => uniteDuProprietaire(proprietaire.page, new RegExp(`^${MATIERE}`));
    await expect.poll(async () => (await chezProprietaire())?.intitule_ue, { timeout: 15_000 }).toBe(`${MATIERE} (Koffi)`);
    const versionKoffi = Number((await chezProprietaire())?.version_enregistrement);

    await mettreAJour(awa.page);
    const fenetre = awa.page.getByRole('dialog', { name: textesConflits.libelle });
    await fenetre.waitFor({ timeout: 15_000 });
    expect(await fenetre.getByText(textesConflits.badgeWifi).count()).toBe(1);
    expect(await fenetre.getByRole('cell', { name: `${MATIERE} (Awa)` }).count()).toBe(1);
    expect(await fenetre.getByRole('cell', { name: `${MATIERE} (Koffi)` }).count()).toBe(1);
    // the window fits the phone's width
    expect(await fenetre.evaluate((e) => e.getBoundingClientRect().width)).toBeLessThanOrEqual(360);
    // Postponed, Awa's version waits in her queue and comes back with "Synchroniser".
    const banniereAwa = awa.page.locator('.velkor-banniere-collaborateur');
    await fenetre.getByRole('button', { name: textesConflits.reporter }).click();
    await fenetre.waitFor({ state: 'detached' });
    await expect.poll(() => banniereAwa.textContent()).toContain(textesBanniere.enAttente(1));
    await banniereAwa.getByRole('button', { name: textesBanniere.synchroniser }).click();
    await fenetre.getByRole('cell', { name: `${MATIERE} (Awa)` }).waitFor({ timeout: 15_000 });
    await fenetre.getByRole('button', { name: textesConflits.garderLocale }).click();
    await fenetre.waitFor({ state: 'detached', timeout: 15_000 });

    // Awa's version wins everywhere, above Koffi's.
    await expect.poll(async () => (await chezProprietaire())?.intitule_ue, { timeout: 15_000 }).toBe(`${MATIERE} (Awa)`);
    expect(Number((await chezProprietaire())?.version_enregistrement)).toBeGreaterThan(versionKoffi);
    await koffi.page.getByRole('row', { name: new RegExp(`${MATIERE} \\(Awa\\)`) }).waitFor({ timeout: 15_000 });

    // The owner stops sharing: Awa's new unit waits in her browser, then goes once the server is back.
    await ouvrirEquipe(proprietaire.page);
    await proprietaire.page.getByRole('button', { name: textesServeur.arreter, exact: true }).click();
    await attendreServeur(banc.hote, false);
    // the form says the unit waits in the browser
    await new EcranModuleModele(awa.page).ajouterUe('Comptabilité analytique', /^Hors ligne/);
    await expect.poll(() => banniereAwa.textContent(), { timeout: 15_000 }).toContain(textesBanniere.horsLigne);
    expect(await banniereAwa.textContent()).toContain(textesBanniere.enAttente(1));
    // the phone's list already shows it, laid over the server's copy
    expect(await new EcranModuleModele(awa.page).compteur().textContent()).toBe('2 éléments');
    expect(await uniteDuProprietaire(proprietaire.page, 'Comptabilité analytique')).toBeUndefined();

    await proprietaire.page.getByRole('button', { name: textesServeur.activer, exact: true }).click();
    await attendreServeur(banc.hote, true);
    await expect
      .poll(async () => (await uniteDuProprietaire(proprietaire.page, 'Comptabilité analytique'))?.credits_ects, {
        timeout: 20_000,
      })
      .toBe(6);
    await expect.poll(() => banniereAwa.textContent(), { timeout: 15_000 }).toContain(textesBanniere.enLigne);
    expect(await banniereAwa.textContent()).not.toContain('en attente');
    await koffi.page.getByRole('row', { name: /Comptabilité analytique/ }).waitFor({ timeout: 15_000 });

    // Five minutes without a key or a tap sign Koffi out; Awa, who kept working, stays.
    await contexteKoffi.clock.fastForward('05:01');
    await koffi.titre().waitFor({ timeout: 15_000 });
    expect(await koffi.erreur().textContent()).toBe(finsSession.inactivite);
    expect(await awa.face()).not.toBe('rejoindre');
  });

  it('rien de ce que garde le téléphone ne se perd : report attendu, copie enregistrée entre-temps montrée, dernière modification hors ligne gardée', async () => {
    const { proprietaire, awa, koffi } = await proprietaireEtDeuxCollaborateurs();
    const titre = 'Intitulé matière';
    const enregistrer = async (page: Page, intitule: string, message: string | RegExp = textesFormulaire.modifie) => {
      const ecran = await ouvrirModification(page, MATIERE);
      await ecran.champ(titre).fill(intitule);
      await mettreAJour(page);
      await ecran.message().getByText(message).waitFor({ timeout: 15_000 });
    };
    const chezProprietaire = () => uniteDuProprietaire(proprietaire.page, new RegExp(`^${MATIERE}`));
    const fenetre = awa.page.getByRole('dialog', { name: textesConflits.libelle });
    const banniereAwa = awa.page.locator('.velkor-banniere-collaborateur');

    // Awa's save meets Koffi's: the window opens on the phone.
    const formulaireAwa = await ouvrirModification(awa.page, MATIERE);
    await formulaireAwa.champ(titre).fill(`${MATIERE} (Awa)`);
    await enregistrer(koffi.page, `${MATIERE} (Koffi)`);
    await mettreAJour(awa.page);
    await fenetre.waitFor({ timeout: 15_000 });

    // Postponed: the 4-second polls read the snapshot and leave it in her queue; only "Synchroniser" brings it back.
    const envois: string[] = [];
    awa.page.on('request', (r: Request) => void (r.url().endsWith('/api/wifi/mutate') && envois.push(r.method())));
    await fenetre.getByRole('button', { name: textesConflits.reporter }).click();
    await fenetre.waitFor({ state: 'detached' });
    for (let sondage = 0; sondage < 2; sondage++) {
      await awa.page.waitForRequest((r) => r.url().endsWith('/api/wifi/snapshot'), { timeout: 15_000 });
    }
    expect(envois).toEqual([]);
    expect(await fenetre.count()).toBe(0);
    expect(await banniereAwa.textContent()).toContain(textesBanniere.enAttente(1));
    await banniereAwa.getByRole('button', { name: textesBanniere.synchroniser }).click();
    await fenetre.getByRole('cell', { name: `${MATIERE} (Koffi)` }).waitFor({ timeout: 15_000 });

    // While the window is open Koffi saves again: keeping her version shows his new one first, and asks again.
    await enregistrer(koffi.page, `${MATIERE} (Koffi 2)`);
    await fenetre.getByRole('button', { name: textesConflits.garderLocale }).click();
    await fenetre.getByText(textesConflits.rafraichiServeur).waitFor({ timeout: 15_000 });
    expect(await fenetre.getByRole('cell', { name: `${MATIERE} (Koffi 2)` }).count()).toBe(1);
    await expect.poll(async () => (await chezProprietaire())?.intitule_ue, { timeout: 15_000 }).toBe(`${MATIERE} (Koffi 2)`);
    const versionKoffi = Number((await chezProprietaire())?.version_enregistrement);
    await fenetre.getByRole('button', { name: textesConflits.garderLocale }).click();
    await fenetre.waitFor({ state: 'detached', timeout: 15_000 });
    await expect.poll(async () => (await chezProprietaire())?.intitule_ue, { timeout: 15_000 }).toBe(`${MATIERE} (Awa)`);
    expect(Number((await chezProprietaire())?.version_enregistrement)).toBeGreaterThan(versionKoffi);

    // Sharing stops: Awa edits the unit twice, the owner once on the main device.
    await ouvrirEquipe(proprietaire.page);
    await proprietaire.page.getByRole('button', { name: textesServeur.arreter, exact: true }).click();
    await attendreServeur(banc.hote, false);
    await enregistrer(awa.page, `${MATIERE} (Awa hors ligne 1)`, /^Hors ligne/);
    await enregistrer(awa.page, `${MATIERE} (Awa hors ligne 2)`, /^Hors ligne/);
    expect(await banniereAwa.textContent()).toContain(textesBanniere.enAttente(2));
    await enregistrer(proprietaire.page, `${MATIERE} (Propriétaire)`);

    // Back: the first offline edit meets the owner's; the window shows and keeps the second, and says so.
    await ouvrirEquipe(proprietaire.page);
    await proprietaire.page.getByRole('button', { name: textesServeur.activer, exact: true }).click();
    await attendreServeur(banc.hote, true);
    await fenetre.getByText(textesConflits.derniereLocale(2)).waitFor({ timeout: 20_000 });
    expect(await fenetre.getByRole('cell', { name: `${MATIERE} (Awa hors ligne 2)` }).count()).toBe(1);
    expect(await fenetre.getByRole('cell', { name: `${MATIERE} (Propriétaire)` }).count()).toBe(1);
    expect(await fenetre.evaluate((e) => e.getBoundingClientRect().width)).toBeLessThanOrEqual(360);
    await fenetre.getByRole('button', { name: textesConflits.garderLocale }).click();
    await fenetre.waitFor({ state: 'detached', timeout: 15_000 });
    await expect
      .poll(async () => (await chezProprietaire())?.intitule_ue, { timeout: 20_000 })
      .toBe(`${MATIERE} (Awa hors ligne 2)`);
    await expect.poll(() => banniereAwa.textContent(), { timeout: 15_000 }).not.toContain('en attente');
  });
});
