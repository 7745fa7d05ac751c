// @vitest-environment jsdom
import 'fake-indexeddb/auto';
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Compte } from '../core/comptes';
import type { ProprietesEcranModule } from '../modules/EcranModule';
import { Shell } from './Shell';
import { textesQuestion } from './textes';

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
