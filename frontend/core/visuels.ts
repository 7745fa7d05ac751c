// The logo, signature and stamp images of the organisation settings, kept as data
// addresses. They travel in every snapshot a collaborator reads and in every backup, so
// they are kept to what a document prints: the largest box a document fits one into is
// the signature's, 105 × 64 pt (logo 96 × 54, stamp 72 × 72), 1.46 inches wide, which at
// 300 dpi takes 438 pixels; 600 pixels on the long side leave every box above 400 dpi.
//
// Every image is redrawn at that bound by the platform (decoded, scaled down in halving
// steps so that fine lines survive, encoded again): as PNG when it has any transparent
// pixel (a stamp or a signature on a clear background keeps it), else as the smaller of
// PNG and JPEG at 92 % (a scanned photograph gets JPEG, flat artwork stays PNG). Both
// are what the PDF writer reads as it is; the redrawn picture also carries the
// orientation a camera recorded and none of its metadata.

/** The long side of a redrawn image, in pixels. */
export const COTE_MAX_VISUEL_PX = 600;
/** A file heavier than this is refused before it is read (a camera's photo weighs well under it). */
export const OCTETS_MAX_FICHIER_VISUEL = 40 * 1024 * 1024;
/** JPEG quality of a redrawn opaque image. */
export const QUALITE_JPEG_VISUEL = 0.92;
/**
 * A stored data address longer than this predates the bound (a redrawn image is at most
 * 600 × 600 PNG, under 2 MB of base64 even for noise): it is redrawn before it is shared.
 */
export const LONGUEUR_MAX_VISUEL = 2 * 1024 * 1024;

/** The settings' members that hold an image. */
export const CLES_VISUELS = ['logoDataUrl', 'signatureDataUrl', 'cachetDataUrl'] as const;

export type ResultatVisuel = { ok: true; adresse: string } | { ok: false; raison: 'trop-lourd' | 'illisible' };

/** The size a picture is redrawn at: its own when within the bound, else scaled to it. */
export function dimensionsBornees(largeur: number, hauteur: number, coteMax = COTE_MAX_VISUEL_PX) {
  const echelle = Math.min(1, coteMax / Math.max(largeur, hauteur, 1));
  return { largeur: Math.max(1, Math.round(largeur * echelle)), hauteur: Math.max(1, Math.round(hauteur * echelle)) };
}

/** PNG when transparency must stay or when it is no larger; JPEG otherwise. */
export function encodageRetenu<T extends { size: number }>(png: T, jpeg: T | null): T {
  return jpeg && jpeg.size < png.size ? jpeg : png;
}

type Toile = HTMLCanvasElement | OffscreenCanvas;
type Contexte2d = CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D;

function lisse(toile: Toile, contexte: Contexte2d): { toile: Toile; contexte: Contexte2d } {
  contexte.imageSmoothingEnabled = true;
  contexte.imageSmoothingQuality = 'high';
  return { toile, contexte };
}

/** An off-screen canvas where there is one with a 2D context, else a page's canvas. */
function nouvelleToile(largeur: number, hauteur: number): { toile: Toile; contexte: Contexte2d } | null {
  const horsPage = typeof OffscreenCanvas === 'function' ? new OffscreenCanvas(largeur, hauteur) : null;
  const contexteHorsPage = horsPage?.getContext('2d');
  if (horsPage && contexteHorsPage) return lisse(horsPage, contexteHorsPage);
  if (typeof document === 'undefined') return null;
  const toile = Object.assign(document.createElement('canvas'), { width: largeur, height: hauteur });
  const contexte = toile.getContext('2d');
  return contexte ? lisse(toile, contexte) : null;
}

function encoder(toile: Toile, type: string, qualite?: number): Promise<Blob | null> {
  if ('convertToBlob' in toile) return toile.convertToBlob({ type, quality: qualite }).catch(() => null);
  return new Promise((fin) => toile.toBlob(fin, type, qualite));
}

function lireCommeAdresse(blob: Blob): Promise<string> {
  return new Promise((fin, echec) => {
    const lecteur = new FileReader();
    lecteur.onload = () => fin(lecteur.result as string);
    lecteur.onerror = () => echec(lecteur.error ?? new Error('Lecture impossible.'));
    lecteur.readAsDataURL(blob);
  });
}

interface ImageDecodee {
  source: CanvasImageSource;
  largeur: number;
  hauteur: number;
  fermer(): void;
}

/** The picture decoded whole (a damaged one fails here, not half-drawn later); null when it does not decode. */
async function decoder(fichier: Blob): Promise<ImageDecodee | null> {
  if (typeof createImageBitmap === 'function') {
    try {
      const image = await createImageBitmap(fichier);
      return { source: image, largeur: image.width, hauteur: image.height, fermer: () => image.close() };
    } catch {
      return null;
    }
  }
  if (typeof Image !== 'function' || typeof URL.createObjectURL !== 'function') return null;
  const adresse = URL.createObjectURL(fichier);
  try {
    const image = new Image();
    image.src = adresse;
    await image.decode();
    return { source: image, largeur: image.naturalWidth, hauteur: image.naturalHeight, fermer: () => undefined };
  } catch {
    return null;
  } finally {
    URL.revokeObjectURL(adresse);
  }
}

