// @vitest-environment jsdom
// The shell in a collaborator's browser: what it withholds, and that it shows the main
// device's settings and never this browser's own database, even one holding records.
import { cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { catalogueModules } from '../core/catalogue';
import type { Compte } from '../core/comptes';
import type { Fiche } from '../core/fiches';
import { genererExemples } from '../core/exemples';
import { lireToutesFiches } from '../core/lecture';
import { baseNeuve } from '../core/outils-test';
import { enregistrerStructure, STRUCTURE_PAR_DEFAUT } from '../core/structure';
import type { SourceFiches } from '../modules/source';
import { Shell } from './Shell';
import { textesBarre, textesTableauDeBord as T } from './textes';

// the dashboard's counts read the local database through this
vi.mock('../core/lecture', async (importOriginal) => {
  const reel = await importOriginal<typeof import('../core/lecture')>();
  return { ...reel, lireToutesFiches: vi.fn(reel.lireToutesFiches) };
});

const COLLABORATEUR: Compte = {
  id: 'c1',
  identifiant: 'awa.m',
  nom_affiche: 'Awa Mabiala',
  nom_complet: 'Awa Mabiala',
  role: 'gestionnaire',
  sel_hex: '',
  pin_hash_hex: '',
  actif: true,
  cree_le: '',
};
/** A module's button in the dashboard's quick access. */
const boutonAcces = async (nom: string) => {
  await screen.findByRole('heading', { name: /^Tableau de bord — / });
  const acces = document.querySelector<HTMLElement>('.velkor-acces-modules')!;
  return within(acces).getByRole('button', { name: new RegExp(nom) });
};
const DISTANTE = { ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Lycée Savorgnan' };

beforeAll(() => {
  window.scrollTo = () => undefined;
});
beforeEach(async () => {
  vi.mocked(lireToutesFiches).mockClear();
  // what this browser would hold of its own: other settings and example records
  await baseNeuve();
  await enregistrerStructure({ ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Collège Lumière' }, 'admin');
  await genererExemples('admin');
});
afterEach(cleanup);

describe('le shell en mode collaborateur', () => {
  it.each([
    [false, T.horsLigne],
    [true, T.wifiSynchronise],
  ])('en ligne %s : réglages du serveur, carte « Mode collaborateur », ni exemples ni comptes locaux', async (enLigne, etat) => {
    render(
      <Shell
        compte={COLLABORATEUR}
        modeCollaborateur
        structureDistante={DISTANTE}
        enLigne={enLigne}
        surVerrouiller={() => undefined}
      />,
    );
    expect(await screen.findByRole('heading', { name: T.titre('Lycée Savorgnan') })).toBeTruthy();
    const carte = screen.getByText(T.modeCollaborateur).closest('div')!;
    expect(within(carte as HTMLElement).getByText(etat)).toBeTruthy();
    expect(screen.queryByRole('button', { name: T.chargerExemples })).toBeNull();
    const module = catalogueModules[0]!;
    const badge = (await boutonAcces(module.nom)).querySelector('.velkor-badge-compte');
    expect(badge?.textContent).toBe('…');
    expect(lireToutesFiches).not.toHaveBeenCalled();
  });

  it('un module sans source d’échange montre son titre seulement, sans les fiches de ce navigateur', async () => {
    render(<Shell compte={COLLABORATEUR} modeCollaborateur structureDistante={DISTANTE} surVerrouiller={() => undefined} />);
    const module = catalogueModules[0]!;
    fireEvent.click(await boutonAcces(module.nom));
    expect((await screen.findAllByRole('heading', { level: 1 }))[0]?.textContent).toBe(module.nom);
    expect(document.querySelector('.velkor-ecran-provisoire')).not.toBeNull();
    expect(screen.queryAllByRole('row')).toEqual([]);
    expect(lireToutesFiches).not.toHaveBeenCalled();
  });

  it('le tableau de bord compte les fiches de la source d’échange, et recompte quand elle change', async () => {
    const source = (n: number): SourceFiches => ({
      charger: (module) =>
        Promise.resolve({
          fiches: Array.from({ length: module === catalogueModules[0] ? n : 1 }, () => ({}) as Fiche),
          references: {},
        }),
      ecrire: () => Promise.reject(new Error('non utilisé')),
      supprimer: () => Promise.reject(new Error('non utilisé')),
    });
    const props = {
      compte: COLLABORATEUR,
      modeCollaborateur: true,
      structureDistante: DISTANTE,
      surVerrouiller: () => undefined,
    };
    const { rerender } = render(<Shell {...props} sourceDistante={source(3)} />);
    const badge = async () => (await boutonAcces(catalogueModules[0]!.nom)).querySelector('.velkor-badge-compte')?.textContent;
    await waitFor(async () => expect(await badge()).toBe('3'));
    expect((await boutonAcces(catalogueModules[1]!.nom)).querySelector('.velkor-badge-compte')?.textContent).toBe('1');
    rerender(<Shell {...props} sourceDistante={source(7)} />);
    await waitFor(async () => expect(await badge()).toBe('7'));
    expect(lireToutesFiches).not.toHaveBeenCalled();
  });

  it('le cadenas déconnecte la session Wi-Fi', async () => {
    const surVerrouiller = vi.fn();
    render(<Shell compte={COLLABORATEUR} modeCollaborateur structureDistante={DISTANTE} surVerrouiller={surVerrouiller} />);
    const cadenas = await screen.findByRole('button', { name: textesBarre.deconnecterWifi });
    expect(cadenas.getAttribute('title')).toBe(textesBarre.infoDeconnecter('awa.m'));
    fireEvent.click(cadenas);
    expect(surVerrouiller).toHaveBeenCalledTimes(1);
    expect(screen.queryByRole('button', { name: textesBarre.parametres })).toBeNull();
  });
});
