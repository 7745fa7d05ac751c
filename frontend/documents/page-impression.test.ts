// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../core/structure';
import type { DonneesDocument, StructureDocument } from './document';
import { echapperHtml, pageImpression, textesPageImpression } from './page-impression';

const PNG = 'data:image/png;base64,iVBORw0KGgo=';

const structure = (partiel: Partial<StructureDocument> = {}): StructureDocument => ({
  ...STRUCTURE_PAR_DEFAUT,
  nomOrganisme: 'Université Marien Ngouabi',
  niveaux: ['Faculté des sciences'],
  ...partiel,
});

/** A two-record fees statement in landscape. */
const etat = (partiel: Partial<DonneesDocument> = {}): DonneesDocument => ({
  titre: 'État — Frais administratifs',
  dateDocument: '01/12/2026',
  structure: structure(),
  entetes: ['Référence', 'Montant dû'],
  lignes: [
    ['FR-01', '150 000 FCFA'],
    ['FR-02', '25 000 FCFA'],
  ],
  ligneTotaux: ['TOTAL (2)', '175 000 FCFA'],
  alignements: ['center', 'right'],
  signable: true,
  orientation: 'landscape',
  ...partiel,
});

/** A portrait record sheet of a teaching unit. */
const fiche = (partiel: Partial<DonneesDocument> = {}): DonneesDocument => ({
  titre: 'Unité d’enseignement',
  reference: 'UE-101',
  dateDocument: '01/12/2026',
  structure: structure(),
  entetes: ['Rubrique', 'Information enregistrée'],
  lignes: [
    ['Code UE', 'UE-101'],
    ['Intitulé matière', 'Analyse'],
  ],
  alignements: ['left', 'left'],
  largeursColonnes: [34, 66],
  signable: true,
  orientation: 'portrait',
  ...partiel,
});

const lire = (donnees: DonneesDocument) => new DOMParser().parseFromString(pageImpression(donnees), 'text/html');
const textes = (page: Document, selecteur: string) => [...page.querySelectorAll(selecteur)].map((e) => e.textContent);
const styleDe = (page: Document) => page.querySelector('style')!.textContent;

