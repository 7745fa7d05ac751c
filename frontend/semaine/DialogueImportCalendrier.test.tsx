// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import axe from 'axe-core';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { CLE_CALENDRIER, type PlanImport, type ResultatImportCalendrier } from '../core/calendrier/import';
import { textesLectureIcs } from '../core/calendrier/lecture';
import { PileCouches } from '../ui/couches';
import { FournisseurCouches } from '../ui/PileRetour';
import {
  DialogueImportCalendrier,
  textesImportCalendrier as T,
  type ProprietesDialogueImportCalendrier,
} from './DialogueImportCalendrier';
import fixture from '../core/calendrier/fixtures/emploi-du-temps.ics?raw';

const unites = [
  { code_ue: 'UE-L2-301', intitule_ue: 'Droit constitutionnel' },
  { code_ue: 'UE-L2-302', intitule_ue: 'Macroéconomie' },
  { code_ue: 'UE-L2-303', intitule_ue: 'Statistiques' },
];

afterEach(cleanup);

function ouvrir(props: Partial<ProprietesDialogueImportCalendrier> = {}) {
  const surFermer = vi.fn();
  const surImporte = vi.fn();
  const importer = vi.fn<ProprietesDialogueImportCalendrier['importer']>(async (plan) => ({
    ok: true,
    n: plan.creations.length + plan.miseAJour.length,
  }));
  const pile = new PileCouches();
  render(
    <FournisseurCouches pile={pile}>
      <DialogueImportCalendrier
        unites={unites}
        existants={[]}
        importer={importer}
        surFermer={surFermer}
        surImporte={surImporte}
        {...props}
      />
    </FournisseurCouches>,
  );
  return { surFermer, surImporte, importer: (props.importer ?? importer) as typeof importer, pile };
}

async function choisirFichier(texte: string, nom = 'edt.ics') {
  // jsdom's files have no text() of their own, which every browser's have
  const fichier = Object.assign(new File([texte], nom, { type: 'text/calendar' }), { text: async () => texte });
  await act(async () => {
    fireEvent.change(screen.getByTestId('choix-ics'), { target: { files: [fichier] } });
  });
  await vi.waitFor(() => expect(screen.getByRole('dialog').getAttribute('aria-busy')).toBe('false'));
}

const selecteur = (cours: string) => screen.getByRole('combobox', { name: new RegExp(`^${cours}`) });
const boutonImporter = () => screen.getByRole('button', { name: /^Importer / });

// The dialog's structure and names; contrast needs a real page's layout and colours, which
// the browser sweep of the week screen checks.
async function violationsAxe(): Promise<string[]> {
  const { violations } = await axe.run(document.body, {
    runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'] },
    rules: { 'color-contrast': { enabled: false } },
  });
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

describe('DialogueImportCalendrier', () => {
  it('shows each course with its count and suggested unit, and imports the sessions chosen', async () => {
    const { importer, surImporte, surFermer } = ouvrir();
    expect(screen.getByRole('heading', { name: T.titre })).toBeTruthy();
    await choisirFichier(fixture);

    const lignes = screen
      .getAllByRole('listitem')
      .map((li) => [
        within(li).getByText(/séances?$/).textContent,
        within(li).getByRole<HTMLSelectElement>('combobox').selectedOptions[0]!.textContent,
      ]);
    expect(lignes).toEqual([
      ['7 séances', 'UE-L2-301 — Droit constitutionnel'],
      ['1 séance', T.nePasImporter], // "Journée d'intégration": no unit named
      ['4 séances', 'UE-L2-302 — Macroéconomie'],
      ['1 séance', 'UE-L2-303 — Statistiques'],
      ['1 séance', T.nePasImporter],
    ]);
    expect(boutonImporter().textContent).toBe(T.importer(12));
    expect(await violationsAxe()).toEqual([]);

    // the lecture left out, the tutoring given a unit
    fireEvent.change(selecteur('CM Droit constitutionnel'), { target: { value: '' } });
    fireEvent.change(selecteur('Tutorat méthodologie'), { target: { value: 'UE-L2-303' } });
    expect(boutonImporter().textContent).toBe(T.importer(6));
    expect(screen.getByText(T.total(6, 0))).toBeTruthy();

    await act(async () => {
      fireEvent.click(boutonImporter());
    });
    await vi.waitFor(() => expect(surFermer).toHaveBeenCalled());
    const plan: PlanImport = importer.mock.calls[0]![0];
    expect(plan.creations.map((f) => [f.sujet_travail, f.code_ue])).toEqual([
      ...Array(4).fill(['TD Macroéconomie — groupe 2', 'UE-L2-302']),
      ['TP Statistiques', 'UE-L2-303'],
      ['Tutorat méthodologie', 'UE-L2-303'],
    ]);
    expect(surImporte).toHaveBeenCalledWith(6);
  });

  it('counts the sessions an earlier import made as updates', async () => {
    const existant = { id: 'f1', code_seance: 'PLA-1', [CLE_CALENDRIER]: 'tp-stats@edt.example|' };
    const { importer } = ouvrir({ existants: [existant] });
    await choisirFichier(fixture);
    fireEvent.change(selecteur('CM Droit constitutionnel'), { target: { value: '' } });
    fireEvent.change(selecteur('TD Macroéconomie'), { target: { value: '' } });
    expect(screen.getByText(T.total(1, 1))).toBeTruthy();
    await act(async () => {
      fireEvent.click(boutonImporter());
    });
    expect(importer.mock.calls[0]![0]).toMatchObject({ creations: [], miseAJour: [{ id: 'f1', code_seance: 'PLA-1' }] });
  });

  it.each([
    ['a file that is no calendar', 'Bonjour', textesLectureIcs.illisible],
    ['a calendar without events', 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n', textesLectureIcs.aucun],
  ])('says why %s is refused and offers nothing to import', async (_cas, texte, message) => {
    const { importer } = ouvrir();
    await choisirFichier(texte);
    expect(screen.getByRole('alert').textContent).toBe(message);
    expect(screen.queryByRole('button', { name: /^Importer / })).toBeNull();
    // the button that was disabled while the file was read has the focus again
    await vi.waitFor(() => expect(document.activeElement).toBe(screen.getByRole('button', { name: T.choisir })));
    expect(importer).not.toHaveBeenCalled();
  });

  it('shows the progress while writing, closes on neither Escape nor back then, and tells a failure', async () => {
    let terminer: (r: ResultatImportCalendrier) => void = () => undefined;
    const { surFermer, surImporte, pile } = ouvrir({
      importer: (_plan, surProgression) =>
        new Promise((fin) => {
          surProgression?.(5, 12);
          terminer = fin;
        }),
    });
    await choisirFichier(fixture);
    await act(async () => {
      fireEvent.click(boutonImporter());
    });
    expect(screen.getByRole('status').textContent).toBe(T.ecriture(5, 12));
    expect(screen.getByRole<HTMLProgressElement>('progressbar').value).toBe(5);
    fireEvent.keyDown(document, { key: 'Escape' });
    act(() => void pile.fermer('outils'));
    expect(surFermer).not.toHaveBeenCalled();

    await act(async () => terminer({ ok: false, message: 'Quota de stockage dépassé.' }));
    expect(screen.getByRole('alert').textContent).toBe('Quota de stockage dépassé.');
    expect(surImporte).not.toHaveBeenCalled();
    await vi.waitFor(() => expect(document.activeElement).toBe(boutonImporter()));
    // nothing runs any more: Escape closes
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(surFermer).toHaveBeenCalledTimes(1);
  });
});
