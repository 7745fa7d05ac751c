import { describe, expect, it } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { aujourdhuiFr } from '../core/dates';
import { decouperLignes, fichesCsv, lireCellules, nombreCsv, numeroLigne, preparerCsv, separateurCsv } from './csv-lecture';
import { texteCsv } from './csv-ecriture';
import { textesCsv } from './csv-textes';

const ue = moduleParId('module1')!;
const examens = moduleParId('module3')!;

const lignes = (texte: string) => {
  const resultat = decouperLignes(texte);
  return resultat.ok ? resultat.lignes.map((l) => l.texte) : resultat;
};

describe('les lignes d’un fichier', () => {
  it.each<[string, string, string[]]>([
    ['LF', 'a;b\nc;d', ['a;b', 'c;d']],
    ['CR LF', 'a;b\r\nc;d\r\n', ['a;b', 'c;d']],
    ['les lignes blanches tombent', '\r\na;b\r\n   \r\n\t\nc;d\n\n', ['a;b', 'c;d']],
    ['un saut de ligne entre guillemets reste dans la ligne', 'a;"x\r\ny";b\r\nc', ['a;"x\r\ny";b', 'c']],
    ['des guillemets doublés n’ouvrent rien', 'a;"dit ""oui""\n";b\nc', ['a;"dit ""oui""\n";b', 'c']],
    ['un CR seul ne coupe pas', 'a\rb\nc', ['a\rb', 'c']],
  ])('%s', (_cas, texte, attendues) => {
    expect(lignes(texte)).toEqual(attendues);
  });

  it('donne où commence chaque ligne, et son numéro dans le fichier', () => {
    const texte = 'tete\r\n\r\nune;"deux\r\nlignes"\r\nfin';
    const resultat = decouperLignes(texte);
    if (!resultat.ok) throw new Error('découpage refusé');
    expect(resultat.lignes.map((l) => numeroLigne(texte, l.debut))).toEqual([1, 3, 5]);
  });

  it('un guillemet jamais fermé est signalé avec la position du dernier guillemet', () => {
    const texte = 'Code UE;Intitulé\nUE-1;Écran 15" et clavier\nUE-2;"Droit"\nUE-3;Fin';
    const resultat = decouperLignes(texte);
    expect(resultat).toEqual({ ok: false, dernierGuillemet: texte.lastIndexOf('"') });
    expect(preparerCsv(ue, texte)).toEqual({ ok: false, message: textesCsv.guillemetNonFerme(3) });
  });
});

describe('les cellules d’une ligne', () => {
  it.each<[string, string, string, string[]]>([
    ['cellules nues', 'a;b;c', ';', ['a', 'b', 'c']],
    ['espaces autour retirés', '  a ; b\t;c ', ';', ['a', 'b', 'c']],
    ['cellules vides et séparateur final', ';a;;', ';', ['', 'a', '', '']],
    ['séparateur entre guillemets', '"a;b";c', ';', ['a;b', 'c']],
    ['guillemets doublés', '"dit ""oui""";c', ';', ['dit "oui"', 'c']],
    ['partie entre guillemets au milieu d’une cellule', 'ab"c;d"e;f', ';', ['abc;de', 'f']],
    ['saut de ligne entre guillemets', '"l1\r\nl2";x', ';', ['l1\r\nl2', 'x']],
    ['virgule', 'a,"b,c",d', ',', ['a', 'b,c', 'd']],
    ['le point-virgule est du texte dans un fichier à virgules', 'a;b,c', ',', ['a;b', 'c']],
    ['une cellule entre guillemets est rognée aussi', '" a ";b', ';', ['a', 'b']],
  ])('%s', (_cas, ligne, separateur, cellules) => {
    expect(lireCellules(ligne, separateur)).toEqual(cellules);
  });

  it('le séparateur est « ; » dès que l’en-tête en contient un, sinon « , »', () => {
    expect(separateurCsv('Code UE;Intitulé, matière')).toBe(';');
    expect(separateurCsv('code_ue,intitule_ue')).toBe(',');
    expect(separateurCsv('code_ue')).toBe(',');
  });
});

describe('les nombres', () => {
  it.each<[string, number]>([
    ['8500', 8500],
    ['8 500', 8500],
    ['8\u00a0500', 8500],
    ['1\u202f234\u202f567', 1234567],
    ['14,5', 14.5],
    ['14.5', 14.5],
    ['-3', -3],
    ['1,5,3', 0],
    ['', 0],
    ['abc', 0],
    ['12 FCFA', 0],
    ['0x1F', 0],
    ['Infinity', 0],
    ['1e400', 0],
  ])('« %s » → %d', (cellule, nombre) => {
    expect(nombreCsv(cellule)).toBe(nombre);
  });
});

