import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ReponseHttp } from './appel-serveur';
import type { EntreeConflit } from './paquet-sync';
import { EchangeWifi, demarrerSondage, textesEchange, type SessionEchange, type TransportWifi } from './echange-wifi';
import { lireAbandons } from './abandons-file';
import { moduleParId } from './catalogue';
import { lireFile, type MutationWifi, type StockageFile } from './file-hors-ligne';
import { TAILLE_MAX_CORPS_REQUETE } from './limites-wifi';
import { tablesDuSnapshot, type ReponseSnapshot } from './lecture-snapshot';

const TABLES = ['notes', 'devoirs'];

// HTTP answers for the tests
const ok = (corps: Record<string, unknown> = {}): ReponseHttp => ({ joint: true, statut: 200, corps: { ok: true, ...corps } });
const statut = (s: number, corps: Record<string, unknown> = {}): ReponseHttp => ({
  joint: true,
  statut: s,
  corps: { ok: false, ...corps },
});
const injoignable: ReponseHttp = { joint: false };
const illisible: ReponseHttp = { joint: true, statut: 200, corps: null };

class StockageMemoire implements StockageFile {
  texte: string | null = null;
  refuser = false;
  lire = () => this.texte;
  ecrire = (texte: string) => {
    if (this.refuser) return false;
    this.texte = texte;
    return true;
  };
}

/** A server answering each request with the next scripted answer (the last one repeats). */
class ServeurScripte implements TransportWifi {
  envois: Record<string, unknown>[] = [];
  lectures = 0;
  constructor(
    public reponsesEnvoi: ReponseHttp[] = [ok()],
    public reponsesSnapshot: ReponseSnapshot[] = [ok({ tables: {} })],
  ) {}
  // lets a test run code while a request waits
  avantReponse: (() => void) | null = null;
  envoyer = async (_jeton: string, corps: string) => {
    this.envois.push(JSON.parse(corps) as Record<string, unknown>);
    await Promise.resolve();
    this.avantReponse?.();
    return this.reponsesEnvoi.length > 1 ? this.reponsesEnvoi.shift()! : this.reponsesEnvoi[0]!;
  };
  /** The print each snapshot request gave. */
  empreintes: (string | undefined)[] = [];
  snapshot = async (_jeton: string, empreinte?: string) => {
    this.lectures++;
    this.empreintes.push(empreinte);
    await Promise.resolve();
    return this.reponsesSnapshot.length > 1 ? this.reponsesSnapshot.shift()! : this.reponsesSnapshot[0]!;
  };
}

function banc(
  options: {
    session?: SessionEchange | null;
    transport?: ServeurScripte;
    tables?: unknown;
    file?: unknown[];
    nomsTables?: string[];
    /** The stored notices of dropped changes, as another page left them. */
    abandons?: string | null;
  } = {},
) {
  const stockage = new StockageMemoire();
  const stockageAbandons = new StockageMemoire();
  stockageAbandons.texte = options.abandons ?? null;
  if (options.file) stockage.texte = JSON.stringify(options.file);
  const transport = options.transport ?? new ServeurScripte();
  const refus: string[] = [];
  const conflits: EntreeConflit[] = [];
  let n = 0;
  const session = options.session === undefined ? { jeton: 'j', compte: 'c1' } : options.session;
  const echange = new EchangeWifi(
    {
      transport,
      session: () => session,
      sessionRefusee: (m) => refus.push(m),
      ajouterConflit: (e) => conflits.push(e),
      stockage,
      stockageAbandons,
      maintenant: () => '2026-12-14T00:00:00.000Z',
      uuid: () => `op-${++n}`,
      tables: options.nomsTables ?? TABLES,
    },
    options.tables,
  );
  return { echange, stockage, stockageAbandons, transport, refus, conflits };
}

const fiche = (id: string, v = 1, extra: Record<string, unknown> = {}) => ({ id, version_enregistrement: v, ...extra });
const upsert = (op: string, id: string, compte = 'c1', extra: Partial<MutationWifi> = {}): MutationWifi => ({
  op_uuid: op,
  type: 'upsert',
  table: 'notes',
  record: fiche(id, 2, { op_uuid: op }),
  base_version: 1,
  cree_le: '2026-12-13T00:00:00.000Z',
  compte,
  ...extra,
});
const opsEnFile = (stockage: StockageFile) => lireFile(stockage).map((e) => e.op_uuid);
const opsEnvoyes = (t: ServeurScripte) => t.envois.map((e) => e.op_uuid);

afterEach(() => vi.useRealTimers());

