// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { catalogueModules } from '../core/catalogue';
import { enregistrerFiche } from '../core/fiches';
import { questionsEvaluation, textesEvaluation } from '../core/formation';
import { baseNeuve } from '../core/outils-test';
import { EcranFormation } from './EcranFormation';
import { FenetreTitre } from './FenetreTitre';
import { FournisseurCouches } from '../ui/PileRetour';
import { textesFenetreTitre, textesFormationEcran as T } from './textes';

beforeEach(baseNeuve);
afterEach(cleanup);

const [module1] = catalogueModules;

function rendre() {
  const surEntrainer = vi.fn();
  render(
    <FournisseurCouches>
      <EcranFormation modules={catalogueModules} apprenant="Awa Diallo" surEntrainer={surEntrainer} />
    </FournisseurCouches>,
  );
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

    // the certificate carries the reference fixed at the failed first attempt
    fireEvent.click(within(carte(module1!.nom)).getByRole('button', { name: T.certificat }));
    const fenetre = screen.getByRole('dialog', { name: textesFenetreTitre.certificat });
    expect(within(fenetre).getByText(/^Réf\. : CERT-SDX-MODULE1-\d{4}$/)).toBeTruthy();
    expect(within(fenetre).getByText(textesFenetreTitre.enonceCertificat('Awa Diallo', module1!.nom, 20))).toBeTruthy();
  });
});

describe('la fenêtre du titre', () => {
  it('montre la progression du PDF puis le message de la sortie de fichier, dans la fenêtre', async () => {
    const surMessage = vi.fn();
    const enregistres: string[] = [];
    let avancer!: () => void;
    render(
      <FournisseurCouches>
        <FenetreTitre
          titre={{
            typeTitre: 'diplome',
            apprenant: 'Awa',
            dateReussite: '09/11/2026',
            dateDelivrance: '09/11/2026',
            reference: 'DIPL-SDX-0042',
          }}
          surFermer={() => undefined}
          surMessage={surMessage}
          options={{
            construire: (_titre, { progression }) =>
              new Promise((fin) => {
                progression?.({ etape: 'rendu', part: 0.6 });
                avancer = () => fin('JVBERi0=');
              }),
            sauvegarder: (nom) => {
              enregistres.push(nom);
              return Promise.resolve({ ok: true, chemin: `/docs/${nom}`, message: `Fichier enregistré dans : /docs/${nom}` });
            },
          }}
        />
      </FournisseurCouches>,
    );
    fireEvent.click(screen.getByRole('button', { name: textesFenetreTitre.telecharger }));
    expect(await screen.findByText(textesFenetreTitre.enCours(60))).toBeTruthy();
    avancer();
    await vi.waitFor(
      () => expect(surMessage).toHaveBeenCalledWith('Fichier enregistré dans : /docs/Diplome-VELKOR-DIPL-SDX-0042.pdf'),
      { timeout: 5000 },
    );
    expect(enregistres).toEqual(['Diplome-VELKOR-DIPL-SDX-0042.pdf']);
    expect(within(screen.getByRole('dialog')).getByRole('status').textContent).toBe(
      'Fichier enregistré dans : /docs/Diplome-VELKOR-DIPL-SDX-0042.pdf',
    );
  });

  it('prend le focus sur son titre, et Échap la ferme comme « Fermer »', () => {
    const surFermer = vi.fn();
    render(
      <FournisseurCouches>
        <FenetreTitre
          titre={{ typeTitre: 'diplome', apprenant: 'Awa', dateReussite: '', dateDelivrance: '', reference: 'DIPL-SDX-0042' }}
          surFermer={surFermer}
          surMessage={() => undefined}
        />
      </FournisseurCouches>,
    );
    expect(document.activeElement).toBe(screen.getByRole('heading', { name: textesFenetreTitre.diplome }));
    fireEvent.keyDown(document.activeElement!, { key: 'Escape' });
    expect(surFermer).toHaveBeenCalledOnce();
  });
});
