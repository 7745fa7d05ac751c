// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Compte } from '../core/comptes';
import type { ProprietesEcranModule } from '../modules/EcranModule';
import { elementsAtteignables } from '../ui/piege-focus';
import { Shell } from './Shell';
import { textesBarre, textesQuestion } from './textes';

// A module screen that only reports an unsaved form, as the real record form does.
vi.mock('../modules/EcranModule', () => ({
  EcranModule: ({ module, surNonEnregistre }: ProprietesEcranModule) => (
    <section>
      <h1>{module.nom}</h1>
      <button type="button" onClick={() => surNonEnregistre(true)}>
        saisir
      </button>
    </section>
  ),
}));

const proprietaire: Compte = {
  id: 'c1',
  identifiant: 'Admin',
  nom_affiche: 'Admin',
  nom_complet: 'Admin',
  role: 'proprietaire',
  sel_hex: '00',
  pin_hash_hex: '00',
  actif: true,
  cree_le: '2026-12-13T00:00:00.000Z',
};

beforeAll(() => {
  window.scrollTo = () => undefined;
});
afterEach(cleanup);

async function titre() {
  return (await screen.findAllByRole('heading', { level: 1 }))[0]!.textContent;
}

describe('la garde des modifications non enregistrées', () => {
  it('demande avant de quitter un formulaire modifié, et laisse le choix de rester ou de partir', async () => {
    render(<Shell compte={proprietaire} surVerrouiller={() => undefined} />);
    fireEvent.click(await screen.findByRole('button', { name: /Examens, notes et rattrapages/, description: undefined }));
    expect(await titre()).toBe('Examens, notes et rattrapages');
    fireEvent.click(screen.getByRole('button', { name: 'saisir' }));

    fireEvent.click(screen.getByRole('button', { name: 'Paramètres' }));
    expect(screen.getByRole('alertdialog', { name: textesQuestion.titre })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: textesQuestion.continuer }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(await titre()).toBe('Examens, notes et rattrapages');

    // a back request while the question is open only closes the question
    fireEvent.click(screen.getByRole('button', { name: 'Paramètres' }));
    act(() => void window.dispatchEvent(new Event('velkor-back')));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(await titre()).toBe('Examens, notes et rattrapages');

    fireEvent.click(screen.getByRole('button', { name: 'Paramètres' }));
    fireEvent.click(screen.getByRole('button', { name: textesQuestion.quitter }));
    expect(await titre()).toBe('Paramètres');

    // once left, the flag is gone: going back and away again asks nothing
    act(() => void window.dispatchEvent(new Event('velkor-back')));
    expect(await titre()).toBe('Examens, notes et rattrapages');
    fireEvent.click(screen.getByRole('button', { name: 'Paramètres' }));
    expect(screen.queryByRole('alertdialog')).toBeNull();
    expect(await titre()).toBe('Paramètres');
  });
});

describe('les écrans Aide, À propos et Formation', () => {
  it("s'ouvrent depuis le menu ; la carte du serveur Wi-Fi mène à la page d'aide du partage", async () => {
    render(<Shell compte={proprietaire} surVerrouiller={() => undefined} />);
    const menu = async (libelle: string) => fireEvent.click(await screen.findByRole('button', { name: libelle }));

    await menu('À propos');
    expect(await titre()).toBe('À propos — VELKOR Studelio Pro');

    await menu('Formation');
    expect(await screen.findByRole('heading', { name: /^Formation officielle — / })).toBeTruthy();

    await menu('Équipe');
    fireEvent.click(await screen.findByRole('button', { name: /Voir l’aide « Partager en Wi-Fi »/ }));
    expect((await screen.findByRole('button', { name: 'Partager en Wi-Fi', pressed: true })).textContent).toBe(
      'Partager en Wi-Fi',
    );

    // from the menu, the help opens on its first page again
    await menu('Formation');
    await menu('Aide');
    expect(await screen.findByRole('button', { name: 'Prise en main', pressed: true })).toBeTruthy();
  });
});

describe('le clavier et les largeurs', () => {
  it('« Aller au contenu » est le premier arrêt de tabulation et mène le focus à la zone principale', async () => {
    const { container } = render(<Shell compte={proprietaire} surVerrouiller={() => undefined} />);
    await titre();
    const lien = screen.getByRole('link', { name: textesBarre.allerAuContenu });
    expect(elementsAtteignables(container)[0]).toBe(lien);
    fireEvent.click(lien);
    expect(document.activeElement).toBe(screen.getByRole('main'));
  });

  it('un menu ouvert se ferme quand la fenêtre quitte la disposition téléphone, puis atteint la bande bureau', async () => {
    // a window whose width and desktop query are set by hand (jsdom has no matchMedia)
    const ecouteurs = new Set<(e: { matches: boolean }) => void>();
    window.matchMedia = (requete: string) =>
      ({
        matches: false,
        media: requete,
        addEventListener: (_type: string, f: (e: { matches: boolean }) => void) =>
          requete === '(min-width: 1024px)' && ecouteurs.add(f),
        removeEventListener: (_type: string, f: (e: { matches: boolean }) => void) => ecouteurs.delete(f),
      }) as unknown as MediaQueryList;
    const largeur = (px: number) =>
      act(() => {
        window.innerWidth = px;
        window.dispatchEvent(new Event('resize'));
      });
    const menuModules = () => screen.queryByRole('navigation', { name: textesBarre.modules });
    const largeurInitiale = window.innerWidth;
    try {
      largeur(360);
      render(<Shell compte={proprietaire} surVerrouiller={() => undefined} />);
      await titre();
      fireEvent.click(screen.getByRole('button', { name: textesBarre.modules }));
      largeur(380);
      expect(menuModules()).toBeTruthy();
      largeur(700);
      expect(menuModules()).toBeNull();

      // between 640 and 1023 px the menu stays open; the desktop band hides its button
      fireEvent.click(screen.getByRole('button', { name: textesBarre.modules }));
      largeur(900);
      expect(menuModules()).toBeTruthy();
      act(() => ecouteurs.forEach((f) => f({ matches: true })));
      expect(menuModules()).toBeNull();
    } finally {
      largeur(largeurInitiale);
      Reflect.deleteProperty(window, 'matchMedia');
    }
  });
});