describe('replaying the offline queue', () => {
  it.each([
    {
      cas: 'a failure on the second stops there',
      reponses: [ok(), injoignable],
      envoyes: ['a', 'b'],
      reste: ['b', 'c'],
      refus: [],
    },
    {
      cas: 'an unreadable answer counts as no answer',
      reponses: [ok(), illisible],
      envoyes: ['a', 'b'],
      reste: ['b', 'c'],
      refus: [],
    },
    {
      cas: 'a role refusal drops the entry and goes on',
      reponses: [ok(), statut(403), ok()],
      envoyes: ['a', 'b', 'c'],
      reste: [],
      refus: [],
    },
    {
      cas: 'another refusal drops it too',
      reponses: [statut(400, { erreur: 'x' }), ok()],
      envoyes: ['a', 'b', 'c'],
      reste: [],
      refus: [],
    },
    {
      cas: 'revocation signs out and keeps what was not sent',
      reponses: [ok(), statut(401, { erreur: 'Appareil révoqué.' })],
      envoyes: ['a', 'b'],
      reste: ['b', 'c'],
      refus: ['Appareil révoqué.'],
    },
  ])('three changes made offline: $cas', async ({ reponses, envoyes, reste, refus }) => {
    const b = banc({ transport: new ServeurScripte(reponses) });
    b.stockage.texte = JSON.stringify([upsert('a', 'n1'), upsert('b', 'n2'), upsert('c', 'n3')]);
    await b.echange.viderFileHorsLigne();
    expect(opsEnvoyes(b.transport)).toEqual(envoyes);
    expect(opsEnFile(b.stockage)).toEqual(reste);
    expect(b.refus).toEqual(refus);
    // the snapshot is read again only after a replay that ran to its end
    expect(b.transport.lectures).toBe(reste.length === 0 ? 1 : 0);
    expect(b.echange.etat.enLigne).toBe(reste.length === 0 || refus.length > 0);
    expect(b.transport.envois.every((e) => e.force === false && !('compte' in e) && !('retenue' in e))).toBe(true);
  });

  it('holds the later changes of a record whose change ended in a conflict, and sends the others', async () => {
    const courant = fiche('n1', 5, { note: 12 });
    const b = banc({ transport: new ServeurScripte([statut(409, { current: courant }), ok()]) });
    b.stockage.texte = JSON.stringify([
      upsert('a', 'n1'),
      upsert('b', 'n2'),
      upsert('c', 'n1'),
      { ...upsert('d', 'n1'), type: 'delete', id: 'n1' },
    ]);
    await b.echange.viderFileHorsLigne();
    expect(opsEnvoyes(b.transport)).toEqual(['a', 'b']);
    // the window shows the record's latest queued version (c), which stands for a and c
    expect(b.conflits).toEqual([
      {
        table: 'notes',
        id: 'n1',
        local: upsert('c', 'n1').record,
        distant: courant,
        source: 'wifi',
        base_version: 1,
        versions_locales: 2,
      },
    ]);
    expect(lireFile(b.stockage).map((e) => [e.op_uuid, e.retenue])).toEqual([
      ['c', true],
      ['d', true],
    ]);
    // still held at the next replay, and a new change of that record joins them held
    await b.echange.viderFileHorsLigne();
    expect(opsEnvoyes(b.transport)).toEqual(['a', 'b']);
    const r = await b.echange.envoyerMutationWifi({ type: 'upsert', table: 'notes', record: fiche('n1', 3), base_version: 2 });
    expect(r).toMatchObject({ ok: true, horsLigne: true, message: textesEchange.retenue });
    expect(opsEnvoyes(b.transport)).toEqual(['a', 'b']);
    expect(lireFile(b.stockage).at(-1)).toMatchObject({ op_uuid: 'op-1', retenue: true });
  });

  it("sends only the signed-in account's entries and shows only those; a colleague's stay queued", async () => {
    const b = banc({
      tables: { notes: [fiche('n9')] },
      file: [upsert('a', 'n1', 'autre'), upsert('b', 'n2'), { ...upsert('c', 'n3'), compte: undefined }],
    });
    expect(b.echange.etat.tables.notes!.map((f) => f.id)).toEqual(['n2', 'n9']);
    expect(b.echange.etat.enAttente).toBe(1);
    await b.echange.viderFileHorsLigne();
    expect(opsEnvoyes(b.transport)).toEqual(['b']);
    expect(opsEnFile(b.stockage)).toEqual(['a', 'c']);
  });

  it('keeps a change queued while the replay runs, and never runs two replays at once', async () => {
    const b = banc({ transport: new ServeurScripte([ok()]) });
    b.stockage.texte = JSON.stringify([upsert('a', 'n1'), upsert('b', 'n2')]);
    b.transport.avantReponse = () => {
      b.transport.avantReponse = null;
      // another tab queues a change while the first request waits
      const file = JSON.parse(b.stockage.texte!) as MutationWifi[];
      b.stockage.texte = JSON.stringify([...file, upsert('z', 'n7')]);
    };
    await Promise.all([b.echange.viderFileHorsLigne(), b.echange.viderFileHorsLigne(), b.echange.viderFileHorsLigne()]);
    expect(opsEnvoyes(b.transport)).toEqual(['a', 'b']);
    expect(opsEnFile(b.stockage)).toEqual(['z']);
  });
});

