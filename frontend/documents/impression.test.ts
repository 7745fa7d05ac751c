// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../core/structure';
import type { DonneesDocument } from './document';
import {
  DELAI_AVANT_DIALOGUE_MS,
  DUREE_CADRE_APRES_DIALOGUE_MS,
  imprimerAvecMessage,
  imprimerDocument,
  textesImpression,
} from './impression';

const donnees: DonneesDocument = {
  titre: 'État — Examens',
  dateDocument: '01/12/2026',
  structure: STRUCTURE_PAR_DEFAUT,
  entetes: ['Matière', 'Note'],
  lignes: [['Analyse <b>I</b>', '14,5']],
  signable: false,
  orientation: 'landscape',
};

const cadre = () => document.querySelector('iframe');

/** Makes every frame the page creates come without a document to write into. */
function cadresSansDocument() {
  const creer = document.createElement.bind(document);
  vi.spyOn(document, 'createElement').mockImplementation((nom: string, options?: ElementCreationOptions) => {
    const element = creer(nom, options);
    if (nom === 'iframe') {
      Object.defineProperty(element, 'contentWindow', { get: () => null });
      Object.defineProperty(element, 'contentDocument', { get: () => null });
    }
    return element;
  });
}

describe('imprimerDocument', () => {
  let impressionPage: ReturnType<typeof vi.fn>;
  beforeEach(() => {
    vi.useFakeTimers();
    impressionPage = vi.fn();
    window.print = impressionPage as () => void;
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.restoreAllMocks();
    document.body.replaceChildren();
  });

  it('écrit la page dans un cadre invisible, puis ouvre après 180 ms la boîte du cadre, et retire le cadre 3 s plus tard', () => {
    const resultat = imprimerDocument(donnees);
    expect(resultat).toEqual({ ok: true, message: textesImpression.envoye });

    const c = cadre()!;
    expect(c.style).toMatchObject({
      position: 'fixed',
      right: '0px',
      bottom: '0px',
      width: '0px',
      height: '0px',
      visibility: 'hidden',
    });
    expect(c.style.borderWidth || c.style.border).toMatch(/^0/);
    const doc = c.contentDocument!;
    expect(doc.title).toBe('État — Examens');
    expect(doc.querySelector('tbody td')?.textContent).toBe('Analyse <b>I</b>');

    const fenetre = c.contentWindow!;
    const focus = vi.spyOn(fenetre, 'focus').mockImplementation(() => undefined);
    const impressionCadre = vi.spyOn(fenetre, 'print').mockImplementation(() => undefined);
    vi.advanceTimersByTime(DELAI_AVANT_DIALOGUE_MS - 1);
    expect(impressionCadre).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(focus).toHaveBeenCalled();
    expect(impressionCadre).toHaveBeenCalledTimes(1);
    expect(impressionPage).not.toHaveBeenCalled();

    vi.advanceTimersByTime(DUREE_CADRE_APRES_DIALOGUE_MS - 1);
    expect(cadre()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(cadre()).toBeNull();
  });

  it("le titre et l'orientation donnés l'emportent sur ceux des données", () => {
    imprimerDocument(donnees, 'Sélection', 'portrait');
    const doc = cadre()!.contentDocument!;
    expect(doc.title).toBe('Sélection');
    expect(doc.querySelector('style')?.textContent).toContain('size: A4 portrait; margin: 12mm;');
  });

  it('quand la boîte du cadre échoue, celle de la page principale s’ouvre à sa place', () => {
    imprimerDocument(donnees);
    vi.spyOn(cadre()!.contentWindow!, 'focus').mockImplementation(() => undefined);
    vi.spyOn(cadre()!.contentWindow!, 'print').mockImplementation(() => {
      throw new Error('impression refusée');
    });
    vi.advanceTimersByTime(DELAI_AVANT_DIALOGUE_MS);
    expect(impressionPage).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(DUREE_CADRE_APRES_DIALOGUE_MS);
    expect(cadre()).toBeNull();
  });

  it('un cadre sans document est retiré et la page principale s’imprime aussitôt', () => {
    cadresSansDocument();
    expect(imprimerDocument(donnees)).toEqual({ ok: true, message: textesImpression.fenetreOuverte });
    expect(impressionPage).toHaveBeenCalledTimes(1);
    expect(cadre()).toBeNull();
    vi.runAllTimers();
    expect(impressionPage).toHaveBeenCalledTimes(1);
  });

  it('une erreur en préparant la page donne le même repli', () => {
    vi.spyOn(document.body, 'appendChild').mockImplementation(() => {
      throw new Error('ajout impossible');
    });
    expect(imprimerDocument(donnees)).toEqual({ ok: true, message: textesImpression.fenetreOuverte });
    expect(impressionPage).toHaveBeenCalledTimes(1);
    expect(cadre()).toBeNull();
  });

  it("sans aucune boîte d'impression possible, l'erreur remonte à l'appelant", () => {
    cadresSansDocument();
    window.print = () => {
      throw new Error('impression indisponible');
    };
    expect(() => imprimerDocument(donnees)).toThrow('impression indisponible');
    expect(cadre()).toBeNull();
  });
});

describe('imprimerDocument dans la fenêtre de bureau', () => {
  let reponseHote: { reussir: () => void; refuser: () => void };
  let appels: unknown[];
  beforeEach(() => {
    vi.useFakeTimers();
    appels = [];
    window.__velkorHote = {
      invoquer: (commande, args) => {
        appels.push([commande, args]);
        return new Promise((reussir, refuser) => {
          reponseHote = { reussir: () => reussir(null), refuser: () => refuser(new Error('Argument invalide')) };
        });
      },
    };
  });
  afterEach(() => {
    delete window.__velkorHote;
    vi.useRealTimers();
    vi.restoreAllMocks();
    document.body.replaceChildren();
  });

  function espionnerCadre() {
    const fenetre = cadre()!.contentWindow!;
    vi.spyOn(fenetre, 'focus').mockImplementation(() => undefined);
    return vi.spyOn(fenetre, 'print').mockImplementation(() => undefined);
  }

  it.each([
    ['landscape', 10],
    ['portrait', 12],
  ] as const)(
    "annonce à l'hôte l'orientation %s et la marge de %i mm, et n'ouvre la boîte qu'après sa réponse",
    async (orientation, margeMm) => {
      imprimerDocument(donnees, donnees.titre, orientation);
      expect(appels).toEqual([['preparer_impression', { orientation, margeMm }]]);
      const impressionCadre = espionnerCadre();

      await vi.advanceTimersByTimeAsync(DELAI_AVANT_DIALOGUE_MS + 50);
      expect(impressionCadre).not.toHaveBeenCalled();
      reponseHote.reussir();
      await vi.advanceTimersByTimeAsync(0);
      expect(impressionCadre).toHaveBeenCalledTimes(1);
      await vi.advanceTimersByTimeAsync(DUREE_CADRE_APRES_DIALOGUE_MS);
      expect(cadre()).toBeNull();
    },
  );

  it("un refus de l'hôte n'empêche pas l'impression", async () => {
    imprimerDocument(donnees);
    const impressionCadre = espionnerCadre();
    reponseHote.refuser();
    await vi.advanceTimersByTimeAsync(DELAI_AVANT_DIALOGUE_MS);
    expect(impressionCadre).toHaveBeenCalledTimes(1);
  });
});

describe('imprimerAvecMessage', () => {
  it.each([
    ['a message', () => ({ ok: true, message: 'Envoyé.' }), true, 'Envoyé. (Paysage (A4 horizontal))'],
    ['no message', () => ({ ok: true }), true, 'Impression prête (Paysage (A4 horizontal)).'],
    ['a failure without message', () => ({ ok: false }), false, 'Impression impossible.'],
    [
      'an exception',
      () => {
        throw new Error('pas de pilote');
      },
      false,
      'Erreur impression : pas de pilote',
    ],
  ])('with %s', (_cas, imprimer, ok, message) => {
    expect(imprimerAvecMessage(donnees, imprimer)).toEqual({ ok, message });
  });
});
