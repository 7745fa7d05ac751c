// The bound on the settings' images: the size a picture is redrawn at, the encoding kept,
// the weight refused unread, and the settings as shared with collaborators (an image
// stored before the bound redrawn once, or left out). The redrawing itself is the
// platform's: the browser tests import real pictures.
import { describe, expect, it, vi } from 'vitest';
import {
  dimensionsBornees,
  encodageRetenu,
  LONGUEUR_MAX_VISUEL,
  OCTETS_MAX_FICHIER_VISUEL,
  redessinerVisuel,
  structurePubliee,
  type ResultatVisuel,
} from './visuels';

describe('dimensionsBornees', () => {
  it.each([
    [4000, 3000, 600, 450],
    [3000, 4000, 450, 600],
    [601, 1, 600, 1],
    [10_000, 10, 600, 1],
    [600, 600, 600, 600],
    [300, 200, 300, 200],
    [1, 1, 1, 1],
  ])('%i × %i → %i × %i', (largeur, hauteur, l, h) => {
    expect(dimensionsBornees(largeur, hauteur)).toEqual({ largeur: l, hauteur: h });
  });
});

it('keeps PNG unless a JPEG was made and is smaller', () => {
  const png = { size: 100, nom: 'png' };
  expect(encodageRetenu(png, { size: 60, nom: 'jpeg' }).nom).toBe('jpeg');
  expect(encodageRetenu(png, { size: 100, nom: 'jpeg' }).nom).toBe('png');
  expect(encodageRetenu(png, null).nom).toBe('png');
});

it('refuses a file past the bound on weight without decoding it', async () => {
  // a file said to weigh one byte too many, whose bytes cannot be read at all
  const lourd = {
    size: OCTETS_MAX_FICHIER_VISUEL + 1,
    type: 'image/png',
    slice: () => {
      throw new Error('lu');
    },
    arrayBuffer: () => Promise.reject(new Error('lu en entier')),
  } as unknown as Blob;
  const creer = vi.fn(() => Promise.reject(new Error('décodé')));
  vi.stubGlobal('createImageBitmap', creer);
  try {
    expect(await redessinerVisuel(lourd)).toEqual({ ok: false, raison: 'trop-lourd' });
    expect(creer).not.toHaveBeenCalled();
  } finally {
    vi.unstubAllGlobals();
  }
});

describe('structurePubliee', () => {
  const petite = 'data:image/png;base64,iVBORw0KGgo=';
  // past the bound, and distinct from one test to the next (the redrawing is remembered)
  let numero = 0;
  const grande = () => `data:image/png;base64,${String(++numero).padStart(8, '0')}${'A'.repeat(LONGUEUR_MAX_VISUEL)}`;
  const redessin = (resultat: ResultatVisuel) => vi.fn(async (_fichier: Blob) => resultat);

  it('sends images within the bound as they are, nothing redrawn', async () => {
    const structure = { nomOrganisme: 'U', logoDataUrl: petite, cachetDataUrl: petite, afficherLogo: true };
    const redessiner = redessin({ ok: true, adresse: 'jamais' });
    expect(await structurePubliee(structure, redessiner)).toBe(structure);
    expect(redessiner).not.toHaveBeenCalled();
  });

  it('redraws an image stored past the bound once, however often the same settings are published', async () => {
    const logo = grande();
    const structure = { nomOrganisme: 'U', logoDataUrl: logo, signatureDataUrl: petite };
    const redessiner = redessin({ ok: true, adresse: 'data:image/jpeg;base64,/9j/' });
    const publiee = await structurePubliee(structure, redessiner);
    expect(publiee).toEqual({ nomOrganisme: 'U', logoDataUrl: 'data:image/jpeg;base64,/9j/', signatureDataUrl: petite });
    expect(structure.logoDataUrl).toBe(logo);
    // the decoded bytes of the stored address, typed as it says
    const fichier = redessiner.mock.calls[0]![0];
    expect([fichier.type, fichier.size]).toEqual(['image/png', Math.floor(((logo.length - 22) * 3) / 4)]);

    // the same stored image read again (another string with the same text)
    expect(await structurePubliee({ ...structure, logoDataUrl: logo.slice(0, 10) + logo.slice(10) }, redessiner)).toEqual(
      publiee,
    );
    expect(redessiner).toHaveBeenCalledTimes(1);
    await structurePubliee({ ...structure, logoDataUrl: grande() }, redessiner);
    expect(redessiner).toHaveBeenCalledTimes(2);
  });

  it('leaves out an image past the bound that cannot be redrawn (or is not even base64)', async () => {
    const structure = {
      nomOrganisme: 'U',
      logoDataUrl: grande(),
      cachetDataUrl: `data:image/png,${'x'.repeat(LONGUEUR_MAX_VISUEL)}`,
    };
    const publiee = await structurePubliee(structure, redessin({ ok: false, raison: 'illisible' }));
    expect(publiee).toEqual({ nomOrganisme: 'U' });
    // without the platform's drawing (as here), the same
    expect(await structurePubliee({ signatureDataUrl: grande() })).toEqual({});
  });
});
