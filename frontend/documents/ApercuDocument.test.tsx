// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PileCouches } from '../ui/couches';
import { FournisseurCouches } from '../ui/PileRetour';
import { ApercuDocument, textesApercu, type ProprietesApercuDocument, type ResultatAction } from './ApercuDocument';
import type { DonneesDocument, Orientation, StructureDocument } from './document';
import { textesSortieFichier } from './sortie-fichier';

const T = textesApercu;

const structure: StructureDocument = {
  nomOrganisme: 'Université Marien Ngouabi',
  niveaux: ['Faculté des sciences'],
  mentionsDroite: 'République du Congo',
  villeSignature: 'Brazzaville',
  signataireTitre: 'Dr',
  signataireNom: 'Okemba',
  signataireFonction: 'Le Doyen',
  afficherLogo: false,
  apposerSignature: false,
  apposerCachet: false,
};

/** A fees statement of n records: reference, heading, amount; totals and signature. */
function etat(n: number, orientation: Orientation = 'portrait'): DonneesDocument {
  return {
    titre: 'État — Frais',
    dateDocument: '12/03/2025',
    structure,
    entetes: ['Réf.', 'Intitulé', 'Montant dû'],
    lignes: Array.from({ length: n }, (_, i) => [`R${i + 1}`, `Frais ${i + 1}`, '1 000 FCFA']),
    ligneTotaux: [`TOTAL (${n})`, '', `${n} 000 FCFA`],
    alignements: ['left', 'left', 'right'],
    signable: true,
    orientation,
  };
}

function rappels() {
  return {
    surChangerOrientation: vi.fn(),
    surImprimer: vi.fn<() => Promise<ResultatAction | void>>(async () => undefined),
    surEnregistrerPdf: vi.fn<() => Promise<ResultatAction | void>>(async () => undefined),
    surOuvrirExterne: vi.fn<() => Promise<ResultatAction | void>>(async () => undefined),
    surFermer: vi.fn(),
    construirePdf: vi.fn(async () => 'JVBERi0='),
  };
}

function ouvrir(props: Partial<ProprietesApercuDocument> = {}) {
  const fonctions = rappels();
  const pile = new PileCouches();
  const arbre = (autres: Partial<ProprietesApercuDocument>) => (
    <FournisseurCouches pile={pile}>
      <ApercuDocument
        donnees={etat(35)}
        titre="État — Frais"
        type="liste"
        orientation="portrait"
        nomFichierPartage="module4-portrait.pdf"
        {...fonctions}
        {...props}
        {...autres}
      />
    </FournisseurCouches>
  );
  const vue = render(arbre({}));
  return { ...fonctions, pile, changer: (autres: Partial<ProprietesApercuDocument>) => vue.rerender(arbre(autres)) };
}

const bouton = (nom: string | RegExp) => screen.getByRole('button', { name: nom });
const statut = () => screen.getByRole('status');
const feuille = () => within(screen.getByRole('table'));
/** The records' rows drawn on the current page, by their first cell. */
const referencesPage = () =>
  feuille()
    .queryAllByText(/^R\d+$/)
    .map((c) => c.textContent);

function differe<T>() {
  let resoudre!: (valeur: T) => void;
  let rejeter!: (erreur: unknown) => void;
  const promesse = new Promise<T>((a, b) => {
    resoudre = a;
    rejeter = b;
  });
  return { promesse, resoudre, rejeter };
}

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  delete window.__velkorHote;
});

