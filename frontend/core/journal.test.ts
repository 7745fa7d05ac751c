import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { STORE_JOURNAL } from './base';
import { ajouterJournal, lireJournalRecent, verifierJournal } from './journal';
import { HASH_INITIAL, empreinte, texteEmpreinte } from './journal-chaine';
import { FORME_UUID_V4 } from './aleatoire';
import { baseNeuve, ecrireBrut, journalEnOrdre, supprimerBrut } from './outils-test';

beforeEach(baseNeuve);
afterEach(() => {
  vi.useRealTimers();
});

const figerHorloge = (iso: string) => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(iso));
};

async function remplir(nombre: number) {
  for (let i = 0; i < nombre; i++) await ajouterJournal('proprietaire', 'MAJ_PARAMETRES', 'structure', `n${i}`);
  return journalEnOrdre();
}

describe('ajouterJournal', () => {
  it('starts the chain from 64 zeros and verifies intact with one entry', async () => {
    figerHorloge('2026-11-20T09:15:02.123Z');
    const entree = await ajouterJournal('admin', 'INITIALISATION', 'appareil_maitre', 'Université Marien');
    expect(entree).toMatchObject({
      horodatage: '2026-11-20T09:15:02.123Z',
      utilisateur: 'admin',
      action: 'INITIALISATION',
      cible: 'appareil_maitre',
      details: 'Université Marien',
      hash_precedent: HASH_INITIAL,
    });
    expect(entree.id).toMatch(FORME_UUID_V4);
    expect(entree.hash_courant).toBe(empreinte(texteEmpreinte(entree)));
    expect(await journalEnOrdre()).toEqual([entree]);
    expect(await verifierJournal()).toEqual({ intact: true, total: 1 });
  });

  it('finds an empty journal intact', async () => {
    expect(await verifierJournal()).toEqual({ intact: true, total: 0 });
  });

  it('keeps the chain intact for flows appending at once within one millisecond', async () => {
    figerHorloge('2026-11-20T09:15:02.123Z');
    await Promise.all(
      Array.from({ length: 12 }, (_, i) =>
        ajouterJournal(i % 2 ? 'collab_wifi' : 'admin', 'MAJ_PARAMETRES', 'structure', `n${i}`),
      ),
    );
    const entrees = await journalEnOrdre();
    expect(new Set(entrees.map((e) => e.horodatage)).size).toBe(12);
    expect(entrees.at(-1)?.horodatage).toBe('2026-11-20T09:15:02.134Z');
    expect(await verifierJournal()).toEqual({ intact: true, total: 12 });
  });

  it('appends after the newest entry even when the clock was set back', async () => {
    figerHorloge('2026-11-20T10:00:00.000Z');
    await ajouterJournal('admin', 'MAJ_PARAMETRES', 'structure', 'avant');
    figerHorloge('2026-11-20T08:00:00.000Z');
    const apres = await ajouterJournal('admin', 'MAJ_PARAMETRES', 'structure', 'apres');
    expect(apres.horodatage).toBe('2026-11-20T10:00:00.001Z');
    expect((await journalEnOrdre()).map((e) => e.details)).toEqual(['avant', 'apres']);
    expect(await verifierJournal()).toEqual({ intact: true, total: 2 });
  });
});

describe('verifierJournal', () => {
  it('stops at a stored entry whose details were changed', async () => {
    const entrees = await remplir(4);
    await ecrireBrut(STORE_JOURNAL, { ...entrees[2], details: 'n2 modifié' });
    expect(await verifierJournal()).toEqual({ intact: false, total: 4, anomalieIndex: 2 });
  });

  it('stops at the entry that followed one deleted from the middle', async () => {
    const entrees = await remplir(4);
    await supprimerBrut(STORE_JOURNAL, entrees[1]!.id);
    expect(await verifierJournal()).toEqual({ intact: false, total: 3, anomalieIndex: 1 });
  });
});

describe('lireJournalRecent', () => {
  it('gives the 80 latest entries, newest first', async () => {
    const entrees = await remplir(83);
    const recentes = await lireJournalRecent();
    expect(recentes).toHaveLength(80);
    expect(recentes.map((e) => e.details)).toEqual(
      entrees
        .slice(3)
        .reverse()
        .map((e) => e.details),
    );
  });

  it('lists a damaged entry with text fields instead of failing', async () => {
    await remplir(1);
    await ecrireBrut(STORE_JOURNAL, { id: 'abime', horodatage: '2099-01-01T00:00:00.000Z', details: 12 });
    const [abimee] = await lireJournalRecent();
    expect(abimee).toEqual({
      id: 'abime',
      horodatage: '2099-01-01T00:00:00.000Z',
      utilisateur: '',
      action: '',
      cible: '',
      details: '12',
      hash_precedent: '',
      hash_courant: '',
    });
    expect(await verifierJournal()).toEqual({ intact: false, total: 2, anomalieIndex: 1 });
  });
});
