import { IDBFactory } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { STORE_META, fermerBase } from './base';
import { catalogueModules } from './catalogue';
import { genererExemples } from './exemples';
import { enregistrerFiche, supprimerFiches, type Fiche } from './fiches';
import { contenuStore, ecrireBrut, journalEnOrdre, tombstonesStockes } from './outils-test';
import { comparerPaquet, exporterPaquetSync, importerPaquetSync, resoudreConflit, type EntreeConflit } from './paquet-sync';
import { CLE_CONFLITS_WIFI, enregistrerDepuisBase, lireConflitsWifi } from './synchro-wifi';

const UE = 'unites_enseignement';
const BUDGET = 'budget_etudiant';

// Two devices, each with its own database; `sur` makes one of them the page's.
const appareils = { a: new IDBFactory(), b: new IDBFactory() };
async function sur(appareil: keyof typeof appareils): Promise<void> {
  await fermerBase();
  globalThis.indexedDB = appareils[appareil];
}

beforeEach(async () => {
  appareils.a = new IDBFactory();
  appareils.b = new IDBFactory();
  await sur('a');
});
afterEach(() => vi.useRealTimers());

const fiche = async (table: string, id: string) => (await contenuStore<Fiche>(table)).find((f) => f.id === id);

/** Exports on `de` and imports on `vers`; the import's result. */
async function transmettre(de: keyof typeof appareils, vers: keyof typeof appareils) {
  await sur(de);
  const { texte } = await exporterPaquetSync();
  await sur(vers);
  return importerPaquetSync(texte, 'admin');
}

/** Record `id` created on A, then carried to B: both hold version 1. */
async function ficheEchangee(id = 'r1') {
  await sur('a');
  await enregistrerFiche(UE, { id, intitule_ue: 'Analyse' }, 'admin');
  await transmettre('a', 'b');
}

async function modifier(appareil: keyof typeof appareils, id: string, intitule: string) {
  await sur(appareil);
  return enregistrerFiche(UE, { id, intitule_ue: intitule }, 'admin');
}

describe('exporterPaquetSync', () => {
  it('writes the members in order with two-space indentation, training records left out, markers included', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-01T08:00:00.000Z'));
    const gardee = await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'Analyse' }, 'admin');
    await enregistrerFiche(UE, { id: 'f1' }, 'admin', true);
    await enregistrerFiche(BUDGET, { id: 'x' }, 'admin');
    await supprimerFiches(BUDGET, ['x'], 'admin');

    const paquet = await exporterPaquetSync();
    expect(paquet.nomFichier).toBe(`sync-sdx-${Date.parse('2026-12-01T08:00:00.000Z')}.json`);
    expect(paquet.nombreTombstones).toBe(1);
    expect(paquet.texte).toBe(JSON.stringify(JSON.parse(paquet.texte), null, 2));
    const lu = JSON.parse(paquet.texte) as Record<string, unknown>;
    expect(Object.keys(lu)).toEqual(['version_format', 'appareil_emetteur', 'genere_le', 'tables', 'tombstones']);
    expect(lu).toMatchObject({ version_format: 1, genere_le: '2026-12-01T08:00:00.000Z', tombstones: await tombstonesStockes() });
    expect(Object.keys(lu.tables as object)).toEqual(catalogueModules.map((m) => m.table));
    expect((lu.tables as Record<string, unknown>)[UE]).toEqual([gardee]);
    // the device's name stays the same from one package to the next
    expect(JSON.parse((await exporterPaquetSync()).texte)).toMatchObject({ appareil_emetteur: lu.appareil_emetteur });
  });
});

