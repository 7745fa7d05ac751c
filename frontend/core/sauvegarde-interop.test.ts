// A backup must open without the application: these tests read and write files with
// Node's own crypto (OpenSSL), from nothing but the documented parameters.
import { createCipheriv, createDecipheriv, pbkdf2Sync, randomBytes } from 'node:crypto';
import { beforeEach, describe, expect, it } from 'vitest';
import { CLE_STRUCTURE, STORE_PARAMETRES } from './base';
import { enregistrerFiche } from './fiches';
import { lireToutesFiches } from './lecture';
import { baseNeuve, contenuStore } from './outils-test';
import { exporterSauvegarde, restaurerSauvegarde } from './sauvegarde-travail';

beforeEach(baseNeuve);

interface Fichier {
  version: number;
  algorithme: string;
  kdf: string;
  iterations: number;
  sel: number[];
  iv: number[];
  donnees: number[];
}

function dechiffrerAvecNode(fichier: Fichier, phrase: string): unknown {
  const cle = pbkdf2Sync(Buffer.from(phrase, 'utf8'), Buffer.from(fichier.sel), fichier.iterations, 32, 'sha256');
  const donnees = Buffer.from(fichier.donnees);
  const dechiffreur = createDecipheriv('aes-256-gcm', cle, Buffer.from(fichier.iv));
  dechiffreur.setAuthTag(donnees.subarray(donnees.length - 16));
  const clair = Buffer.concat([dechiffreur.update(donnees.subarray(0, donnees.length - 16)), dechiffreur.final()]);
  const texte = clair.toString('utf8');
  // compact JSON: nothing between the tokens
  expect(texte).toBe(JSON.stringify(JSON.parse(texte)));
  return JSON.parse(texte);
}

function chiffrerAvecNode(contenu: unknown, phrase: string, iterations: number): Fichier {
  const sel = randomBytes(16);
  const iv = randomBytes(12);
  const cle = pbkdf2Sync(Buffer.from(phrase, 'utf8'), sel, iterations, 32, 'sha256');
  const chiffreur = createCipheriv('aes-256-gcm', cle, iv);
  const donnees = Buffer.concat([chiffreur.update(JSON.stringify(contenu), 'utf8'), chiffreur.final(), chiffreur.getAuthTag()]);
  return {
    version: 1,
    algorithme: 'AES-256-GCM',
    kdf: 'PBKDF2-SHA-256',
    iterations,
    sel: [...sel],
    iv: [...iv],
    donnees: [...donnees],
  };
}

describe('interoperability with a standard implementation', () => {
  it("a file the application writes opens with Node's crypto", async () => {
    await enregistrerFiche(
      'unites_enseignement',
      { id: 'u-1', code_ue: 'UE-1', intitule_ue: 'Thermodynamique — œuvre' },
      'admin',
    );
    await enregistrerFiche('budget_etudiant', { id: 'b-1', libelle: 'Bourse 😀', montant: 45000 }, 'admin');
    const structure = { nomOrganisme: 'Université Marien', niveaux: ['L2'] };
    const phrase = 'Épreuve sécrète';

    const fichier = await exporterSauvegarde({ structure, phrase }); // the real 600 000 iterations
    const texte = Buffer.from(fichier.base64.join(''), 'base64').toString('utf8');
    const enveloppe = JSON.parse(texte) as Fichier;
    expect(enveloppe.iterations).toBe(600_000);

    const contenu = dechiffrerAvecNode(enveloppe, phrase) as Record<string, unknown>;
    expect(contenu).toEqual({
      application: 'com.velkor.studelio',
      exporte_le: expect.stringMatching(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/),
      structure,
      ...(await lireToutesFiches()),
    });
    expect(() => dechiffrerAvecNode(enveloppe, 'Epreuve sécrète')).toThrow();
  });

  it("a file encrypted with Node's crypto restores in the application", async () => {
    const structure = { nomOrganisme: 'Lycée du Plateau', devise: 'FCFA' };
    const fiches = {
      unites_enseignement: [
        { id: 'n-1', op_uuid: 'op-n-1', version_enregistrement: 3, code_ue: 'UE-7', intitule_ue: 'Géologie' },
      ],
      examens_notes: [
        { id: 'n-2', note: 14.5 },
        { id: 'n-3', note: 9 },
      ],
    };
    const phrase = 'mot de passe long';
    const fichier = chiffrerAvecNode({ application: 'com.velkor.studelio', structure, ...fiches }, phrase, 2000);

    const resultat = await restaurerSauvegarde({ source: JSON.stringify(fichier, null, 2), phrase, utilisateur: 'admin' });
    expect(resultat).toEqual({ tablesRestaurees: 2, lignesRestaurees: 3, structure });
    expect(await contenuStore('unites_enseignement')).toEqual(fiches.unites_enseignement);
    expect(await contenuStore('examens_notes')).toEqual(fiches.examens_notes);
    expect(await contenuStore(STORE_PARAMETRES)).toEqual([{ cle: CLE_STRUCTURE, valeur: structure }]);
  });
});
