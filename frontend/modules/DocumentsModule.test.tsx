// @vitest-environment jsdom
// The module screen's documents with the PDF engine and the file output replaced: what
// each tool hands them (document data, file names, orientations) and what the message
// line then says. The PDFs themselves are checked in a real browser.
import { act, fireEvent, screen, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { moduleParId } from '../core/catalogue';
import { enregistrerFiche } from '../core/fiches';
import { lireFiches } from '../core/lecture';
import { baseNeuve } from '../core/outils-test';
import type { DonneesDocument } from '../documents/document';
import { preparerEcrans, rendreEcran } from './ecran-test';
import { textesListe, textesOutils } from './textes';

const pdf = vi.hoisted(() => ({
  construits: [] as DonneesDocument[],
  echec: null as Error | null,
}));
vi.mock('../documents/pdf/construction', () => ({
  construirePdf: (donnees: DonneesDocument, options?: { progression?: (p: { etape: string; part: number }) => void }) => {
    pdf.construits.push(donnees);
    options?.progression?.({ etape: 'rendu', part: 0.5 });
    return pdf.echec ? Promise.reject(pdf.echec) : Promise.resolve('JVBERi0xLjMK');
  },
}));
const sauvegardes = vi.hoisted(() => [] as { nom: string; type: string; ouvrir: boolean }[]);
vi.mock('../documents/sortie-fichier', async (original) => ({
  ...(await original<typeof import('../documents/sortie-fichier')>()),
  enregistrerFichier: (nom: string, type: string, _base64: string, ouvrir = false) => {
    sauvegardes.push({ nom, type, ouvrir });
    return Promise.resolve({ ok: true, chemin: `/Documents/${nom}`, message: `Fichier enregistré dans : /Documents/${nom}` });
  },
}));

const ue = moduleParId('module1')!;
const frais = moduleParId('module4')!;

preparerEcrans(async () => {
  await baseNeuve();
  pdf.construits.length = 0;
  pdf.echec = null;
  sauvegardes.length = 0;
});

const ouvrir = (module = frais, role = 'proprietaire') => rendreEcran({ module, role });

const bouton = (nom: string | RegExp) => screen.getByRole('button', { name: nom });
const outils = () => within(screen.getByRole('group', { name: textesOutils.barreOutils }));

async function semerFrais(references: string[]) {
  for (const [i, reference] of references.entries()) {
    await enregistrerFiche(
      frais.table,
      { reference_dossier: reference, date_echeance: '01/10/2026', montant_attendu: 1000 * (i + 1), montant_verse: 500 },
      'admin',
    );
  }
}

describe('les documents du module', () => {
  it('la sélection exporte les seules fiches cochées et visibles, dans l’ordre affiché, en paysage par défaut', async () => {
    await semerFrais(['ADM-1', 'ADM-2', 'ADM-3']);
    ouvrir();
    await screen.findByText('ADM-3');
    for (const ref of ['ADM-1', 'ADM-3']) fireEvent.click(screen.getByLabelText(`Sélectionner ${ref}`));
    // ADM-3 filtered out: it stays selected but is not exported
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: 'ADM-1' } });
    fireEvent.click(bouton(textesOutils.exporterSelection));
    await screen.findByText(/^Fichier enregistré dans/);
    const [etat] = pdf.construits;
    expect(etat).toMatchObject({ titre: `${frais.nom} — Sélection`, orientation: 'landscape', reference: 'ADM-1' });
    expect(etat!.lignes.map((l) => l[0])).toEqual(['ADM-1']);
    expect(sauvegardes[0]!.nom).toMatch(/^module4-landscape-\d{13}\.pdf$/);
    expect(
      screen.getByText(/^Fichier enregistré dans : \/Documents\/module4-landscape-\d+\.pdf \(Paysage \(A4 horizontal\)\)$/),
    ).toBeTruthy();
  });

  it('la fiche vierge suit l’orientation des états choisie pendant la visite, sinon la sienne', async () => {
    localStorage.setItem('velkor-doc-orientation-v1', JSON.stringify({ vierge: 'portrait' }));
    ouvrir(ue);
    await screen.findByText(textesListe.aucunElement(ue.nom));
    fireEvent.click(outils().getByRole('button', { name: textesOutils.ficheVierge }));
    await screen.findByText(/\(Portrait \(A4 vertical\)\)$/);
    fireEvent.click(outils().getByRole('radio', { name: 'Paysage' }));
    fireEvent.click(outils().getByRole('button', { name: textesOutils.ficheVierge }));
    await screen.findByText(/\(Paysage \(A4 horizontal\)\)$/);
    expect(sauvegardes.map((s) => s.nom)).toEqual(['fiche-vierge-module1-portrait.pdf', 'fiche-vierge-module1-landscape.pdf']);
    expect(pdf.construits.map((d) => d.titre)).toEqual([
      `Fiche de saisie vierge — ${ue.nom}`,
      `Fiche de saisie vierge — ${ue.nom}`,
    ]);
    expect(JSON.parse(localStorage.getItem('velkor-doc-orientation-v1')!)).toMatchObject({
      liste: 'landscape',
      vierge: 'portrait',
    });
  });

  it('la fiche : orientation retenue, export, et l’erreur du moteur PDF au lieu d’un succès', async () => {
    await semerFrais(['ADM-7']);
    ouvrir();
    fireEvent.click(await screen.findByRole('button', { name: textesListe.ouvrir }));
    const fiche = within(screen.getByRole('article'));
    fireEvent.click(fiche.getByRole('radio', { name: 'Paysage' }));
    fireEvent.click(fiche.getByRole('button', { name: textesOutils.exporterPdf }));
    await screen.findByText(/\(Paysage \(A4 horizontal\)\)$/);
    expect(pdf.construits[0]).toMatchObject({ titre: frais.objetCentral, orientation: 'landscape', reference: 'ADM-7' });
    expect(JSON.parse(localStorage.getItem('velkor-doc-orientation-v1')!)).toMatchObject({ fiche: 'landscape' });

    pdf.echec = new Error('police illisible');
    fireEvent.click(fiche.getByRole('button', { name: textesOutils.exporterPdf }));
    expect(await screen.findByText('Erreur export PDF : police illisible')).toBeTruthy();
    expect(sauvegardes).toHaveLength(1);
  });

  it('l’import CSV écrit par la fonction d’écriture de l’écran, recharge la liste et le dit au shell', async () => {
    const { surDonneesChangees } = ouvrir(ue);
    await screen.findByText(textesListe.aucunElement(ue.nom));
    const octets = new TextEncoder().encode('code_ue,intitule_ue,credits_ects\nUE-9,"Économie",6\n');
    // jsdom's files cannot give their bytes; a browser's can
    const fichier = Object.assign(new File([octets], 'ue.csv', { type: 'text/csv' }), {
      arrayBuffer: () => Promise.resolve(octets.buffer),
    });
    await act(async () => {
      fireEvent.change(screen.getByTestId('choix-csv'), { target: { files: [fichier] } });
    });
    expect(await screen.findByText('1 ligne(s) importée(s) depuis le fichier CSV.')).toBeTruthy();
    expect(await screen.findByText('UE-9')).toBeTruthy();
    expect(surDonneesChangees).toHaveBeenCalled();
    expect(await lireFiches(ue.table)).toMatchObject([{ code_ue: 'UE-9', intitule_ue: 'Économie', credits_ects: 6 }]);
  });

  it('un lecteur n’a pas « Importer CSV » ; « CSV » et « Aperçu » attendent une ligne visible', async () => {
    ouvrir(ue, 'lecteur');
    await screen.findByText(textesListe.aucunElement(ue.nom));
    expect(outils().queryByRole('button', { name: textesOutils.importerCsv })).toBeNull();
    expect(screen.queryByTestId('choix-csv')).toBeNull();
    for (const nom of [textesOutils.csv, textesOutils.apercu]) {
      expect(outils().getByRole<HTMLButtonElement>('button', { name: nom }).disabled).toBe(true);
    }
  });

  it('sur un téléphone, les outils sont dans un tiroir qu’un outil referme', async () => {
    Object.defineProperty(window, 'innerWidth', { value: 360, configurable: true });
    await semerFrais(['ADM-1']);
    ouvrir();
    await screen.findByText('ADM-1');
    const tiroir = bouton(`${textesOutils.outils}${textesOutils.fermees}`);
    expect(screen.queryByRole('group', { name: textesOutils.barreOutils })).toBeNull();
    fireEvent.click(tiroir);
    expect(tiroir.getAttribute('aria-expanded')).toBe('true');
    fireEvent.click(outils().getByRole('button', { name: textesOutils.apercu }));
    expect(screen.queryByRole('group', { name: textesOutils.barreOutils })).toBeNull();
    expect(screen.getByRole('dialog', { name: `Visualiseur PDF A4 : État — ${frais.nom}` })).toBeTruthy();
  });
});
