import { beforeEach, describe, expect, it } from 'vitest';
import { enregistrerFiche } from '../core/fiches';
import { moduleParId, type ValeursFiche } from '../core/catalogue';
import { baseNeuve, contenuStore, journalEnOrdre } from '../core/outils-test';
import { enregistrerNouvellesFiches } from '../core/fiches-lot';
import { exporterCsv, type SauvegarderFichier } from './csv-ecriture';
import { importerCsv, MAX_OCTETS_CSV, type EcrireFiche, type EcrireLot, type ProgressionImport } from './csv-import';
import { textesCsv } from './csv-textes';

const ue = moduleParId('module1')!;
const utf8 = (texte: string) => new TextEncoder().encode(texte);

// The local write function of a module screen, as the screen hands it over.
const ecrireLocal: EcrireFiche = async (table, valeurs) => {
  try {
    return { ok: true, fiche: await enregistrerFiche(table, valeurs, 'admin') };
  } catch (erreur) {
    return { ok: false, message: erreur instanceof Error ? erreur.message : undefined };
  }
};

/** A write function that records what it is given and answers as told, row by row. */
function ecritureEspion(reponse: (rang: number) => { ok: boolean; message?: string } | Error = () => ({ ok: true })) {
  const appels: { table: string; valeurs: ValeursFiche; versionBase: number }[] = [];
  const ecrire: EcrireFiche = async (table, valeurs, versionBase) => {
    appels.push({ table, valeurs, versionBase });
    const r = reponse(appels.length);
    if (r instanceof Error) throw r;
    return r;
  };
  return { appels, ecrire };
}

const lignesUe = (n: number) =>
  ['Code UE;Intitulé matière;Crédits UE', ...Array.from({ length: n }, (_, i) => `UE-${i + 1};Matière ${i + 1};${i % 7}`)].join(
    '\r\n',
  );

beforeEach(baseNeuve);

