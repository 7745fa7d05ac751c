// The data core in real Chromium: real IndexedDB, where a transaction commits as soon as
// the code awaits anything other than one of its own requests. Each case runs in a fresh
// browser context (an empty database).

import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { fileURLToPath } from 'node:url';
import { lancerChromium, nouveauContexte } from '../outils/chromium';
import { construireEtServir, type PageServie } from '../pages/construire-page';
import type {} from '../pages/core/page';

const FORME_UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

describe('le cœur de données dans Chromium', () => {
  let page: PageServie;
  let navigateur: Browser;

  beforeAll(async () => {
    page = await construireEtServir(fileURLToPath(new URL('../pages/core/', import.meta.url)));
    navigateur = await lancerChromium();
  });
  afterAll(async () => {
    await navigateur?.close();
    await page?.fermer();
  });

  const erreursPage = new WeakMap<Page, string[]>();

  // No uncaught error or unhandled rejection may have reached the page.
  async function fermer(onglet: Page): Promise<void> {
    expect(erreursPage.get(onglet)).toEqual([]);
    await onglet.context().close();
  }

  async function ouvrir(adresse = page.adresse): Promise<Page> {
    const contexte = await nouveauContexte(navigateur);
    const onglet = await contexte.newPage();
    const erreurs: string[] = [];
    erreursPage.set(onglet, erreurs);
    onglet.on('pageerror', (e) => erreurs.push(e.message));
    await onglet.goto(`${adresse}/`);
    await onglet.waitForSelector('body[data-pret="oui"]', { state: 'attached' });
    return onglet;
  }

  it('writes, replays, modifies and deletes as atomic units that the journal chains', async () => {
    const onglet = await ouvrir();
    const resultat = await onglet.evaluate(async () => {
      const { core } = window;
      const T = 'examens_notes';
      const cree = await core.enregistrerFiche(T, { code_examen: 'EXA-1', note_obtenue: 12.5, op_uuid: 'op-1' }, 'admin');
      const rejouee = await core.enregistrerFiche(T, { id: cree.id, op_uuid: 'op-1', note_obtenue: 3 }, 'collab_wifi');
      const modifiee = await core.enregistrerFiche(T, { id: cree.id, note_obtenue: 14 }, 'collab_wifi');
      const nb = await core.supprimerFiches(T, [cree.id, 'absente'], 'admin');
      const marqueursApresSuppression = (await core.lireTombstones()).map((t) => t.id);
      const revenue = await core.enregistrerFiche(T, { id: cree.id, note_obtenue: 15 }, 'admin');
      await core.enregistrerFiche(T, { id: 'absente' }, 'apprenant', true);
      return {
        cree,
        rejouee,
        modifiee,
        nb,
        marqueursApresSuppression,
        marqueurs: (await core.lireTombstones()).map((t) => t.id),
        revenue,
        fiches: await core.lireFiches(T),
        journal: (await core.lireJournalRecent()).map((e) => `${e.utilisateur} ${e.action} ${e.details}`),
        verification: await core.verifierJournal(),
      };
    });
    expect(resultat.cree).toMatchObject({ version_enregistrement: 1, est_formation: false });
    expect(resultat.cree.id).toMatch(FORME_UUID_V4);
    expect(resultat.rejouee).toEqual(resultat.cree);
    expect(resultat.modifiee).toMatchObject({
      version_enregistrement: 2,
      code_examen: 'EXA-1',
      note_obtenue: 14,
      cree_le: resultat.cree.cree_le,
    });
    expect(resultat.nb).toEqual({ supprimes: [resultat.cree.id, 'absente'], refuses: [] });
    expect(resultat.marqueursApresSuppression).toEqual([resultat.cree.id, 'absente']);
    expect(resultat.marqueurs).toEqual(['absente']);
    expect(resultat.revenue).toMatchObject({ version_enregistrement: 1, note_obtenue: 15 });
    expect(resultat.fiches).toHaveLength(2);
    expect(resultat.journal).toEqual([
      'admin CREATION version=1',
      'admin SUPPRESSION_GROUPEE nb=2',
      'collab_wifi MODIFICATION version=2',
      'admin CREATION version=1',
    ]);
    expect(resultat.verification).toEqual({ intact: true, total: 4 });
    await fermer(onglet);
  });

  it('rolls the record and the tombstone change back when the journal append fails', async () => {
    const onglet = await ouvrir();
    const resultat = await onglet.evaluate(async () => {
      const { core, brut } = window;
      await core.supprimerFiches('budget_etudiant', ['f1'], 'admin');
      const [entree] = await brut.journal();
      // The next entry draws the id of the stored one: its add fails after the record
      // and the tombstone list were written in the same transaction.
      Object.defineProperty(crypto, 'randomUUID', { value: () => entree!.id, configurable: true });
      const erreur = await core.enregistrerFiche('budget_etudiant', { id: 'f1', op_uuid: 'op-f1', montant_mvt: 5 }, 'admin').then(
        () => null,
        (e: unknown) => (e instanceof Error ? e.name : String(e)),
      );
      return {
        erreur,
        fiches: await brut.lire('budget_etudiant'),
        marqueurs: (await core.lireTombstones()).map((t) => t.id),
        journal: (await brut.journal()).length,
      };
    });
    expect(resultat).toEqual({ erreur: 'ConstraintError', fiches: [], marqueurs: ['f1'], journal: 1 });
    await fermer(onglet);
  });

  it('keeps the chain intact when writes, deletions and appends run at once, here and in another tab', async () => {
    const onglet = await ouvrir();
    const resultat = await onglet.evaluate(async () => {
      const { core, brut } = window;
      const tables = core.catalogueModules.map((m) => m.table);
      const flux = () =>
        Promise.all(
          Array.from({ length: 40 }, (_, i) => {
            const table = tables[i % tables.length]!;
            if (i % 7 === 3) return core.supprimerFiches(table, [`f${i - 1}`], 'admin');
            if (i % 5 === 4) return core.ajouterJournal('admin', 'MAJ_PARAMETRES', 'structure', `n${i}`);
            // New records (the id drawn by the core) and writes over known ids.
            return core.enregistrerFiche(table, i % 3 ? { id: `f${i % 9}` } : { code: i }, i % 2 ? 'admin' : 'collab_wifi');
          }),
        );
      await flux();
      // Another connection appends while this one believes it knows the journal's head.
      await Promise.all([
        flux(),
        brut.ajouterParAutreConnexion({
          utilisateur: 'autre onglet',
          action: 'MAJ_PARAMETRES',
          cible: 'structure',
          details: 'x',
        }),
      ]);
      await core.enregistrerFiche(tables[0]!, { code: 'après' }, 'admin');
      const journal = await brut.journal();
      return {
        verification: await core.verifierJournal(),
        horodatagesDistincts: new Set(journal.map((e) => e.horodatage)).size,
        autreOnglet: journal.filter((e) => e.utilisateur === 'autre onglet').length,
      };
    });
    expect(resultat.verification).toEqual({ intact: true, total: 82 });
    expect(resultat.horodatagesDistincts).toBe(82);
    expect(resultat.autreOnglet).toBe(1);
    await fermer(onglet);
  });

  it('detects an altered entry and a deleted one in the stored journal', async () => {
    const onglet = await ouvrir();
    const resultat = await onglet.evaluate(async () => {
      const { core, brut } = window;
      for (let i = 0; i < 5; i++) await core.ajouterJournal('admin', 'MAJ_PARAMETRES', 'structure', `n${i}`);
      const entrees = await brut.journal();
      await brut.ecrire(core.STORE_JOURNAL, { ...entrees[3], details: 'falsifié' });
      const alteree = await core.verifierJournal();
      await brut.ecrire(core.STORE_JOURNAL, entrees[3]);
      await brut.supprimer(core.STORE_JOURNAL, entrees[1]!.id);
      return { alteree, supprimee: await core.verifierJournal() };
    });
    expect(resultat).toEqual({
      alteree: { intact: false, total: 5, anomalieIndex: 3 },
      supprimee: { intact: false, total: 4, anomalieIndex: 1 },
    });
    await fermer(onglet);
  });

  it('restores the whole backup or nothing', async () => {
    const onglet = await ouvrir();
    const resultat = await onglet.evaluate(async () => {
      const { core, brut } = window;
      await core.genererExemples('admin');
      const avant = await core.lireToutesFiches();
      const fiche = (id: string) => ({
        id,
        op_uuid: `op-${id}`,
        version_enregistrement: 3,
        cree_le: 'c',
        modifie_le: 'm',
        est_exemple: false,
        est_formation: false,
      });
      const echec = await core
        .restaurerBase({ unites_enseignement: [fiche('u1')], budget_etudiant: [fiche('b1'), { sans: 'id' }] }, 'admin')
        .then(
          () => 'restaurée',
          () => 'refusée',
        );
      const apresEchec = await core.lireToutesFiches();
      const reussite = await core.restaurerBase(
        { structure: { nomOrganisme: 'Université Marien' }, unites_enseignement: [fiche('u1')], budget_etudiant: [] },
        'admin',
      );
      return {
        echec,
        inchangee: JSON.stringify(apresEchec) === JSON.stringify(avant),
        reussite,
        apres: Object.fromEntries(Object.entries(await core.lireToutesFiches()).map(([t, f]) => [t, f.map((x) => x.id)])),
        parametres: await brut.lire(core.STORE_PARAMETRES),
        journal: (await core.lireJournalRecent()).map((e) => `${e.action} ${e.details}`),
      };
    });
    expect(resultat.echec).toBe('refusée');
    expect(resultat.inchangee).toBe(true);
    expect(resultat.reussite).toEqual({
      tablesRestaurees: 2,
      lignesRestaurees: 1,
      structure: { nomOrganisme: 'Université Marien' },
    });
    expect(resultat.apres).toEqual({
      unites_enseignement: ['u1'],
      planning_devoirs: ['ex-module2-1', 'ex-module2-2', 'ex-module2-3'],
      examens_notes: ['ex-module3-1', 'ex-module3-2', 'ex-module3-3'],
      frais_administratifs: ['ex-module4-1', 'ex-module4-2', 'ex-module4-3'],
      budget_etudiant: [],
    });
    expect(resultat.parametres).toEqual([{ cle: 'structure', valeur: { nomOrganisme: 'Université Marien' } }]);
    expect(resultat.journal).toEqual(['RESTAURATION_SAUVEGARDE tables=2;lignes=1', 'GENERATION_EXEMPLES nb=15']);
    await fermer(onglet);
  });

  it('generates examples once, clears them but keeps an edited one, and applies markers', async () => {
    const onglet = await ouvrir();
    const resultat = await onglet.evaluate(async () => {
      const { core } = window;
      const premiers = await core.genererExemples('admin');
      const seconds = await core.genererExemples('admin');
      await core.enregistrerFiche('examens_notes', { id: 'ex-module3-1', note_obtenue: 17, est_exemple: false }, 'admin');
      const effaces = await core.effacerExemples('admin');
      await core.enregistrerFiche('planning_devoirs', { id: 'p1' }, 'admin');
      // deleted elsewhere after it was written here (an older marker would leave it)
      const apres = new Date(Date.now() + 60_000).toISOString();
      const appliques = await core.appliquerTombstones(
        [
          { table: 'planning_devoirs', id: 'p1', deleted_at: apres, deleted_by: 'autre' },
          { table: 'inconnue', id: 'x', deleted_at: '2026-11-20T09:00:00.000Z', deleted_by: 'autre' },
        ],
        'admin',
      );
      return {
        premiers,
        seconds,
        effaces,
        appliques,
        restantes: Object.values(await core.lireToutesFiches())
          .flat()
          .map((f) => f.id),
        marqueurs: (await core.lireTombstones()).map((t) => `${t.table}|${t.id}`),
        verification: await core.verifierJournal(),
      };
    });
    expect(resultat).toEqual({
      premiers: 15,
      seconds: 0,
      effaces: 14,
      appliques: 1,
      restantes: ['ex-module3-1'],
      marqueurs: ['planning_devoirs|p1', 'inconnue|x'],
      verification: { intact: true, total: 6 },
    });
    await fermer(onglet);
  });

  it('draws UUID v4 identifiers and chains the journal on a plain-HTTP page (no secure context)', async () => {
    const onglet = await ouvrir(`http://velkor.lan:${page.port}`);
    const resultat = await onglet.evaluate(async () => {
      const fiche = await window.core.enregistrerFiche('planning_devoirs', { code_seance: 'PLA-1' }, 'admin');
      const [entree] = await window.core.lireJournalRecent();
      return {
        securise: isSecureContext,
        randomUUID: typeof crypto.randomUUID,
        subtle: typeof crypto.subtle,
        ids: [fiche.id, fiche.op_uuid, entree!.id],
        verification: await window.core.verifierJournal(),
      };
    });
    expect(resultat.securise).toBe(false);
    expect(resultat.randomUUID).toBe('undefined');
    expect(resultat.subtle).toBe('undefined');
    expect(resultat.verification).toEqual({ intact: true, total: 1 });
    for (const id of resultat.ids) expect(id).toMatch(FORME_UUID_V4);
    await fermer(onglet);
  });
});