describe('la page d’impression', () => {
  it('est un document français en UTF-8 titré du document', () => {
    const page = lire(fiche());
    expect(page.documentElement.lang).toBe('fr');
    expect(page.querySelector('meta[charset]')?.getAttribute('charset')).toBe('utf-8');
    expect(page.title).toBe('Unité d’enseignement');
    expect(page.querySelector('h1')?.textContent).toBe('UNITÉ D’ENSEIGNEMENT');
  });

  it('imprime chaque texte des données tel quel, jamais comme balisage', () => {
    const piege = '<b>gras</b> & "cité" <img src=x onerror=alert(1)>';
    const page = lire(
      etat({
        titre: piege,
        reference: piege,
        lignes: [[piege, '1']],
        entetes: [piege, 'Montant'],
        ligneTotaux: [piege, ''],
        structure: structure({ nomOrganisme: piege, mentionsDroite: piege, villeSignature: piege, signataireNom: piege }),
      }),
    );
    expect(page.querySelectorAll('b, img, script')).toHaveLength(0);
    expect(page.title).toBe(piege);
    expect(page.querySelector('th')?.textContent).toBe(piege);
    expect(page.querySelector('tbody td')?.textContent).toBe(piege);
    expect(page.querySelector('.totaux td')?.textContent).toBe(piege);
    expect(page.querySelector('.organisme')?.textContent).toBe(piege);
    expect(textes(page, '.mentions div')).toEqual([piege, `Réf. : ${piege}`, 'Date : 01/12/2026']);
    expect(page.querySelector('.signature')?.textContent).toContain(`Fait à ${piege}, le 01/12/2026`);
    expect(page.querySelector('.signataire')?.textContent).toBe(piege);
  });

  it.each([
    ['un état en paysage', etat(), 'size: A4 landscape; margin: 10mm;', 'font-size: 11px;', 'A4 Paysage · Page 1 / 1'],
    ['une fiche en portrait', fiche(), 'size: A4 portrait; margin: 12mm;', 'font-size: 12px;', 'A4 Portrait · Page 1 / 1'],
  ])('%s : marges de page, taille du texte du tableau et ligne de fin', (_cas, donnees, regle, taille, pied) => {
    const page = lire(donnees);
    expect(styleDe(page)).toContain(`@page { ${regle} }`);
    expect(styleDe(page)).toMatch(new RegExp(`\\ntable \\{[^}]*${taille}`));
    expect(page.querySelector('.pied')?.textContent).toBe(pied);
  });

  it("répète la ligne d'en-tête sur chaque page et ne coupe ni une ligne ni le bloc de signature", () => {
    const style = styleDe(lire(etat()));
    expect(style).toContain('thead { display: table-header-group; }');
    expect(style).toMatch(/\ntr \{ break-inside: avoid; page-break-inside: avoid; \}/);
    expect(style).toMatch(/\n\.signature \{[^}]*break-inside: avoid; page-break-inside: avoid;/);
  });

  it("écrit l'en-tête : organisme sans ses niveaux, mentions, référence seulement quand il y en a une, date", () => {
    const page = lire(etat());
    expect(page.querySelector('.organisme')?.textContent).toBe('Université Marien Ngouabi');
    expect(page.body.textContent).not.toContain('Faculté des sciences');
    expect(textes(page, '.mentions div')).toEqual(['République du Congo\nDevise : FCFA (XAF)', 'Date : 01/12/2026']);
    expect(textes(lire(fiche()), '.mentions div')).toContain('Réf. : UE-101');
  });

  it.each([
    ['sans logo', structure({ afficherLogo: true }), null],
    ['logo présent mais non affiché', structure({ logoDataUrl: PNG }), null],
    [
      "logo qui n'est pas une adresse de données",
      structure({ afficherLogo: true, logoDataUrl: 'https://pistage.example/l.png' }),
      null,
    ],
    ['logo affiché', structure({ afficherLogo: true, logoDataUrl: PNG }), PNG],
  ])('%s', (_cas, s, source) => {
    const page = lire(etat({ structure: s }));
    const milieu = page.querySelector('.entete')!.children[1]!;
    if (source === null) {
      expect(milieu.innerHTML).toBe('');
    } else {
      expect(milieu.querySelector('img')?.getAttribute('src')).toBe(source);
      expect(milieu.querySelector('img')?.getAttribute('alt')).toBe('Logo');
    }
  });
});

describe('le tableau imprimé', () => {
  it('aligne, place et espace chaque cellule : la sienne, sinon celle de sa colonne, sinon à gauche, au milieu, à la densité', () => {
    const page = lire(
      etat({
        entetes: ['A', 'B', 'C'],
        lignes: [['a1', 'b1', 'c1']],
        ligneTotaux: undefined,
        alignements: ['right', 'center'],
        alignementsEntetes: [{ h: 'left', v: 'bottom', pad: 'compact' }],
        alignementsCellules: [[{ h: 'center', v: 'top', pad: 'confort' }]],
        densiteTableau: 'compact',
      }),
    );
    expect([...page.querySelectorAll('th')].map((c) => c.getAttribute('style'))).toEqual([
      'text-align:left;vertical-align:bottom;padding:6px 9px',
      'text-align:center;vertical-align:middle;padding:6px 9px',
      'text-align:left;vertical-align:middle;padding:6px 9px',
    ]);
    expect([...page.querySelectorAll('tbody td')].map((c) => c.getAttribute('style'))).toEqual([
      'text-align:center;vertical-align:top;padding:14px 16px',
      'text-align:center;vertical-align:middle;padding:6px 9px',
      'text-align:left;vertical-align:middle;padding:6px 9px',
    ]);
  });

  it('ne laisse passer dans un style que des valeurs connues', () => {
    const page = lire(
      etat({
        entetes: ['A'],
        lignes: [['a']],
        ligneTotaux: undefined,
        alignements: ['right;background:url(https://x.example/)' as 'right'],
        alignementsCellules: [[{ h: 'constructor' as 'left', v: '"><b>' as 'top', pad: 'toString' as 'normal' }]],
        densiteTableau: 'immense' as 'normal',
      }),
    );
    expect(page.querySelector('tbody td')?.getAttribute('style')).toBe('text-align:left;vertical-align:middle;padding:10px 12px');
  });

  it('donne à chaque ligne toutes ses colonnes, même quand il lui en manque', () => {
    const page = lire(etat({ lignes: [['FR-03']], ligneTotaux: undefined }));
    expect(textes(page, 'tbody td')).toEqual(['FR-03', '']);
  });

  it('met les totaux en gras sur leur fond, alignés comme leur colonne, hors de la teinte alternée', () => {
    const page = lire(etat({ densiteTableau: 'confort' }));
    const totaux = [...page.querySelectorAll('tbody.totaux td')];
    expect(totaux.map((c) => c.textContent)).toEqual(['TOTAL (2)', '175 000 FCFA']);
    expect(totaux.map((c) => c.getAttribute('style'))).toEqual([
      'text-align:center;vertical-align:middle;padding:14px 16px',
      'text-align:right;vertical-align:middle;padding:14px 16px',
    ]);
    expect(styleDe(page)).toContain('tbody.totaux td { background: #E4E7EC; font-weight: 700; }');
    expect(page.querySelectorAll('tbody')).toHaveLength(2);
    expect(lire(etat({ ligneTotaux: undefined })).querySelector('.totaux')).toBeNull();
  });
});

