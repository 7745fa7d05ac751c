// @vitest-environment jsdom
import { cleanup, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import type { Fiche } from '../core/fiches';
import { CLE_ALIGNEMENTS, compterReglages, lireReglagesAlignement } from '../documents/alignement';
import { ESPACEMENTS_CSS } from '../documents/page-impression';
import { preparerEcrans, rendreEcran } from './ecran-test';
import type { SourceFiches } from './source';
import { textesAlignement as T } from './textes';

// The alignment mode of a module's list, driven as a user would on the module screen.

const ue = moduleParId('module1')!;

const fiches = ['UE-A', 'UE-B', 'UE-C'].map(
  (code) =>
    ({
      id: code.toLowerCase(),
      code_ue: code,
      intitule_ue: `Matière ${code}`,
      semestre_niveau: 'Master 1',
      credits_ects: 6,
      date_debut: '12/10/2026',
      montant_attendu: 8500,
      statut: 'En cours',
    }) as unknown as Fiche,
);
const source: SourceFiches = {
  charger: async () => ({ fiches, references: {} }),
  ecrire: async () => ({ ok: false, conflit: false }),
  supprimer: async () => ({ ok: false }),
};

preparerEcrans();

async function ouvrir() {
  rendreEcran({ module: ue, source });
  await screen.findByText('3 éléments');
}

const stockes = () => lireReglagesAlignement(ue.id);
const outil = () => screen.getByRole('button', { name: /^Alignement( \(\d+\))?$/ });
const barre = () => screen.getByRole('toolbar', { name: T.barre });
const presser = (nom: string) => fireEvent.click(within(barre()).getByRole('button', { name: nom }));
const presse = (nom: string) => within(barre()).getByRole('button', { name: nom }).getAttribute('aria-pressed');
const libelle = () => barre().querySelector('.velkor-cible-alignement-libelle')!.textContent;
/** The body cells of a column, top to bottom. */
const cellules = (cle: string) => [...document.querySelectorAll<HTMLElement>(`tbody td[data-cle-alignement$="::${cle}"]`)];
const entete = (cle: string) => document.querySelector<HTMLElement>(`th[data-cle-alignement="__header__::${cle}"]`)!;
const cellule = (idLigne: string, cle: string) =>
  document.querySelector<HTMLElement>(`td[data-cle-alignement="${idLigne}::${cle}"]`)!;
/** Every placed header and cell of the table: its key → "h v pad". */
const placements = (): Record<string, string> =>
  Object.fromEntries(
    [...document.querySelectorAll<HTMLElement>('[data-cle-alignement]')].map((e) => [
      e.dataset.cleAlignement!,
      `${e.dataset.h} ${e.dataset.v} ${e.dataset.pad}`,
    ]),
  );
const cibles = () => [...document.querySelectorAll<HTMLElement>('.velkor-cible-alignement')];

describe('le mode alignement de la liste', () => {
  it('colonne, puis cellule, puis marges sans cible, puis « Réinitialiser », chaque fois enregistrés', async () => {
    await ouvrir();
    const parDefaut = placements();
    expect(screen.queryByRole('toolbar')).toBeNull();

    // on: the first visible row's cell in the first column, scope "Cellule"
    fireEvent.click(outil());
    const premiere = cellules(ue.colonnes[0]!)[0]!;
    expect(libelle()).toBe(`Ligne 1 · ${ue.champs.find((c) => c.cle === ue.colonnes[0])!.libelle}`);
    expect(cibles()).toEqual([premiere]);
    expect(presse(T.cellule)).toBe('true');

    // a header: the column, scope "Colonne"; "Droite" right-aligns the header and every cell
    fireEvent.click(entete('intitule_ue'));
    expect(libelle()).toBe('En-tête · Intitulé matière');
    expect(presse(T.colonne)).toBe('true');
    expect(cibles()).toEqual([entete('intitule_ue')]);
    presser(T.droite);
    expect(cellules('intitule_ue').map((c) => c.dataset.h)).toEqual(['right', 'right', 'right']);
    expect(cellules('intitule_ue')[0]!.style.textAlign).toBe('right');
    expect(entete('intitule_ue').dataset.h).toBe('right');
    expect(presse(T.droite)).toBe('true');
    expect(stockes().colonnes).toEqual({ intitule_ue: { h: 'right' } });
    expect(cellules('code_ue').map((c) => c.dataset.h)).toEqual(
      cellules('code_ue').map((c) => parDefaut[c.dataset.cleAlignement!]!.split(' ')[0]),
    );

    // one cell, scope "Cellule": "Centré" centres it alone, "Bas" moves it alone
    const [, milieu] = cellules('intitule_ue');
    const idMilieu = milieu!.dataset.cleAlignement!.split('::')[0]!;
    fireEvent.click(milieu!);
    expect(libelle()).toBe('Ligne 2 · Intitulé matière');
    expect(presse(T.cellule)).toBe('true');
    expect(presse(T.droite)).toBe('true');
    presser(T.centre);
    presser(T.bas);
    expect(cellules('intitule_ue').map((c) => c.dataset.h)).toEqual(['right', 'center', 'right']);
    expect(cellules('intitule_ue').map((c) => c.dataset.v)).toEqual(['middle', 'bottom', 'middle']);
    expect(presse(T.centre)).toBe('true');
    expect(presse(T.droite)).toBe('false');
    expect(stockes().cellules).toEqual({ [`${idMilieu}::intitule_ue`]: { h: 'center', v: 'bottom' } });
    expect(compterReglages(stockes())).toBe(2);
    expect(outil().textContent).toBe('Alignement (2)');

    // the row leaves the list: no target, only the spacing is left, for the whole table
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: 'UE-A' } });
    expect(libelle()).toBe(T.aucuneCible);
    for (const nom of [T.gauche, T.centre, T.droite, T.haut, T.milieu, T.bas])
      expect(within(barre()).getByRole('button', { name: nom })).toHaveProperty('disabled', true);
    expect(presse(T.normal)).toBe('true');
    presser(T.confort);
    expect(stockes().densiteGlobale).toBe('confort');
    expect(compterReglages(stockes())).toBe(3);
    expect(presse(T.confort)).toBe('true');
    expect(cellules('code_ue')[0]!.style.padding).toBe(ESPACEMENTS_CSS.confort);
    expect(entete('code_ue').dataset.pad).toBe('confort');
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: '' } });

    // the settings outlive the screen; the mode and the target do not
    cleanup();
    await ouvrir();
    expect(screen.queryByRole('toolbar')).toBeNull();
    expect(cellules('intitule_ue').map((c) => c.dataset.h)).toEqual(['right', 'center', 'right']);
    expect(outil().textContent).toBe('Alignement (3)');

    fireEvent.click(outil());
    presser(T.reinitialiser);
    expect(JSON.parse(localStorage.getItem(CLE_ALIGNEMENTS)!)).toEqual({
      [ue.id]: { densiteGlobale: 'normal', colonnes: {}, cellules: {} },
    });
    expect(outil().textContent).toBe('Alignement');
    expect(placements()).toEqual(parDefaut);
  });

  it('dans un en-tête, un clic trie, un double-clic aligne sans trier deux fois, et en mode un clic ne trie plus', async () => {
    await ouvrir();
    const bouton = within(entete('credits_ects')).getByRole('button');
    expect(bouton.title).toBe(T.infoTri);
    // a double click: the two clicks it starts with, then the double click itself
    fireEvent.click(bouton, { detail: 1 });
    fireEvent.click(bouton, { detail: 2 });
    fireEvent.doubleClick(bouton);
    expect(entete('credits_ects').getAttribute('aria-sort')).toBe('ascending');
    expect(libelle()).toBe('En-tête · Crédits UE');
    expect(presse(T.colonne)).toBe('true');
    expect(cibles()).toEqual([entete('credits_ects')]);

    const autre = within(entete('code_ue')).getByRole('button');
    expect(autre.title).toBe(T.infoAligner);
    fireEvent.click(autre, { detail: 1 });
    expect(entete('code_ue').hasAttribute('aria-sort')).toBe(false);
    expect(entete('credits_ects').getAttribute('aria-sort')).toBe('ascending');
    expect(libelle()).toBe('En-tête · Code UE');

    // off: a click sorts again; a double click on a cell turns the mode on with that cell
    fireEvent.click(outil());
    expect(screen.queryByRole('toolbar')).toBeNull();
    expect(cibles()).toEqual([]);
    fireEvent.click(autre, { detail: 1 });
    expect(entete('code_ue').getAttribute('aria-sort')).toBe('ascending');
    const derniere = cellules('date_debut')[2]!;
    fireEvent.click(derniere);
    expect(screen.queryByRole('toolbar')).toBeNull();
    fireEvent.doubleClick(derniere);
    expect(libelle()).toBe('Ligne 3 · Date début cours');
    expect(presse(T.cellule)).toBe('true');
    expect(cibles()).toEqual([cellule(derniere.dataset.cleAlignement!.split('::')[0]!, 'date_debut')]);
  });

  it('sur téléphone, le mode montre le tableau large, et l’arrêt rend le tableau étroit', async () => {
    Object.defineProperty(window, 'innerWidth', { value: 360, configurable: true });
    await ouvrir();
    const etroit = () => document.querySelector('.velkor-tableau-etroit');
    expect(etroit()).not.toBeNull();
    expect(document.querySelector('[data-cle-alignement]')).toBeNull();
    const ouvrirOutils = () => {
      const tiroir = screen.queryByRole('button', { name: /^Outils/ });
      if (tiroir?.getAttribute('aria-expanded') === 'false') fireEvent.click(tiroir);
    };
    ouvrirOutils();
    fireEvent.click(outil());
    expect(etroit()).toBeNull();
    expect(cellules('intitule_ue')).toHaveLength(3);
    expect(libelle()).toMatch(/^Ligne 1 · /);
    ouvrirOutils();
    fireEvent.click(outil());
    expect(etroit()).not.toBeNull();
  });
});