describe('sending a change', () => {
  const nouvelle = fiche('n1', 1, { note: 15 });
  it.each([
    {
      cas: 'accepted',
      reponse: ok({ record: fiche('n1', 1, { stocke: true }) }),
      attendu: { ok: true, record: fiche('n1', 1, { stocke: true }) },
      enLigne: true,
    },
    { cas: 'accepted without the record', reponse: ok(), attendu: { ok: true, record: nouvelle }, enLigne: true },
    {
      cas: 'refused for the role',
      reponse: statut(403),
      attendu: { ok: false, message: textesEchange.refusRole },
      enLigne: true,
    },
    {
      cas: 'refused with a reason',
      reponse: statut(403, { erreur: 'Rôle Lecteur.' }),
      attendu: { ok: false, message: 'Rôle Lecteur.' },
      enLigne: true,
    },
    {
      cas: 'other refusal',
      reponse: statut(400, { erreur: 'Enregistrement manquant.' }),
      attendu: { ok: false, message: 'Enregistrement manquant.' },
      enLigne: true,
    },
    {
      cas: 'other refusal without text',
      reponse: statut(500),
      attendu: { ok: false, message: textesEchange.refusMaitre },
      enLigne: true,
    },
    {
      cas: '409 without a current record',
      reponse: statut(409),
      attendu: { ok: false, message: textesEchange.conflitServeur },
      enLigne: true,
    },
  ])('$cas', async ({ reponse, attendu, enLigne }) => {
    const b = banc({ transport: new ServeurScripte([reponse]) });
    expect(await b.echange.envoyerMutationWifi({ type: 'upsert', table: 'notes', record: nouvelle })).toEqual(attendu);
    expect(b.echange.etat.enLigne).toBe(enLigne);
    expect(b.stockage.texte).toBeNull();
    expect(b.refus).toEqual([]);
    expect(b.conflits).toEqual([]);
  });

  it('sends the record with its own op_uuid, the base version and force false, and no empty members', async () => {
    const b = banc();
    await b.echange.envoyerMutationWifi({
      type: 'upsert',
      table: 'notes',
      record: fiche('n1', 3, { op_uuid: 'propre' }),
      base_version: 2,
    });
    await b.echange.envoyerMutationWifi({ type: 'delete', table: 'notes', id: 'n4' });
    expect(b.transport.envois).toEqual([
      {
        op_uuid: 'propre',
        type: 'upsert',
        table: 'notes',
        record: fiche('n1', 3, { op_uuid: 'propre' }),
        base_version: 2,
        cree_le: '2026-12-14T00:00:00.000Z',
        force: false,
      },
      { op_uuid: 'op-1', type: 'delete', table: 'notes', id: 'n4', cree_le: '2026-12-14T00:00:00.000Z', force: false },
    ]);
  });

  it('a 409 with the current record becomes a conflict entry', async () => {
    const courant = fiche('n1', 4);
    const b = banc({ transport: new ServeurScripte([statut(409, { current: courant })]) });
    const r = await b.echange.envoyerMutationWifi({ type: 'upsert', table: 'notes', record: nouvelle, base_version: 1 });
    expect(r).toEqual({ ok: false, conflit: true, message: textesEchange.conflit });
    expect(b.conflits).toEqual([
      { table: 'notes', id: 'n1', local: nouvelle, distant: courant, source: 'wifi', base_version: 1 },
    ]);
  });

  it.each([
    { reponse: statut(401, { erreur: 'Appareil révoqué.' }), message: 'Appareil révoqué.' },
    { reponse: statut(401), message: textesEchange.revoque },
  ])('a 401 signs out with $message', async ({ reponse, message }) => {
    const b = banc({ transport: new ServeurScripte([reponse]) });
    expect(await b.echange.envoyerMutationWifi({ type: 'delete', table: 'notes', id: 'n1' })).toEqual({ ok: false, message });
    expect(b.refus).toEqual([message]);
    expect(b.stockage.texte).toBeNull();
  });

  it.each([{ reponse: injoignable }, { reponse: illisible }])(
    'without an answer the change is queued and shown at once',
    async ({ reponse }) => {
      const b = banc({ transport: new ServeurScripte([reponse]), tables: { notes: [fiche('n1'), fiche('n2')] } });
      const creee = await b.echange.envoyerMutationWifi({ type: 'upsert', table: 'notes', record: fiche('n3') });
      expect(creee).toEqual({ ok: true, horsLigne: true, record: fiche('n3'), message: textesEchange.horsLigne });
      await b.echange.envoyerMutationWifi({ type: 'delete', table: 'notes', id: 'n1' });
      expect(b.echange.etat).toMatchObject({ enLigne: false, enAttente: 2 });
      expect(b.echange.etat.tables.notes!.map((f) => f.id)).toEqual(['n3', 'n2']);
      expect(lireFile(b.stockage)).toEqual([
        {
          op_uuid: 'op-1',
          type: 'upsert',
          table: 'notes',
          record: fiche('n3'),
          cree_le: '2026-12-14T00:00:00.000Z',
          compte: 'c1',
        },
        { op_uuid: 'op-2', type: 'delete', table: 'notes', id: 'n1', cree_le: '2026-12-14T00:00:00.000Z', compte: 'c1' },
      ]);
    },
  );

  it('a change of a record still queued goes behind it, and the queue is replayed at once', async () => {
    const b = banc({ transport: new ServeurScripte([injoignable]) });
    b.stockage.texte = JSON.stringify([upsert('a', 'n1')]);
    const demande = { type: 'upsert', table: 'notes', record: fiche('n1', 3), base_version: 2 } as const;
    expect(await b.echange.envoyerMutationWifi(demande)).toMatchObject({
      ok: true,
      horsLigne: true,
      message: textesEchange.horsLigne,
    });
    expect(opsEnvoyes(b.transport)).toEqual(['a']);
    expect(opsEnFile(b.stockage)).toEqual(['a', 'op-1']);

    // the server is back: both go, in the order they were made, and the answer says so
    b.transport.reponsesEnvoi = [ok()];
    const r = await b.echange.envoyerMutationWifi({ ...demande, record: fiche('n1', 4), base_version: 3 });
    expect(r).toEqual({ ok: true, record: fiche('n1', 4) });
    expect(opsEnvoyes(b.transport)).toEqual(['a', 'a', 'op-1', 'op-2']);
    expect(opsEnFile(b.stockage)).toEqual([]);
  });

  it('tells at once when the browser refuses to keep the queue', async () => {
    const b = banc({ transport: new ServeurScripte([injoignable]), tables: { notes: [fiche('n1')] } });
    b.stockage.refuser = true;
    const r = await b.echange.envoyerMutationWifi({ type: 'upsert', table: 'notes', record: fiche('n2') });
    expect(r).toEqual({ ok: false, message: textesEchange.stockageRefuse });
    expect(b.echange.etat.tables.notes!.map((f) => f.id)).toEqual(['n1']);
    expect(b.echange.etat.enAttente).toBe(0);
  });

  it('without a session nothing is sent', async () => {
    const b = banc({ session: null });
    expect(await b.echange.envoyerMutationWifi({ type: 'delete', table: 'notes', id: 'n1' })).toEqual({
      ok: false,
      message: textesEchange.sansSession,
    });
    expect(b.transport.envois).toEqual([]);
  });
});

