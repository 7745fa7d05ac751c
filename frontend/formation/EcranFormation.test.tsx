// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { catalogueModules } from '../core/catalogue';
import { enregistrerFiche } from '../core/fiches';
import { questionsEvaluation, textesEvaluation } from '../core/formation';
import { baseNeuve } from '../core/outils-test';
import { EcranFormation } from './EcranFormation';
import { textesFormationEcran as T } from './textes';

beforeEach(baseNeuve);
afterEach(cleanup);

const [module1] = catalogueModules;

function rendre() {
  const surEntrainer = vi.fn();
  render(<EcranFormation modules={catalogueModules} apprenant="Awa Diallo" surEntrainer={surEntrainer} />);
  return { surEntrainer };
}

const carte = (nom: string) => screen.getByRole('heading', { name: nom, level: 2 }).closest('article')!;

/** Opens module 1's evaluation and answers with `bonnes` right answers. */
function repondre(bonnes: number) {
  fireEvent.click(within(carte(module1!.nom)).getByRole('button', { name: T.evaluer }));
  questionsEvaluation(module1!).forEach((q, i) => {
    const groupe = screen.getByRole('group', { name: T.question(i + 1, 5, q.enonce) });
    const choix = i < bonnes ? q.bonneIndex : (q.bonneIndex + 1) % 3;
    fireEvent.click(within(groupe).getAllByRole('radio')[choix]!);
  });
  fireEvent.click(screen.getByRole('button', { name: T.corriger }));
}

describe("l'écran Formation", () => {
  it('compte les fiches d’entraînement par module et lance le mode formation', async () => {
    await enregistrerFiche(module1!.table, { intitule_ue: 'Essai' }, 'admin', true);
    await enregistrerFiche(module1!.table, { intitule_ue: 'Réelle' }, 'admin');
    const { surEntrainer } = rendre();
    await screen.findByText(T.carte(module1!.objetCentral, 1, undefined));
    expect(within(carte(module1!.nom)).getByText(T.aCommencer)).toBeTruthy();
    fireEvent.click(within(carte(module1!.nom)).getByRole('button', { name: T.entrainer }));
    expect(surEntrainer).toHaveBeenCalledWith(module1!.id);
  });

  it('refuse une évaluation incomplète, note 12 puis 20, et garde la meilleure note', async () => {
    rendre();
    await screen.findByText(T.progression('Awa Diallo', 0, 5));
    fireEvent.click(within(carte(module1!.nom)).getByRole('button', { name: T.evaluer }));
    fireEvent.click(screen.getByRole('button', { name: T.corriger }));
    expect(await screen.findByText(textesEvaluation.incomplete)).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: T.annuler }));
    repondre(3);
    await screen.findByText(textesEvaluation.echouee(12, 3));
    expect(within(carte(module1!.nom)).getByText(T.aReprendre)).toBeTruthy();

    repondre(5);
    await screen.findByText(textesEvaluation.reussie(module1!.nom, 20, 5));
    expect(within(carte(module1!.nom)).getByText(T.reussi)).toBeTruthy();
    expect(screen.getByText(T.progression('Awa Diallo', 1, 5))).toBeTruthy();
    expect(screen.queryByRole('heading', { name: T.diplomeAcquis })).toBeNull();
  });
});
