// The boxes drawn in one column of a PDF table, as poppler renders the page: the column is
// found by its heading's words (pdftotext -bbox), the page drawn in grey (pdftoppm), and the
// ink inside the column gathered into connected shapes, the table's rules across it aside.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

export interface FormeDessinee {
  /** Points. */
  largeur: number;
  hauteur: number;
  /** Whether the middle of the shape is blank (a box to tick rather than a glyph or a blot). */
  creuse: boolean;
}

const PIXELS_PAR_POINT = 2;

interface Mot {
  texte: string;
  xMin: number;
  yMin: number;
  xMax: number;
  yMax: number;
}

function mots(fichier: string, page: number): Mot[] {
  const xhtml = execFileSync('pdftotext', ['-bbox', '-f', String(page), '-l', String(page), fichier, '-'], {
    encoding: 'utf8',
  });
  return [...xhtml.matchAll(/<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<\/word>/g)].map(
    (m) => ({ texte: m[5]!, xMin: Number(m[1]), yMin: Number(m[2]), xMax: Number(m[3]), yMax: Number(m[4]) }),
  );
}

/**
 * The shapes inside the column headed `entete`, which ends where the heading `suivant`
 * begins, under the heading row.
 */
export function formesDansColonne(fichier: string, entete: string, suivant: string, page = 1): FormeDessinee[] {
  const tous = mots(fichier, page);
  const titre = tous.find((m) => m.texte === entete);
  const apres = tous.find((m) => m.texte === suivant && titre !== undefined && m.xMin > titre.xMax);
  if (!titre || !apres) throw new Error(`colonne « ${entete} » introuvable`);
  const racine = `${fichier}-page`;
  execFileSync('pdftoppm', [
    '-r',
    String(72 * PIXELS_PAR_POINT),
    '-gray',
    '-f',
    String(page),
    '-l',
    String(page),
    '-singlefile',
    fichier,
    racine,
  ]);
  const image = readFileSync(`${racine}.pgm`);
  const entetePgm = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(image.toString('latin1', 0, 40));
  if (!entetePgm) throw new Error('image PGM illisible');
  const largeurImage = Number(entetePgm[1]);
  const hauteurImage = Number(entetePgm[2]);
  const pixels = image.subarray(entetePgm[0].length);
  // From just after the column's left rule to just before the next one's, below the
  // heading row; the cells' padding (3.5 pt at least) keeps the rules outside.
  const x0 = Math.ceil((titre.xMin - 2) * PIXELS_PAR_POINT);
  const x1 = Math.floor((apres.xMin - 2) * PIXELS_PAR_POINT);
  const y0 = Math.ceil((titre.yMax + 6) * PIXELS_PAR_POINT);
  // above the footer ("A4 Portrait · Page n sur N")
  const pied = tous.find((m) => m.texte === 'A4' && m.yMin > titre.yMax);
  const y1 = pied ? Math.floor((pied.yMin - 2) * PIXELS_PAR_POINT) : hauteurImage;
  const encre = (x: number, y: number) => pixels[y * largeurImage + x]! < 180;
  const vus = new Uint8Array(largeurImage * hauteurImage);
  const formes: FormeDessinee[] = [];
  for (let y = y0; y < y1; y++)
    for (let x = x0; x < x1; x++) {
      if (vus[y * largeurImage + x] || !encre(x, y)) continue;
      let [gauche, droite, haut, bas] = [x, x, y, y];
      const pile = [[x, y]];
      vus[y * largeurImage + x] = 1;
      while (pile.length > 0) {
        const [px, py] = pile.pop()!;
        gauche = Math.min(gauche, px!);
        droite = Math.max(droite, px!);
        haut = Math.min(haut, py!);
        bas = Math.max(bas, py!);
        for (const [dx, dy] of [
          [1, 0],
          [-1, 0],
          [0, 1],
          [0, -1],
        ]) {
          const nx = px! + dx!;
          const ny = py! + dy!;
          if (nx < x0 || nx >= x1 || ny < y0 || ny >= y1 || vus[ny * largeurImage + nx] || !encre(nx, ny)) continue;
          vus[ny * largeurImage + nx] = 1;
          pile.push([nx, ny]);
        }
      }
      // a rule of the table crosses the whole column: not a shape of the cell
      if (gauche === x0 && droite === x1 - 1) continue;
      const milieu = pixels[Math.round((haut + bas) / 2) * largeurImage + Math.round((gauche + droite) / 2)]!;
      formes.push({
        largeur: (droite - gauche + 1) / PIXELS_PAR_POINT,
        hauteur: (bas - haut + 1) / PIXELS_PAR_POINT,
        creuse: milieu > 200,
      });
    }
  return formes;
}