describe('importerPaquetSync between two devices', () => {
  it("imports nothing from the device's own fresh package", async () => {
    await genererExemples('admin');
    await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'Analyse' }, 'admin');
    const avant = await contenuStore(UE);
    expect(await transmettre('a', 'a')).toEqual({ ok: true, ajoutes: 0, remplaces: 0, supprimes: 0, conflits: [] });
    expect(await contenuStore(UE)).toEqual(avant);
  });

  it('adds what the other device lacks, as received', async () => {
    await ficheEchangee();
    await sur('a');
    const origine = await fiche(UE, 'r1');
    await sur('b');
    expect(await fiche(UE, 'r1')).toEqual(origine);
  });

  // the titles written one after the other on A, then on B, after the exchange
  it.each<[string, string[], string[], string, { remplaces: number; conflits: number }]>([
    ['one edit on each side: a conflict, B unchanged', ['A'], ['B'], 'B', { remplaces: 0, conflits: 1 }],
    ['two edits on A: A wins', ['A1', 'A2'], ['B'], 'A2', { remplaces: 1, conflits: 0 }],
    ['two edits on B: B keeps its copy', ['A'], ['B1', 'B2'], 'B2', { remplaces: 0, conflits: 0 }],
  ])('%s', async (_cas, surA, surB, attendu, compte) => {
    await ficheEchangee();
    for (const titre of surA) await modifier('a', 'r1', titre);
    for (const titre of surB) await modifier('b', 'r1', titre);
    const resultat = await transmettre('a', 'b');
    expect(resultat).toMatchObject({ ok: true, ajoutes: 0, remplaces: compte.remplaces });
    if (!resultat.ok) return;
    expect(resultat.conflits).toHaveLength(compte.conflits);
    expect((await fiche(UE, 'r1'))?.intitule_ue).toBe(attendu);
    if (compte.conflits === 1) {
      expect(resultat.conflits[0]).toMatchObject({
        table: UE,
        id: 'r1',
        source: 'paquet',
        local: { intitule_ue: 'B', version_enregistrement: 2 },
        distant: { intitule_ue: 'A', version_enregistrement: 2 },
      });
    }
  });

  it('deletes a record deleted on the sender after the receiver last edited it', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-01T08:00:00.000Z'));
    await ficheEchangee();
    await modifier('b', 'r1', 'B');
    vi.setSystemTime(new Date('2026-12-01T09:00:00.000Z'));
    await sur('a');
    await supprimerFiches(UE, ['r1'], 'alice');
    expect(await transmettre('a', 'b')).toMatchObject({ ok: true, supprimes: 1, ajoutes: 0 });
    expect(await fiche(UE, 'r1')).toBeUndefined();
    expect(await tombstonesStockes()).toEqual([expect.objectContaining({ table: UE, id: 'r1', deleted_by: 'alice' })]);
    expect((await journalEnOrdre()).at(-1)).toMatchObject({ action: 'SYNC_TOMBSTONES', details: 'nb=1', utilisateur: 'admin' });
  });

  it('keeps a record the receiver edited after the sender deleted it, and not the older marker', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-01T08:00:00.000Z'));
    await ficheEchangee();
    await sur('a');
    await supprimerFiches(UE, ['r1'], 'alice');
    vi.setSystemTime(new Date('2026-12-01T09:00:00.000Z'));
    await modifier('b', 'r1', 'B');
    expect(await transmettre('a', 'b')).toMatchObject({ ok: true, supprimes: 0, ajoutes: 0 });
    expect(await fiche(UE, 'r1')).toMatchObject({ intitule_ue: 'B' });
    expect(await tombstonesStockes()).toBeUndefined();
  });

  it('adds again a record deleted on the receiver and keeps its local marker', async () => {
    await ficheEchangee();
    await sur('b');
    await supprimerFiches(UE, ['r1'], 'admin');
    const marqueurs = await tombstonesStockes();
    expect(await transmettre('a', 'b')).toMatchObject({ ok: true, ajoutes: 1, supprimes: 0 });
    expect(await fiche(UE, 'r1')).toBeDefined();
    expect(await tombstonesStockes()).toEqual(marqueurs);
  });

  it('sets aside a marker for a record the package carries: a newer local copy is not undone', async () => {
    await sur('b');
    const locale = await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'v1' }, 'admin');
    await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'v2' }, 'admin');
    const recente = await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'v3' }, 'admin');
    const paquet = {
      tables: { [UE]: [locale] },
      tombstones: [
        { table: UE, id: 'r1', deleted_at: '2026-11-01T00:00:00.000Z', deleted_by: 'autre' },
        { table: UE, id: 'absente', deleted_at: '2026-11-01T00:00:00.000Z', deleted_by: 'autre' },
      ],
    };
    expect(await importerPaquetSync(JSON.stringify(paquet), 'admin')).toMatchObject({ ok: true, supprimes: 0, ajoutes: 0 });
    expect(await fiche(UE, 'r1')).toEqual(recente);
    expect(await tombstonesStockes()).toEqual([paquet.tombstones[1]]);
  });

  it('raises one conflict per example generated separately on each device', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-01T08:00:00.000Z'));
    await sur('a');
    await genererExemples('admin');
    vi.setSystemTime(new Date('2026-12-02T08:00:00.000Z'));
    await sur('b');
    await genererExemples('admin');
    const resultat = await transmettre('a', 'b');
    const nombre = catalogueModules.reduce((n, m) => n + m.exemples.length, 0);
    expect(resultat).toMatchObject({ ok: true, ajoutes: 0, remplaces: 0 });
    expect(resultat.ok && resultat.conflits.map((c) => c.id)).toEqual(
      catalogueModules.flatMap((m) => m.exemples.map((_, i) => `ex-${m.id}-${i + 1}`)),
    );
    expect(resultat.ok && resultat.conflits).toHaveLength(nombre);
  });

  it('never exports training records, and leaves the receiver’s alone', async () => {
    await sur('b');
    const formation = await enregistrerFiche(UE, { id: 'f1', intitule_ue: 'exercice' }, 'admin', true);
    await sur('a');
    await enregistrerFiche(UE, { id: 'f2' }, 'admin', true);
    expect(await transmettre('a', 'b')).toMatchObject({ ok: true, ajoutes: 0 });
    expect(await contenuStore(UE)).toEqual([formation]);
  });
});

