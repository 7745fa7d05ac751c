import { describe, expect, it } from 'vitest';
import { appliquerCalcules, catalogueModules, moduleParId, type DefinitionModule, type ValeursFiche } from '../core/catalogue';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../core/structure';
import { appliquerReglage, ID_ENTETE, reglagesVides } from './alignement';
import type { Orientation } from './document';
import { colonnesEtat, donneesEtat, donneesFiche, donneesFicheVierge, type ContexteDocument } from './donnees-document';

const NBSP = '\u00a0';
const unites = moduleParId('module1')!;
const frais = moduleParId('module4')!;
const budget = moduleParId('module5')!;

const contexte = (module: DefinitionModule, orientation: Orientation, structure: Partial<Structure> = {}): ContexteDocument => ({
  module,
  orientation,
  structure: { ...STRUCTURE_PAR_DEFAUT, ...structure },
  aujourdhui: '14/03/2027',
});

/** The module's n-th example as a stored record, computed fields filled. */
const exemple = (module: DefinitionModule, n: number, id: string, autres: ValeursFiche = {}): ValeursFiche => ({
  id,
  ...appliquerCalcules(module, { ...module.exemples[n], ...autres }),
});

describe('la fiche d’un enregistrement', () => {
  it('en portrait : 12 lignes de « Code UE » à « Plan du cours & notes », montants formatés, vides en « — »', () => {
    const unite = exemple(unites, 1, '8f2c4d1e-aaaa-4bbb-8ccc-123456789abc', { enseignant_amphi: '  ', observations: '' });
    const d = donneesFiche(contexte(unites, 'portrait'), unite);
    expect(d.entetes).toEqual(['Rubrique', 'Information enregistrée']);
    expect(d.lignes).toHaveLength(12);
    expect(d.lignes[0]).toEqual(['Code UE', 'UE-L2-302']);
    expect(d.lignes[4]).toEqual(['Professeur & Amphi', '—']);
    expect(d.lignes[7]).toEqual(['Coût polycopiés', `6${NBSP}000 FCFA`]);
    expect(d.lignes[9]).toEqual(['Reste supports', `2${NBSP}500 FCFA`]);
    expect(d.lignes[11]).toEqual(['Plan du cours & notes', '—']);
    expect(d).toMatchObject({
      titre: unites.objetCentral,
      reference: 'UE-L2-302',
      dateDocument: '14/03/2027',
      alignements: ['left', 'left'],
      largeursColonnes: [34, 66],
      signable: true,
      orientation: 'portrait',
    });
    expect(d.ligneTotaux).toBeUndefined();
    expect(d.alignementsCellules).toBeUndefined();
  });

  it('la devise des réglages ; sans valeur de première colonne, la référence est le début de l’id', () => {
    const unite = exemple(unites, 0, '8f2c4d1e-aaaa-4bbb-8ccc-123456789abc', { code_ue: '' });
    const d = donneesFiche(contexte(unites, 'portrait', { devise: 'CDF' }), unite);
    expect(d.reference).toBe('8f2c4d1e');
    expect(d.lignes[7]![1]).toBe(`8${NBSP}500 CDF`);
  });

  it('en paysage, 12 champs font 6 lignes : la ligne 1 porte les champs 1 et 7, la ligne 6 les champs 6 et 12', () => {
    const d = donneesFiche(contexte(unites, 'landscape'), exemple(unites, 0, 'u1'));
    const libelles = unites.champs.map((c) => c.libelle);
    expect(d.entetes).toEqual(['Rubrique', 'Information', 'Rubrique', 'Information']);
    expect(d.largeursColonnes).toEqual([19, 31, 19, 31]);
    expect(d.alignements).toEqual(['left', 'left', 'left', 'left']);
    expect(d.lignes).toHaveLength(6);
    expect(d.lignes[0]).toEqual([libelles[0], 'UE-L2-301', libelles[6], '12/10/2026']);
    expect(d.lignes[5]![0]).toBe(libelles[5]);
    expect(d.lignes[5]![2]).toBe(libelles[11]);
  });

  it('en paysage, 11 champs laissent vide la moitié droite de la dernière ligne', () => {
    expect(frais.champs).toHaveLength(11);
    const d = donneesFiche(contexte(frais, 'landscape'), exemple(frais, 0, 'f1'));
    expect(d.lignes).toHaveLength(6);
    expect(d.lignes[5]).toEqual([frais.champs[5]!.libelle, 'Scolarité Centrale — Guichet 2', '', '']);
  });
});

