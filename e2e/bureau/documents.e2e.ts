// Printing and saving files from the real desktop window. No screen offers them yet, so
// the test bundles the front end's own print and save functions and loads them into the
// page the window shows: they run there as a screen would run them, against the real
// bridge and the real web view. The test build of the host prints to PDF files in the
// Documents folder (impression-<n>.pdf), which pdftotext reads back.
//
// WebKit ignores window.print() in a page that a WebDriver session controls, so the
// print test starts the test build without one and hands it the script to run
// (VELKOR_ESSAI_SCRIPT); that script reports its result by saving it through the bridge.

import { spawn, spawnSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build, type Rollup } from 'vite';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { textesAssistant } from '../../frontend/comptes/textes';
import { STRUCTURE_PAR_DEFAUT } from '../../frontend/core/structure';
import type { DonneesDocument } from '../../frontend/documents/document';
import { textesImpression, type imprimerDocument } from '../../frontend/documents/impression';
import type { enregistrerFichier, texteEnBase64 } from '../../frontend/documents/sortie-fichier';
import { ApplicationBureau, executableAutomatisation, nouveauxDossiers } from '../outils/bureau';

interface FonctionsDocuments {
  imprimerDocument: typeof imprimerDocument;
  enregistrerFichier: typeof enregistrerFichier;
  texteEnBase64: typeof texteEnBase64;
}

declare global {
  interface Window {
    __velkorDocuments?: FonctionsDocuments;
  }
}

const ENTREE = 'velkor-essai-documents';
const dossierDocuments = fileURLToPath(new URL('../../frontend/documents/', import.meta.url));

/** The print and save functions as one script that leaves them on window.__velkorDocuments. */
async function scriptDocuments(): Promise<string> {
  const sortie = (await build({
    configFile: false,
    logLevel: 'warn',
    plugins: [
      {
        name: ENTREE,
        // Library mode hands the entry over as a path under the root.
        resolveId: (id) => (id.endsWith(ENTREE) ? `\0${ENTREE}` : null),
        load: (id) =>
          id === `\0${ENTREE}`
            ? `export { imprimerDocument } from ${JSON.stringify(join(dossierDocuments, 'impression.ts'))};
               export { enregistrerFichier, texteEnBase64 } from ${JSON.stringify(join(dossierDocuments, 'sortie-fichier.ts'))};`
            : null,
      },
    ],
    build: {
      write: false,
      minify: false,
      target: 'es2022',
      lib: { entry: ENTREE, formats: ['iife'], name: '__velkorDocumentsEssai', fileName: 'documents' },
    },
  })) as Rollup.RollupOutput[];
  return `${sortie[0]!.output[0].code}\nwindow.__velkorDocuments = __velkorDocumentsEssai;\n`;
}

async function attendre<T>(lire: () => T | undefined, delaiMs: number, quoi: string): Promise<T> {
  const fin = Date.now() + delaiMs;
  while (Date.now() < fin) {
    const valeur = lire();
    if (valeur !== undefined) return valeur;
    await new Promise((suite) => setTimeout(suite, 200));
  }
  throw new Error(`délai dépassé : ${quoi}`);
}

/** The text of the PDF once it is whole (pdftotext fails on a file still being written). */
function texteDuPdf(chemin: string): Promise<string> {
  return attendre(
    () => {
      if (!existsSync(chemin)) return undefined;
      const r = spawnSync('pdftotext', ['-layout', chemin, '-'], { encoding: 'utf8' });
      return r.status === 0 && r.stdout.trim() ? r.stdout : undefined;
    },
    60_000,
    `PDF lisible ${chemin}`,
  );
}

