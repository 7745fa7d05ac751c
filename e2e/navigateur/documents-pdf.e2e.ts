// The PDF documents built in Chromium, in a page under the collaborator pages' security
// policy (no 'unsafe-eval'): the statement of 35 fee records, a record sheet and a blank
// sheet, through the PDF worker and through the page where no worker exists. The bytes
// are read back with poppler: pdfinfo (A4, page count), pdffonts (Roboto embedded) and
// pdftotext (title, cells, totals, repeated header, footers). VELKOR_GARDER_PDF=1 keeps
// the files (their folder is under the system's temporary folder) to look at them.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Orientation } from '../../frontend/documents/document';
import { formesDansColonne, type FormeDessinee } from '../outils/cases-pdf';
import { lancerChromium, nouveauContexte } from '../outils/chromium';
import { construireEtServir, type PageServie } from '../pages/construire-page';
import type {} from '../pages/documents/page';

type Genre = 'etat' | 'fiche' | 'vierge';

interface Construit {
  base64: string;
  mode: string;
  etapes: string[];
  derniere: number;
}

describe('les PDF dans Chromium', () => {
  let servie: PageServie;
  let navigateur: Browser;
  let dossier: string;

  beforeAll(async () => {
    servie = await construireEtServir(fileURLToPath(new URL('../pages/documents/', import.meta.url)));
    navigateur = await lancerChromium();
    dossier = mkdtempSync(join(tmpdir(), 'velkor-pdf-'));
  });
  afterAll(async () => {
    await navigateur?.close();
    await servie?.fermer();
    if (dossier && !process.env.VELKOR_GARDER_PDF) rmSync(dossier, { recursive: true, force: true });
  });

  /** A fresh tab of the page; without a worker when asked, as a browser that has none. */
  async function ouvrir(sansTravailleur = false): Promise<{ onglet: Page; erreurs: string[] }> {
    const contexte = await nouveauContexte(navigateur);
    const onglet = await contexte.newPage();
    const erreurs: string[] = [];
    onglet.on('pageerror', (e) => erreurs.push(e.message));
    onglet.on('console', (m) => {
      if (m.type() === 'error') erreurs.push(m.text());
    });
    await onglet.addInitScript((retirer: boolean) => {
      const w = window as unknown as { violations: string[]; Worker?: unknown };
      w.violations = [];
      document.addEventListener('securitypolicyviolation', (e) => w.violations.push(`${e.violatedDirective} ${e.blockedURI}`));
      if (retirer) delete w.Worker;
    }, sansTravailleur);
    await onglet.goto(`${servie.adresse}/`);
    await onglet.waitForSelector('body[data-pret="oui"]', { state: 'attached' });
    return { onglet, erreurs };
  }

  async function construire(onglet: Page, genre: Genre, orientation: Orientation, nombre = 35): Promise<Construit> {
    return onglet.evaluate(
      async ({ genre, orientation, nombre }) => {
        const d = window.documents;
        const frais = d.moduleParId('module4')!;
        const fiches = Array.from({ length: nombre }, (_, i) => ({
          id: `f${i + 1}`,
          ...d.appliquerCalcules(frais, { ...frais.exemples[i % 3], reference_dossier: `ADM-${i + 1}` }),
        }));
        const contexte = { module: frais, orientation, structure: d.STRUCTURE_PAR_DEFAUT, aujourdhui: '14/03/2027' };
        const donnees =
          genre === 'etat'
            ? d.donneesEtat(contexte, fiches, d.reglagesVides())
            : genre === 'fiche'
              ? d.donneesFiche(contexte, fiches[0]!)
              : d.donneesFicheVierge(contexte);
        const etapes: string[] = [];
        let derniere = 0;
        const base64 = await d.construirePdf(donnees, {
          progression: (p) => {
            if (etapes.at(-1) !== p.etape) etapes.push(p.etape);
            derniere = p.part;
          },
        });
        return { base64, mode: d.modeConstruction(), etapes, derniere };
      },
      { genre, orientation, nombre },
    );
  }

  function lire(nom: string, base64: string) {
    const fichier = join(dossier, nom);
    writeFileSync(fichier, Buffer.from(base64, 'base64'));
    const outil = (commande: string, ...args: string[]) => execFileSync(commande, [...args, fichier], { encoding: 'utf8' });
    const info = outil('pdfinfo');
    return {
      pages: Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]),
      taille: /^Page size:\s+(.*)$/m.exec(info)?.[1],
      polices: outil('pdffonts'),
      texte: (page?: number) => {
        const pages = page === undefined ? [] : ['-f', String(page), '-l', String(page)];
        return execFileSync('pdftotext', ['-layout', ...pages, fichier, '-'], { encoding: 'utf8' });
      },
    };
  }

  const violations = (onglet: Page) => onglet.evaluate(() => (window as unknown as { violations: string[] }).violations);

  it.each([
    ['le travailleur', false, 'travailleur'],
    ['la page, sans travailleur', true, 'page'],
  ])('un état de 35 frais en portrait, construit par %s', async (_cas, sansTravailleur, mode) => {
    const { onglet, erreurs } = await ouvrir(sansTravailleur);
    // the policy is in force: no code from text in this page
    const essaiEval = `new Promise((fin) => setTimeout(() => {
      try { fin(String(new Function('return 1')())); } catch (e) { fin(e.name); }
    }))`;
    expect(await onglet.evaluate(essaiEval)).toBe('EvalError');
    // what that probe reported is not the PDF's
    await onglet.evaluate(() => (window as unknown as { violations: string[] }).violations.splice(0));
    erreurs.splice(0);
    const construit = await construire(onglet, 'etat', 'portrait');
    expect(construit.mode).toBe(mode);
    expect(construit.etapes).toEqual(['chargement', 'images', 'mise-en-page', 'rendu', 'termine']);
    expect(construit.derniere).toBe(1);

    const pdf = lire(`etat-${mode}.pdf`, construit.base64);
    expect(pdf.taille).toBe('595.28 x 841.89 pts (A4)');
    expect(pdf.pages).toBeGreaterThanOrEqual(2);
    for (const face of ['Roboto-Regular', 'Roboto-Medium']) {
      expect(pdf.polices).toMatch(new RegExp(`[A-Z]{6}\\+${face}\\s+CID TrueType\\s+Identity-H\\s+yes`));
    }
    const tout = pdf.texte();
    expect(tout).toContain('ÉTAT — FRAIS, INSCRIPTION ET DOSSIERS');
    expect(tout).toContain('Mon Entreprise');
    expect(tout).toContain('Date : 14/03/2027');
    for (const reference of ['ADM-1 ', 'ADM-17', 'ADM-35']) expect(tout).toContain(reference);
    expect(tout).toContain("Droits d'inscription");
    // twelve times each of the first two examples, eleven times the third
    expect(tout).toMatch(/TOTAL \(35\)\s+573 000 FCFA\s+480 000 FCFA/);
    expect(tout).toContain('Fait à Brazzaville, le 14/03/2027');
    expect(tout).toContain('Signature et cachet');
    for (let n = 1; n <= pdf.pages; n++) {
      const page = pdf.texte(n);
      expect(page).toContain(`A4 Portrait · Page ${n} sur ${pdf.pages}`);
      expect(page).toMatch(/Réf\. quittance\s+Date limite/);
    }
    expect(await violations(onglet)).toEqual([]);
    expect(erreurs).toEqual([]);
    await onglet.context().close();
  });

  it('un état en paysage de trois pages répète son en-tête, pieds « Page n sur 3 »', async () => {
    const { onglet } = await ouvrir();
    const pdf = lire('etat-paysage.pdf', (await construire(onglet, 'etat', 'landscape', 25)).base64);
    expect(pdf.taille).toBe('841.89 x 595.28 pts (A4)');
    expect(pdf.pages).toBe(3);
    for (const n of [1, 2, 3]) {
      const page = pdf.texte(n);
      expect(page).toContain(`A4 Paysage · Page ${n} sur 3`);
      expect(page).toMatch(/Réf\. quittance\s+Date limite\s+Rubrique scolarité.*Reste à régler/s);
    }
    expect(pdf.texte(3)).toContain('TOTAL (25)');
    expect(pdf.texte(1)).not.toContain('TOTAL (25)');
    await onglet.context().close();
  });

  it('une fiche en portrait et une fiche vierge en paysage', async () => {
    const { onglet } = await ouvrir();
    const fiche = lire('fiche.pdf', (await construire(onglet, 'fiche', 'portrait')).base64);
    expect(fiche.pages).toBe(1);
    const texteFiche = fiche.texte();
    expect(texteFiche).toContain('Réf. : ADM-1');
    expect(texteFiche).toMatch(/Montant dû\s+35 000 FCFA/);
    expect(texteFiche).toMatch(/Rubrique\s+Information enregistrée/);

    const vierge = lire('vierge.pdf', (await construire(onglet, 'vierge', 'landscape')).base64);
    expect(vierge.taille).toBe('841.89 x 595.28 pts (A4)');
    expect(vierge.pages).toBe(1);
    const texteVierge = vierge.texte();
    expect(texteVierge).toContain('FICHE DE SAISIE VIERGE — FRAIS, INSCRIPTION ET DOSSIERS');
    expect(texteVierge).toMatch(/Repère\s+Réf\. quittance/);
    // ten rows, each with a box to tick drawn in "Reporté": a hollow square of about 4 mm
    expect(texteVierge.match(/^ \d+\s*$/gm)).toHaveLength(10);
    expect(texteVierge).not.toMatch(/\[ ?\]/);
    const cases = formesDansColonne(join(dossier, 'vierge.pdf'), 'Reporté', 'Réf.');
    expect(cases).toHaveLength(10);
    const aCocher = (c: FormeDessinee) => c.creuse && [c.largeur, c.hauteur].every((cote) => cote >= 11 && cote <= 14);
    expect(cases.every(aCocher), JSON.stringify(cases)).toBe(true);
    expect(texteVierge).not.toContain('Fait à');
    expect(texteVierge).toContain('A4 Paysage · Page 1 sur 1');
    await onglet.context().close();
  });
});
