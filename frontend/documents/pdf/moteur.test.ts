// The real engine (pdfmake and its fonts) in Node: the PDF's own structure is read back
// from its bytes, a drawing's texts and images with poppler; the statements' texts are
// read in the browser end-to-end test.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { appliquerCalcules, moduleParId } from '../../core/catalogue';
import { STRUCTURE_PAR_DEFAUT, type Structure } from '../../core/structure';
import { reglagesVides } from '../alignement';
import type { Orientation } from '../document';
import { donneesEtat } from '../donnees-document';
import { octetsEnBase64 } from '../sortie-fichier';
import { construireBase64 } from './moteur';
import type { ProgressionPdf, ReponsePdf } from './protocole';
import { traiterDemande } from './travailleur-pdf';

// 2 × 1 RGB: one image object in the PDF
const PNG =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAAD0lEQVR4nGOQtZ/4YgUHAAhEAoaNgsQ2AAAAAElFTkSuQmCC';
// 1 × 1 RGBA: two (the picture and its transparency mask)
const PNG_ALPHA =
  'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==';
// the PNG signature, then nothing a PNG reader can use
const PNG_ABIME = `data:image/png;base64,${octetsEnBase64(
  new Uint8Array([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 1, 2, 3, 4, 5, 6, 7, 8]),
)}`;

const frais = moduleParId('module4')!;

const dossier = mkdtempSync(join(tmpdir(), 'velkor-moteur-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

/** The PDF's text (pdftotext) and its list of images (pdfimages -list: two header lines, then one line each). */
function lirePoppler(base64: string): { texte: string; images: number } {
  const fichier = join(dossier, 'document.pdf');
  writeFileSync(fichier, Buffer.from(base64, 'base64'));
  const texte = execFileSync('pdftotext', [fichier, '-'], { encoding: 'utf8' }).replace(/\s+/g, ' ');
  const liste = execFileSync('pdfimages', ['-list', fichier], { encoding: 'utf8' }).trim().split('\n');
  return { texte, images: liste.length - 2 };
}

const SVG = `<svg xmlns="http://www.w3.org/2000/svg" width="300" height="120" viewBox="0 0 300 120">
  <rect x="10" y="10" width="120" height="60" fill="#1D3F91"/>
  <line x1="0" y1="100" x2="300" y2="100" stroke="#E8A808" stroke-width="2"/>
  <text x="150" y="40" font-family="Inter, sans-serif" font-size="14">Moyenne S3 : 12,40</text>
</svg>`;

function etat(nombre: number, orientation: Orientation, structure: Partial<Structure> = {}) {
  const fiches = Array.from({ length: nombre }, (_, i) => ({
    id: `f${i}`,
    ...appliquerCalcules(frais, { ...frais.exemples[i % 3], reference_dossier: `ADM-${i + 1}` }),
  }));
  const contexte = { module: frais, orientation, structure: { ...STRUCTURE_PAR_DEFAUT, ...structure }, aujourdhui: '14/03/2027' };
  return donneesEtat(contexte, fiches, reglagesVides());
}

const texte = (base64: string) => Buffer.from(base64, 'base64').toString('latin1');
const pages = (pdf: string) => pdf.match(/\/Type \/Page\b(?!s)/g)?.length ?? 0;

describe('le moteur PDF', () => {
  it.each([
    ['portrait', '[0 0 595.28 841.89]', 3],
    ['landscape', '[0 0 841.89 595.28]', 4],
  ] as const)('un état de 35 frais en %s : A4, plusieurs pages, Roboto embarquée', async (orientation, boite, minimum) => {
    const pdf = texte(await construireBase64(etat(35, orientation)));
    expect(pdf.startsWith('%PDF-')).toBe(true);
    expect(pdf).toContain(`/MediaBox ${boite}`);
    expect(pages(pdf)).toBeGreaterThanOrEqual(minimum);
    expect(pdf).toMatch(/\/BaseFont \/[A-Z]{6}\+Roboto-Regular/);
    expect(pdf).toMatch(/\/BaseFont \/[A-Z]{6}\+Roboto-Medium/);
    expect(pdf).toContain('/FontFile2');
  });

  it.each([
    ['lisible', PNG_ALPHA, 2],
    ['abîmée', PNG_ABIME, 0],
  ])('une signature %s : le PDF est fait, l’image dessinée seulement si elle se lit', async (_cas, image, objets) => {
    const donnees = etat(2, 'portrait', {
      apposerSignature: true,
      signatureDataUrl: image,
      afficherLogo: true,
      logoDataUrl: PNG,
    });
    const pdf = texte(await construireBase64(donnees));
    // the logo stays whatever becomes of the signature
    expect(pdf.match(/\/Subtype \/Image/g)?.length ?? 0).toBe(1 + objets);
  });

  it('un dessin SVG est tracé en vecteurs sous son titre ; un SVG illisible est laissé de côté, pas le document', async () => {
    const donnees = {
      ...etat(2, 'portrait'),
      dessins: [
        { titre: 'Évolution des moyennes', svg: SVG },
        { titre: 'Dessin abîmé', svg: '<svg width="10"><rect' },
      ],
    };
    const { texte, images } = lirePoppler(await construireBase64(donnees));
    expect(texte).toContain('Évolution des moyennes');
    expect(texte).toContain('Moyenne S3 : 12,40');
    expect(texte).not.toContain('Dessin abîmé');
    expect(images).toBe(0);
  });

  it('la progression avance par étapes jusqu’à la fin', async () => {
    const suivies: ProgressionPdf[] = [];
    await construireBase64(etat(40, 'landscape'), (p) => suivies.push(p));
    const etapes = suivies.map((p) => p.etape).filter((e, i, toutes) => e !== toutes[i - 1]);
    expect(etapes).toEqual(['chargement', 'images', 'mise-en-page', 'rendu', 'termine']);
    const parts = suivies.map((p) => p.part);
    expect(parts).toEqual([...parts].sort((a, b) => a - b));
    expect(parts.at(-1)).toBe(1);
    // the writer calls back per drawn item; the page hears of each whole percent only
    const rendu = suivies.filter((p) => p.etape === 'rendu');
    expect(rendu.length).toBeLessThanOrEqual(41);
    expect(new Set(rendu.map((p) => Math.floor(p.part * 100))).size).toBe(rendu.length);
  });

  it('le traitement d’une demande répond par l’échec et son texte au lieu de lever', async () => {
    const reponses: ReponsePdf[] = [];
    await traiterDemande({ id: 7, genre: 'definition', definition: { content: [{ inconnu: 1 } as never] } }, (r) =>
      reponses.push(r),
    );
    const derniere = reponses.at(-1);
    expect(derniere).toMatchObject({ id: 7, genre: 'echec' });
    expect(derniere?.genre === 'echec' && derniere.message).toMatch(/\S/);
  });
});