describe("l'état d'une liste", () => {
  it("d'un seul enregistrement : une référence et pas de totaux", () => {
    const d = donneesEtat(contexte(frais, 'portrait'), [exemple(frais, 1, 'f2')], reglagesVides());
    expect(d.reference).toBe('ADM-SDX-302');
    expect(d.ligneTotaux).toBeUndefined();
    expect(d.titre).toBe(`État — ${frais.nom}`);
  });

  it('de deux frais : « TOTAL (2) » et la somme de chaque colonne de montant, rien ailleurs', () => {
    const fiches = [exemple(frais, 0, 'f1'), exemple(frais, 1, 'f2', { montant_verse: 'beaucoup' })];
    const portrait = donneesEtat(contexte(frais, 'portrait'), fiches, reglagesVides());
    expect(portrait.reference).toBeUndefined();
    expect(portrait.entetes).toEqual([
      'Réf. quittance',
      'Date limite',
      'Rubrique scolarité',
      'Dossier / Obligation',
      'Montant dû',
      'Montant payé',
    ]);
    expect(portrait.ligneTotaux).toEqual(['TOTAL (2)', '', '', '', `45${NBSP}000 FCFA`, `35${NBSP}000 FCFA`]);
    const paysage = donneesEtat(contexte(frais, 'landscape'), fiches, reglagesVides());
    // the remainder of the second counts its unreadable payment as 0
    expect(paysage.ligneTotaux?.at(-1)).toBe(`10${NBSP}000 FCFA`);
  });

  it('sans colonne de montant, ou avec un seul enregistrement, pas de totaux', () => {
    const seances = moduleParId('module2')!;
    const fiches = [exemple(seances, 0, 's1'), exemple(seances, 1, 's2')];
    expect(donneesEtat(contexte(seances, 'landscape'), fiches, reglagesVides()).ligneTotaux).toBeUndefined();
  });

  it('en paysage, les frais montrent neuf colonnes dans l’ordre des rubriques', () => {
    expect(colonnesEtat(frais, 'landscape').map((c) => c.cle)).toEqual([
      'reference_dossier',
      'date_echeance',
      'categorie_frais',
      'designation_frais',
      'montant_attendu',
      'montant_verse',
      'code_ue',
      'service_guichet',
      'reste_a_payer',
    ]);
  });

  it.each([
    ['portrait', [6, 6, 6, 6, 6]],
    ['landscape', [9, 8, 9, 9, 9]],
  ] as const)('en %s, le nombre de colonnes de chaque module', (orientation, attendus) => {
    expect(catalogueModules.map((m) => colonnesEtat(m, orientation).length)).toEqual(attendus);
    expect(catalogueModules.every((m) => colonnesEtat(m, orientation).every((c) => c.type !== 'textarea'))).toBe(true);
  });

  it('chaque en-tête et chaque cellule prennent l’alignement résolu des réglages du module', () => {
    const cible = { idLigne: 'f2', cle: 'designation_frais' };
    let reglages = appliquerReglage(reglagesVides(), cible, 'colonne', { h: 'left', v: 'top' });
    reglages = appliquerReglage(reglages, cible, 'cellule', { h: 'center', pad: 'confort' });
    reglages = appliquerReglage(reglages, { idLigne: ID_ENTETE, cle: 'reference_dossier' }, 'cellule', { h: 'left' });
    reglages = appliquerReglage(reglages, null, 'cellule', { pad: 'compact' });
    const d = donneesEtat(contexte(frais, 'portrait'), [exemple(frais, 0, 'f1'), exemple(frais, 1, 'f2')], reglages);
    expect(d.densiteTableau).toBe('compact');
    // codes and dates centred, the fees texts and amounts right, by default
    expect(d.alignements).toEqual(['left', 'center', 'right', 'left', 'right', 'right']);
    expect(d.alignementsEntetes?.map((a) => a.h)).toEqual(d.alignements);
    expect(d.alignementsCellules?.[0]?.[3]).toEqual({ h: 'left', v: 'top', pad: 'compact' });
    expect(d.alignementsCellules?.[1]?.[3]).toEqual({ h: 'center', v: 'top', pad: 'confort' });
    expect(d.alignementsCellules?.[1]?.[0]).toEqual({ h: 'center', v: 'middle', pad: 'compact' });
  });

  it('garde l’ordre donné, un titre choisi, et une valeur absente en cellule vide', () => {
    const fiches = [exemple(frais, 2, 'f3', { service_guichet: undefined }), exemple(frais, 0, 'f1')];
    const d = donneesEtat(contexte(frais, 'landscape'), fiches, reglagesVides(), `${frais.nom} — Sélection`);
    expect(d.titre).toBe(`${frais.nom} — Sélection`);
    expect(d.lignes.map((l) => l[0])).toEqual(['ADM-SDX-303', 'ADM-SDX-301']);
    expect(d.lignes[0]![7]).toBe('');
  });
});