describe('importerPaquetSync with a bad package', () => {
  const marqueur = { table: UE, id: 'r1', deleted_at: '2026-11-01T00:00:00.000Z', deleted_by: 'autre' };
  const fiche2 = { id: 'r2', version_enregistrement: 1 };
  it.each<[string, string]>([
    ['not JSON', '{"tables": '],
    ['a list', '[]'],
    ['tables as a list', JSON.stringify({ tables: [], tombstones: [marqueur] })],
    ['tombstones as an object', JSON.stringify({ tables: { [UE]: [fiche2] }, tombstones: { 0: marqueur } })],
    [
      'a record without id',
      JSON.stringify({ tables: { [UE]: [fiche2, { version_enregistrement: 1 }] }, tombstones: [marqueur] }),
    ],
    ['a record that is not an object', JSON.stringify({ tables: { [UE]: [fiche2, 'r3'] }, tombstones: [marqueur] })],
    ['a marker that is not an object', JSON.stringify({ tables: { [UE]: [fiche2] }, tombstones: [marqueur, 7] })],
    // versions that cannot be counted would win over every copy for good
    ...[1e300, 2 ** 53, 2.5, -1].map((version): [string, string] => [
      `a record at version ${version}`,
      JSON.stringify({ tables: { [UE]: [fiche2, { id: 'r3', version_enregistrement: version }] }, tombstones: [] }),
    ]),
    [
      'a record at a version beyond 2^64',
      `{"tables":{"${UE}":[{"id":"r3","version_enregistrement":18446744073709551617}]},"tombstones":[]}`,
    ],
  ])('%s: refused, nothing changed', async (_cas, texte) => {
    const r1 = await enregistrerFiche(UE, { id: 'r1' }, 'admin');
    const journal = await journalEnOrdre();
    expect(await importerPaquetSync(texte, 'admin')).toEqual({ ok: false });
    expect(await contenuStore(UE)).toEqual([r1]);
    expect(await tombstonesStockes()).toBeUndefined();
    expect(await journalEnOrdre()).toEqual(journal);
  });

  it('leaves nothing applied when a record cannot be stored', async () => {
    const r1 = await enregistrerFiche(UE, { id: 'r1' }, 'admin');
    const journal = await journalEnOrdre();
    // the store's own put, called on the store the spy was called on
    // eslint-disable-next-line @typescript-eslint/unbound-method
    const put = IDBObjectStore.prototype.put;
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, valeur, cle) {
      if ((valeur as { id?: unknown }).id === 'refusee') throw new DOMException('Stockage refusé', 'DataError');
      return put.call(this, valeur, cle);
    });
    const paquet = { tables: { [BUDGET]: [{ id: 'b1' }, { id: 'refusee' }] }, tombstones: [marqueur] };
    expect(await importerPaquetSync(JSON.stringify(paquet), 'admin')).toEqual({ ok: false });
    vi.restoreAllMocks();
    expect(await contenuStore(UE)).toEqual([r1]);
    expect(await contenuStore(BUDGET)).toEqual([]);
    expect(await tombstonesStockes()).toBeUndefined();
    expect(await journalEnOrdre()).toEqual(journal);
  });

  it.each<[string, unknown]>([
    ['without tombstones', undefined],
    ['with tombstones null', null],
    ['with an empty tombstone list', []],
  ])('skips a module whose member is not a list, and reads a package %s', async (_cas, tombstones) => {
    const paquet = { tables: { [UE]: 'rien', [BUDGET]: [{ id: 'b1', version_enregistrement: 1 }] }, tombstones };
    expect(await importerPaquetSync(JSON.stringify(paquet), 'admin')).toMatchObject({ ok: true, ajoutes: 1, supprimes: 0 });
    expect(await journalEnOrdre()).toEqual([]);
    expect(await tombstonesStockes()).toBeUndefined();
  });
});

