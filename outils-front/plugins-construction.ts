// Build steps of the front end beyond bundling: copying the static files that are served
// as they are (favicon, logos), drawing the icon folder from the icon set, and writing
// the build report that lists every produced file with its size and SHA-256.

import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, relative } from 'node:path';
import type { Plugin } from 'vite';
import { correspondanceIcones, encreIcones } from './icones';

function fichiersSous(dossier: string): string[] {
  return readdirSync(dossier).flatMap((nom) => {
    const chemin = join(dossier, nom);
    return statSync(chemin).isDirectory() ? fichiersSous(chemin) : [chemin];
  });
}

export function copierFichiersPublics(dossierPublic: string, dossierIcones: string): Plugin {
  return {
    name: 'velkor-fichiers-publics',
    apply: 'build',
    generateBundle() {
      for (const chemin of fichiersSous(dossierPublic)) {
        const nom = relative(dossierPublic, chemin).split('\\').join('/');
        if (nom === 'index.html') continue; // the bundler produces the page itself
        this.emitFile({ type: 'asset', fileName: nom, source: readFileSync(chemin) });
      }
      for (const [nom, dessin] of Object.entries(correspondanceIcones)) {
        const svg = readFileSync(join(dossierIcones, `${dessin}.svg`), 'utf8')
          .replace(/<!--[\s\S]*?-->\s*/g, '')
          .replaceAll('currentColor', encreIcones);
        this.emitFile({ type: 'asset', fileName: `icones/${nom}.svg`, source: svg });
      }
    },
  };
}

export interface RapportConstruction {
  nom: string;
  version: string;
  date_construction: string;
  fichiers: { chemin: string; taille: number; sha256: string }[];
}

export const nomRapport = 'VELKOR_GATE_PASS.json';

export function rapportConstruction(nom: string, version: string): Plugin {
  return {
    name: 'velkor-rapport-construction',
    apply: 'build',
    enforce: 'post',
    generateBundle(_options, paquet) {
      const fichiers = Object.values(paquet)
        .map((sortie) => {
          const octets = Buffer.from(sortie.type === 'chunk' ? sortie.code : sortie.source);
          return {
            chemin: `/${sortie.fileName}`,
            taille: octets.length,
            sha256: createHash('sha256').update(octets).digest('hex'),
          };
        })
        .sort((a, b) => (a.chemin < b.chemin ? -1 : 1));
      const rapport: RapportConstruction = {
        nom,
        version,
        date_construction: new Date().toISOString(),
        fichiers,
      };
      this.emitFile({ type: 'asset', fileName: nomRapport, source: JSON.stringify(rapport, null, 2) });
    },
  };
}