describe('les fiches d’un fichier', () => {
  it('un fichier à virgules avec les clés en en-tête donne une unité complétée', () => {
    const resultat = fichesCsv(ue, 'code_ue,intitule_ue,credits_ects\r\nUE-L3-501,Droit des obligations,"6"\r\n');
    expect(resultat).toEqual({
      ok: true,
      fiches: [
        {
          code_ue: 'UE-L3-501',
          intitule_ue: 'Droit des obligations',
          credits_ects: 6,
          date_debut: aujourdhuiFr(),
          reste_a_payer: 0,
          est_exemple: false,
        },
      ],
    });
  });

  it('reconnaît les libellés sans casse, ignore une colonne id et les colonnes inconnues', () => {
    const texte =
      'ID;CODE UE;crédits ue;Coût polycopiés;Déjà acheté;Couleur;Plan du cours & notes\n' + 'abc;UE-1;5;8 500;3000;bleu;"a;b"\n';
    const resultat = fichesCsv(ue, texte);
    expect(resultat.ok && resultat.fiches[0]).toEqual({
      code_ue: 'UE-1',
      credits_ects: 5,
      montant_attendu: 8500,
      montant_verse: 3000,
      observations: 'a;b',
      date_debut: aujourdhuiFr(),
      reste_a_payer: 5500,
      est_exemple: false,
    });
  });

  it('lit les nombres par type de champ et garde le texte des autres tel quel', () => {
    const texte =
      'Réf. épreuve;Note sur 20;Coefficient;Crédits acquis;Date épreuve;Session;Statut\nEX-1;14,5;deux;8 500;31/02/2026;Inconnue;N’importe';
    const resultat = fichesCsv(examens, texte);
    expect(resultat.ok && resultat.fiches[0]).toMatchObject({
      code_examen: 'EX-1',
      note_obtenue: 14.5,
      coefficient: 0,
      credits_valides: 8500,
      // no date or option check
      date_examen: '31/02/2026',
      session_examen: 'Inconnue',
    });
  });

  it('un fichier exporté puis réimporté garde les textes qu’un tableur prendrait pour des formules, et les nombres', () => {
    const textes = [
      '=HYPERLINK("http://x.example";"clic")',
      "@SUM(1+1)*cmd|' /C calc'!A0",
      '+242 06',
      '- à revoir',
      '\tTabulé',
      '\rRetour',
      "'=1+1",
      "''@x",
      "'abc",
      'Ordinaire',
    ];
    const stockees = textes.map((observations, i) => ({
      code_ue: `UE-${i}`,
      intitule_ue: observations,
      observations,
      montant_attendu: -2500,
    }));
    const resultat = fichesCsv(ue, texteCsv(ue, stockees).slice(1));
    expect(resultat.ok && resultat.fiches.map((f) => [f.intitule_ue, f.observations, f.montant_attendu])).toEqual(
      textes.map((texte) => [texte, texte, -2500]),
    );
  });

  it('une cellule vide ou absente reçoit la valeur générée, les champs calculés sont recalculés', () => {
    const texte = 'Code UE;Date début cours;Coût polycopiés;Déjà acheté;Reste supports\n;;6000;8000;999\nUE-2';
    const resultat = fichesCsv(ue, texte);
    if (!resultat.ok) throw new Error(resultat.message);
    const [premiere, courte] = resultat.fiches;
    expect(premiere).toMatchObject({ date_debut: aujourdhuiFr(), montant_attendu: 6000, reste_a_payer: 0 });
    expect(premiere!.code_ue).toMatch(new RegExp(`^UNI-${new Date().getFullYear()}-\\d{4}$`));
    // a short row: the missing cells leave their fields to the generators, or absent
    expect(courte).toEqual({ code_ue: 'UE-2', date_debut: aujourdhuiFr(), reste_a_payer: 0, est_exemple: false });
  });

  it.each<[string, string, string]>([
    ['un fichier vide', '', textesCsv.aucuneDonnee],
    ['des lignes blanches', '\r\n  \r\n', textesCsv.aucuneDonnee],
    ['l’en-tête seule', 'Code UE;Intitulé matière\r\n', textesCsv.aucuneDonnee],
    ['aucune colonne connue', 'Nom;Prénom\nKerval;Anne', textesCsv.aucuneColonne],
    ['un fichier à virgules dont l’en-tête contient un « ; »', 'code_ue,intitule_ue;x\nUE-1,Droit', textesCsv.aucuneColonne],
  ])('refuse %s', (_cas, texte, message) => {
    expect(fichesCsv(ue, texte)).toEqual({ ok: false, message });
  });
});
