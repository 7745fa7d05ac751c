import { describe, expect, it, vi } from 'vitest';
import { STRUCTURE_PAR_DEFAUT } from '../core/structure';
import type { DonneesDocument, Orientation } from './document';
import { exporterFicheVierge, exporterPdf, type ResultatSauvegarde, type Sauvegarder } from './export-pdf';

const donnees = (orientation: Orientation): DonneesDocument => ({
  titre: 'État',
  dateDocument: '14/03/2027',
  structure: STRUCTURE_PAR_DEFAUT,
  entetes: ['A'],
  lignes: [['1']],
  signable: true,
  orientation,
});

const construire = vi.fn(async () => 'JVBERi0=');
const sauvegarde = (resultat: ResultatSauvegarde | Error) =>
  vi.fn<Sauvegarder>(async () => {
    if (resultat instanceof Error) throw resultat;
    return resultat;
  });

describe("l'export PDF", () => {
  it('enregistre sous "<module>-<orientation>-<ms>.pdf", sans ouvrir, et reprend le message de la sauvegarde', async () => {
    const sauvegarder = sauvegarde({
      ok: true,
      chemin: '/docs/VELKOR/module1-portrait-1700000000000.pdf',
      message: 'Fichier enregistré dans : /docs',
    });
    const r = await exporterPdf('module1', donnees('portrait'), { sauvegarder, construire, maintenantMs: 1_700_000_000_000 });
    expect(sauvegarder).toHaveBeenCalledWith('module1-portrait-1700000000000.pdf', 'application/pdf', 'JVBERi0=', false);
    expect(r).toEqual({
      ok: true,
      message: 'Fichier enregistré dans : /docs (Portrait (A4 vertical))',
      nomFichier: 'module1-portrait-1700000000000.pdf',
      chemin: '/docs/VELKOR/module1-portrait-1700000000000.pdf',
    });
  });

  it.each([
    ['une réussite sans message', { ok: true }, 'Export PDF terminé (Paysage (A4 horizontal)).', true],
    ['un échec sans message', { ok: false }, "Échec de l'export PDF.", false],
    [
      'un échec avec message',
      { ok: false, message: "Échec d'enregistrement Windows : disque plein" },
      "Échec d'enregistrement Windows : disque plein (Paysage (A4 horizontal))",
      false,
    ],
    ['une exception', new Error('mémoire épuisée'), 'Erreur export PDF : mémoire épuisée', false],
  ] as const)('%s', async (_cas, resultat, message, ok) => {
    const r = await exporterPdf('module4', donnees('landscape'), { sauvegarder: sauvegarde(resultat), construire });
    expect(r).toMatchObject({ ok, message });
    expect(r.nomFichier).toMatch(/^module4-landscape-\d{13}\.pdf$/);
  });

  it('une construction qui échoue ne sauvegarde rien', async () => {
    const sauvegarder = sauvegarde({ ok: true });
    const r = await exporterPdf('module2', donnees('portrait'), {
      sauvegarder,
      construire: async () => Promise.reject(new Error('police absente')),
    });
    expect(r.message).toBe('Erreur export PDF : police absente');
    expect(sauvegarder).not.toHaveBeenCalled();
  });

  it('« Externe » demande l’ouverture du fichier enregistré', async () => {
    const sauvegarder = sauvegarde({ ok: true });
    await exporterPdf('module1', donnees('portrait'), { sauvegarder, construire, ouvrirApres: true });
    expect(sauvegarder.mock.calls[0]?.[3]).toBe(true);
  });
});

describe('la fiche vierge', () => {
  it.each([
    [{ ok: true }, 'Fiche vierge PDF générée (Paysage (A4 horizontal)).'],
    [
      { ok: true, message: 'Fichier « fiche-vierge-module1-landscape.pdf » téléchargé.' },
      'Fichier « fiche-vierge-module1-landscape.pdf » téléchargé. (Paysage (A4 horizontal))',
    ],
    [{ ok: false }, 'Échec fiche vierge.'],
    [new Error('x'), 'Échec fiche vierge.'],
  ] as const)('%o → %s', async (resultat, message) => {
    const sauvegarder = sauvegarde(resultat);
    const r = await exporterFicheVierge('module1', donnees('landscape'), { sauvegarder, construire });
    expect(r.message).toBe(message);
    expect(sauvegarder).toHaveBeenCalledWith('fiche-vierge-module1-landscape.pdf', 'application/pdf', 'JVBERi0=', false);
  });
});
