// @vitest-environment jsdom
// The settings screen inside the real shell: who reaches it, the settings it edits seen
// by the dashboard, the unsaved-changes question, and the form display settings applied.
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { CodeRole } from '../comptes/roles';
import { baseNeuve } from '../core/outils-test';
import { enregistrerStructure, lireStructure, STRUCTURE_PAR_DEFAUT } from '../core/structure';
import { textesIdentite, textesParametres } from '../parametres/textes';
import { CLE_AFFICHAGE_LARGE } from '../ui/affichage-formulaires';
import { compteDeTest } from './outils-test';
import { Shell } from './Shell';
import { textesBarre, textesMenus, textesQuestion } from './textes';

beforeAll(() => {
  window.scrollTo = () => undefined;
});
beforeEach(async () => {
  await baseNeuve();
  localStorage.clear();
  document.documentElement.removeAttribute('style');
  await enregistrerStructure({ ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Collège Lumière' }, 'proprietaire');
});
afterEach(cleanup);

const titre = async () => (await screen.findAllByRole('heading', { level: 1 }))[0]!.textContent;
const retour = () => act(() => void window.dispatchEvent(new Event('velkor-back')));

async function ouvrirParametres() {
  await screen.findByRole('heading', { name: /^Tableau de bord — / });
  fireEvent.click(screen.getByRole('button', { name: textesBarre.parametres }));
  expect(await titre()).toBe(textesParametres.titre);
}

describe('l’accès aux paramètres', () => {
  it.each<[string, CodeRole, boolean]>([
    ['un gestionnaire', 'gestionnaire', false],
    ['un lecteur', 'lecteur', false],
    ['le propriétaire en mode collaborateur', 'proprietaire', true],
  ])("%s n'en voit aucune entrée", async (_cas, role, modeCollaborateur) => {
    render(<Shell compte={compteDeTest(role)} modeCollaborateur={modeCollaborateur} surVerrouiller={() => undefined} />);
    await screen.findByRole('heading', { name: /^Tableau de bord — / });
    fireEvent.click(screen.getByRole('button', { name: textesBarre.modules }));
    expect(screen.queryByRole('button', { name: textesBarre.parametres })).toBeNull();
    expect(screen.queryByRole('button', { name: textesMenus.parametres })).toBeNull();
    expect(screen.queryByLabelText(textesIdentite.entreprise)).toBeNull();
  });
});

describe('les réglages partagés avec le reste de l’application', () => {
  it('un nom enregistré paraît sur le tableau de bord ; un nom non enregistré fait poser la question, puis disparaît', async () => {
    render(<Shell compte={compteDeTest('proprietaire')} surVerrouiller={() => undefined} />);
    await ouvrirParametres();
    fireEvent.change(screen.getByLabelText(textesIdentite.entreprise), { target: { value: 'Lycée Savorgnan' } });
    fireEvent.click(screen.getByRole('button', { name: textesIdentite.enregistrer }));
    await screen.findByText(textesParametres.enregistre);
    retour();
    expect(await titre()).toBe('Tableau de bord — Lycée Savorgnan');

    await ouvrirParametres();
    fireEvent.change(screen.getByLabelText(textesIdentite.entreprise), { target: { value: 'Brouillon' } });
    retour();
    expect(screen.getByRole('alertdialog', { name: textesQuestion.titre })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: textesQuestion.continuer }));
    expect(screen.getByLabelText<HTMLInputElement>(textesIdentite.entreprise).value).toBe('Brouillon');

    retour();
    fireEvent.click(screen.getByRole('button', { name: textesQuestion.quitter }));
    expect(await titre()).toBe('Tableau de bord — Lycée Savorgnan');
    expect((await lireStructure()).nomOrganisme).toBe('Lycée Savorgnan');
  });

  it("applique dès l'ouverture les réglages d'affichage du compte", async () => {
    localStorage.setItem(
      `${CLE_AFFICHAGE_LARGE}-c9`,
      JSON.stringify({ hauteurChampPx: 52, espacementLibellePx: 12, personnaliseParUtilisateur: true, versionSchema: 2 }),
    );
    render(<Shell compte={compteDeTest('proprietaire', 'c9')} surVerrouiller={() => undefined} />);
    await screen.findByRole('heading', { name: /^Tableau de bord — / });
    const racine = document.documentElement.style;
    expect([racine.getPropertyValue('--velkor-field-height'), racine.getPropertyValue('--velkor-label-gap')]).toEqual([
      '52px',
      '12px',
    ]);
  });
});
