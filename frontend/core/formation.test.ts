import { beforeEach, describe, expect, it } from 'vitest';
import { STORE_FORMATION } from './base';
import { moduleParId } from './catalogue';
import {
  evaluer,
  lireProgressions,
  questionsEvaluation,
  referenceCertificat,
  referenceDiplome,
  textesEvaluation,
} from './formation';
import { baseNeuve, contenuStore, ecrireBrut } from './outils-test';

beforeEach(baseNeuve);

const module1 = moduleParId('module1')!;
/** Answers with `bonnes` right ones (the first questions), the others wrong. */
const reponses = (bonnes: number) =>
  Object.fromEntries(questionsEvaluation(module1).map((q, i) => [q.id, i < bonnes ? q.bonneIndex : (q.bonneIndex + 1) % 3]));

describe('questionsEvaluation', () => {
  it.each([
    ['module1', "Unité d'enseignement (UE)", 'Code UE', "Tableau personnel des unités d'enseignement et crédits A4"],
    ['module2', 'Séance / Devoir TD', 'Réf. séance', 'Planning hebdomadaire des cours, TD et devoirs à rendre A4'],
    ['module3', 'Épreuve / Note', 'Réf. épreuve', 'Relevé personnel de notes, crédits et rattrapages A4'],
    [
      'module4',
      'Frais / Dossier universitaire',
      'Réf. quittance',
      "Récapitulatif des frais d'inscription et obligations universitaires A4",
    ],
    ['module5', 'Opération budget étudiant', 'Réf. pièce', 'Bilan mensuel bourse, ressources et dépenses étudiantes A4'],
  ])('%s : les bonnes réponses tirées du catalogue', (id, q1, q2, q3) => {
    const questions = questionsEvaluation(moduleParId(id)!);
    expect(questions.map((q) => q.id)).toEqual(['q1', 'q2', 'q3', 'q4', 'q5']);
    expect(questions.map((q) => q.options[q.bonneIndex])).toEqual([
      q1,
      q2,
      q3,
      "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
      "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
    ]);
  });

  it('falls back to the first field and a document named after the module', () => {
    const nu = { ...module1, champs: module1.champs.map((c) => ({ ...c, obligatoire: false })), documents: [] };
    const [, q2, q3] = questionsEvaluation(nu);
    expect(q2!.options[1]).toBe(module1.champs[0]!.libelle);
    expect(q3!.options[1]).toBe(`Document ${module1.nom} A4`);
  });
});

describe('evaluer', () => {
  it('refuses an incomplete form and stores nothing', async () => {
    const incompletes = { ...reponses(5), q3: undefined };
    expect(await evaluer(module1, 'Awa Diallo', incompletes)).toEqual({ ok: false, message: textesEvaluation.incomplete });
    expect(await contenuStore(STORE_FORMATION)).toEqual([]);
  });

  it('keeps the best mark, the first reference and the first pass dates: 12, then 20, then 8', async () => {
    const jour1 = Date.UTC(2026, 10, 3, 10, 0, 0, 1234);
    const premier = await evaluer(module1, 'Awa Diallo', reponses(3), jour1);
    expect(premier).toMatchObject({ ok: true, note: 12, bonnes: 3, reussie: false, message: textesEvaluation.echouee(12, 3) });
    expect(premier.ok && premier.progression).toEqual({
      id: 'Awa Diallo::module1',
      apprenant_id: 'Awa Diallo',
      module_id: 'module1',
      etat: 'en_cours',
      note: 12,
      reference: 'CERT-SDX-MODULE1-1234',
    });

    const jour2 = Date.UTC(2026, 10, 5, 10, 0, 0, 9999);
    const second = await evaluer(module1, 'Awa Diallo', reponses(5), jour2);
    expect(second).toMatchObject({ note: 20, reussie: true, message: textesEvaluation.reussie(module1.nom, 20, 5) });
    expect(second.ok && second.progression).toMatchObject({
      etat: 'reussi',
      note: 20,
      date_reussite: '05/11/2026',
      date_delivrance: '05/11/2026',
      reference: 'CERT-SDX-MODULE1-1234',
    });

    const troisieme = await evaluer(module1, 'Awa Diallo', reponses(2), Date.UTC(2026, 10, 9));
    expect(troisieme).toMatchObject({ note: 8, reussie: false, message: textesEvaluation.echouee(8, 2) });
    expect(await lireProgressions('Awa Diallo')).toEqual({
      module1: { note: 20, date_reussite: '05/11/2026', date_delivrance: '05/11/2026', reference: 'CERT-SDX-MODULE1-1234' },
    });
  });

  it('never lowers the mark when two attempts are marked at once', async () => {
    await Promise.all([
      evaluer(module1, 'Awa', reponses(5)),
      evaluer(module1, 'Awa', reponses(1)),
      evaluer(module1, 'Awa', reponses(4)),
    ]);
    expect((await lireProgressions('Awa')).module1?.note).toBe(20);
  });

  it('files progress under the full name: another name starts afresh, damaged members are left out', async () => {
    await evaluer(module1, 'Awa Diallo', reponses(5));
    await ecrireBrut(STORE_FORMATION, { id: 'x', apprenant_id: 'Awa Diallo', module_id: 'module2', note: '18', reference: 7 });
    expect(await lireProgressions('Awa D.')).toEqual({});
    expect((await lireProgressions('Awa Diallo')).module2).toEqual({});
  });
});

describe('references', () => {
  it('end with the last four digits of the instant', () => {
    expect(referenceCertificat('module3', 1_765_000_000_042)).toBe('CERT-SDX-MODULE3-0042');
    expect(referenceDiplome(1_765_000_001_234)).toBe('DIPL-SDX-1234');
  });
});
