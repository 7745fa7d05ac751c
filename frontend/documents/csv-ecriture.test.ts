import { describe, expect, it } from 'vitest';
import { moduleParId, type ValeursFiche } from '../core/catalogue';
import { celluleCsv, exporterCsv, nomFichierCsv, texteCsv, TYPE_MEDIA_CSV, type SauvegarderFichier } from './csv-ecriture';
import { textesCsv } from './csv-textes';
import type { ResultatEnregistrement } from './sortie-fichier';

const ue = moduleParId('module1')!;

const octetsBase64 = (base64: string) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
// the decoder keeps the byte order mark, so that the tests see it
const depuisBase64 = (base64: string) => new TextDecoder('utf-8', { ignoreBOM: true }).decode(octetsBase64(base64));

describe('une cellule CSV', () => {
  it.each<[string, unknown, string]>([
    ['un texte tel quel', 'Droit constitutionnel', 'Droit constitutionnel'],
    ['un texte qui a l’air d’un nombre reste tel quel', '8 500', '8 500'],
    ['un point-virgule entre guillemets', 'CM lundi ; TD jeudi', '"CM lundi ; TD jeudi"'],
    ['un guillemet doublé', 'le "grand" amphi', '"le ""grand"" amphi"'],
    ['un saut de ligne entre guillemets', 'ligne 1\nligne 2', '"ligne 1\nligne 2"'],
    ['un retour chariot entre guillemets', 'a\rb', '"a\rb"'],
    ['une virgule reste nue', 'Bayardelle, Amphi 600', 'Bayardelle, Amphi 600'],
    ['un montant en chiffres simples', 8500, '8500'],
    ['un décimal avec un point', 14.5, '14.5'],
    ['un négatif', -2500, '-2500'],
    ['un très grand nombre sans exposant', 1.5e21, '1500000000000000000000'],
    ['un très petit nombre sans exposant', 1.25e-7, '0.000000125'],
    ['un nombre non fini : cellule vide', Number.NaN, ''],
    ['une valeur absente : cellule vide', undefined, ''],
    ['null : cellule vide', null, ''],
    // what a spreadsheet would evaluate goes behind an apostrophe; numbers never
    ['une formule', '=HYPERLINK("http://x.example";"clic")', '"\'=HYPERLINK(""http://x.example"";""clic"")"'],
    ['une commande par lien dynamique', "@SUM(1+1)*cmd|' /C calc'!A0", "'@SUM(1+1)*cmd|' /C calc'!A0"],
    ['un texte commençant par +', '+242 06 000 00 00', "'+242 06 000 00 00"],
    ['un texte commençant par -', '- à revoir', "'- à revoir"],
    ['un texte commençant par une tabulation', '\tX', "'\tX"],
    ['un texte commençant par un retour chariot', '\rX', '"\'\rX"'],
    ['une apostrophe déjà devant une formule', "'=1+1", "''=1+1"],
    ['une apostrophe devant un texte ordinaire reste telle quelle', "'abc", "'abc"],
  ])('%s', (_cas, valeur, cellule) => {
    expect(celluleCsv(valeur)).toBe(cellule);
  });
});

describe('le fichier CSV d’un module', () => {
  const [exemple] = ue.exemples;

  it('commence par la marque d’ordre, en-tête des 12 libellés, lignes en CR LF, sans saut final', () => {
    const texte = texteCsv(ue, [{ ...exemple, reste_a_payer: 0, id: 'x', est_exemple: true }]);
    expect(texte.startsWith('\ufeffCode UE;Intitulé matière;')).toBe(true);
    expect(texte.endsWith('\r\n')).toBe(false);
    const lignes = texte.slice(1).split('\r\n');
    expect(lignes).toEqual([
      'Code UE;Intitulé matière;Niveau / Semestre;Format cours;Professeur & Amphi;Crédits UE;Date début cours;' +
        'Coût polycopiés;Déjà acheté;Reste supports;Statut UE;Plan du cours & notes',
      'UE-L2-301;Droit constitutionnel et institutions publiques;Licence 2 — S3;CM + TD;' +
        'Pr. Kerval — Amphi 600 (Campus Bayardelle);6;12/10/2026;8500;8500;0;En cours;' +
        '"CM lundi 08h-11h, TD jeudi 14h ; fiche de jurisprudence exigée chaque semaine."',
    ]);
  });

  it('une liste vide ne donne que l’en-tête ; l’ordre des lignes est celui donné', () => {
    expect(texteCsv(ue, []).split('\r\n')).toHaveLength(1);
    const lignes = texteCsv(ue, [{ code_ue: 'B' }, { code_ue: 'A' }]).split('\r\n');
    expect(lignes.slice(1).map((l) => l.split(';')[0])).toEqual(['B', 'A']);
  });

  it('se nomme d’après le module et le jour', () => {
    expect(nomFichierCsv(ue, new Date(2026, 11, 1))).toBe('module1-01-12-2026.csv');
  });
});

describe('l’export CSV', () => {
  const fiches: ValeursFiche[] = [{ code_ue: 'UE-1' }, { code_ue: 'UE-2' }];

  function sauvegarde(resultat: ResultatEnregistrement | Error) {
    const appels: Parameters<SauvegarderFichier>[] = [];
    const sauvegarder: SauvegarderFichier = async (...args) => {
      appels.push(args);
      if (resultat instanceof Error) throw resultat;
      return resultat;
    };
    return { appels, sauvegarder };
  }

  it('enregistre le fichier et annonce le nombre de lignes suivi du message de l’enregistrement', async () => {
    const { appels, sauvegarder } = sauvegarde({
      ok: true,
      chemin: '/Documents/VELKOR Studelio Pro/x.csv',
      message: 'Fichier enregistré.',
    });
    const resultat = await exporterCsv(ue, fiches, sauvegarder, new Date(2026, 0, 5));
    expect(resultat).toMatchObject({ ok: true, message: '2 ligne(s) CSV exportée(s). Fichier enregistré.', lignes: 2 });
    expect(appels).toHaveLength(1);
    const [nom, type, base64, ouvrir] = appels[0]!;
    expect([nom, type, ouvrir]).toEqual(['module1-05-01-2026.csv', TYPE_MEDIA_CSV, false]);
    expect([...octetsBase64(base64).subarray(0, 3)]).toEqual([0xef, 0xbb, 0xbf]);
    expect(depuisBase64(base64)).toBe(texteCsv(ue, fiches));
  });

  it('un échec de l’enregistrement donne son seul message', async () => {
    const { sauvegarder } = sauvegarde({ ok: false, chemin: '', message: "Échec d'enregistrement Windows : disque plein" });
    expect(await exporterCsv(ue, fiches, sauvegarder)).toMatchObject({
      ok: false,
      message: "Échec d'enregistrement Windows : disque plein",
      lignes: 0,
    });
  });

  it('une exception de l’enregistrement devient un résultat', async () => {
    const { sauvegarder } = sauvegarde(new Error('pont coupé'));
    expect(await exporterCsv(ue, fiches, sauvegarder)).toMatchObject({ ok: false, message: textesCsv.echecExport('pont coupé') });
  });
});
