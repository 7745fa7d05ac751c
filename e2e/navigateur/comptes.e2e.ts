import type { BrowserContext, Page } from 'playwright-core';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { messagesVerrou, raisonsVerrou, textesAssistant } from '../../frontend/comptes/textes';
import { nouveauContexte } from '../outils/chromium';
import { Assistant, EcranVerrouModele, ShellModele } from '../modeles/application';
import { bancNavigateur } from '../outils/banc-navigateur';

const banc = bancNavigateur();

describe('premier démarrage et verrou', () => {
  let contexte: BrowserContext;
  let page: Page;
  beforeEach(async () => {
    contexte = await nouveauContexte(banc.navigateur);
    page = await contexte.newPage();
    await page.goto(`${banc.serveur.adresse}/`);
  });
  afterEach(async () => contexte.close());

  it("crée le propriétaire depuis l'étape 1 avec les réglages par défaut, et reste ouvert après rechargement", async () => {
    const assistant = new Assistant(page);
    await assistant.attendre();
    await assistant.creer({ identifiant: 'Admin', pin: '12345' });
    await expect.poll(() => page.getByRole('alert').textContent()).toBe(textesAssistant.pinInvalide);

    await assistant.creer({ pin: '123456' });
    const shell = new ShellModele(page);
    await shell.titreAccueil().waitFor({ timeout: 20_000 });
    expect(await shell.titreAccueil().textContent()).toBe('Tableau de bord — Mon Entreprise');
    expect(await page.getByText('République du Congo · FCFA · Session : Admin (Propriétaire)').count()).toBe(1);
    expect(await page.evaluate(() => localStorage.getItem('velkor-assistant-draft-v1'))).toBeNull();
    const structure = await page.evaluate(
      () =>
        new Promise<Record<string, unknown>>((fin) => {
          const o = indexedDB.open('velkor_com_velkor_studelio');
          o.onsuccess = () => {
            const r = o.result.transaction('parametres').objectStore('parametres').get('structure');
            r.onsuccess = () => fin((r.result as { valeur: Record<string, unknown> }).valeur);
          };
        }),
    );
    expect(structure).toMatchObject({
      nomOrganisme: 'Mon Entreprise',
      paysCode: 'CG',
      devise: 'FCFA',
      villeSignature: 'Brazzaville',
      signataireNom: '',
      signataireFonction: 'Le Directeur',
      afficherLogo: false,
    });

    await page.reload();
    await shell.titreAccueil().waitFor();

    // A new tab has its own session storage: it asks for the PIN.
    const autre = await contexte.newPage();
    await autre.goto(`${banc.serveur.adresse}/`);
    const verrou = new EcranVerrouModele(autre);
    await verrou.champPin.waitFor();
    expect(await autre.getByText(raisonsVerrou.demarrage).count()).toBe(1);
    expect(await verrou.champCompte.inputValue()).toBe('Admin');

    await verrou.deverrouiller(' ADMIN ', '654321');
    await expect.poll(() => autre.getByRole('alert').textContent(), { timeout: 20_000 }).toBe(messagesVerrou.pinIncorrect);
    expect(await verrou.champPin.inputValue()).toBe('');
    expect(await verrou.champCompte.inputValue()).toBe(' ADMIN ');

    await verrou.deverrouiller(undefined, '123456');
    await new ShellModele(autre).titreAccueil().waitFor({ timeout: 20_000 });
  });

  it('le brouillon garde tout sauf le PIN, et les chiffres seuls entrent dans le PIN', async () => {
    const assistant = new Assistant(page);
    await assistant.attendre();
    await assistant.champ(textesAssistant.identifiant).fill('etudiant');
    await assistant.champ(textesAssistant.pin).pressSequentially('12ab34');
    expect(await assistant.champ(textesAssistant.pin).inputValue()).toBe('1234');
    await page.getByRole('button', { name: textesAssistant.configurer }).click();
    await assistant.champ(textesAssistant.nomStructure).fill('Université Marien Ngouabi');
    await page.reload();
    await assistant.attendre();
    expect(await assistant.champ(textesAssistant.nomStructure).inputValue()).toBe('Université Marien Ngouabi');
    await page.getByRole('button', { name: textesAssistant.precedent }).click();
    expect(await assistant.champ(textesAssistant.identifiant).inputValue()).toBe('etudiant');
    expect(await assistant.champ(textesAssistant.pin).inputValue()).toBe('');
    const brouillon = await page.evaluate(() => localStorage.getItem('velkor-assistant-draft-v1'));
    expect(brouillon).not.toContain('1234');
  });
});