describe("l'aperçu d'un état de 35 fiches", () => {
  it.each([
    ['portrait', [16, 16, 3]],
    ['landscape', [10, 10, 10, 5]],
  ] as const)('en %s, pages de %j lignes ; totaux et signature sur la dernière seulement', (orientation, tailles) => {
    ouvrir({ donnees: etat(35, orientation), orientation });
    const total = tailles.length;
    let premiere = 1;
    tailles.forEach((taille, i) => {
      const derniere = i === total - 1;
      expect(screen.getByText(T.numeroPage(i + 1, total))).toBeTruthy();
      expect(screen.getByText(T.piedPage(orientation, i + 1, total))).toBeTruthy();
      expect(referencesPage()).toEqual(Array.from({ length: taille }, (_, k) => `R${premiere + k}`));
      expect(feuille().queryByText('TOTAL (35)') !== null).toBe(derniere);
      expect(screen.queryByText(T.faitA('Brazzaville', '12/03/2025')) !== null).toBe(derniere);
      expect(screen.queryByText(T.emplacementSignature) !== null).toBe(derniere);
      expect(bouton(T.precedente).hasAttribute('disabled')).toBe(i === 0);
      expect(bouton(T.suivante).hasAttribute('disabled')).toBe(derniere);
      premiere += taille;
      if (!derniere) fireEvent.click(bouton(T.suivante));
    });
  });

  it('dessine la feuille : en-tête, titre en capitales, ligne de format, pied', () => {
    ouvrir({ donnees: { ...etat(35, 'landscape'), reference: 'R1' }, orientation: 'landscape' });
    expect(screen.getByRole('dialog', { name: 'Visualiseur PDF A4 : État — Frais' })).toBeTruthy();
    expect(screen.getByText('ÉTAT — FRAIS')).toBeTruthy();
    expect(screen.getByText('Format Paysage (A4 horizontal) (297 × 210 mm) · 3 colonnes')).toBeTruthy();
    for (const ligne of ['République du Congo', 'Réf. : R1', 'Date : 12/03/2025', 'Format : A4 Paysage', 'Faculté des sciences'])
      expect(screen.getByText(ligne)).toBeTruthy();
    expect(screen.getByText('A4 Paysage · Page 1 / 4')).toBeTruthy();
  });

  it("revient à la page 1 et à l'ajustement en largeur quand l'orientation ou le titre change", () => {
    const { changer } = ouvrir();
    fireEvent.click(bouton(T.suivante));
    fireEvent.click(bouton(T.zoomArriereLibelle));
    expect(bouton(T.largeur).getAttribute('aria-pressed')).toBe('false');

    changer({ donnees: etat(35, 'landscape'), orientation: 'landscape' });
    expect(screen.getByText(T.numeroPage(1, 4))).toBeTruthy();
    expect(bouton(T.largeur).getAttribute('aria-pressed')).toBe('true');

    fireEvent.click(bouton(T.suivante));
    changer({ donnees: etat(35, 'landscape'), orientation: 'landscape', titre: 'Frais — Sélection' });
    expect(screen.getByText(T.numeroPage(1, 4))).toBeTruthy();
  });

  it("l'autre orientation est demandée au module ; celle en cours ne redemande rien", () => {
    const { surChangerOrientation } = ouvrir();
    const paire = within(screen.getByRole('group', { name: T.orientation }));
    fireEvent.click(paire.getByRole('button', { name: 'Portrait' }));
    fireEvent.click(paire.getByRole('button', { name: 'Paysage' }));
    expect(surChangerOrientation.mock.calls).toEqual([['landscape']]);
  });
});

describe('le zoom', () => {
  let zone = { largeur: 1200, hauteur: 700 };
  const observateurs = new Set<() => void>();
  beforeEach(() => {
    zone = { largeur: 1200, hauteur: 700 };
    observateurs.clear();
    // jsdom lays nothing out: the viewing area measures what the test says.
    const mesure = (cote: 'largeur' | 'hauteur') =>
      function (this: HTMLElement) {
        return this.classList.contains('velkor-apercu-scene') ? zone[cote] : 0;
      };
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(mesure('largeur'));
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(mesure('hauteur'));
    vi.stubGlobal(
      'ResizeObserver',
      class {
        constructor(private readonly rappel: () => void) {
          observateurs.add(rappel);
        }
        observe() {}
        disconnect() {
          observateurs.delete(this.rappel);
        }
      },
    );
  });
  const facteur = () => screen.getByText(/^\d+ %$/).textContent;

  it('"−" dix fois depuis 100 % s\'arrête à 20 % ; "Largeur" ajuste de nouveau', () => {
    ouvrir();
    expect(facteur()).toBe('100 %');
    const moins = bouton(T.zoomArriereLibelle);
    fireEvent.click(moins);
    expect(facteur()).toBe('88 %');
    for (let i = 1; i < 10; i++) fireEvent.click(moins);
    expect(facteur()).toBe('20 %');
    fireEvent.click(bouton(T.largeur));
    expect(facteur()).toBe('100 %');
  });

  it('"Page" fait tenir la page entière ; un redimensionnement de la zone réajuste', () => {
    ouvrir();
    fireEvent.click(bouton(T.page));
    expect(facteur()).toBe('61 %'); // (700 − 20) / 1123
    fireEvent.click(bouton(T.largeur));
    zone = { largeur: 600, hauteur: 700 };
    act(() => observateurs.forEach((rappel) => rappel()));
    expect(facteur()).toBe('73 %'); // (600 − 20) / 794
    const feuilleA4 = screen.getByRole('article');
    expect(feuilleA4.style.transform).toBe('scale(0.7305)');
    expect(feuilleA4.parentElement?.style.width).toBe('581px');
  });

  it('en zoom manuel, un redimensionnement garde le facteur choisi', () => {
    ouvrir();
    fireEvent.click(bouton(T.zoomAvantLibelle));
    expect(facteur()).toBe('112 %');
    zone = { largeur: 600, hauteur: 700 };
    act(() => observateurs.forEach((rappel) => rappel()));
    expect(facteur()).toBe('112 %');
  });
});