describe('la fiche vierge', () => {
  it('en portrait, le budget : ses colonnes et 12 lignes numérotées avec « [ ] »', () => {
    const d = donneesFicheVierge(contexte(budget, 'portrait'));
    expect(d.entetes).toEqual([
      'Repère',
      'Réf. pièce',
      'Date opération',
      'UE / Période liée',
      'Sens flux',
      'Catégorie budget',
      'Reporté',
      'Réf. app',
    ]);
    expect(d.lignes).toHaveLength(12);
    d.lignes.forEach((ligne, i) => expect(ligne).toEqual([String(i + 1), '', '', '', '', '', '[ ]', '']));
    expect(d).toMatchObject({ titre: `Fiche de saisie vierge — ${budget.nom}`, signable: false });
    expect(d.reference).toBeUndefined();
    expect(d.alignements).toBeUndefined();
    expect(d.largeursColonnes).toBeUndefined();
  });

  it('en paysage, 8 champs saisis (jamais un champ calculé) et 10 lignes', () => {
    for (const module of catalogueModules) {
      const d = donneesFicheVierge(contexte(module, 'landscape'));
      expect(d.entetes).toHaveLength(11);
      expect(d.lignes).toHaveLength(10);
    }
    const d = donneesFicheVierge(contexte(unites, 'landscape'));
    expect(d.entetes).toContain('Coût polycopiés');
    expect(d.entetes).not.toContain('Reste supports');
  });
});

describe('les réglages de l’organisme dans le document', () => {
  it('seuls les membres imprimés, les images seulement quand elles existent', () => {
    const structure = {
      ...STRUCTURE_PAR_DEFAUT,
      niveaux: ['Faculté des sciences'],
      logoDataUrl: 'data:image/png;base64,AAAA',
      signatureDataUrl: '',
      cleInconnue: { profonde: true },
    };
    const d = donneesFicheVierge({ ...contexte(budget, 'portrait'), structure });
    expect(d.structure).toEqual({
      nomOrganisme: 'Mon Entreprise',
      niveaux: ['Faculté des sciences'],
      mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
      villeSignature: 'Brazzaville',
      signataireTitre: '',
      signataireNom: '',
      signataireFonction: 'Le Responsable',
      afficherLogo: false,
      logoDataUrl: 'data:image/png;base64,AAAA',
      apposerSignature: false,
      apposerCachet: false,
    });
  });
});