describe('l’import CSV', () => {
  it('écrit chaque ligne dans l’ordre comme nouvelle fiche et compte les écritures', async () => {
    const { appels, ecrire } = ecritureEspion();
    const resultat = await importerCsv(ue, utf8(lignesUe(3)), ecrire);
    expect(resultat).toEqual({ ok: true, message: textesCsv.importees(3), ecrites: 3, total: 3, encodage: 'utf-8' });
    expect(resultat.message).toBe('3 ligne(s) importée(s) depuis le fichier CSV.');
    expect(appels.map((a) => [a.table, a.valeurs.code_ue, a.versionBase])).toEqual([
      ['unites_enseignement', 'UE-1', 0],
      ['unites_enseignement', 'UE-2', 0],
      ['unites_enseignement', 'UE-3', 0],
    ]);
  });

  it('une fiche exportée avec « ; », un guillemet et un saut de ligne revient entière', async () => {
    const originale = await enregistrerFiche(
      ue.table,
      { ...ue.exemples[1], reste_a_payer: 2500, observations: 'TD jeudi ; salle 14\r\nApporter le "recueil" corrigé' },
      'admin',
    );
    let base64 = '';
    const sauvegarder: SauvegarderFichier = async (_nom, _type, contenu) => {
      base64 = contenu;
      return { ok: true, chemin: 'x.csv', message: 'ok' };
    };
    await exporterCsv(ue, [originale], sauvegarder);
    const octets = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));

    expect(await importerCsv(ue, new Blob([octets]), ecrireLocal)).toMatchObject({ ok: true, ecrites: 1 });
    const stockees = await contenuStore(ue.table);
    expect(stockees).toHaveLength(2);
    const copie = stockees.find((f) => f.id !== originale.id)!;
    for (const champ of ue.champs) expect(copie[champ.cle], champ.cle).toEqual(originale[champ.cle]);
    expect(copie.est_exemple).toBe(false);
  });

  it('un fichier Windows-1252 garde ses accents jusqu’à la fiche enregistrée', async () => {
    const texte = 'Code UE;Intitulé matière;Professeur & Amphi\r\nUE-9;Économie générale;Dr. Dorsan — Amphi B';
    const octets = Uint8Array.from([...texte], (c) => (c === '—' ? 0x97 : c.charCodeAt(0)));
    const resultat = await importerCsv(ue, octets, ecrireLocal);
    expect(resultat).toMatchObject({ ok: true, ecrites: 1, encodage: 'windows-1252' });
    const [fiche] = await contenuStore(ue.table);
    expect([fiche!.intitule_ue, fiche!.enseignant_amphi]).toEqual(['Économie générale', 'Dr. Dorsan — Amphi B']);
  });

  describe('un fichier refusé en entier n’écrit rien', () => {
    it.each<[string, () => Blob | Uint8Array, string]>([
      ['vide', () => new Uint8Array(), textesCsv.aucuneDonnee],
      ['en-tête seule', () => utf8('\ufeffCode UE;Intitulé matière;Crédits UE\r\n'), textesCsv.aucuneDonnee],
      [
        'guillemet jamais fermé',
        () => utf8('Code UE;Intitulé matière\nUE-1;Écran 15"\nUE-2;Droit'),
        textesCsv.guillemetNonFerme(2),
      ],
      ['sans colonne connue', () => utf8('a;b\n1;2'), textesCsv.aucuneColonne],
      [
        'de 20 Mo',
        () => new Blob([new Uint8Array(20 * 1024 * 1024)]),
        textesCsv.tropVolumineux(20 * 1024 * 1024, MAX_OCTETS_CSV),
      ],
    ])('%s', async (_cas, fichier, message) => {
      const { appels, ecrire } = ecritureEspion();
      expect(await importerCsv(ue, fichier(), ecrire)).toMatchObject({ ok: false, message, ecrites: 0 });
      expect(appels).toHaveLength(0);
    });

    it('illisible', async () => {
      const illisible = new Blob(['x']);
      illisible.arrayBuffer = () => Promise.reject(new DOMException('Fichier modifié', 'NotReadableError'));
      expect(await importerCsv(ue, illisible, ecrireLocal)).toMatchObject({
        ok: false,
        message: textesCsv.illisible,
        ecrites: 0,
      });
      expect(textesCsv.illisible).toBe("Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.");
    });

    it('au-delà du nombre de lignes permis', async () => {
      const { appels, ecrire } = ecritureEspion();
      expect(await importerCsv(ue, utf8(lignesUe(3)), ecrire, { maxLignes: 2 })).toMatchObject({
        ok: false,
        message: textesCsv.tropDeLignes(3, 2),
        total: 3,
      });
      expect(appels).toHaveLength(0);
    });

    it('les messages de taille parlent en Mo', () => {
      expect(textesCsv.tropVolumineux(20 * 1024 * 1024, MAX_OCTETS_CSV)).toBe(
        'Ce fichier CSV est trop volumineux (20,0 Mo) : un import accepte au plus 10,0 Mo. Découpez-le en plusieurs fichiers.',
      );
    });
  });

  describe('une écriture qui échoue arrête l’import et dit ce qui est déjà importé', () => {
    it.each<[string, (rang: number) => { ok: boolean; message?: string } | Error, number, string]>([
      [
        'une exception',
        (rang) => (rang === 3 ? new Error('Quota de stockage dépassé.') : { ok: true }),
        2,
        'Quota de stockage dépassé',
      ],
      [
        'un refus',
        (rang) => (rang === 2 ? { ok: false, message: "Enregistrement refusé par l'appareil maître." } : { ok: true }),
        1,
        "Enregistrement refusé par l'appareil maître",
      ],
      ['un refus sans texte', () => ({ ok: false }), 0, textesCsv.refusee],
      ['une exception sans texte', () => new Error(''), 0, textesCsv.raisonInconnue],
    ])('%s', async (_cas, reponse, ecrites, raison) => {
      const { appels, ecrire } = ecritureEspion(reponse);
      // a blank line and a quoted line break before the failing row: the line number is the file's
      const texte = 'Code UE;Intitulé matière\r\nUE-1;"Droit\r\npublic"\r\n\r\nUE-2;Économie\r\nUE-3;Stats\r\nUE-4;Gestion';
      const resultat = await importerCsv(ue, utf8(texte), ecrire);
      const ligneArret = [2, 5, 6][ecrites];
      expect(resultat).toEqual({
        ok: false,
        message: textesCsv.interrompu(ecrites, ligneArret!, raison),
        ecrites,
        total: 4,
        ligneArret,
        encodage: 'utf-8',
      });
      expect(appels).toHaveLength(ecrites + 1);
    });

    it('les lignes écrites avant l’arrêt restent enregistrées', async () => {
      let rang = 0;
      const ecrire: EcrireFiche = async (table, valeurs) => {
        if (++rang === 4) throw new Error('Base fermée');
        return ecrireLocal(table, valeurs, 0);
      };
      const resultat = await importerCsv(ue, utf8(lignesUe(6)), ecrire);
      expect(resultat.message).toBe(
        "Import CSV interrompu à la ligne 5 du fichier : Base fermée. 3 ligne(s) importée(s) avant l'arrêt ; les lignes suivantes n'ont pas été importées.",
      );
      expect((await contenuStore(ue.table)).map((f) => f.code_ue).sort()).toEqual(['UE-1', 'UE-2', 'UE-3']);
    });
  });

  it('rend la main à la page pendant un long import et en donne la progression', async () => {
    const progression: ProgressionImport[] = [];
    let ecritesAuMinuteur: number | null = null;
    let ecrites = 0;
    // each write holds the thread for a millisecond and answers at once, as a queue kept
    // in memory would: without pauses, nothing else could run until the end
    const ecrire: EcrireFiche = async () => {
      const fin = performance.now() + 1;
      while (performance.now() < fin);
      ecrites++;
      return { ok: true };
    };
    setTimeout(() => (ecritesAuMinuteur = ecrites), 0);
    const resultat = await importerCsv(ue, utf8(lignesUe(120)), ecrire, { surProgression: (p) => progression.push(p) });

    expect(resultat.ecrites).toBe(120);
    expect(ecritesAuMinuteur).not.toBeNull();
    expect(ecritesAuMinuteur!).toBeLessThan(120);
    expect(progression[0]).toEqual({ traitees: 0, total: 120 });
    expect(progression.at(-1)).toEqual({ traitees: 120, total: 120 });
    expect(progression.length).toBeGreaterThan(2);
    const traitees = progression.map((p) => p.traitees);
    expect(traitees).toEqual([...traitees].sort((a, b) => a - b));
  });

  describe('sur l’appareil principal : tout le fichier en une écriture, ou rien', () => {
    // what the module screen hands over on the main device
    const ecrireLot: EcrireLot = async (table, lignes, surProgression) => {
      try {
        return { ok: true, ecrites: (await enregistrerNouvellesFiches(table, lignes, 'admin', { surProgression })).length };
      } catch (erreur) {
        return { ok: false, message: erreur instanceof Error ? erreur.message : undefined };
      }
    };
    const nonAppele: EcrireFiche = () => Promise.reject(new Error('écriture ligne à ligne inattendue'));

    it('écrit toutes les lignes, chacune avec son entrée de journal, et en donne la progression', async () => {
      const progression: ProgressionImport[] = [];
      const resultat = await importerCsv(ue, utf8(lignesUe(300)), nonAppele, {
        ecrireLot,
        surProgression: (p) => progression.push(p),
      });
      expect(resultat).toEqual({ ok: true, message: textesCsv.importees(300), ecrites: 300, total: 300, encodage: 'utf-8' });
      expect(await contenuStore(ue.table)).toHaveLength(300);
      expect((await journalEnOrdre()).map((e) => e.action)).toEqual(Array(300).fill('CREATION'));
      expect(progression[0]).toEqual({ traitees: 0, total: 300 });
      expect(progression.some((p) => p.traitees > 0 && p.traitees < 300)).toBe(true);
      expect(progression.at(-1)).toEqual({ traitees: 300, total: 300 });
    });

    it('une écriture qui échoue en cours de route ne laisse aucune ligne du fichier', async () => {
      await enregistrerFiche(ue.table, { code_ue: 'UE-0' }, 'admin');
      let appels = 0;
      const resultat = await importerCsv(ue, utf8(lignesUe(300)), nonAppele, {
        ecrireLot,
        // the store fails once a first slice is written
        surProgression: ({ traitees }) => {
          if (traitees > 0 && ++appels === 1) throw new Error('Quota de stockage dépassé.');
        },
      });
      expect(resultat).toEqual({
        ok: false,
        message:
          "Import CSV annulé : Quota de stockage dépassé. Aucune ligne n'a été importée ; le fichier peut être importé de nouveau.",
        ecrites: 0,
        total: 300,
        encodage: 'utf-8',
      });
      expect((await contenuStore<{ code_ue: string }>(ue.table)).map((f) => f.code_ue)).toEqual(['UE-0']);
      expect(await journalEnOrdre()).toHaveLength(1);
    });

    it('une ligne refusée est nommée par sa ligne dans le fichier', async () => {
      const refus: EcrireLot = async () => ({
        ok: false,
        rang: 2,
        message: 'une valeur de la ligne ne peut pas être enregistrée',
      });
      // a quoted line break and a blank line before the row at fault
      const texte = 'Code UE;Intitulé matière\r\nUE-1;"Droit\r\npublic"\r\n\r\nUE-2;Économie\r\nUE-3;Stats';
      const resultat = await importerCsv(ue, utf8(texte), nonAppele, { ecrireLot: refus });
      expect(resultat).toMatchObject({
        ok: false,
        message: textesCsv.annule('une valeur de la ligne ne peut pas être enregistrée', 6),
        ligneArret: 6,
        ecrites: 0,
      });
    });
  });
});