describe('la barre du bas', () => {
  it.each([
    ['Imprimer', 'surImprimer', T.impressionEnCours('portrait'), 'Impression impossible.'],
    [
      'Enregistrer PDF',
      'surEnregistrerPdf',
      T.enregistrementEnCours('portrait'),
      "Échec d'enregistrement Windows : disque plein",
    ],
  ] as const)('"%s" annonce son travail, puis le résultat qu\'il rend', async (nom, rappel, enCours, message) => {
    const action = differe<ResultatAction>();
    ouvrir({ [rappel]: () => action.promesse, messageModule: 'Liste rechargée.' });
    expect(statut().textContent).toBe('Liste rechargée.');
    fireEvent.click(bouton(nom));
    expect(statut().textContent).toBe(enCours);
    for (const autre of [T.imprimer, T.enregistrer, T.partager, T.externe])
      expect(bouton(autre).hasAttribute('disabled')).toBe(true);
    await act(async () => action.resoudre({ ok: false, message }));
    expect(statut().textContent).toBe(message);
    expect(bouton(nom).hasAttribute('disabled')).toBe(false);
  });

  it("sans résultat, le message du module reprend la ligne d'état ; une exception montre son texte", async () => {
    const { changer, surOuvrirExterne } = ouvrir({ messageModule: 'Liste rechargée.' });
    await act(async () => fireEvent.click(bouton(T.externe)));
    expect(surOuvrirExterne).toHaveBeenCalledOnce();
    changer({ messageModule: 'Fichier enregistré dans : /d/module4.pdf (Portrait (A4 vertical))' });
    expect(statut().textContent).toBe('Fichier enregistré dans : /d/module4.pdf (Portrait (A4 vertical))');

    changer({
      surImprimer: () => {
        throw new Error('aucune imprimante');
      },
    });
    await act(async () => fireEvent.click(bouton(T.imprimer)));
    expect(statut().textContent).toBe('aucune imprimante');
  });

  it("la ligne d'état est lue poliment", () => {
    ouvrir();
    expect(statut().getAttribute('aria-live')).toBe('polite');
  });
});

describe('"Partager"', () => {
  const chemin = '/home/e/Documents/VELKOR Studelio Pro/module4-portrait.pdf';

  it('enregistre le PDF sous le nom de partage et donne son chemin ; le PDF déjà construit resert', async () => {
    const construction = differe<string>();
    const ecrits: unknown[] = [];
    window.__velkorHote = {
      invoquer: async (_commande, args) => {
        ecrits.push(args);
        return chemin;
      },
    };
    const construirePdf = vi.fn(() => construction.promesse);
    ouvrir({ construirePdf });
    fireEvent.click(bouton(T.partager));
    expect(statut().textContent).toBe(T.preparationPartage);
    await act(async () => construction.resoudre('JVBERi0='));
    expect(statut().textContent).toBe(T.pretAPartager(chemin));

    await act(async () => fireEvent.click(bouton(T.partager)));
    expect(construirePdf).toHaveBeenCalledOnce();
    expect(ecrits).toEqual([
      expect.objectContaining({ nomFichier: 'module4-portrait.pdf', contenuBase64: 'JVBERi0=', ouvrirApres: false }),
      expect.objectContaining({ nomFichier: 'module4-portrait.pdf', contenuBase64: 'JVBERi0=' }),
    ]);
  });

  it.each([
    ["l'enregistrement refusé donne son message", async () => 'JVBERi0=', textesSortieFichier.echecHote('disque plein')],
    ['une exception donne "Partage PDF impossible."', () => Promise.reject(new Error('police absente')), T.partageImpossible],
  ])('%s', async (_cas, construirePdf, attendu) => {
    window.__velkorHote = {
      invoquer: async () => {
        throw new Error('disque plein');
      },
    };
    ouvrir({ construirePdf });
    await act(async () => fireEvent.click(bouton(T.partager)));
    expect(statut().textContent).toBe(attendu);
  });

  it("pour une seule fiche, envoie son récapitulatif au lieu d'un PDF", async () => {
    const surPartagerResume = vi.fn(async () => ({ ok: true, message: 'WhatsApp ouvert avec le récapitulatif de la fiche.' }));
    const { construirePdf } = ouvrir({ surPartagerResume });
    await act(async () => fireEvent.click(bouton(T.partager)));
    expect(surPartagerResume).toHaveBeenCalledOnce();
    expect(construirePdf).not.toHaveBeenCalled();
    expect(statut().textContent).toBe('WhatsApp ouvert avec le récapitulatif de la fiche.');
  });
});

