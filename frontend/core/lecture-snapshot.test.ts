// Reading the sharing server's snapshot: the same text recognised by its print without
// parsing, the server's tag sent back and its 304 taken as the copy unchanged, a damaged
// one refused, and the worker's slices put back together by the page
// (the worker's own code run here behind a stand-in Worker, every message cloned, one
// task each), with the page reading itself when the worker fails.
import { afterEach, describe, expect, it, vi } from 'vitest';
import { empreinteTexte, lireTexteSnapshot } from './lecture-snapshot';
import {
  FICHES_PAR_MORCEAU,
  lecteurSnapshot,
  servirLectureSnapshot,
  type DemandeSnapshot,
  type MessageSnapshot,
} from './lecture-snapshot-travail';

const fiche = (id: string) => ({ id, intitule_ue: `UE ${id}`, version_enregistrement: 1 });

describe('lireTexteSnapshot', () => {
  const texte = JSON.stringify({ ok: true, revision: 3, structure: { nom: 'X' }, tables: { unites_enseignement: [fiche('a')] } });

  it('splits the body from its checked tables, and knows the same text again by its print', () => {
    const lu = lireTexteSnapshot(texte, undefined);
    expect(lu.corps).toEqual({ ok: true, revision: 3, structure: { nom: 'X' } });
    expect(lu.tables?.unites_enseignement).toEqual([fiche('a')]);
    expect(lu.tables?.examens_notes).toEqual([]);
    expect(lu.inchange).toBe(false);
    expect(lireTexteSnapshot(texte, lu.empreinte)).toEqual({ corps: { ok: true }, empreinte: lu.empreinte, inchange: true });
    // one character changed is another text
    expect(lireTexteSnapshot(texte.replace('UE a', 'UE b'), lu.empreinte).inchange).toBe(false);
  });

  it.each<[string, string, unknown]>([
    ['cut short', texte.slice(0, -10), { corps: null }],
    ['not an object', '[1,2]', { corps: null }],
    ['a record without an id', JSON.stringify({ ok: true, tables: { unites_enseignement: [{ x: 1 }] } }), { tables: null }],
    ['a table that is not a list', JSON.stringify({ ok: true, tables: { unites_enseignement: {} } }), { tables: null }],
    [
      'no tables (an error answer)',
      JSON.stringify({ ok: false, erreur: 'Session expirée.' }),
      { corps: { ok: false, erreur: 'Session expirée.' } },
    ],
  ])('%s', (_cas, brut, attendu) => {
    const lu = lireTexteSnapshot(brut, undefined);
    expect(lu).toMatchObject(attendu as object);
    expect(lu.inchange).toBe(false);
    if (!('tables' in (attendu as object))) expect(lu.tables).toBeUndefined();
  });

  it('prints texts of the same length and near content differently', () => {
    const prints = new Set(['abc', 'abd', 'bac', 'aaaa', 'aaab', ''].map(empreinteTexte));
    expect(prints.size).toBe(6);
  });
});