/** Scaled to at most (largeur, hauteur), halving first: one large step drops thin strokes. */
function reduire(image: ImageDecodee, largeur: number, hauteur: number): { toile: Toile; contexte: Contexte2d } | null {
  let source: CanvasImageSource = image.source;
  let l = image.largeur;
  let h = image.hauteur;
  for (;;) {
    l = Math.max(largeur, Math.ceil(l / 2));
    h = Math.max(hauteur, Math.ceil(h / 2));
    if (l < largeur * 2 || h < hauteur * 2) [l, h] = [largeur, hauteur];
    const etape = nouvelleToile(l, h);
    if (!etape) return null;
    etape.contexte.drawImage(source, 0, 0, l, h);
    if (l === largeur && h === hauteur) return etape;
    source = etape.toile;
  }
}

function aDeLaTransparence({ toile, contexte }: { toile: Toile; contexte: Contexte2d }): boolean {
  const { data } = contexte.getImageData(0, 0, toile.width, toile.height);
  for (let i = 3; i < data.length; i += 4) if (data[i]! < 255) return true;
  return false;
}

/**
 * The picture redrawn at the bound, as a data address; refused when heavier than
 * OCTETS_MAX_FICHIER_VISUEL (unread) or when the platform cannot decode it.
 */
export async function redessinerVisuel(fichier: Blob): Promise<ResultatVisuel> {
  if (fichier.size > OCTETS_MAX_FICHIER_VISUEL) return { ok: false, raison: 'trop-lourd' };
  const image = await decoder(fichier);
  if (!image || image.largeur === 0 || image.hauteur === 0) {
    image?.fermer();
    return { ok: false, raison: 'illisible' };
  }
  try {
    const cible = dimensionsBornees(image.largeur, image.hauteur);
    const dessin = reduire(image, cible.largeur, cible.hauteur);
    if (!dessin) return { ok: false, raison: 'illisible' };
    const png = await encoder(dessin.toile, 'image/png');
    if (!png) return { ok: false, raison: 'illisible' };
    const jpeg = aDeLaTransparence(dessin) ? null : await encoder(dessin.toile, 'image/jpeg', QUALITE_JPEG_VISUEL);
    // a platform that cannot write JPEG hands back PNG under that name: only a real JPEG competes
    const retenu = encodageRetenu(png, jpeg?.type === 'image/jpeg' ? jpeg : null);
    return { ok: true, adresse: await lireCommeAdresse(retenu) };
  } catch {
    return { ok: false, raison: 'illisible' };
  } finally {
    image.fermer();
  }
}

/** The bytes of a base64 data address as a Blob of its type; null for anything else. */
function blobDeAdresse(adresse: string): Blob | null {
  const entete = /^data:([^;,]*)(?:;[^,]*)?;base64,/i.exec(adresse);
  if (!entete) return null;
  try {
    const binaire = atob(adresse.slice(entete[0].length));
    const octets = new Uint8Array(binaire.length);
    for (let i = 0; i < binaire.length; i++) octets[i] = binaire.charCodeAt(i);
    return new Blob([octets], { type: entete[1] ?? '' });
  } catch {
    return null;
  }
}

// The last oversized image seen under each member, and what became of it: the same stored
// image is published at every cycle and is redrawn once.
const redessinesPourPublication = new Map<string, { source: string; resultat: Promise<string | null> }>();

/**
 * The settings as shared with collaborators: an image stored before images were bounded
 * (longer than LONGUEUR_MAX_VISUEL) is redrawn at the bound, or left out when it cannot
 * be, so a snapshot never carries megabytes of picture. Images within the bound go as
 * they are.
 */
export async function structurePubliee<S extends Record<string, unknown>>(
  structure: S,
  redessiner: (fichier: Blob) => Promise<ResultatVisuel> = redessinerVisuel,
): Promise<S> {
  let publiee: S | null = null;
  for (const cle of CLES_VISUELS) {
    const adresse = structure[cle];
    if (typeof adresse !== 'string' || adresse.length <= LONGUEUR_MAX_VISUEL) continue;
    let memoire = redessinesPourPublication.get(cle);
    if (memoire?.source !== adresse) {
      const blob = blobDeAdresse(adresse);
      const resultat = blob
        ? redessiner(blob).then(
            (r) => (r.ok ? r.adresse : null),
            () => null,
          )
        : Promise.resolve(null);
      memoire = { source: adresse, resultat };
      redessinesPourPublication.set(cle, memoire);
    }
    const redessinee = await memoire.resultat;
    publiee ??= { ...structure };
    if (redessinee) (publiee as Record<string, unknown>)[cle] = redessinee;
    else delete (publiee as Record<string, unknown>)[cle];
  }
  return publiee ?? structure;
}