describe('reading the snapshot', () => {
  const bon = ok({ tables: { notes: [fiche('n1'), fiche('n2')] }, structure: { nom: 'École' }, compte: { id: 'c1' } });
  it.each([
    { cas: 'cut short', reponse: illisible },
    { cas: 'out of reach', reponse: injoignable },
    { cas: 'a table that is not a list', reponse: ok({ tables: { notes: 'x' } }) },
    { cas: 'a record without an id', reponse: ok({ tables: { notes: [fiche('n3'), { note: 1 }] } }) },
    { cas: 'tables that are not an object', reponse: ok({ tables: [] }) },
    { cas: 'not ok', reponse: statut(500) },
  ])('$cas: the last good copy stays and the flag goes offline', async ({ reponse }) => {
    const b = banc({ transport: new ServeurScripte([], [bon, reponse]) });
    await b.echange.rafraichirSnapshotWifi();
    expect(b.echange.etat).toMatchObject({ enLigne: true, structure: { nom: 'École' } });
    await b.echange.rafraichirSnapshotWifi();
    expect(b.echange.etat.enLigne).toBe(false);
    expect(b.echange.etat.tables).toEqual({ notes: [fiche('n1'), fiche('n2')], devoirs: [] });
    expect(b.refus).toEqual([]);
  });

  it.each([
    { reponse: statut(401), message: textesEchange.snapshotRevoque },
    { reponse: statut(403, { erreur: 'Appareil révoqué.' }), message: 'Appareil révoqué.' },
  ])('a refused session signs out with $message, the queue kept', async ({ reponse, message }) => {
    const b = banc({ transport: new ServeurScripte([], [reponse]) });
    b.stockage.texte = JSON.stringify([upsert('a', 'n1')]);
    await b.echange.rafraichirSnapshotWifi();
    expect(b.refus).toEqual([message]);
    expect(opsEnFile(b.stockage)).toEqual(['a']);
  });

  it('lays the queued changes over the received tables in queue order', async () => {
    const b = banc({ transport: new ServeurScripte([], [ok({ tables: { notes: [fiche('n1'), fiche('n2')] } })]) });
    b.stockage.texte = JSON.stringify([
      upsert('a', 'n2'),
      upsert('b', 'n5'),
      { ...upsert('c', 'n1'), type: 'delete', id: 'n1' },
      { ...upsert('d', 'x'), table: 'inconnue' },
    ]);
    await b.echange.rafraichirSnapshotWifi();
    expect(b.echange.etat.tables.notes).toEqual([upsert('b', 'n5').record, upsert('a', 'n2').record]);
    expect(b.echange.etat.enAttente).toBe(4);
  });

  it('an unchanged snapshot keeps the same tables, so the screens do not reload', async () => {
    const pareil = () => ok({ tables: { notes: [fiche('n1')] } });
    const b = banc({ transport: new ServeurScripte([], [pareil(), pareil(), ok({ tables: { notes: [fiche('n1', 2)] } })]) });
    await b.echange.rafraichirSnapshotWifi();
    const premieres = b.echange.etat.tables;
    await b.echange.rafraichirSnapshotWifi();
    expect(b.echange.etat.tables).toBe(premieres);
    await b.echange.rafraichirSnapshotWifi();
    expect(b.echange.etat.tables).not.toBe(premieres);
    expect(b.echange.etat.tables.notes).toEqual([fiche('n1', 2)]);
  });

  it('gives the print of the copy it holds, and an answer the transport knows unchanged is not read again', async () => {
    const transport = new ServeurScripte(
      [],
      [
        {
          joint: true,
          statut: 200,
          corps: { ok: true, structure: { nom: 'A' } },
          tables: { notes: [fiche('n1')] },
          empreinte: 'e1',
        },
        { joint: true, statut: 200, corps: { ok: true }, empreinte: 'e1', inchange: true },
        { joint: true, statut: 200, corps: { ok: true }, tables: { notes: [fiche('n1', 2)] }, empreinte: 'e2' },
      ],
    );
    const b = banc({ transport });
    await b.echange.rafraichirSnapshotWifi();
    const premieres = b.echange.etat.tables;
    await b.echange.rafraichirSnapshotWifi();
    expect(b.echange.etat).toMatchObject({ tables: premieres, structure: { nom: 'A' }, enLigne: true });
    await b.echange.rafraichirSnapshotWifi();
    expect(b.echange.etat.tables.notes).toEqual([fiche('n1', 2)]);
    expect(transport.empreintes).toEqual([undefined, 'e1', 'e1']);
  });

  it('a 304 after the server was out of reach: online again, the copy and its settings kept', async () => {
    const transport = new ServeurScripte(
      [],
      [
        {
          joint: true,
          statut: 200,
          corps: { ok: true, structure: { nom: 'A' }, compte: { role: 'gestionnaire' } },
          tables: { notes: [fiche('n1')] },
          empreinte: '"t1"',
        },
        injoignable,
        { joint: true, statut: 304, corps: { ok: true }, empreinte: '"t1"', inchange: true },
      ],
    );
    const b = banc({ transport });
    await b.echange.rafraichirSnapshotWifi();
    const copie = b.echange.etat.tables;
    await b.echange.rafraichirSnapshotWifi();
    expect(b.echange.etat.enLigne).toBe(false);
    await b.echange.rafraichirSnapshotWifi();
    expect(b.echange.etat).toMatchObject({
      enLigne: true,
      tables: copie,
      structure: { nom: 'A' },
      compte: { role: 'gestionnaire' },
    });
    expect(transport.empreintes).toEqual([undefined, '"t1"', '"t1"']);
  });

  it('an older read answering last does not replace a newer one', async () => {
    const b = banc();
    let repondreLente: (r: ReponseHttp) => void = () => undefined;
    b.transport.snapshot = vi
      .fn()
      .mockImplementationOnce(() => new Promise<ReponseHttp>((r) => (repondreLente = r)))
      .mockResolvedValueOnce(ok({ tables: { notes: [fiche('neuve')] } }));
    const lente = b.echange.rafraichirSnapshotWifi();
    await b.echange.rafraichirSnapshotWifi();
    repondreLente(ok({ tables: { notes: [fiche('vieille')] } }));
    await lente;
    expect(b.echange.etat.tables.notes!.map((f) => f.id)).toEqual(['neuve']);
  });

  it('an unreadable stored queue counts as empty', async () => {
    for (const texte of ['{pas du json', '{"a":1}', 'null']) {
      const stockage = new StockageMemoire();
      stockage.texte = texte;
      expect(lireFile(stockage)).toEqual([]);
    }
    expect(tablesDuSnapshot({}, TABLES)).toEqual({ notes: [], devoirs: [] });
  });
});