describe('comparerPaquet', () => {
  const base = { id: 'r', op_uuid: 'o1', modifie_le: 'm1', version_enregistrement: 2, intitule_ue: 'x' };
  it.each<[string, Record<string, unknown>, 'ajoutes' | 'remplaces' | 'conflits' | null]>([
    ['unknown id', { ...base, id: 'autre' }, 'ajoutes'],
    ['higher version', { ...base, version_enregistrement: 3, intitule_ue: 'y' }, 'remplaces'],
    ['same version, other content', { ...base, intitule_ue: 'y' }, 'conflits'],
    ['same version, only op_uuid and instant differ', { ...base, op_uuid: 'o2', modifie_le: 'm2' }, null],
    ['lower version', { ...base, version_enregistrement: 1, intitule_ue: 'y' }, null],
  ])('%s', (_cas, recue, liste) => {
    const resultat = comparerPaquet([base], [recue], UE);
    for (const nom of ['ajoutes', 'remplaces', 'conflits'] as const) expect(resultat[nom]).toHaveLength(nom === liste ? 1 : 0);
  });
});

describe('resoudreConflit', () => {
  /** A version-`v` record on this device and a conflicting one from elsewhere. */
  async function conflit(v: number, vDistante = v): Promise<EntreeConflit> {
    let local: Fiche | undefined;
    for (let i = 1; i <= v; i++) local = await enregistrerFiche(UE, { id: 'r1', intitule_ue: `local ${i}` }, 'admin');
    const distant = { ...local!, intitule_ue: 'distant', version_enregistrement: vDistante, op_uuid: 'op-distant' };
    return { table: UE, id: 'r1', local: local!, distant, source: 'paquet' };
  }

  it.each<[string, 'local' | 'distant', number, number, string, number]>([
    ['keeping the local side of a version-3 conflict', 'local', 3, 3, 'local 3', 4],
    ['taking the distant side', 'distant', 3, 3, 'distant', 4],
    ['a distant side ahead of the local one', 'local', 2, 5, 'local 2', 6],
  ])('%s', async (_cas, choix, v, vDistante, intitule, attendue) => {
    const entree = await conflit(v, vDistante);
    expect(await resoudreConflit(entree, choix, 'alice')).toEqual({ etat: 'resolu', version: attendue });
    const stockee = await fiche(UE, 'r1');
    expect(stockee).toMatchObject({ intitule_ue: intitule, version_enregistrement: attendue, cree_le: entree.local!.cree_le });
    expect(stockee!.op_uuid).not.toBe(entree.local!.op_uuid);
    expect(stockee!.op_uuid).not.toBe(entree.distant.op_uuid);
    expect((await journalEnOrdre()).at(-1)).toMatchObject({
      utilisateur: 'alice',
      action: choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT',
      cible: `${UE}:r1`,
      details: `version=${attendue}`,
    });
  });

  it('a resolved record replaces the other device’s copy at the next package', async () => {
    await ficheEchangee();
    await modifier('a', 'r1', 'A');
    await modifier('b', 'r1', 'B');
    const resultat = await transmettre('a', 'b');
    await resoudreConflit(resultat.ok ? resultat.conflits[0]! : ({} as EntreeConflit), 'local', 'admin');
    expect(await transmettre('b', 'a')).toMatchObject({ ok: true, remplaces: 1, conflits: [] });
    expect(await fiche(UE, 'r1')).toMatchObject({ intitule_ue: 'B', version_enregistrement: 3 });
  });

  it('asks again, with the stored record, when it changed while the window was open', async () => {
    const entree = await conflit(3);
    const journal = await journalEnOrdre();
    const ecrite = await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'écrit entre-temps' }, 'admin');

    const resultat = await resoudreConflit(entree, 'distant', 'alice');
    expect(resultat).toEqual({ etat: 'rafraichi', entree: { ...entree, local: ecrite } });
    expect(await fiche(UE, 'r1')).toEqual(ecrite);
    expect(await journalEnOrdre()).toHaveLength(journal.length + 1);

    if (resultat.etat !== 'rafraichi') return;
    expect(await resoudreConflit(resultat.entree, 'distant', 'alice')).toEqual({ etat: 'resolu', version: 5 });
  });

  it('refreshes the stored side of a form saved from an older version when it changed again', async () => {
    await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'départ' }, 'admin');
    await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'chez Awa' }, 'awa');
    expect(await enregistrerDepuisBase(UE, { id: 'r1', intitule_ue: 'mon formulaire' }, 'admin', 1)).toBeNull();
    const [entree] = (await lireConflitsWifi()) as EntreeConflit[];
    const encore = await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'chez Bintou' }, 'bintou');

    const resultat = await resoudreConflit(entree!, 'local', 'admin');
    expect(resultat).toEqual({ etat: 'rafraichi', entree: { ...entree, distant: encore, stockee: encore } });
    expect(await lireConflitsWifi()).toEqual([{ ...entree, distant: encore, stockee: encore }]);
    if (resultat.etat !== 'rafraichi') return;
    expect(await resoudreConflit(resultat.entree, 'local', 'admin')).toEqual({ etat: 'resolu', version: 4 });
    expect(await fiche(UE, 'r1')).toMatchObject({ intitule_ue: 'mon formulaire', version_enregistrement: 4 });
  });

  it('takes a stored Wi-Fi conflict out of the stored list once resolved, and refreshes it when asked again', async () => {
    const entree = { ...(await conflit(2)), source: 'wifi' as const, utilisateur: 'bob', recu_le: '2026-12-01T08:00:00.000Z' };
    const autre = { ...entree, id: 'r2', recu_le: '2026-12-01T09:00:00.000Z' };
    await ecrireBrut(STORE_META, { cle: CLE_CONFLITS_WIFI, valeur: [entree, autre] });

    const ecrite = await enregistrerFiche(UE, { id: 'r1', intitule_ue: 'écrit entre-temps' }, 'admin');
    const resultat = await resoudreConflit(entree, 'local', 'admin');
    expect(resultat).toMatchObject({ etat: 'rafraichi' });
    expect(await lireConflitsWifi()).toEqual([{ ...entree, local: ecrite }, autre]);

    if (resultat.etat !== 'rafraichi') return;
    expect(await resoudreConflit(resultat.entree, 'distant', 'admin')).toEqual({ etat: 'resolu', version: 4 });
    expect(await lireConflitsWifi()).toEqual([autre]);
    expect(await tombstonesStockes()).toBeUndefined();
  });
});
