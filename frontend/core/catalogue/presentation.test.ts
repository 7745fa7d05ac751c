import { describe, expect, it } from 'vitest';
import { catalogueModules, moduleParId, type DefinitionChamp } from '.';
import {
  afficherNombre,
  alignementParDefaut,
  colonnesEtroites,
  couleurBadge,
  indiceChamp,
  infobulleLibelle,
  libelleAffiche,
  libelleFiche,
  valeurTitreFiche,
  placeholderChamp,
  valeurAffichee,
} from './presentation';

const m = (id: string) => moduleParId(id)!;
const champ = (id: string, cle: string) => m(id).champs.find((c) => c.cle === cle)!;
const fine = (t: string) => t.replace(/_/g, '\u202f');

describe('les colonnes', () => {
  it('alignements par défaut des colonnes de chaque module', () => {
    const alignements = Object.fromEntries(
      catalogueModules.map((mod) => [mod.id, mod.colonnes.map((c) => alignementParDefaut(mod.champs.find((f) => f.cle === c)!))]),
    );
    expect(alignements).toEqual({
      module1: ['center', 'left', 'left', 'right', 'center', 'right'],
      module2: ['center', 'center', 'center', 'left', 'left', 'left'],
      module3: ['center', 'center', 'center', 'left', 'right', 'right'],
      // categorie_frais and designation_frais contain "frais"
      module4: ['center', 'center', 'right', 'right', 'right', 'right'],
      module5: ['center', 'center', 'left', 'left', 'left', 'left'],
    });
  });

  it('les colonnes étroites et leurs libellés courts pour les cinq modules', () => {
    const etroites = catalogueModules.map((mod) => colonnesEtroites(mod).map((c) => `${c.libelle}:${c.alignement}`));
    expect(etroites).toEqual([
      ['Code UE:left', 'Intitulé:left', 'Coût:right'],
      ['Réf. séance:left', 'Date:center', 'Code UE:left'],
      ['Réf. épreuve:left', 'Date:center', 'Note:right'],
      ['Réf.:left', 'Date:center', 'Montant:right'],
      ['Réf. pièce:left', 'Date:center', 'Sens flux:left'],
    ]);
  });

  it('sans argent, une note garde sa colonne à la place de la dernière ; l’argent passe avant une note', () => {
    const examens = m('module3');
    const frais: DefinitionChamp = { cle: 'frais_session', libelle: 'Frais de session', type: 'montant' };
    const cas: [readonly string[], DefinitionChamp[], string[]][] = [
      // the mark is the list's fifth column: it takes the third place
      [examens.colonnes, [], ['code_examen', 'date_examen', 'note_obtenue']],
      // with a status, two columns before it: the mark second
      [['code_examen', 'statut', 'code_ue', 'note_obtenue'], [], ['code_examen', 'note_obtenue', 'statut']],
      // a text whose key only begins like a mark is none
      [
        ['code_examen', 'date_examen', 'code_ue', 'notation'],
        [{ cle: 'notation', libelle: 'Notation', type: 'texte' }],
        ['code_examen', 'date_examen', 'code_ue'],
      ],
      [['code_examen', 'date_examen', 'note_obtenue', 'frais_session'], [frais], ['code_examen', 'date_examen', 'frais_session']],
    ];
    for (const [colonnes, champs, attendu] of cas)
      expect(
        colonnesEtroites({ ...examens, champs: [...examens.champs, ...champs], colonnes }).map((c) => c.cle),
        colonnes.join(),
      ).toEqual(attendu);
  });

  it('une colonne de statut passe en dernier, l’argent juste avant', () => {
    const mod = { ...m('module4'), colonnes: ['reference_dossier', 'statut', 'date_echeance', 'reste_a_payer', 'montant_verse'] };
    // "reste" is not money here: only the paid amount is
    expect(colonnesEtroites(mod).map((c) => c.cle)).toEqual(['reference_dossier', 'montant_verse', 'statut']);
  });
});

describe('badges et libellés de fiche', () => {
  it.each([
    ['Validée', 'vert'],
    ['Payé', 'vert'],
    ['En cours', 'orange'],
    ['En attente', 'orange'],
    ['Annulée', 'rouge'],
    ['Archivé', 'gris'],
    ['Rattrapage', 'bleu'],
    ['À régler', 'bleu'],
  ])('%s est %s', (statut, couleur) => expect(couleurBadge(statut)).toBe(couleur));

  it.each([
    ['module1', { code_ue: ' UE-7 ', intitule_ue: 'X' }, 'UE-7'],
    ['module2', { code_seance: 'TD-1', code_ue: 'UE-7' }, 'TD-1'],
    ['module4', { code_ue: 'UE-7', reference_dossier: 'ADM-1' }, 'ADM-1'],
    ['module5', { reference_mvt: 'BDG-1', designation: 'Loyer' }, 'Loyer'],
    ['module3', { id: 'abc', code_examen: '' }, 'abc'],
  ])('le libellé d’une fiche de %s', (id, fiche, attendu) => expect(libelleFiche(m(id), fiche)).toBe(attendu));

  it('le titre d’une fiche : sa première colonne, sinon le début de son id', () => {
    expect(valeurTitreFiche(m('module1'), { id: 'abcdef0123', code_ue: ' UE-7 ' })).toBe('UE-7');
    expect(valeurTitreFiche(m('module1'), { id: 'abcdef0123', code_ue: '' })).toBe('abcdef01');
  });
});

