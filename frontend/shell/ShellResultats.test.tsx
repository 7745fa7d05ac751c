// @vitest-environment jsdom
// The results in the shell: a collaborator's browser computes them from the server's copy
// (never from its own database) under the main device's rules, which it cannot change;
// on the main device the owner reaches them from the menu, with the rules' form.
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import type { ValeursFiche } from '../core/catalogue';
import type { Compte } from '../core/comptes';
import { genererExemples } from '../core/exemples';
import { baseNeuve } from '../core/outils-test';
import { STRUCTURE_PAR_DEFAUT } from '../core/structure';
import { sourceCollaborateur, type SourceFiches } from '../modules/source';
import { textesAideResultats } from '../aide/textes';
import { avecRegles, REGLES_PAR_DEFAUT } from '../resultats/regles';
import { textesResultats as R } from '../resultats/textes';
import { Shell } from './Shell';
import { textesMenus } from './textes';

const compte = (role: string): Compte => ({
  id: role,
  identifiant: role,
  nom_affiche: role,
  nom_complet: role,
  role,
  sel_hex: '',
  pin_hash_hex: '',
  actif: true,
  cree_le: '',
});

const ue = (code: string, credits: number): ValeursFiche => ({
  id: code,
  code_ue: code,
  intitule_ue: `Matière ${code}`,
  semestre_niveau: 'Licence 1 — S1',
  credits_ects: credits,
});
const note = (code: string, valeur: number, session: string): ValeursFiche => ({
  id: `n-${code}-${session}`,
  code_examen: `E-${code}`,
  code_ue: code,
  session_examen: session,
  note_obtenue: valeur,
  coefficient: 1,
  statut: 'Validée',
});

/** The server's copy: A at 10; B at 9, then a resit of 6. */
function sourceServeur(): SourceFiches {
  const tables: Record<string, ValeursFiche[]> = {
    unites_enseignement: [ue('A', 6), ue('B', 4)],
    examens_notes: [note('A', 10, 'Session normale'), note('B', 9, 'Session normale'), note('B', 6, 'Session de rattrapage')],
  };
  return sourceCollaborateur({ tables: () => tables, envoyer: () => Promise.reject(new Error('lecture seule')) });
}

beforeAll(() => {
  window.scrollTo = () => undefined;
});
beforeEach(async () => {
  // this browser's own records, which a collaborator's results must never count
  await baseNeuve();
  await genererExemples('admin');
});
afterEach(cleanup);

const ouvrirResultats = () =>
  fireEvent.click(
    within(screen.getByRole('navigation', { name: 'Menu principal' })).getByRole('button', { name: textesMenus.resultats }),
  );

describe('les résultats dans le shell', () => {
  it('chez un collaborateur : la copie du serveur et les règles de l’appareil principal, sans formulaire', async () => {
    // validation at 9 and "the better of the two": B keeps its 9 and both units are validated,
    // where "replace" would give B 6 and a semester of 8.4 (A's 6 credits only)
    const structure = avecRegles(STRUCTURE_PAR_DEFAUT, { ...REGLES_PAR_DEFAUT, regleRattrapage: 'meilleure', noteValidation: 9 });
    render(
      <Shell
        compte={compte('gestionnaire')}
        modeCollaborateur
        structureDistante={structure}
        sourceDistante={sourceServeur()}
        surVerrouiller={() => undefined}
      />,
    );
    expect(await screen.findByLabelText(R.credits('10', '180'))).toBeTruthy();
    ouvrirResultats();
    const semestre = await screen.findByRole('region', { name: 'Licence 1 — S1' });
    expect(within(semestre).getByText(R.etatsPeriode.validee)).toBeTruthy();
    expect(screen.getByText(/^Validation à 9\/20 · La meilleure des deux compte/)).toBeTruthy();
    expect(screen.queryByRole('button', { name: R.enregistrerRegles })).toBeNull();
  });

  it('sur l’appareil principal : les fiches de la base, le formulaire des règles pour le propriétaire seulement', async () => {
    render(<Shell compte={compte('proprietaire')} surVerrouiller={() => undefined} />);
    // the examples: one unit of 4 credits validated by its continuous assessment
    expect(await screen.findByLabelText(R.credits('4', '180'))).toBeTruthy();
    ouvrirResultats();
    await screen.findByRole('region', { name: 'Licence 2 — S3' });
    expect(screen.getByRole('button', { name: R.enregistrerRegles })).toBeTruthy();
    cleanup();
    render(<Shell compte={compte('lecteur')} surVerrouiller={() => undefined} />);
    ouvrirResultats();
    await screen.findByRole('region', { name: 'Licence 2 — S3' });
    expect(screen.queryByRole('button', { name: R.enregistrerRegles })).toBeNull();
  });

  it('« Résultats et règles LMD » ouvre la page d’aide sur les règles', async () => {
    render(<Shell compte={compte('lecteur')} surVerrouiller={() => undefined} />);
    ouvrirResultats();
    await screen.findByRole('region', { name: 'Licence 2 — S3' });
    fireEvent.click(screen.getByRole('button', { name: R.aideRegles }));
    expect(await screen.findByRole('heading', { name: `1. ${textesAideResultats.coefficients.titre}` })).toBeTruthy();
  });
});
