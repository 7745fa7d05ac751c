import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';

// The palette of styles.css read as it is delivered, and the contrast of every pair the
// screens put together (WCAG 2.1 relative luminance): text at least 4.5:1 (1.4.3), the
// keyboard focus ring at least 3:1 against what surrounds it (1.4.11), in both themes.

/** The WCAG contrast ratio of two #RRGGBB colours, from 1 to 21. */
function rapportContraste(a: string, b: string): number {
  const luminance = (hex: string) => {
    const [r, g, v] = [1, 3, 5].map((i) => {
      const c = parseInt(hex.slice(i, i + 2), 16) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    }) as [number, number, number];
    return 0.2126 * r + 0.7152 * g + 0.0722 * v;
  };
  const [clair, fonce] = [luminance(a), luminance(b)].sort((x, y) => y - x) as [number, number];
  return (clair + 0.05) / (fonce + 0.05);
}

const feuille = readFileSync(new URL('./styles.css', import.meta.url), 'utf8');

/** The --velkor-* colours of the first rule whose selector is exactly `selecteur`. */
function proprietes(selecteur: string): Record<string, string> {
  const regles = [...feuille.matchAll(/([^{}]+)\{([^}]*)\}/g)];
  const regle = regles.find(([, sel]) => sel!.replace(/\/\*[\s\S]*?\*\//g, '').trim() === selecteur);
  if (!regle) throw new Error(`règle ${selecteur} introuvable`);
  const couleurs: Record<string, string> = {};
  for (const [, nom, valeur] of regle[2]!.matchAll(/--velkor-([\w-]+):\s*(#[0-9a-fA-F]{6})\s*;/g)) {
    couleurs[nom!] = valeur!.toLowerCase();
  }
  return couleurs;
}

const communes = proprietes(':root');
const themes = {
  clair: { ...communes, ...proprietes(":root,\n:root[data-theme='clair']") },
  sombre: { ...communes, ...proprietes(":root[data-theme='sombre']") },
};
const BLANC = '#ffffff';
// the preview's stage, behind the A4 sheet (documents/apercu.css)
const SCENE_APERCU = '#334155';

describe('la palette', () => {
  it('calcule le contraste comme les WCAG', () => {
    expect(rapportContraste('#000000', BLANC)).toBeCloseTo(21, 5);
    expect(rapportContraste(BLANC, BLANC)).toBe(1);
    // the pairs once measured failing: the old gold ring on white, the accent and red on the dark surface
    expect(rapportContraste('#e8a808', BLANC)).toBeCloseTo(2.09, 2);
    expect(rapportContraste('#1d3f91', '#1e1e22')).toBeCloseTo(1.72, 2);
    expect(rapportContraste('#dc2626', '#1e1e22')).toBeCloseTo(3.44, 2);
  });

  describe.each(Object.entries(themes))('thème %s', (_nom, p) => {
    const fonds = { page: p.page!, surface: p.surface! };

    it.each(['text', 'text-muted', 'accent-text', 'status-red-text'])(
      'texte --velkor-%s : au moins 4.5:1 sur la page et la surface',
      (texte) => {
        for (const [fond, couleur] of Object.entries(fonds)) {
          expect(rapportContraste(p[texte]!, couleur), `${texte} sur ${fond}`).toBeGreaterThanOrEqual(4.5);
        }
      },
    );

    it('anneau de focus : au moins 3:1 sur la page et la surface', () => {
      for (const [fond, couleur] of Object.entries(fonds)) {
        expect(rapportContraste(p['focus-ring']!, couleur), `anneau sur ${fond}`).toBeGreaterThanOrEqual(3);
      }
    });
  });

  it("texte blanc sur l'accent et sur chaque couleur d'état (boutons, badges) : au moins 4.5:1", () => {
    for (const fond of ['accent', 'status-green', 'status-orange', 'status-red', 'status-gray', 'status-blue']) {
      expect(rapportContraste(BLANC, communes[fond]!), fond).toBeGreaterThanOrEqual(4.5);
    }
  });

  it('anneau de focus blanc sur les bandeaux colorés, doré sur la scène de l’aperçu : au moins 3:1', () => {
    for (const fond of ['accent', 'status-blue', 'status-orange']) {
      expect(rapportContraste(BLANC, communes[fond]!), fond).toBeGreaterThanOrEqual(3);
    }
    expect(rapportContraste(communes.gold!, SCENE_APERCU)).toBeGreaterThanOrEqual(3);
  });
});