describe('les valeurs abîmées', () => {
  const ue = m('module1');
  const texte = ue.champs.find((c) => c.cle === 'intitule_ue');
  const montant = ue.champs.find((c) => c.cle === 'montant_attendu');
  const cycle: Record<string, unknown> = { a: 1 };
  cycle.soi = cycle;
  const listeCyclique: unknown[] = ['a'];
  listeCyclique.push(listeCyclique);

  it.each<[string, typeof texte, unknown, string]>([
    ['un texte', texte, 'Droit', 'Droit'],
    ['un nombre', texte, 6, '6'],
    ['un montant', montant, 8500, '8\u00a0500 FCFA'],
    ['un montant en texte', montant, '8500', '8\u00a0500 FCFA'],
    ['une valeur vide', texte, '', ''],
    ['une valeur absente', montant, undefined, ''],
    ['une liste', texte, ['CM', 'TD', 3], 'CM, TD, 3'],
    ['un objet', texte, { salle: 'B12', places: 40 }, '{"salle":"B12","places":40}'],
    ['un objet à la place d’un montant', montant, { montant: 5 }, '{"montant":5}'],
    ['une liste d’objets', texte, [{ a: 1 }, 'b'], '{"a":1}, b'],
    ['une liste vide', texte, [], '—'],
    ['un objet vide', texte, {}, '—'],
    ['un objet qui se contient', texte, cycle, '—'],
    ['une liste qui se contient', texte, listeCyclique, 'a'],
    ['une valeur binaire', texte, new Uint8Array([1, 2]), '—'],
  ])('%s', (_cas, champ, valeur, attendu) => {
    expect(valeurAffichee(champ, valeur, 'FCFA')).toBe(attendu);
  });
});

describe('libellés affichés', () => {
  it.each<[DefinitionChamp, string]>([
    [champ('module2', 'observations'), 'Consignes &'],
    [champ('module3', 'observations'), 'Points à revoir /'],
    [champ('module4', 'observations'), 'Pièces fournies &'],
    [champ('module1', 'montant_attendu'), 'Coût polycopiés (FCFA)'],
    [champ('module1', 'reste_a_payer'), 'Reste supports (FCFA)'],
    [champ('module1', 'code_ue'), 'Code UE'],
    [{ cle: 'x', libelle: 'montant (auto) de la caisse', type: 'texte' }, 'Montant de la caisse'],
    [{ cle: 'x', libelle: 'Adresse complète du domicile familial', type: 'texte' }, 'Adresse complète'],
    [{ cle: 'x', libelle: 'Nom du fournisseur principal, ville', type: 'texte' }, 'Nom du fournisseur'],
    [{ cle: 'x', libelle: '', type: 'texte' }, 'X'],
  ])('%#', (c, attendu) => expect(libelleAffiche(c, 'FCFA')).toBe(attendu));

  it('textes d’aide et d’exemple', () => {
    const table = [
      champ('module1', 'montant_attendu'),
      champ('module1', 'credits_ects'),
      champ('module3', 'note_obtenue'),
      champ('module1', 'observations'),
      champ('module1', 'intitule_ue'),
      champ('module1', 'reste_a_payer'),
      champ('module1', 'statut'),
      champ('module1', 'type_cours'),
    ].map((c) => [placeholderChamp(c), indiceChamp(c)]);
    expect(table).toEqual([
      ['Ex. 25 000', 'Chiffres uniquement (espaces auto)'],
      ['Ex. 1', 'Renseigner : crédits ue'],
      ['Ex. 10,5', 'Renseigner : note sur 20'],
      ['Précisions ou notes (facultatif)', 'Notes facultatives'],
      ['Saisir intitulé matière', 'Renseigner : intitulé matière'],
      ['Saisir reste supports', 'Calcul automatique en temps réel'],
      ['Saisir statut ue', 'Choisir une option'],
      ['Saisir format cours', 'Choisir une option'],
    ]);
    const parenthese = { cle: 'x', libelle: 'Montant (en lettres)', type: 'texte' } as DefinitionChamp;
    expect(indiceChamp(parenthese)).toBe('En lettres');
    expect(indiceChamp({ ...parenthese, libelle: 'Montant (FCFA)' })).toBe('Renseigner : montant');
    expect(infobulleLibelle(champ('module1', 'statut'))).toBe('Statut UE — Choisir une option');
  });
});

describe('les nombres hors saisie', () => {
  it.each([
    [8500, 'montant', '8_500'],
    [1234567.9, 'montant', '1_234_567'],
    [-2500, 'entier', '-2_500'],
    [12345.678912, 'decimal', '12_345,6789'],
    [-0.5, 'decimal', '-0,5'],
    ['', 'montant', ''],
    ['n/a', 'decimal', 'n/a'],
  ] as const)('%j (%s) s’affiche %j', (valeur, type, attendu) => expect(afficherNombre(valeur, type)).toBe(fine(attendu)));
});