describe('le bloc de signature', () => {
  it('signature apposée sans cachet : la seule image de signature, puis « Signature importée »', () => {
    const page = lire(fiche({ structure: structure({ apposerSignature: true, signatureDataUrl: PNG, apposerCachet: true }) }));
    const bloc = page.querySelector('.signature')!;
    expect([...bloc.querySelectorAll('img')].map((i) => [i.className, i.getAttribute('src')])).toEqual([
      ['signature-image', PNG],
    ]);
    expect(bloc.querySelector('.images + .importee')?.textContent).toBe('Signature importée');
    expect(bloc.textContent).not.toContain('Signature et cachet');
  });

  it.each([
    ['rien à apposer', structure()],
    ['« Apposer ma signature » sans image importée', structure({ apposerSignature: true })],
    ['une image importée mais non apposée', structure({ signatureDataUrl: PNG, cachetDataUrl: PNG })],
  ])("%s : l'emplacement pour signer à la main", (_cas, s) => {
    const bloc = lire(fiche({ structure: s })).querySelector('.signature')!;
    expect(bloc.querySelectorAll('img')).toHaveLength(0);
    expect(bloc.querySelector('.emplacement')?.textContent).toBe(textesPageImpression.emplacementSignature);
    expect(bloc.textContent).not.toContain('Signature importée');
  });

  it('cachet seul ou signature et cachet', () => {
    const seul = lire(fiche({ structure: structure({ apposerCachet: true, cachetDataUrl: PNG }) }));
    expect([...seul.querySelectorAll('.signature img')].map((i) => i.className)).toEqual(['cachet']);
    const deux = lire(
      fiche({ structure: structure({ apposerSignature: true, signatureDataUrl: PNG, apposerCachet: true, cachetDataUrl: PNG }) }),
    );
    expect([...deux.querySelectorAll('.signature img')].map((i) => i.className)).toEqual(['signature-image', 'cachet']);
  });

  it.each([
    [{}, ['Fait à Brazzaville, le 01/12/2026', 'Le Responsable', 'Signature et cachet']],
    [
      { villeSignature: '  ', signataireFonction: '', signataireTitre: 'Dr', signataireNom: 'A. Mabiala' },
      ['Fait à ________, le 01/12/2026', 'Le Responsable', 'Signature et cachet', 'Dr A. Mabiala'],
    ],
    [
      { signataireNom: 'A. Mabiala', signataireFonction: 'Chef de service' },
      ['Fait à Brazzaville, le 01/12/2026', 'Chef de service', 'Signature et cachet', 'A. Mabiala'],
    ],
  ])('lieu, fonction et signataire %j', (partiel, lignes) => {
    expect(textes(lire(fiche({ structure: structure(partiel) })), '.signature > div')).toEqual(lignes);
  });

  it("n'apparaît pas sur un document qui ne se signe pas", () => {
    expect(lire(etat({ signable: false })).querySelector('.signature')).toBeNull();
  });
});

describe('echapperHtml', () => {
  it('remplace &, <, > et le guillemet double, et rien d’autre', () => {
    expect(echapperHtml(`<a href="x">Tom & 'Jerry'</a>`)).toBe(`&lt;a href=&quot;x&quot;&gt;Tom &amp; 'Jerry'&lt;/a&gt;`);
    expect(echapperHtml(undefined)).toBe('');
  });
});