describe('fermeture', () => {
  it.each([
    ['Échap', () => fireEvent.keyDown(document, { key: 'Escape' })],
    ['"Retour"', () => fireEvent.click(bouton(T.retourLibelle))],
    ['"Fermer"', () => fireEvent.click(bouton(T.fermerLibelle))],
  ])('%s ferme le visualiseur', (_cas, geste) => {
    const { surFermer } = ouvrir();
    geste();
    expect(surFermer).toHaveBeenCalledOnce();
  });

  it("une demande de retour ferme l'aperçu, qui est une couche de l'écran", () => {
    const { surFermer, pile } = ouvrir();
    expect(pile.ouverte('apercu')).toBe(true);
    let ferme = false;
    act(() => {
      ferme = pile.retour();
    });
    expect(ferme).toBe(true);
    expect(surFermer).toHaveBeenCalledOnce();
  });
});

describe('les cellules', () => {
  it("d'une fiche : les colonnes de rubriques, et elles seules, portent le style des libellés", () => {
    ouvrir({
      type: 'fiche',
      orientation: 'landscape',
      donnees: {
        ...etat(0, 'landscape'),
        entetes: ['Rubrique', 'Information', 'Rubrique', 'Information'],
        lignes: [
          ['Code UE', 'UE101', 'Crédits', '6'],
          ['Intitulé', 'Analyse', '', ''],
        ],
        ligneTotaux: undefined,
      },
    });
    const cellules = feuille()
      .getAllByRole('row')
      .slice(1)
      .flatMap((ligne) => within(ligne).getAllByRole('cell'));
    const libelles = cellules.filter((c) => c.classList.contains('velkor-apercu-libelle')).map((c) => c.textContent);
    expect(libelles).toEqual(['Code UE', 'Crédits', 'Intitulé', '']);
  });

  it("d'un état : chaque en-tête et cellule placé comme résolu, sans style de libellé", () => {
    const donnees = etat(2);
    donnees.densiteTableau = 'compact';
    donnees.alignementsEntetes = [
      { h: 'left', v: 'middle', pad: 'compact' },
      { h: 'left', v: 'middle', pad: 'compact' },
      { h: 'right', v: 'bottom', pad: 'confort' },
    ];
    donnees.alignementsCellules = donnees.lignes.map(() =>
      donnees.alignementsEntetes!.map(() => ({ h: 'right', v: 'middle', pad: 'compact' })),
    );
    donnees.alignementsCellules[1]![2] = { h: 'center', v: 'top', pad: 'confort' };
    ouvrir({ donnees });
    const montantDu = feuille().getByRole('columnheader', { name: 'Montant dû' });
    expect([montantDu.style.textAlign, montantDu.style.verticalAlign, montantDu.style.padding]).toEqual([
      'right',
      'bottom',
      '14px 16px',
    ]);
    const [premier, second] = feuille().getAllByRole('cell', { name: '1 000 FCFA' });
    expect([premier!.style.textAlign, premier!.style.padding]).toEqual(['right', '6px 9px']);
    expect([second!.style.textAlign, second!.style.verticalAlign, second!.style.padding]).toEqual(['center', 'top', '14px 16px']);
    expect(feuille().getByRole('cell', { name: 'TOTAL (2)' }).style.textAlign).toBe('left');
    expect(feuille().getByRole('cell', { name: '2 000 FCFA' }).style.textAlign).toBe('right');
    expect(document.querySelector('.velkor-apercu-libelle')).toBeNull();
  });
});
