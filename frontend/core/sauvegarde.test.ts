import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CLE_STRUCTURE, STORE_COMPTES, STORE_FORMATION, STORE_JOURNAL, STORE_META, STORE_PARAMETRES } from './base';
import { tablesModules } from './catalogue';
import { genererExemples } from './exemples';
import { enregistrerFiche, supprimerFiches } from './fiches';
import { verifierJournal } from './journal';
import { baseNeuve, contenuStore, ecrireBrut, journalEnOrdre } from './outils-test';
import {
  ITERATIONS_SAUVEGARDE,
  SauvegardeIllisible,
  base64FichierSauvegarde,
  chiffrerSauvegarde,
  dechiffrerSauvegarde,
  enveloppeLisible,
  lireEnveloppe,
  nomFichierSauvegarde,
  type EnveloppeOctets,
  type EnveloppeSauvegarde,
} from './sauvegarde';
import { RestaurationEchouee, exporterSauvegarde, restaurerSauvegarde, type ProgressionSauvegarde } from './sauvegarde-travail';

// Few iterations keep these tests fast; the derivation at the real count is tried once
// here and in the interoperability tests.
const PEU = 1000;
const PHRASE = 'cadenas-42';

beforeEach(baseNeuve);
afterEach(() => vi.restoreAllMocks());

const texteFichier = (base64: string) => Buffer.from(base64, 'base64').toString('utf8');

async function exporter(structure: unknown = { nomOrganisme: 'Université' }, phrase = PHRASE) {
  const fichier = await exporterSauvegarde({ structure, phrase, iterations: PEU });
  return { ...fichier, texte: texteFichier(fichier.base64.join('')) };
}

/** Everything a restore may change, and what it must not. */
async function etatBase() {
  const etat: Record<string, unknown> = {};
  for (const store of [...tablesModules, STORE_PARAMETRES, STORE_JOURNAL, STORE_META, STORE_COMPTES, STORE_FORMATION]) {
    etat[store] = await contenuStore(store);
  }
  return etat;
}

const contenuSimple = { application: 'com.velkor.studelio', exporte_le: '2026-01-01T00:00:00.000Z', note: 'Évaluation 😀' };

