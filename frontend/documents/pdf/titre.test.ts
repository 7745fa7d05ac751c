// A certificate and a diploma written by the real engine in Node, read back with poppler.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import type { ReponsePdf } from './protocole';
import { definitionTitre, nomFichierTitre, textesTitre, type DonneesTitre } from './titre';
import { traiterDemande } from './travailleur-pdf';

const dossier = mkdtempSync(join(tmpdir(), 'velkor-titre-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));

async function lire(titre: DonneesTitre): Promise<{ texte: string; pages: number }> {
  const reponses: ReponsePdf[] = [];
  await traiterDemande({ id: 1, genre: 'titre', titre }, (r) => reponses.push(r));
  const fin = reponses.at(-1)!;
  if (fin.genre !== 'pdf') throw new Error(fin.genre === 'echec' ? fin.message : 'pas de PDF');
  const fichier = join(dossier, nomFichierTitre(titre));
  writeFileSync(fichier, Buffer.from(fin.base64, 'base64'));
  const texte = execFileSync('pdftotext', ['-layout', fichier, '-'], { encoding: 'utf8' });
  const infos = execFileSync('pdfinfo', [fichier], { encoding: 'utf8' });
  return { texte: texte.replace(/\s+/g, ' '), pages: Number(/Pages:\s+(\d+)/.exec(infos)?.[1]) };
}

describe('les titres de la formation en PDF', () => {
  it('le certificat tient sur une page et porte le module, la note, les dates et la référence', async () => {
    const titre: DonneesTitre = {
      typeTitre: 'certificat',
      apprenant: 'Awa Diallo',
      moduleNom: 'Examens, notes et rattrapages',
      note: 16,
      dateReussite: '05/11/2026',
      dateDelivrance: '05/11/2026',
      reference: 'CERT-SDX-MODULE3-1234',
    };
    expect(nomFichierTitre(titre)).toBe('Certificat-VELKOR-CERT-SDX-MODULE3-1234.pdf');
    const { texte, pages } = await lire(titre);
    expect(pages).toBe(1);
    for (const attendu of [
      textesTitre.titreCertificat,
      'Décerné à',
      'Awa Diallo',
      'Réf. : CERT-SDX-MODULE3-1234',
      'Réussite : 05/11/2026',
      'Examens, notes et rattrapages — Note 16/20',
      'Fait à Brazzaville, le 05/11/2026',
      'Réf. CERT-SDX-MODULE3-1234 · Page 1 / 1',
    ]) {
      expect(texte).toContain(attendu);
    }
    expect(texte).toContain('avec la note vérifiée de 16/20 (seuil requis : 14/20).');
  });

  it('le diplôme cite le parcours entier', async () => {
    const titre: DonneesTitre = {
      typeTitre: 'diplome',
      apprenant: 'Awa Diallo',
      dateReussite: '09/11/2026',
      dateDelivrance: '09/11/2026',
      reference: 'DIPL-SDX-0042',
    };
    expect(nomFichierTitre(titre)).toBe('Diplome-VELKOR-DIPL-SDX-0042.pdf');
    const { texte, pages } = await lire(titre);
    expect(pages).toBe(1);
    expect(texte).toContain(textesTitre.titreDiplome);
    expect(texte).toContain('Intégralité des 5 modules métier');
    expect(texte).toContain("l'ensemble des 5 modules de la formation officielle");
  });

  it("porte au milieu de l'en-tête le logo de la marque, pas l'icône de l'application", () => {
    const logo = (nom: string) => readFileSync(new URL(`../../public/medias/logos/${nom}`, import.meta.url), 'utf8');
    const images: string[] = [];
    const parcourir = (noeud: unknown): void => {
      if (Array.isArray(noeud)) noeud.forEach(parcourir);
      else if (noeud && typeof noeud === 'object') {
        const { svg } = noeud as { svg?: unknown };
        if (typeof svg === 'string') images.push(svg);
        Object.values(noeud).forEach(parcourir);
      }
    };
    for (const typeTitre of ['certificat', 'diplome'] as const) {
      images.length = 0;
      parcourir(definitionTitre({ typeTitre, apprenant: 'A', dateReussite: '', dateDelivrance: '', reference: 'R' }).content);
      expect(images).toContain(logo('logo-velkor.svg'));
      expect(images).not.toContain(logo('logo-studelio.svg'));
    }
  });
});