describe('the snapshot worker and the page', () => {
  afterEach(() => vi.unstubAllGlobals());

  /** The server's answers, in order (the last one repeats). */
  function serveur(...reponses: (() => Response)[]) {
    const demandes: RequestInit[] = [];
    vi.stubGlobal(
      'fetch',
      vi.fn((_url: string, init: RequestInit) => {
        demandes.push(init);
        const suivante = reponses.length > 1 ? reponses.shift()! : reponses[0]!;
        return Promise.resolve(suivante());
      }),
    );
    return demandes;
  }
  const json =
    (corps: unknown, statut = 200) =>
    () =>
      new Response(JSON.stringify(corps), { status: statut });

  /** A stand-in Worker running the worker's code here; `messages` counts what reached the page. */
  function travailleur(options: { echoue?: boolean } = {}) {
    const suivi = { messages: 0, demarres: 0 };
    const demarrer = () => {
      suivi.demarres++;
      const page = {
        onmessage: null as ((e: MessageEvent<MessageSnapshot>) => void) | null,
        onerror: null as ((e: ErrorEvent) => void) | null,
        postMessage(demande: DemandeSnapshot) {
          if (options.echoue) {
            setTimeout(() => page.onerror?.({ preventDefault() {} } as ErrorEvent));
            return;
          }
          setTimeout(() => portee.onmessage?.({ data: structuredClone(demande) } as MessageEvent<DemandeSnapshot>));
        },
        terminate() {},
      };
      const portee = {
        onmessage: null as ((e: MessageEvent<DemandeSnapshot>) => void) | null,
        postMessage(message: MessageSnapshot) {
          const copie = structuredClone(message);
          setTimeout(() => {
            suivi.messages++;
            page.onmessage?.({ data: copie } as MessageEvent<MessageSnapshot>);
          });
        },
      };
      servirLectureSnapshot(portee);
      return page as unknown as Worker;
    };
    return { demarrer, suivi };
  }

  it('hands the tables over in slices the page puts back together, and an unchanged answer as one message', async () => {
    const fiches = Array.from({ length: FICHES_PAR_MORCEAU * 2 + 5 }, (_, i) => fiche(`f${i}`));
    const corps = { ok: true, revision: 7, tables: { unites_enseignement: fiches, examens_notes: [fiche('n1')] } };
    const demandes = serveur(json(corps));
    const { demarrer, suivi } = travailleur();
    const lire = lecteurSnapshot(demarrer);

    const premiere = await lire('jeton-1');
    expect(premiere).toMatchObject({ joint: true, statut: 200, corps: { ok: true, revision: 7 }, inchange: false });
    if (!premiere.joint) throw new Error('injoignable');
    expect(premiere.tables?.unites_enseignement).toEqual(fiches);
    expect(premiere.tables?.examens_notes).toEqual([fiche('n1')]);
    expect(premiere.tables?.budget_etudiant).toEqual([]);
    // three slices of units, one of marks, then the end
    expect(suivi.messages).toBe(5);
    expect(demandes[0]!.headers).toMatchObject({ Authorization: 'Bearer jeton-1' });

    const seconde = await lire('jeton-1', premiere.empreinte);
    expect(seconde).toEqual({ joint: true, statut: 200, corps: { ok: true }, empreinte: premiere.empreinte, inchange: true });
    expect(suivi.messages).toBe(6);
    expect(suivi.demarres).toBe(1);
  });

  it('sends back the tag of the copy held: 304 is that copy unchanged, nothing read; a new tag is a new copy', async () => {
    const corps = { ok: true, revision: 2, tables: { unites_enseignement: [fiche('a')] } };
    const avecEtiquette = (valeur: unknown, etiquette: string) => () =>
      new Response(JSON.stringify(valeur), { headers: { ETag: etiquette } });
    const demandes = serveur(
      avecEtiquette(corps, '"t1"'),
      () => new Response(null, { status: 304, headers: { ETag: '"t1"' } }),
      // a server that ignored the question: the same tag still means the same copy
      avecEtiquette(corps, '"t1"'),
      avecEtiquette({ ...corps, revision: 3 }, 'W/"t2"'),
    );
    const { demarrer, suivi } = travailleur();
    const lire = lecteurSnapshot(demarrer);

    const premiere = await lire('j');
    expect(premiere).toMatchObject({ statut: 200, corps: { revision: 2 }, empreinte: '"t1"', inchange: false });
    expect(demandes[0]!.headers).not.toHaveProperty('If-None-Match');
    const messages = suivi.messages;
    const inchange = { joint: true, corps: { ok: true }, empreinte: '"t1"', inchange: true };
    expect(await lire('j', '"t1"')).toEqual({ ...inchange, statut: 304 });
    expect(demandes[1]!.headers).toMatchObject({ Authorization: 'Bearer j', 'If-None-Match': '"t1"' });
    expect(suivi.messages).toBe(messages + 1);
    expect(await lire('j', '"t1"')).toEqual({ ...inchange, statut: 200 });
    const nouvelle = await lire('j', '"t1"');
    expect(nouvelle).toMatchObject({ statut: 200, corps: { revision: 3 }, empreinte: 'W/"t2"', inchange: false });
    expect(nouvelle.joint && nouvelle.tables?.unites_enseignement).toEqual([fiche('a')]);
  });

  it('never sends a print of its own as a tag, and takes a 304 it did not ask for as no snapshot', async () => {
    const demandes = serveur(() => new Response(null, { status: 304 }));
    const print = empreinteTexte('{"ok":true}');
    const reponse = await lecteurSnapshot(travailleur().demarrer)('j', print);
    expect(demandes[0]!.headers).not.toHaveProperty('If-None-Match');
    expect(reponse).toMatchObject({ joint: true, statut: 304, corps: null, inchange: false });
  });

  it('passes on refusals, damaged tables and an unreachable server as they are', async () => {
    serveur(
      json({ ok: false, erreur: 'Session révoquée.' }, 401),
      json({ ok: true, tables: { unites_enseignement: [{ sans: 'id' }] } }),
      () => {
        throw new TypeError('Failed to fetch');
      },
    );
    const lire = lecteurSnapshot(travailleur().demarrer);
    expect(await lire('j')).toMatchObject({ joint: true, statut: 401, corps: { ok: false, erreur: 'Session révoquée.' } });
    expect(await lire('j')).toMatchObject({ joint: true, statut: 200, corps: { ok: true }, tables: null });
    expect(await lire('j')).toEqual({ joint: false });
  });

  it('reads in the page when the worker fails, for the waiting read and every later one', async () => {
    serveur(json({ ok: true, tables: { unites_enseignement: [fiche('a')] } }));
    const { demarrer, suivi } = travailleur({ echoue: true });
    const lire = lecteurSnapshot(demarrer);
    const premiere = await lire('j');
    expect(premiere.joint && premiere.tables?.unites_enseignement).toEqual([fiche('a')]);
    expect((await lire('j')).joint).toBe(true);
    expect(suivi.demarres).toBe(1);
  });
});
