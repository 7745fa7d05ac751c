// The owner's open screens and a collaborator's deletion, with the owner's page (the real
// host through the command harness) and a manager's 360 px phone on the real sharing
// server: a unit the phone adds shows in the owner's open list at once; a unit the phone
// deletes while sharing is stopped, and the owner edits meanwhile, reaches the owner as a
// conflict (deleted there, changed here), never as a silent loss.
import { describe, expect, it } from 'vitest';
import { textesBanniere } from '../../frontend/equipe/collaborateur/textes';
import { textesServeur } from '../../frontend/equipe/textes';
import { textesFormulaire, textesListe } from '../../frontend/modules/textes';
import { textesConflits } from '../../frontend/synchro/textes';
import {
  attendreServeur,
  bancCollaborateur,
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

describe('une suppression venue d’un téléphone et une modification faite sur l’appareil maître', () => {
  it('la liste ouverte du propriétaire suit le téléphone, et la suppression d’une fiche modifiée depuis devient un conflit', async () => {
    const proprietaire = await proprietaireAvecInvitation(banc);
    const adresse = adresseServeur(proprietaire.urlBase, 'velkor.lan');
    const ecranProprietaire = new EcranModuleModele(proprietaire.page);
    await ecranProprietaire.ajouterUe(MATIERE);

    const awa = new PageCollaborateur(await (await banc.contexte(360, 740)).newPage());
    await awa.rejoindre(adresse, proprietaire.code);
    const ecranAwa = new EcranModuleModele(awa.page);
    const banniereAwa = awa.page.locator('.velkor-banniere-collaborateur');

    // A unit added on the phone shows in the owner's list, left open, without a move.
    await ecranAwa.ajouterUe('Économie du développement');
    await proprietaire.page.getByRole('row', { name: /Économie du développement/ }).waitFor({ timeout: 15_000 });

    // Sharing stops; the phone deletes the unit from the version it shows, which waits in its queue.
    await ouvrirEquipe(proprietaire.page);
    await proprietaire.page.getByRole('button', { name: textesServeur.arreter, exact: true }).click();
    await attendreServeur(banc.hote, false);
    await awa.page
      .getByRole('row', { name: new RegExp(MATIERE) })
      .getByRole('button', { name: /^Actions pour / })
      .click();
    await awa.page.locator('.velkor-entree-feuille', { hasText: textesListe.supprimer }).click();
    await ecranAwa.confirmerSuppression();
    await expect.poll(() => banniereAwa.textContent(), { timeout: 15_000 }).toContain(textesBanniere.enAttente(1));

    // Meanwhile the owner edits it.
    await ecranProprietaire.ouvrir(ue.nom);
    await proprietaire.page
      .getByRole('row', { name: new RegExp(MATIERE) })
      .getByRole('button', { name: textesListe.modifier, exact: true })
      .click();
    await ecranProprietaire.champ('Professeur & Amphi').fill('Pr. Maître');
    await proprietaire.page.locator('form').getByRole('button', { name: textesFormulaire.mettreAJour, exact: true }).click();
    await ecranProprietaire.message().getByText(textesFormulaire.modifie).waitFor({ timeout: 15_000 });

    // Sharing is back: the phone's deletion reaches the owner as a conflict, and the unit stays.
    await ouvrirEquipe(proprietaire.page);
    await proprietaire.page.getByRole('button', { name: textesServeur.activer, exact: true }).click();
    await attendreServeur(banc.hote, true);
    const fenetre = proprietaire.page.getByRole('dialog', { name: textesConflits.libelle });
    await fenetre.getByText(textesConflits.supprimeeAilleurs('awa.m')).waitFor({ timeout: 30_000 });
    expect(await fenetre.getByRole('columnheader', { name: textesConflits.versionSupprimee }).count()).toBe(1);
    expect(await fenetre.getByRole('cell', { name: 'Pr. Maître' }).count()).toBe(1);
    const unite = async () => (await fichesStockees(proprietaire.page, ue.table)).find((f) => f.intitule_ue === MATIERE);
    expect((await unite())?.enseignant_amphi).toBe('Pr. Maître');

    // Kept: above both versions, and back on the phone.
    await fenetre.getByRole('button', { name: textesConflits.garderLocale }).click();
    await fenetre.waitFor({ state: 'detached', timeout: 15_000 });
    expect(await unite()).toMatchObject({ enseignant_amphi: 'Pr. Maître', version_enregistrement: 3 });
    await awa.page.getByRole('row', { name: new RegExp(MATIERE) }).waitFor({ timeout: 15_000 });
    expect(await banniereAwa.textContent()).not.toContain('en attente');
  });
});