describe('chiffrerSauvegarde / dechiffrerSauvegarde', () => {
  it('gives back the content, through the envelope in its fixed member order', async () => {
    const enveloppe = await chiffrerSauvegarde(contenuSimple, PHRASE, PEU);
    expect(Object.keys(enveloppe)).toEqual(['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);
    expect(enveloppe).toMatchObject({ version: 1, algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations: PEU });
    expect(enveloppe.sel).toHaveLength(16);
    expect(enveloppe.iv).toHaveLength(12);
    // ciphertext of the compact JSON's UTF-8 bytes, then the 16-byte tag
    expect(enveloppe.donnees).toHaveLength(Buffer.byteLength(JSON.stringify(contenuSimple)) + 16);
    const relu = await dechiffrerSauvegarde(JSON.parse(JSON.stringify(enveloppe)), PHRASE);
    expect(relu).toEqual(contenuSimple);
  });

  it('draws a fresh salt and IV for every encryption', async () => {
    const a = await chiffrerSauvegarde(contenuSimple, PHRASE, PEU);
    const b = await chiffrerSauvegarde(contenuSimple, PHRASE, PEU);
    expect(a.sel).not.toEqual(b.sel);
    expect(a.iv).not.toEqual(b.iv);
    expect(a.donnees).not.toEqual(b.donnees);
  });

  it('refuses a wrong passphrase and one changed byte of the ciphertext or the tag', async () => {
    const enveloppe = await chiffrerSauvegarde(contenuSimple, PHRASE, PEU);
    await expect(dechiffrerSauvegarde(enveloppe, 'cadenas-43')).rejects.toBeInstanceOf(SauvegardeIllisible);
    for (const position of [0, enveloppe.donnees.length - 1]) {
      const donnees = [...enveloppe.donnees];
      donnees[position] = (donnees[position]! + 1) % 256;
      await expect(dechiffrerSauvegarde({ ...enveloppe, donnees }, PHRASE)).rejects.toBeInstanceOf(SauvegardeIllisible);
    }
  });

  it('reads a missing or zero iteration count as 600 000', async () => {
    const enveloppe = await chiffrerSauvegarde(contenuSimple, PHRASE);
    expect(enveloppe.iterations).toBe(ITERATIONS_SAUVEGARDE);
    const { iterations: _iterations, ...sansIterations } = enveloppe;
    expect(await dechiffrerSauvegarde(sansIterations, PHRASE)).toEqual(contenuSimple);
    expect(await dechiffrerSauvegarde({ ...enveloppe, iterations: 0 }, PHRASE)).toEqual(contenuSimple);
    // the count is really used: the same bytes under another count do not open
    await expect(dechiffrerSauvegarde({ ...enveloppe, iterations: PEU }, PHRASE)).rejects.toBeInstanceOf(SauvegardeIllisible);
  });

  it.each([
    ['5 characters', '12345'],
    ['5 characters, one of them outside the BMP (6 UTF-16 units)', 'ab😀cd'],
    ['nothing', ''],
  ])('refuses a passphrase of %s before deriving anything', async (_cas, phrase) => {
    const subtle = globalThis.crypto.subtle;
    const espions = [vi.spyOn(subtle, 'importKey'), vi.spyOn(subtle, 'deriveKey'), vi.spyOn(subtle, 'deriveBits')];
    await expect(chiffrerSauvegarde(contenuSimple, phrase, PEU)).rejects.toThrow(
      'La phrase de sauvegarde doit contenir au moins 6 caractères.',
    );
    await expect(exporterSauvegarde({ structure: {}, phrase, iterations: PEU })).rejects.toThrow(
      'La phrase de sauvegarde doit contenir au moins 6 caractères.',
    );
    for (const espion of espions) expect(espion).not.toHaveBeenCalled();
  });

  it('takes 6 characters as typed: spaces count, one character outside the BMP counts once', async () => {
    for (const phrase of ['      ', 'ab😀cde']) {
      const enveloppe = await chiffrerSauvegarde(contenuSimple, phrase, PEU);
      expect(await dechiffrerSauvegarde(enveloppe, phrase)).toEqual(contenuSimple);
    }
  });
});

describe('a file from outside', () => {
  let valide: EnveloppeSauvegarde;
  beforeEach(async () => {
    valide = await chiffrerSauvegarde(contenuSimple, PHRASE, PEU);
  });

  it.each<[string, (e: EnveloppeSauvegarde) => unknown]>([
    ['not an object', () => [1, 2, 3]],
    ['null', () => null],
    ['iterations as text', (e) => ({ ...e, iterations: '600000' })],
    ['negative iterations', (e) => ({ ...e, iterations: -5 })],
    ['fractional iterations', (e) => ({ ...e, iterations: 1000.5 })],
    ['1e9 iterations', (e) => ({ ...e, iterations: 1e9 })],
    ['a salt byte of 256', (e) => ({ ...e, sel: [...e.sel.slice(1), 256] })],
    ['a salt byte of -1', (e) => ({ ...e, sel: [-1, ...e.sel.slice(1)] })],
    ['a fractional byte', (e) => ({ ...e, donnees: [1.5, ...e.donnees.slice(1)] })],
    ['a byte as text', (e) => ({ ...e, donnees: ['7', ...e.donnees.slice(1)] })],
    ['an empty salt', (e) => ({ ...e, sel: [] })],
    ['an IV of 11 bytes', (e) => ({ ...e, iv: e.iv.slice(1) })],
    ['an IV of 16 bytes', (e) => ({ ...e, iv: [...e.iv, 1, 2, 3, 4] })],
    ['data as base64 text', (e) => ({ ...e, donnees: Buffer.from(e.donnees).toString('base64') })],
    ['no data', (e) => ({ ...e, donnees: undefined })],
    ['data shorter than a tag', (e) => ({ ...e, donnees: e.donnees.slice(0, 15) })],
  ])('refuses %s, before any key derivation', async (_cas, fausser) => {
    const deriveKey = vi.spyOn(globalThis.crypto.subtle, 'deriveKey');
    const faux = fausser(valide);
    expect(() => enveloppeLisible(faux)).toThrow(SauvegardeIllisible);
    await expect(dechiffrerSauvegarde(faux, PHRASE)).rejects.toBeInstanceOf(SauvegardeIllisible);
    expect(deriveKey).not.toHaveBeenCalled();
  });

  it('refuses 1e9 iterations at once rather than deriving for hours', async () => {
    const deriveKey = vi.spyOn(globalThis.crypto.subtle, 'deriveKey');
    await expect(
      restaurerSauvegarde({ source: JSON.stringify({ ...valide, iterations: 1e9 }), phrase: PHRASE, utilisateur: 'admin' }),
    ).rejects.toBeInstanceOf(SauvegardeIllisible);
    expect(deriveKey).not.toHaveBeenCalled();
  });

  it.each([
    ['a truncated file', (texte: string) => texte.slice(0, Math.floor(texte.length * 0.7))],
    ['an empty file', () => ''],
    ['a text that is not JSON', () => 'sauvegarde'],
  ])('refuses %s', (_cas, abimer) => {
    expect(() => lireEnveloppe(abimer(JSON.stringify(valide, null, 2)))).toThrow(SauvegardeIllisible);
  });
});

describe('the file as written', () => {
  const octets = (n: number, f: (i: number) => number) => Uint8Array.from({ length: n }, (_, i) => f(i));
  const aleatoires = (n: number) => octets(n, () => Math.floor(Math.random() * 256));

  /** The file's text the base64 slices make, and the slices' sizes. */
  function ecrire(e: EnveloppeOctets, taille?: number) {
    const tranches = [...base64FichierSauvegarde(e, taille)];
    const base64 = tranches.map((t) => Buffer.from(t).toString('latin1')).join('');
    expect(base64).toMatch(/^[A-Za-z0-9+/]*={0,2}$/);
    return { texte: Buffer.from(base64, 'base64').toString('latin1'), tailles: tranches.map((t) => t.length) };
  }

  const stringifie = (e: EnveloppeOctets) =>
    JSON.stringify(
      {
        version: 1,
        algorithme: 'AES-256-GCM',
        kdf: 'PBKDF2-SHA-256',
        iterations: e.iterations,
        sel: [...e.sel],
        iv: [...e.iv],
        donnees: [...e.donnees],
      },
      null,
      2,
    );

  it.each<[string, EnveloppeOctets]>([
    [
      'every byte value, one to three digits',
      {
        iterations: 600000,
        sel: octets(3, (i) => i + 1),
        iv: octets(12, (i) => [0, 9, 10, 99, 100, 255][i % 6]!),
        donnees: octets(256, (i) => i),
      },
    ],
    ['one element each', { iterations: 1, sel: octets(1, () => 0), iv: octets(12, () => 255), donnees: octets(1, () => 7) }],
    [
      'two elements of data',
      { iterations: 42, sel: octets(2, () => 10), iv: octets(12, () => 1), donnees: octets(2, (i) => i * 200) },
    ],
    ['empty arrays', { iterations: 600000, sel: new Uint8Array(0), iv: new Uint8Array(0), donnees: new Uint8Array(0) }],
    ['random bytes', { iterations: 600000, sel: aleatoires(16), iv: aleatoires(12), donnees: aleatoires(5000) }],
  ])('is the base64 of JSON.stringify(envelope, null, 2), with %s', (_cas, e) => {
    const attendu = stringifie(e);
    // the whole text's length modulo 3 (how the padding ends) varies with the cases
    expect(ecrire(e).texte).toBe(attendu);
  });

  it('comes in slices of about the size asked, whatever the size, the same text', () => {
    const e: EnveloppeOctets = { iterations: 600000, sel: aleatoires(16), iv: aleatoires(12), donnees: aleatoires(3001) };
    const attendu = stringifie(e);
    for (const taille of [2, 3, 16, 100, 4096]) {
      const { texte, tailles } = ecrire(e, taille);
      expect(texte).toBe(attendu);
      expect(tailles.length).toBeGreaterThan(1);
      // each slice is whole 4-character groups, close to the size asked (a frame part may overrun it)
      for (const t of tailles) expect(t % 4).toBe(0);
      for (const t of tailles.slice(0, -1)) expect(t).toBeLessThanOrEqual(Math.max(taille, 4) + 200);
    }
  });

  it('hands out each slice in a buffer of its own (slices are moved to the page)', () => {
    const e: EnveloppeOctets = { iterations: 1, sel: aleatoires(16), iv: aleatoires(12), donnees: aleatoires(2000) };
    const tranches = [...base64FichierSauvegarde(e, 64)];
    expect(new Set(tranches.map((t) => t.buffer)).size).toBe(tranches.length);
  });

  it('is named with the instant in milliseconds', () => {
    expect(nomFichierSauvegarde(1767225600123)).toBe('sdx-sauvegarde-1767225600123.velkor.json');
  });
});

describe('exporterSauvegarde / restaurerSauvegarde', () => {
  const structure = {
    nomOrganisme: 'Université Marien',
    niveaux: ['Faculté des sciences'],
    afficherLogo: true,
    logoDataUrl: 'data:image/png;base64,iVBORw0KGgo=',
    modificationNonEnregistree: 'oui',
  };

  beforeEach(async () => {
    await genererExemples('admin');
    await enregistrerFiche('unites_enseignement', { id: 'u-1', code_ue: 'UE-1', intitule_ue: 'Algèbre' }, 'admin');
    await ecrireBrut('budget_etudiant', { id: 'b-formation', est_formation: true, libelle: 'Exercice' });
    await ecrireBrut(STORE_COMPTES, { id: 'compte-1', identifiant: 'admin', pin_hash: 'secret' });
    await ecrireBrut(STORE_FORMATION, { id: 'resultat-1', apprenant_id: 'x', module_id: 'module1', etat: 'fini' });
    await supprimerFiches('planning_devoirs', ['supprimee'], 'admin');
  });

  it('writes every module store as stored, in catalogue order, and nothing else', async () => {
    const avant = await etatBase();
    const { texte, nomFichier, typeMedia } = await exporter(structure);
    expect(nomFichier).toMatch(/^sdx-sauvegarde-\d+\.velkor\.json$/);
    expect(typeMedia).toBe('application/json');

    const enveloppe = JSON.parse(texte) as EnveloppeSauvegarde;
    expect(texte).toBe(JSON.stringify(enveloppe, null, 2));
    expect(Object.keys(enveloppe)).toEqual(['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);
    const contenu = (await dechiffrerSauvegarde(enveloppe, PHRASE)) as Record<string, unknown>;
    expect(Object.keys(contenu)).toEqual(['application', 'exporte_le', 'structure', ...tablesModules]);
    expect(contenu.application).toBe('com.velkor.studelio');
    expect(contenu.exporte_le).toBe(new Date(Number(/\d+/.exec(nomFichier)![0])).toISOString());
    expect(contenu.structure).toEqual(structure);
    for (const table of tablesModules) expect(contenu[table]).toEqual(avant[table]);
    // examples and training records included
    expect(contenu.budget_etudiant).toContainEqual({ id: 'b-formation', est_formation: true, libelle: 'Exercice' });
    expect((contenu.unites_enseignement as { est_exemple: boolean }[]).filter((f) => f.est_exemple)).toHaveLength(3);
    // accounts, training results, journal and tombstones stay out
    const clair = JSON.stringify(contenu);
    for (const absent of ['compte-1', 'pin_hash', 'resultat-1', 'supprimee', 'GENERATION_EXEMPLES']) {
      expect(clair).not.toContain(absent);
    }
    // exporting reads only
    expect(await etatBase()).toEqual(avant);
  });

  it('differs from one export to the next for the same data', async () => {
    const [a, b] = [
      JSON.parse((await exporter(structure)).texte),
      JSON.parse((await exporter(structure)).texte),
    ] as EnveloppeSauvegarde[];
    expect(a!.sel).not.toEqual(b!.sel);
    expect(a!.iv).not.toEqual(b!.iv);
    expect(a!.donnees).not.toEqual(b!.donnees);
  });

  it('restores what was exported, from the text or the file, and reports its steps', async () => {
    const avant = await etatBase();
    const { texte } = await exporter(structure);
    await enregistrerFiche('unites_enseignement', { id: 'apres', code_ue: 'UE-9' }, 'admin');
    await ecrireBrut(STORE_PARAMETRES, { cle: CLE_STRUCTURE, valeur: { nomOrganisme: 'Autre' } });

    for (const source of [texte, new Blob([texte], { type: 'application/json' })]) {
      const etapes: ProgressionSauvegarde[] = [];
      const resultat = await restaurerSauvegarde({ source, phrase: PHRASE, utilisateur: 'admin', suivi: (p) => etapes.push(p) });
      expect(resultat).toEqual({ tablesRestaurees: 5, lignesRestaurees: 15 + 2, structure });
      expect(etapes).toEqual([
        { etape: 'lecture-fichier' },
        { etape: 'derivation', iterations: PEU },
        { etape: 'dechiffrement' },
        { etape: 'restauration' },
      ]);
      const apres = await etatBase();
      for (const table of tablesModules) expect(apres[table]).toEqual(avant[table]);
      expect(apres[STORE_PARAMETRES]).toEqual([{ cle: CLE_STRUCTURE, valeur: structure }]);
      expect(apres[STORE_COMPTES]).toEqual(avant[STORE_COMPTES]);
      expect(apres[STORE_FORMATION]).toEqual(avant[STORE_FORMATION]);
    }
    expect((await journalEnOrdre()).at(-1)).toMatchObject({ action: 'RESTAURATION_SAUVEGARDE', details: 'tables=5;lignes=17' });
    expect(await verifierJournal()).toMatchObject({ intact: true });
  });

  it('reports the derivation, then the encryption, while exporting', async () => {
    const etapes: ProgressionSauvegarde[] = [];
    await exporterSauvegarde({ structure, phrase: PHRASE, iterations: PEU, suivi: (p) => etapes.push(p) });
    expect(etapes).toEqual([{ etape: 'derivation', iterations: PEU }, { etape: 'chiffrement' }]);
  });

  it.each<[string, (texte: string) => string, string]>([
    ['a wrong passphrase', (t) => t, 'cadenas-00'],
    ['a truncated file', (t) => t.slice(0, t.length / 2), PHRASE],
    [
      'a changed byte',
      (t) => t.replace(/("donnees": \[\n\s+)(\d+)/, (_m, debut: string, n: string) => `${debut}${(Number(n) + 1) % 256}`),
      PHRASE,
    ],
  ])('changes nothing on %s', async (_cas, abimer, phrase) => {
    const { texte } = await exporter(structure);
    await enregistrerFiche('unites_enseignement', { id: 'apres', code_ue: 'UE-9' }, 'admin');
    const avant = await etatBase();
    await expect(restaurerSauvegarde({ source: abimer(texte), phrase, utilisateur: 'admin' })).rejects.toBeInstanceOf(
      SauvegardeIllisible,
    );
    expect(await etatBase()).toEqual(avant);
  });

  it.each<[string, unknown, string]>([
    ['a record without id', { code_ue: 'sans id' }, 'une fiche sans identifiant valide'],
    ['a record that is not an object', 'texte', 'une fiche sans identifiant valide'],
  ])('restores nothing when the passphrase is right but %s cannot be stored', async (_cas, mauvaise, raison) => {
    const avant = await etatBase();
    const enveloppe = await chiffrerSauvegarde(
      {
        application: 'com.velkor.studelio',
        structure: { nomOrganisme: 'Nouveau' },
        unites_enseignement: [{ id: 'n-1' }],
        budget_etudiant: [{ id: 'n-2' }, mauvaise, { id: 'n-3' }],
      },
      PHRASE,
      PEU,
    );
    const echec = restaurerSauvegarde({ source: JSON.stringify(enveloppe, null, 2), phrase: PHRASE, utilisateur: 'admin' });
    await expect(echec).rejects.toBeInstanceOf(RestaurationEchouee);
    await expect(echec).rejects.toMatchObject({ raison });
    expect(await etatBase()).toEqual(avant);
  });

  it('tells a decrypted content that is no backup from a wrong passphrase', async () => {
    const enveloppe = await chiffrerSauvegarde([1, 2, 3], PHRASE, PEU);
    await expect(
      restaurerSauvegarde({ source: JSON.stringify(enveloppe), phrase: PHRASE, utilisateur: 'admin' }),
    ).rejects.toMatchObject({ name: 'RestaurationEchouee', raison: 'Contenu de sauvegarde invalide.' });
  });
});
