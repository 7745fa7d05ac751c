// @vitest-environment jsdom
// A screen that fails while being drawn, inside the real shell: its message stands in
// for it, and the bars, the menus, the lock and the other screens stay usable.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { baseNeuve } from '../core/outils-test';
import { textesParametres } from '../parametres/textes';
import { textesLimiteErreur as L } from '../ui/LimiteErreur';
import { compteDeTest } from './outils-test';
import { Shell } from './Shell';
import { textesBarre, textesMenus, textesSecours } from './textes';

// Which screen fails, as one would on a record it cannot draw.
const panne = vi.hoisted(() => ({ aPropos: false, accueil: false }));
vi.mock('../aide/EcranAPropos', () => ({
  EcranAPropos: () => {
    if (panne.aPropos) throw new TypeError("Cannot read properties of undefined (reading 's')");
    return <h1>À propos</h1>;
  },
}));
vi.mock('../resultats/CarteCredits', () => ({
  CarteCredits: () => {
    if (panne.accueil) throw new TypeError("Cannot read properties of undefined (reading 's')");
    return null;
  },
}));

const proprietaire = compteDeTest('proprietaire');

beforeAll(() => {
  window.scrollTo = () => undefined;
});
beforeEach(async () => {
  await baseNeuve();
  panne.aPropos = false;
  panne.accueil = false;
  // the boundary reports to the console: keep the run's output readable
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const message = () => screen.findByRole('alert');
const menuLateral = (libelle: string) =>
  fireEvent.click(within(document.querySelector('.velkor-menu-lateral')!).getByRole('button', { name: libelle }));

describe('un écran qui ne peut pas s’afficher', () => {
  it('laisse place à son message ; les menus, le verrou et les autres écrans restent utilisables', async () => {
    panne.aPropos = true;
    render(<Shell compte={proprietaire} surVerrouiller={() => undefined} />);
    await screen.findByRole('heading', { name: /^Tableau de bord — / });

    menuLateral(textesMenus.aPropos);
    const alerte = await message();
    expect(within(alerte).getByRole('heading', { level: 1 }).textContent).toBe(L.titre);
    expect(alerte.textContent).toContain(L.explication);
    expect(screen.getByRole('button', { name: textesBarre.verrouiller })).toBeTruthy();

    // its way back to the dashboard, then a menu to another screen
    fireEvent.click(within(alerte).getByRole('button', { name: textesSecours.accueil }));
    await screen.findByRole('heading', { name: /^Tableau de bord — / });
    expect(screen.queryByRole('alert')).toBeNull();
    menuLateral(textesMenus.aPropos);
    await message();
    fireEvent.click(screen.getByRole('button', { name: textesBarre.parametres }));
    expect((await screen.findByRole('heading', { level: 1, name: textesParametres.titre })).textContent).toBe(
      textesParametres.titre,
    );
    expect(screen.queryByRole('alert')).toBeNull();

    // mended, the screen is drawn again when it is opened again
    panne.aPropos = false;
    menuLateral(textesMenus.aPropos);
    await screen.findByRole('heading', { level: 1, name: 'À propos' });
  });

  it('au démarrage, le tableau de bord en panne mène encore aux Paramètres', async () => {
    panne.accueil = true;
    render(<Shell compte={proprietaire} surVerrouiller={() => undefined} />);
    const alerte = await message();
    expect(within(alerte).queryByRole('button', { name: textesSecours.accueil })).toBeNull();
    fireEvent.click(within(alerte).getByRole('button', { name: textesSecours.parametres }));
    await screen.findByRole('heading', { level: 1, name: textesParametres.titre });
  });
});