describe('settling a conflict the server reported', () => {
  const distant = fiche('n1', 6, { note: 9 });
  const local = fiche('n1', 3, { note: 14 });
  const entree: EntreeConflit = { table: 'notes', id: 'n1', local, distant, source: 'wifi' };
  // the shown local version still queued, a deletion of the record made after it (held),
  // a colleague's change of the record and another record's change
  const fileAvant = () =>
    JSON.stringify([
      upsert('a', 'n1', 'c1', { retenue: true, record: local }),
      { ...upsert('b', 'n1', 'c1', { retenue: true }), type: 'delete', id: 'n1' },
      upsert('c', 'n1', 'autre'),
      upsert('d', 'n2'),
    ]);
  const fileApres = [
    ['b', undefined],
    ['c', undefined],
    ['d', undefined],
  ];
  const retenues = (stockage: StockageFile) => lireFile(stockage).map((e) => [e.op_uuid, e.retenue]);
  /** The kept version as sent: compared with the server copy the window showed, never forced. */
  const gardee = (baseVersion = 6) => ({
    op_uuid: 'op-1',
    type: 'upsert',
    table: 'notes',
    record: local,
    base_version: baseVersion,
    cree_le: '2026-12-14T00:00:00.000Z',
    force: false,
  });

  it("taking the server's version sends nothing, removes this account's queued upserts of the record and frees its held changes", async () => {
    const b = banc();
    b.stockage.texte = fileAvant();
    expect(await b.echange.resoudreConflitWifi(entree, 'distant')).toEqual({ etat: 'resolu' });
    expect(b.transport.envois).toEqual([]);
    expect(retenues(b.stockage)).toEqual(fileApres);
    expect(b.transport.lectures).toBe(1);
  });

  it('keeping the local version sends it compared with the server copy the window showed, not forced', async () => {
    const b = banc();
    b.stockage.texte = fileAvant();
    expect(await b.echange.resoudreConflitWifi(entree, 'local')).toEqual({ etat: 'resolu' });
    expect(b.transport.envois).toEqual([gardee()]);
    expect(retenues(b.stockage)).toEqual(fileApres);
  });

  it('keeping it after someone saved again: the server answers with its new copy, the window asks again, nothing is settled meanwhile', async () => {
    const plusRecent = fiche('n1', 7, { note: 11 });
    const b = banc({ transport: new ServeurScripte([statut(409, { current: plusRecent }), ok()]) });
    b.stockage.texte = fileAvant();
    const premier = await b.echange.resoudreConflitWifi(entree, 'local');
    expect(premier).toEqual({ etat: 'rafraichi', entree: { ...entree, distant: plusRecent } });
    expect(b.stockage.texte).toBe(fileAvant());
    // the screens are read again, so they show the new copy too
    expect(b.transport.lectures).toBe(1);

    // chosen again over the copy now shown: compared with that one
    expect(premier.etat === 'rafraichi' && (await b.echange.resoudreConflitWifi(premier.entree, 'local'))).toEqual({
      etat: 'resolu',
    });
    expect(b.transport.envois).toEqual([gardee(), { ...gardee(7), op_uuid: 'op-2' }]);
    expect(retenues(b.stockage)).toEqual(fileApres);
  });

  it.each([
    { cas: 'a role refusal', reponse: statut(403, { erreur: 'Rôle Lecteur.' }), message: 'Rôle Lecteur.' },
    { cas: 'a 409 without the copy', reponse: statut(409), message: textesEchange.conflitServeur },
    {
      cas: 'a body refused for its size, unreadable',
      reponse: { joint: true, statut: 413, corps: null },
      message: textesEchange.refusTaille,
    },
  ])('keeping it refused ($cas): nothing is settled and the reason comes back', async ({ reponse, message }) => {
    const b = banc({ transport: new ServeurScripte([reponse]) });
    b.stockage.texte = fileAvant();
    expect(await b.echange.resoudreConflitWifi(entree, 'local')).toEqual({ etat: 'echec', message });
    expect(b.stockage.texte).toBe(fileAvant());
    expect(b.echange.etat.enLigne).toBe(true);
  });

  it('keeping it while the server is out of reach queues the compared change ahead of the record’s later ones: a newer copy meets a conflict, not an overwrite', async () => {
    const b = banc({ transport: new ServeurScripte([injoignable]) });
    b.stockage.texte = fileAvant();
    expect(await b.echange.resoudreConflitWifi(entree, 'local')).toEqual({ etat: 'resolu' });
    expect(lireFile(b.stockage)[0]).toEqual({ ...gardee(), force: undefined, compte: 'c1' });
    expect(opsEnFile(b.stockage)).toEqual(['op-1', 'b', 'c', 'd']);
    expect(b.echange.etat.enLigne).toBe(false);

    // back, with a copy saved by someone else meanwhile: the choice comes back to the window, the later deletion waits
    const plusRecent = fiche('n1', 7, { note: 11 });
    b.transport.reponsesEnvoi = [statut(409, { current: plusRecent }), ok()];
    await b.echange.synchroniser();
    expect(b.transport.envois).toEqual([gardee(), gardee(), { ...upsert('d', 'n2'), compte: undefined, force: false }]);
    expect(b.conflits).toEqual([{ ...entree, distant: plusRecent, base_version: 6 }]);
    expect(retenues(b.stockage)).toEqual([
      ['b', true],
      ['c', undefined],
    ]);
  });

  it('tells when the browser refuses to keep that choice', async () => {
    const b = banc({ transport: new ServeurScripte([injoignable]) });
    b.stockage.refuser = true;
    expect(await b.echange.resoudreConflitWifi(entree, 'local')).toEqual({
      etat: 'echec',
      message: textesEchange.stockageRefuse,
    });
  });

  it('a postponed conflict goes back to the queue held, ahead of its later changes, and is sent again at the start and on Synchroniser, not at each poll', async () => {
    const b = banc({ transport: new ServeurScripte([statut(409, { current: distant })]) });
    b.stockage.texte = JSON.stringify([upsert('d', 'n2'), upsert('c', 'n1', 'c1', { retenue: true })]);
    b.transport.reponsesEnvoi = [ok()];
    await b.echange.viderFileHorsLigne();
    expect(opsEnFile(b.stockage)).toEqual(['c']);

    expect(b.echange.reporterConflitsWifi([{ ...entree, base_version: 2 }])).toBe(true);
    expect(lireFile(b.stockage)[0]).toEqual({
      op_uuid: 'op-1',
      type: 'upsert',
      table: 'notes',
      record: local,
      base_version: 2,
      cree_le: '2026-12-14T00:00:00.000Z',
      compte: 'c1',
      retenue: true,
      reportee: true,
    });
    expect(opsEnFile(b.stockage)).toEqual(['op-1', 'c']);
    // what the screens show is still the local version
    expect(b.echange.etat.tables.notes!.find((f) => f.id === 'n1')).toEqual(upsert('c', 'n1').record);

    // the session's first replay already ran: a poll leaves it held
    await b.echange.synchroniser();
    expect(opsEnvoyes(b.transport)).toEqual(['d']);

    // "Synchroniser" sends it again with its own base version: the server still refuses, the
    // conflict is back, its local side the record's latest queued version
    b.transport.reponsesEnvoi = [statut(409, { current: distant })];
    await b.echange.synchroniser(true);
    expect(b.transport.envois.at(-1)).toEqual({
      op_uuid: 'op-1',
      type: 'upsert',
      table: 'notes',
      record: local,
      base_version: 2,
      cree_le: '2026-12-14T00:00:00.000Z',
      force: false,
    });
    expect(b.conflits).toEqual([{ ...entree, local: upsert('c', 'n1').record, base_version: 2, versions_locales: 2 }]);
    expect(lireFile(b.stockage).map((e) => [e.op_uuid, e.retenue])).toEqual([['c', true]]);

    // postponed again and sent at the next start (a new session's exchange): accepted this time, so the held change is free
    expect(b.echange.reporterConflitsWifi([{ ...entree, base_version: 2 }])).toBe(true);
    const demarrage = banc({ transport: new ServeurScripte([ok()]) });
    demarrage.stockage.texte = b.stockage.texte;
    await demarrage.echange.synchroniser();
    expect(opsEnvoyes(demarrage.transport)).toEqual(['op-2']);
    expect(lireFile(demarrage.stockage).map((e) => [e.op_uuid, e.retenue])).toEqual([['c', undefined]]);
    await demarrage.echange.synchroniser();
    expect(opsEnvoyes(demarrage.transport)).toEqual(['op-2', 'c']);
  });

  it("a conflict postponed in this session waits for the next start or Synchroniser, even when the session's first replay runs; one postponed earlier goes", async () => {
    const b = banc({ file: [upsert('r', 'n2', 'c1', { retenue: true, reportee: true })] });
    expect(b.echange.reporterConflitsWifi([{ ...entree, base_version: 2 }])).toBe(true);
    // a change made offline since then: the first replay of the session runs
    b.stockage.texte = JSON.stringify([...lireFile(b.stockage), upsert('x', 'n3')]);
    await b.echange.synchroniser();
    expect(opsEnvoyes(b.transport)).toEqual(['r', 'x']);
    expect(opsEnFile(b.stockage)).toEqual(['op-1']);
    // the polls after it leave it too
    await b.echange.synchroniser();
    expect(opsEnvoyes(b.transport)).toEqual(['r', 'x']);
    await b.echange.synchroniser(true);
    expect(opsEnvoyes(b.transport)).toEqual(['r', 'x', 'op-1']);
  });
});

