// @vitest-environment jsdom
// A signed-in collaborator's exchange in the page, with the server played by a stand-in
// for fetch: the first read, the banner's states, a change queued offline and replayed by
// "Synchroniser", and a refusal at the 4-second poll.
import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, expect, it, vi, type Mock } from 'vitest';
import { libelleRole } from '../../comptes/roles';
import { CLE_ABANDONS } from '../../core/abandons-file';
import { moduleParId } from '../../core/catalogue';
import { CLE_FILE_HORS_LIGNE } from '../../core/file-hors-ligne';
import { STRUCTURE_PAR_DEFAUT } from '../../core/structure';
import { AvisAbandons } from './AvisAbandons';
import { BanniereCollaborateur } from './BanniereCollaborateur';
import { compteDistant, type SessionCollaborateur } from './session';
import { textesAbandons, textesBanniere } from './textes';
import { useEchangeWifi } from './useEchangeWifi';

const TABLE = moduleParId('module1')!.table;
const session: SessionCollaborateur = {
  jeton: 'jeton-1',
  compte: compteDistant({ id: 'c1', identifiant: 'awa.m', nom_complet: 'Awa Mabiala', role: 'operateur' })!,
  adresseServeur: 'http://velkor.lan:47820',
  structure: STRUCTURE_PAR_DEFAUT,
};

let fetchSimule: Mock<(url: string, init?: RequestInit) => Promise<Response>>;
const reponseJson = (corps: unknown, status = 200) =>
  Promise.resolve(new Response(JSON.stringify(corps), { status, headers: { 'Content-Type': 'application/json' } }));
const snapshot = (ids: string[]) => reponseJson({ ok: true, tables: { [TABLE]: ids.map((id) => ({ id })) } });

beforeEach(() => {
  fetchSimule = vi.fn((url: string) => (url === '/api/wifi/snapshot' ? snapshot(['n1', 'n2']) : reponseJson({ ok: true })));
  vi.stubGlobal('fetch', fetchSimule);
});
afterEach(() => {
  cleanup();
  localStorage.clear();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function Banc({ refus }: { refus: (message: string) => void }) {
  const { echange, etat, synchroniser } = useEchangeWifi(session, refus, () => undefined);
  return (
    <>
      <BanniereCollaborateur
        compte={session.compte}
        etat={etat}
        surSynchroniser={synchroniser}
        surDeconnecter={() => undefined}
      />
      <AvisAbandons abandons={etat.abandons} surFermer={() => echange.fermerAbandons()} />
      <button type="button" onClick={() => void echange.envoyerMutationWifi({ type: 'delete', table: TABLE, id: 'n1' })}>
        supprimer n1
      </button>
      <ul aria-label="fiches">
        {(etat.tables[TABLE] ?? []).map((f) => (
          <li key={String(f.id)}>{String(f.id)}</li>
        ))}
      </ul>
    </>
  );
}

const fiches = () => screen.getAllByRole('listitem').map((li) => li.textContent);
const banniere = () => screen.getByRole('status');

it('reads at once, goes offline keeping the copy, queues a change shown at once, and replays it on "Synchroniser"', async () => {
  render(<Banc refus={() => undefined} />);
  await waitFor(() => expect(fiches()).toEqual(['n1', 'n2']));
  expect(fetchSimule).toHaveBeenCalledWith('/api/wifi/snapshot', expect.objectContaining({ cache: 'no-store' }));
  expect(fetchSimule.mock.calls[0]![1]!.headers).toEqual({ Authorization: 'Bearer jeton-1', Accept: 'application/json' });
  expect(banniere().textContent).toContain(`${textesBanniere.enLigne} · Awa Mabiala (${libelleRole('operateur')})`);
  expect(banniere().style.background).toBe('rgb(29, 63, 145)');

  fetchSimule.mockImplementation(() => Promise.reject(new TypeError('Failed to fetch')));
  fireEvent.click(screen.getByRole('button', { name: textesBanniere.synchroniser }));
  await waitFor(() => expect(banniere().textContent).toContain(textesBanniere.horsLigne));
  expect(banniere().style.background).toBe('rgb(180, 83, 9)');
  expect(fiches()).toEqual(['n1', 'n2']);

  fireEvent.click(screen.getByRole('button', { name: 'supprimer n1' }));
  await waitFor(() => expect(fiches()).toEqual(['n2']));
  expect(screen.getByText(textesBanniere.enAttente(1)).tagName).toBe('STRONG');

  fetchSimule.mockImplementation((url: string) => (url === '/api/wifi/snapshot' ? snapshot(['n2']) : reponseJson({ ok: true })));
  fireEvent.click(screen.getByRole('button', { name: textesBanniere.synchroniser }));
  await waitFor(() => expect(banniere().textContent).toContain(textesBanniere.enLigne));
  const envoi = fetchSimule.mock.calls.find(([url]) => url === '/api/wifi/mutate')!;
  expect(JSON.parse(envoi[1]!.body as string)).toMatchObject({ type: 'delete', table: TABLE, id: 'n1', force: false });
  expect(screen.queryByText(textesBanniere.enAttente(1))).toBeNull();
  expect(fiches()).toEqual(['n2']);
});

it('a revoked device is signed out at the next 4-second poll with the server message', async () => {
  vi.useFakeTimers();
  const refus = vi.fn();
  render(<Banc refus={refus} />);
  await act(() => vi.advanceTimersByTimeAsync(0));
  expect(refus).not.toHaveBeenCalled();
  fetchSimule.mockImplementation(() => reponseJson({ ok: false, erreur: 'Appareil révoqué par le Propriétaire.' }, 401));
  await act(() => vi.advanceTimersByTimeAsync(3_999));
  expect(refus).not.toHaveBeenCalled();
  await act(() => vi.advanceTimersByTimeAsync(1));
  expect(refus).toHaveBeenCalledWith('Appareil révoqué par le Propriétaire.');
});

it('names under the banner the queued change the server refused at the replay, and keeps saying so until closed', async () => {
  const refus = 'Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.';
  const suppression = {
    op_uuid: 'q1',
    type: 'delete',
    table: TABLE,
    id: 'n1',
    cree_le: '2026-12-14T00:00:00.000Z',
    compte: 'c1',
  };
  localStorage.setItem(CLE_FILE_HORS_LIGNE, JSON.stringify([suppression]));
  fetchSimule.mockImplementation((url: string) =>
    url === '/api/wifi/snapshot' ? snapshot(['n1', 'n2']) : reponseJson({ ok: false, erreur: refus }, 403),
  );
  const ligne = textesAbandons.ligne('delete', moduleParId('module1')!.nom, 'n1', refus);
  const premiere = render(<Banc refus={() => undefined} />);
  const avis = await screen.findByRole('alert');
  expect(within(avis).getByText(textesAbandons.titre)).toBeTruthy();
  expect(
    within(avis)
      .getAllByRole('listitem')
      .map((li) => li.textContent),
  ).toEqual([ligne]);
  expect(localStorage.getItem(CLE_FILE_HORS_LIGNE)).toBe('[]');

  // the page reloaded (or the session ended) before anyone looked: still there
  premiere.unmount();
  render(<Banc refus={() => undefined} />);
  fireEvent.click(within(await screen.findByRole('alert')).getByRole('button', { name: textesAbandons.fermer }));
  await waitFor(() => expect(screen.queryByRole('alert')).toBeNull());
  expect(localStorage.getItem(CLE_ABANDONS)).toBe('[]');
});