const releve: DonneesDocument = {
  titre: 'Relevé des notes <b>S1</b>',
  dateDocument: '01/12/2026',
  structure: { ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Université Marien Ngouabi' },
  entetes: ['Matière', 'Note'],
  lignes: [
    ['Analyse numérique', '14,5'],
    ['Algèbre linéaire', '12'],
  ],
  ligneTotaux: ['TOTAL (2)', '26,5'],
  alignements: ['left', 'right'],
  signable: true,
  orientation: 'portrait',
};

describe('les documents dans la fenêtre de bureau', () => {
  let documents: string;
  beforeAll(async () => {
    documents = await scriptDocuments();
  });

  it("« Imprimer » passe par l'impression de la plateforme et imprime la page du document, pas celle de l'application", async () => {
    const dossiers = nouveauxDossiers();
    const script = join(dossiers.profil, '..', 'essai.js');
    // Once the first screen shows, print the statement, then save the print result.
    writeFileSync(
      script,
      `${documents}
       (async () => {
         const d = window.__velkorDocuments;
         while (!document.body.innerText.includes(${JSON.stringify(textesAssistant.sousTitre)}))
           await new Promise((suite) => setTimeout(suite, 100));
         let resultat;
         try { resultat = d.imprimerDocument(${JSON.stringify(releve)}); }
         catch (e) { resultat = { exception: String(e) }; }
         await d.enregistrerFichier('resultat.json', 'application/json', d.texteEnBase64(JSON.stringify(resultat)));
       })();`,
    );
    const application = spawn(executableAutomatisation, [], {
      env: { ...process.env, USERPROFILE: dossiers.profil, LOCALAPPDATA: dossiers.donneesLocales, VELKOR_ESSAI_SCRIPT: script },
      stdio: 'ignore',
    });
    try {
      const documentsProfil = join(dossiers.profil, 'Documents');
      const resultat = await attendre(
        () => {
          const chemin = join(documentsProfil, 'VELKOR Studelio Pro', 'resultat.json');
          return existsSync(chemin) ? (JSON.parse(readFileSync(chemin, 'utf8')) as unknown) : undefined;
        },
        60_000,
        'résultat de l’impression',
      );
      expect(resultat).toEqual({ ok: true, message: textesImpression.envoye });

      const texte = await texteDuPdf(join(documentsProfil, 'impression-1.pdf'));
      expect(texte).toContain('RELEVÉ DES NOTES <B>S1</B>');
      expect(texte).toContain('Université Marien Ngouabi');
      expect(texte).toMatch(/Analyse numérique\s+14,5/);
      expect(texte).toMatch(/TOTAL \(2\)\s+26,5/);
      expect(texte).toContain('Signature et cachet');
      expect(texte).toContain('A4 Portrait · Page 1 / 1');
      expect(texte).not.toContain(textesAssistant.sousTitre);
    } finally {
      application.kill('SIGTERM');
    }
  });

  describe('sous WebDriver', () => {
    let application: ApplicationBureau | undefined;
    afterEach(async () => {
      await application?.fermer();
      application = undefined;
    });

    it('enregistrer deux fois le même nom garde les deux fichiers', async () => {
      application = await ApplicationBureau.demarrer();
      await application.session.executer(documents);

      const resultats = await application.session.executerFonction(
        async (contenus) => {
          const { enregistrerFichier, texteEnBase64 } = window.__velkorDocuments!;
          const premier = await enregistrerFichier('module1-01-12-2026.csv', 'text/csv', texteEnBase64(contenus[0]!));
          const second = await enregistrerFichier('module1-01-12-2026.csv', 'text/csv', texteEnBase64(contenus[1]!));
          return [premier, second];
        },
        ['\uFEFFCode UE;Intitulé\r\nUE-101;Analyse\r\n', '\uFEFFCode UE;Intitulé\r\nUE-102;Algèbre\r\n'],
      );

      const dossier = join(application.dossiers.profil, 'Documents', 'VELKOR Studelio Pro');
      const chemins = [join(dossier, 'module1-01-12-2026.csv'), join(dossier, 'module1-01-12-2026 (2).csv')];
      expect(resultats).toEqual(chemins.map((chemin) => ({ ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` })));
      expect(readFileSync(chemins[0]!, 'utf8')).toBe('\uFEFFCode UE;Intitulé\r\nUE-101;Analyse\r\n');
      expect(readFileSync(chemins[1]!, 'utf8')).toBe('\uFEFFCode UE;Intitulé\r\nUE-102;Algèbre\r\n');
    });
  });
});