describe('several offline changes of one record', () => {
  const courant = fiche('n1', 5, { note: 12 });
  const premiere = upsert('a', 'n1', 'c1', { record: fiche('n1', 2, { note: 13 }), base_version: 1 });
  const seconde = upsert('b', 'n1', 'c1', { record: fiche('n1', 3, { note: 15 }), base_version: 2 });

  it('the first answered 409: the window shows the latest and says how many it stands for; keeping it sends that one', async () => {
    const b = banc({ transport: new ServeurScripte([statut(409, { current: courant })]), file: [premiere, seconde] });
    await b.echange.viderFileHorsLigne();
    expect(opsEnvoyes(b.transport)).toEqual(['a']);
    expect(b.conflits).toEqual([
      { table: 'notes', id: 'n1', local: seconde.record, distant: courant, source: 'wifi', base_version: 1, versions_locales: 2 },
    ]);
    expect(lireFile(b.stockage).map((e) => [e.op_uuid, e.retenue])).toEqual([['b', true]]);

    b.transport.reponsesEnvoi = [ok()];
    expect(await b.echange.resoudreConflitWifi(b.conflits[0]!, 'local')).toEqual({ etat: 'resolu' });
    expect(b.transport.envois.at(-1)).toMatchObject({ record: seconde.record, base_version: 5, force: false });
    expect(lireFile(b.stockage)).toEqual([]);
  });

  it('a later version of the record queued after the window showed the entry comes back as its local side, before anything is sent', async () => {
    const b = banc({ file: [{ ...seconde, retenue: true }] });
    const montree: EntreeConflit = { table: 'notes', id: 'n1', local: premiere.record, distant: courant, source: 'wifi' };
    expect(await b.echange.resoudreConflitWifi(montree, 'local')).toEqual({
      etat: 'rafraichi',
      entree: { ...montree, local: seconde.record, versions_locales: 2 },
    });
    expect(b.transport.envois).toEqual([]);
    expect(opsEnFile(b.stockage)).toEqual(['b']);
  });
});

