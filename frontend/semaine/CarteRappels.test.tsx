// @vitest-environment jsdom
// The reminders card over a fresh database, in a page that has the desktop host's bridge
// (the card's only place) or not.
import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { STORE_PARAMETRES } from '../core/base';
import { baseNeuve, ecrireBrut } from '../core/outils-test';
import { REGLAGES_RAPPELS_PAR_DEFAUT } from './rappels';
import { CLE_REGLAGES_RAPPELS, lireReglagesRappels } from './useRappels';
import { CarteRappels, textesRappelsParametres as T } from './CarteRappels';

const interrupteur = () => screen.getByRole<HTMLInputElement>('switch', { name: T.actif });
const jours = () => screen.getByRole<HTMLSelectElement>('combobox', { name: T.joursAvance });
const heure = () => screen.getByRole<HTMLInputElement>('textbox', { name: T.heure });
const enregistre = () => screen.findByText(T.enregistre);

describe('CarteRappels', () => {
  beforeEach(async () => {
    await baseNeuve();
    window.__velkorHote = { invoquer: async () => null };
  });
  afterEach(() => {
    cleanup();
    delete window.__velkorHote;
  });

  it("is not drawn without the desktop host (a collaborator's browser)", () => {
    delete window.__velkorHote;
    const { container } = render(<CarteRappels />);
    expect(container.innerHTML).toBe('');
  });

  it('shows the stored settings, a damaged member as its default', async () => {
    await ecrireBrut(STORE_PARAMETRES, { cle: CLE_REGLAGES_RAPPELS, valeur: { actif: false, joursAvance: 9, heure: '18:15' } });
    render(<CarteRappels />);
    await waitFor(() => expect(heure().value).toBe('18:15'));
    expect(interrupteur().checked).toBe(false);
    expect(jours().value).toBe('1');
    expect([...jours().options].map((o) => o.text)).toEqual([
      "Aujourd'hui et demain",
      "Aujourd'hui et les 2 jours suivants",
      "Aujourd'hui et les 3 jours suivants",
      "Aujourd'hui et les 7 jours suivants",
    ]);
  });

  it('stores each choice at once, and the hour once left in its HH:MM form', async () => {
    render(<CarteRappels />);
    await waitFor(() => expect(interrupteur().checked).toBe(true));
    fireEvent.click(interrupteur());
    fireEvent.change(jours(), { target: { value: '7' } });
    await enregistre();
    await waitFor(async () => expect(await lireReglagesRappels()).toEqual({ actif: false, joursAvance: 7, heure: '07:00' }));

    fireEvent.change(heure(), { target: { value: '8h30' } });
    fireEvent.blur(heure());
    expect(heure().value).toBe('08:30');
    await waitFor(async () => expect((await lireReglagesRappels()).heure).toBe('08:30'));
  });

  it('says what an invalid hour should be, and stores nothing until it reads', async () => {
    render(<CarteRappels />);
    await waitFor(() => expect(heure().value).toBe('07:00'));
    fireEvent.change(heure(), { target: { value: '25:00' } });
    fireEvent.keyDown(heure(), { key: 'Enter' });
    expect(heure().getAttribute('aria-invalid')).toBe('true');
    // the message is the field's description, read with it
    const description = document.getElementById(heure().getAttribute('aria-describedby') ?? '');
    expect(description).toBe(screen.getByRole('alert'));
    expect(description?.textContent).toBe(T.heureInvalide);
    expect(await lireReglagesRappels()).toEqual(REGLAGES_RAPPELS_PAR_DEFAUT);

    fireEvent.change(heure(), { target: { value: '21:05' } });
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.blur(heure());
    await waitFor(async () => expect((await lireReglagesRappels()).heure).toBe('21:05'));
  });
});
