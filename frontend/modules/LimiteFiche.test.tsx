// @vitest-environment jsdom
// A record sheet that cannot be drawn names its record, and another record is drawn again.
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { moduleUnitesEnseignement as module } from '../core/catalogue/unites-enseignement';
import type { Fiche } from '../core/fiches';
import { textesLimiteErreur as L } from '../ui/LimiteErreur';
import { FicheDetail } from './FicheDetail';

const rien = () => undefined;
const documents = {
  orientation: 'portrait' as const,
  surOrientation: rien,
  telephone: false,
  occupe: false,
  surApercu: rien,
  surImprimer: rien,
  surExporterPdf: rien,
};

const fiche = (id: string, code: string): Fiche =>
  ({ id, code_ue: code, intitule_ue: 'Droit constitutionnel', version_enregistrement: 1 }) as unknown as Fiche;

/** A record whose notes cannot be read: the sheet fails on that field only. */
function ficheIllisible(id: string, code: string): Fiche {
  const f = fiche(id, code);
  Object.defineProperty(f, 'observations', {
    enumerable: true,
    get: () => {
      throw new TypeError("Cannot read properties of undefined (reading 'trim')");
    },
  });
  return f;
}

const sheet = (f: Fiche) => (
  <FicheDetail
    module={module}
    fiche={f}
    devise="FCFA"
    peutEcrire
    peutSupprimer
    surSupprimer={rien}
    surModifier={rien}
    surWhatsApp={rien}
    documents={documents}
  />
);

beforeEach(() => void vi.spyOn(console, 'error').mockImplementation(rien));
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('la fiche qui ne peut pas s’afficher', () => {
  it.each([
    ['par sa référence', ficheIllisible('0b6f-41', 'UE-L2-301'), `${module.nom} — UE-L2-301`],
    ['par son identifiant, sans référence', ficheIllisible('0b6f-41', ''), `${module.nom} — 0b6f-41`],
  ])('est nommée %s ; une autre fiche s’affiche ensuite', (_cas, illisible, nom) => {
    const { rerender } = render(sheet(illisible));
    expect(screen.getByRole('alert').querySelector('h2')?.textContent).toBe(L.titreFiche(nom));

    rerender(sheet(fiche('7c1d-22', 'UE-L2-302')));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(screen.getByRole('heading', { level: 2 }).textContent).toContain('UE-L2-302');
  });
});