describe('changes the server would refuse, and changes a replay drops', () => {
  const UE = moduleParId('module1')!.table;
  const corpsVide = (record: Record<string, unknown>) =>
    JSON.stringify({
      op_uuid: 'op-1',
      type: 'upsert',
      table: 'notes',
      record,
      cree_le: '2026-12-14T00:00:00.000Z',
      force: false,
    });
  /** A record whose body weighs `octets` bytes of UTF-8, most of them two-byte letters. */
  function ficheDePoids(octets: number) {
    const reste = octets - new TextEncoder().encode(corpsVide(fiche('n1', 1, { texte: '' }))).length;
    return fiche('n1', 1, { texte: 'é'.repeat(Math.floor(reste / 2)) + 'a'.repeat(reste % 2) });
  }

  it.each([
    { cas: 'online', reponse: ok() },
    { cas: 'offline', reponse: injoignable },
  ])(
    'a save over the limit ($cas) is refused with its size before anything is sent or queued; one at the limit goes',
    async ({ reponse }) => {
      const b = banc({ transport: new ServeurScripte([reponse]) });
      const trop = await b.echange.envoyerMutationWifi({
        type: 'upsert',
        table: 'notes',
        record: ficheDePoids(TAILLE_MAX_CORPS_REQUETE + 1),
      });
      expect(trop).toEqual({ ok: false, message: textesEchange.tropVolumineuse(TAILLE_MAX_CORPS_REQUETE + 1) });
      expect(trop.message).toContain('4,1 Mo');
      expect(b.transport.envois).toEqual([]);
      expect(b.stockage.texte).toBeNull();

      const juste = ficheDePoids(TAILLE_MAX_CORPS_REQUETE);
      expect(await b.echange.envoyerMutationWifi({ type: 'upsert', table: 'notes', record: juste })).toMatchObject({ ok: true });
      expect(b.transport.envois).toHaveLength(1);
    },
  );

  it('a replay drops what the server refuses for good, and tells which change of which record and why, until closed', async () => {
    const fileRefusee = [
      upsert('a', 'u1', 'c1', { table: UE, record: { id: 'u1', code_ue: 'UE-7' } }),
      { ...upsert('b', 'u2'), table: UE, type: 'delete', id: 'u2', record: undefined },
      upsert('c', 'u3', 'c1', { table: UE, record: { id: 'u3', code_ue: 'UE-3' } }),
      upsert('d', 'u4', 'c1', { table: UE, record: { id: 'u4', code_ue: 'UE-4' } }),
      upsert('e', 'u5', 'c1', { table: UE, record: { id: 'u5', code_ue: 'UE-5' } }),
      // queued before sizes were checked: never sent
      upsert('f', 'u6', 'c1', { table: UE, record: { id: 'u6', code_ue: 'x'.repeat(TAILLE_MAX_CORPS_REQUETE) } }),
    ];
    const b = banc({
      nomsTables: [UE],
      tables: { [UE]: [{ id: 'u2', code_ue: 'UE-9' }] },
      file: fileRefusee,
      transport: new ServeurScripte([
        statut(403, { erreur: 'Rôle Opérateur.' }),
        statut(400, { erreur: 'Identifiant à supprimer manquant.' }),
        { joint: true, statut: 413, corps: null },
        statut(409),
        ok(),
      ]),
    });
    await b.echange.viderFileHorsLigne();
    expect(opsEnvoyes(b.transport)).toEqual(['a', 'b', 'c', 'd', 'e']);
    expect(lireFile(b.stockage)).toEqual([]);
    const avis = b.echange.etat.abandons.map((a) => [a.op_uuid, a.type, a.table, a.reference, a.raison]);
    expect(avis).toEqual([
      ['a', 'upsert', UE, 'UE-7', 'Rôle Opérateur.'],
      ['b', 'delete', UE, 'UE-9', 'Identifiant à supprimer manquant.'],
      ['c', 'upsert', UE, 'UE-3', textesEchange.refusTaille],
      ['d', 'upsert', UE, 'UE-4', textesEchange.conflitServeur],
      // named shortly, with its size
      [
        'f',
        'upsert',
        UE,
        `${'x'.repeat(59)}…`,
        expect.stringMatching(/^Modification trop volumineuse pour l'appareil maître : 4,1 Mo, pour 4 Mo au plus/),
      ],
    ]);

    // kept in the browser for this account, seen by its next page too; not by a colleague's
    expect(banc({ abandons: b.stockageAbandons.texte }).echange.etat.abandons).toHaveLength(5);
    expect(banc({ abandons: b.stockageAbandons.texte, session: { jeton: 'k', compte: 'c2' } }).echange.etat.abandons).toEqual([]);

    b.echange.fermerAbandons();
    expect(b.echange.etat.abandons).toEqual([]);
    expect(lireAbandons(b.stockageAbandons)).toEqual([]);
  });

  it('a change sent behind a queued one of its record and refused is answered refused in place, not in the notice', async () => {
    const b = banc({ transport: new ServeurScripte([ok(), statut(403, { erreur: 'Rôle Opérateur.' })]) });
    b.stockage.texte = JSON.stringify([upsert('a', 'n1')]);
    const r = await b.echange.envoyerMutationWifi({ type: 'upsert', table: 'notes', record: fiche('n1', 3), base_version: 2 });
    expect(r).toEqual({ ok: false, message: 'Rôle Opérateur.' });
    expect(opsEnvoyes(b.transport)).toEqual(['a', 'op-1']);
    expect(b.echange.etat.abandons).toEqual([]);
  });

  it('notices the browser refuses to keep are shown for the page all the same', async () => {
    const b = banc({ transport: new ServeurScripte([statut(403)]), file: [upsert('a', 'n1')] });
    b.stockageAbandons.refuser = true;
    await b.echange.viderFileHorsLigne();
    expect(b.echange.etat.abandons.map((a) => [a.op_uuid, a.reference, a.raison])).toEqual([
      ['a', 'n1', textesEchange.refusRole],
    ]);
  });
});

describe('polling', () => {
  it('replays a waiting queue, else reads the snapshot, every 4 seconds until stopped', async () => {
    vi.useFakeTimers();
    const b = banc();
    b.stockage.texte = JSON.stringify([upsert('a', 'n1'), upsert('h', 'n2', 'c1', { retenue: true })]);
    const arreter = demarrerSondage(b.echange);
    await vi.advanceTimersByTimeAsync(3999);
    expect(b.transport.envois).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(opsEnvoyes(b.transport)).toEqual(['a']);
    const lectures = b.transport.lectures;
    // only a held entry left: the next tick reads the snapshot
    await vi.advanceTimersByTimeAsync(4000);
    expect(opsEnvoyes(b.transport)).toEqual(['a']);
    expect(b.transport.lectures).toBe(lectures + 1);
    arreter();
    await vi.advanceTimersByTimeAsync(20_000);
    expect(b.transport.lectures).toBe(lectures + 1);
  });
});
