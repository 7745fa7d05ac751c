// Pictures for the settings' images, drawn by the page's own canvas (Node draws none), and
// what a stored or received image is once decoded by the browser.
import type { Page } from 'playwright-core';

export interface DessinImage {
  largeur: number;
  hauteur: number;
  /**
   * "trait": dark strokes on a clear background (a stamp or a signature, PNG with
   * transparency); "photo": an opaque gradient with grain (a scanned or photographed logo).
   */
  genre: 'trait' | 'photo';
}

/** A PNG file of the picture, drawn in the page. */
export async function dessinerPng(page: Page, dessin: DessinImage): Promise<Buffer> {
  const base64 = await page.evaluate(async ({ largeur, hauteur, genre }) => {
    const toile = new OffscreenCanvas(largeur, hauteur);
    const c = toile.getContext('2d')!;
    if (genre === 'trait') {
      c.strokeStyle = '#1d3f91';
      c.lineWidth = Math.max(4, largeur / 150);
      c.beginPath();
      c.ellipse(largeur / 2, hauteur / 2, largeur * 0.45, hauteur * 0.4, 0, 0, 2 * Math.PI);
      c.moveTo(largeur * 0.1, hauteur * 0.5);
      c.bezierCurveTo(largeur * 0.3, hauteur * 0.1, largeur * 0.6, hauteur * 0.9, largeur * 0.9, hauteur * 0.5);
      c.stroke();
    } else {
      const degrade = c.createLinearGradient(0, 0, largeur, hauteur);
      degrade.addColorStop(0, '#e8a808');
      degrade.addColorStop(1, '#1d3f91');
      c.fillStyle = degrade;
      c.fillRect(0, 0, largeur, hauteur);
      // grain: what keeps a photograph from compressing as flat artwork does
      const pixels = c.getImageData(0, 0, largeur, hauteur);
      let graine = 7;
      for (let i = 0; i < pixels.data.length; i += 4) {
        graine = (graine * 1103515245 + 12345) >>> 0;
        const bruit = (graine >>> 24) % 24;
        pixels.data[i] = Math.min(255, pixels.data[i]! + bruit);
        pixels.data[i + 1] = Math.min(255, pixels.data[i + 1]! + bruit);
      }
      c.putImageData(pixels, 0, 0);
    }
    const octets = new Uint8Array(await (await toile.convertToBlob({ type: 'image/png' })).arrayBuffer());
    let binaire = '';
    for (let i = 0; i < octets.length; i += 0x8000) binaire += String.fromCharCode(...octets.subarray(i, i + 0x8000));
    return btoa(binaire);
  }, dessin);
  return Buffer.from(base64, 'base64');
}

export interface ImageLue {
  type: string;
  largeur: number;
  hauteur: number;
  /** Some pixel is not fully opaque. */
  transparente: boolean;
  /** The data address's length in characters. */
  longueur: number;
}

/** A data address decoded by the page; null when it is not an image the page can decode. */
export function lireImage(page: Page, adresse: string): Promise<ImageLue | null> {
  return page.evaluate(async (adresse) => {
    const type = /^data:([^;,]+)/.exec(adresse)?.[1] ?? '';
    try {
      // not fetched: the page's policy may not let it read data addresses
      const binaire = atob(adresse.slice(adresse.indexOf(',') + 1));
      const image = await createImageBitmap(new Blob([Uint8Array.from(binaire, (c) => c.charCodeAt(0))]));
      const toile = new OffscreenCanvas(image.width, image.height);
      const c = toile.getContext('2d')!;
      c.drawImage(image, 0, 0);
      const { data } = c.getImageData(0, 0, image.width, image.height);
      let transparente = false;
      for (let i = 3; i < data.length && !transparente; i += 4) transparente = data[i]! < 255;
      return { type, largeur: image.width, hauteur: image.height, transparente, longueur: adresse.length };
    } catch {
      return null;
    }
  }, adresse);
}

/** The settings record as stored in the page's database (the main device's), or undefined. */
export function structureStockee(page: Page): Promise<Record<string, unknown> | undefined> {
  return page.evaluate(
    () =>
      new Promise<Record<string, unknown> | undefined>((fin, echec) => {
        const ouverture = indexedDB.open('velkor_com_velkor_studelio');
        ouverture.onerror = () => echec(ouverture.error ?? new Error('IndexedDB'));
        ouverture.onsuccess = () => {
          const lecture = ouverture.result.transaction('parametres').objectStore('parametres').get('structure');
          lecture.onsuccess = () => {
            ouverture.result.close();
            fin((lecture.result as { valeur?: Record<string, unknown> } | undefined)?.valeur);
          };
          lecture.onerror = () => echec(lecture.error ?? new Error('IndexedDB'));
        };
      }),
  );
}
