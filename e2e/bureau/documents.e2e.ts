// Printing and saving files from the real desktop window. The front end's own print and
// save functions are bundled and loaded into the page the window shows, where they run
// against the real bridge and the real web view; the record sheet's tools are then used
// through the screens themselves. The test build of the host prints to PDF files in the
// Documents folder (impression-<n>.pdf); pdfinfo and pdftotext read every PDF back.
//
// WebKit ignores window.print() in a page that a WebDriver session controls, so the
// print tests start the test build without one and hand it the script to run
// (VELKOR_ESSAI_SCRIPT); that script reports its result by saving it through the bridge.

import { spawn, spawnSync } from 'node:child_process';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build, type Rollup } from 'vite';
import { afterEach, beforeAll, describe, expect, it } from 'vitest';
import { textesAssistant, textesVerrou } from '../../frontend/comptes/textes';
import { catalogueModules } from '../../frontend/core/catalogue';
import { enTexte, valeurTitreFiche } from '../../frontend/core/catalogue/presentation';
import { STRUCTURE_PAR_DEFAUT } from '../../frontend/core/structure';
import type { DonneesDocument } from '../../frontend/documents/document';
import { textesImpression, type imprimerDocument } from '../../frontend/documents/impression';
import type { enregistrerFichier, texteEnBase64 } from '../../frontend/documents/sortie-fichier';
import { textesListe, textesOutils } from '../../frontend/modules/textes';
import { textesTableauDeBord } from '../../frontend/shell/textes';
import { ApplicationBureau, executableAutomatisation, nouveauxDossiers, type DossiersApplication } from '../outils/bureau';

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

/**
 * Starts the test build without WebDriver on the given folders and has the page run
 * `script`; once that script saved resultat.json, hands its content to `ensuite`, which
 * runs while the window is still there (a print may come after the result).
 */
async function sansWebDriver(dossiers: DossiersApplication, script: string, ensuite: (resultat: unknown) => Promise<void>) {
  const fichier = join(dossiers.profil, '..', 'essai.js');
  writeFileSync(fichier, script);
  const application = spawn(executableAutomatisation, [], {
    env: { ...process.env, USERPROFILE: dossiers.profil, LOCALAPPDATA: dossiers.donneesLocales, VELKOR_ESSAI_SCRIPT: fichier },
    stdio: 'ignore',
  });
  try {
    const chemin = join(dossierApplication(dossiers), 'resultat.json');
    const resultat = await attendre(
      () => (existsSync(chemin) ? (JSON.parse(readFileSync(chemin, 'utf8')) as unknown) : undefined),
      60_000,
      'résultat du script',
    );
    await ensuite(resultat);
  } finally {
    // the next start on the same folders must not meet this one still holding them
    application.kill('SIGTERM');
    await new Promise((fin) => {
      if (application.exitCode !== null || application.signalCode !== null) return fin(undefined);
      application.once('exit', fin);
      setTimeout(() => application.kill('SIGKILL'), 5000);
    });
  }
}

const dossierApplication = (dossiers: DossiersApplication) => join(dossiers.profil, 'Documents', 'VELKOR Studelio Pro');

/** What pdfinfo reports: page count and size in points. */
function infosPdf(chemin: string) {
  const r = spawnSync('pdfinfo', [chemin], { encoding: 'utf8' });
  expect(r.status, r.stderr).toBe(0);
  const taille = /^Page size:\s+([\d.]+) x ([\d.]+) pts/m.exec(r.stdout);
  return { pages: Number(/^Pages:\s+(\d+)/m.exec(r.stdout)?.[1]), largeur: Number(taille?.[1]), hauteur: Number(taille?.[2]) };
}

const A4 = { petit: 595.28, grand: 841.89 };

const POINTS_PAR_MM = 72 / 25.4;

/**
 * Checks a printed page: A4 in `orientation` (the web view writes the sheet's size in whole
 * points), and `margeMm` between either side of the sheet and its text, which the print
 * page's header and closing line take to both edges of the printable width.
 */
function verifierMiseEnPage(chemin: string, orientation: 'portrait' | 'landscape', margeMm: number) {
  const a4 = orientation === 'portrait' ? { largeur: A4.petit, hauteur: A4.grand } : { largeur: A4.grand, hauteur: A4.petit };
  const { largeur, hauteur } = infosPdf(chemin);
  expect(largeur).toBeCloseTo(a4.largeur, 0);
  expect(hauteur).toBeCloseTo(a4.hauteur, 0);

  const r = spawnSync('pdftotext', ['-bbox', '-f', '1', '-l', '1', chemin, '-'], { encoding: 'utf8' });
  expect(r.status, r.stderr).toBe(0);
  const mots = [...r.stdout.matchAll(/<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)"/g)];
  expect(mots.length).toBeGreaterThan(0);
  const gauche = Math.min(...mots.map((m) => Number(m[1])));
  const droite = a4.largeur - Math.max(...mots.map((m) => Number(m[2])));
  expect(gauche).toBeCloseTo(margeMm * POINTS_PAR_MM, 0);
  expect(droite).toBeCloseTo(margeMm * POINTS_PAR_MM, 0);
}

const echapper = (texte: string) => texte.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

const titreAccueil = `return document.querySelector('main h1')?.textContent?.startsWith('Tableau de bord — ') ?? false`;

interface SuiviTravailleur {
  nom: string;
  pret: boolean;
  erreur: string | null;
}

/**
 * A page script that records each worker the page starts (window.__travailleursPdf) and
 * whether it said it was ready or failed. `adresse` is the expression the worker's script
 * is loaded from (by default the address the page asked for).
 */
function suivreTravailleurs(adresse = 'adresse'): string {
  return `
    const Origine = window.Worker;
    window.__travailleursPdf = [];
    window.Worker = class extends Origine {
      constructor(adresse, options) {
        super(${adresse}, options);
        const suivi = { nom: options?.name ?? '', pret: false, erreur: null };
        window.__travailleursPdf.push(suivi);
        this.addEventListener('message', (e) => { if (e.data?.genre === 'pret') suivi.pret = true; });
        this.addEventListener('error', (e) => { suivi.erreur = e.message || 'erreur'; });
      }
    };`;
}

/** The module screen's message line once it reads something other than `precedent`. */
function messageModule(application: ApplicationBureau, precedent = ''): Promise<string> {
  return application.attendreValeur<string>(
    `const texte = document.querySelector('.velkor-carte-message span')?.textContent ?? '';
     return texte !== ${JSON.stringify(precedent)} ? texte : '';`,
    60_000,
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

/** A landscape statement of nine columns, as the fees module prints it. */
const releveFrais: DonneesDocument = {
  titre: 'État des frais',
  dateDocument: '01/12/2026',
  structure: { ...STRUCTURE_PAR_DEFAUT, nomOrganisme: 'Université Marien Ngouabi' },
  entetes: ['Référence', 'Échéance', 'Rubrique', 'Article', 'Montant dû', 'Montant payé', 'UE', 'Bureau', 'Reste'],
  lignes: [
    ['FR-001', '15/01/2027', 'Inscription', 'Droits annuels', '150 000', '100 000', 'UE-101', 'Scolarité', '50 000'],
    ['FR-002', '15/02/2027', 'Examens', 'Session normale', '25 000', '25 000', 'UE-102', 'Examens', '0'],
  ],
  signable: true,
  orientation: 'landscape',
};

/** A page script that prints `donnees` once the first screen shows, then saves the print result. */
const scriptImpression = (documents: string, donnees: DonneesDocument) => `${documents}
  (async () => {
    const d = window.__velkorDocuments;
    while (!document.body.innerText.includes(${JSON.stringify(textesAssistant.sousTitre)}))
      await new Promise((suite) => setTimeout(suite, 100));
    let resultat;
    try { resultat = d.imprimerDocument(${JSON.stringify(donnees)}); }
    catch (e) { resultat = { exception: String(e) }; }
    await d.enregistrerFichier('resultat.json', 'application/json', d.texteEnBase64(JSON.stringify(resultat)));
  })();`;

describe('les documents dans la fenêtre de bureau', () => {
  let documents: string;
  beforeAll(async () => {
    documents = await scriptDocuments();
  });

  it("« Imprimer » passe par l'impression de la plateforme et imprime la page du document, pas celle de l'application", async () => {
    const dossiers = nouveauxDossiers();
    await sansWebDriver(dossiers, scriptImpression(documents, releve), async (resultat) => {
      expect(resultat).toEqual({ ok: true, message: textesImpression.envoye });

      const texte = await texteDuPdf(join(dossiers.profil, 'Documents', 'impression-1.pdf'));
      expect(texte).toContain('RELEVÉ DES NOTES <B>S1</B>');
      expect(texte).toContain('Université Marien Ngouabi');
      expect(texte).toMatch(/Analyse numérique\s+14,5/);
      expect(texte).toMatch(/TOTAL \(2\)\s+26,5/);
      expect(texte).toContain('Signature et cachet');
      expect(texte).toContain('A4 Portrait · Page 1 / 1');
      expect(texte).not.toContain(textesAssistant.sousTitre);
    });
  });

  it('un relevé paysage s’imprime sur A4 paysage, ses neuf colonnes entières, avec 10 mm de marge', async () => {
    const dossiers = nouveauxDossiers();
    await sansWebDriver(dossiers, scriptImpression(documents, releveFrais), async (resultat) => {
      expect(resultat).toEqual({ ok: true, message: textesImpression.envoye });

      const chemin = join(dossiers.profil, 'Documents', 'impression-1.pdf');
      const texte = await texteDuPdf(chemin);
      expect(texte).toMatch(/Référence\s+Échéance\s+Rubrique\s+Article\s+Montant dû\s+Montant payé\s+UE\s+Bureau\s+Reste/);
      expect(texte).toMatch(/FR-001\s+15\/01\/2027\s+Inscription\s+Droits annuels\s+150 000/);
      expect(texte).toContain('A4 Paysage · Page 1 / 1');
      expect(infosPdf(chemin).pages).toBe(1);
      verifierMiseEnPage(chemin, 'landscape', 10);
    });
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

      const dossier = dossierApplication(application.dossiers);
      const chemins = [join(dossier, 'module1-01-12-2026.csv'), join(dossier, 'module1-01-12-2026 (2).csv')];
      expect(resultats).toEqual(chemins.map((chemin) => ({ ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` })));
      expect(readFileSync(chemins[0]!, 'utf8')).toBe('\uFEFFCode UE;Intitulé\r\nUE-101;Analyse\r\n');
      expect(readFileSync(chemins[1]!, 'utf8')).toBe('\uFEFFCode UE;Intitulé\r\nUE-102;Algèbre\r\n');
    });
  });

  // The record sheet of the first module's first example, reached through the screens of
  // a profile that has an owner account and the examples.
  describe("la fiche d'un module", () => {
    const module = catalogueModules[0]!;
    const exemple = module.exemples[0]!;
    const reference = valeurTitreFiche(module, exemple);
    const PIN = '246810';
    // label and value side by side on the sheet's row, as a portrait sheet lays them out
    const lignesAttendues = (['intitule_ue', 'enseignant_amphi', 'semestre_niveau'] as const).map((cle) => {
      const champ = module.champs.find((c) => c.cle === cle)!;
      return new RegExp(`${echapper(champ.libelle)}\\s+${echapper(enTexte(exemple[cle]))}`);
    });
    let dossiers: DossiersApplication;

    beforeAll(async () => {
      dossiers = nouveauxDossiers();
      const application = await ApplicationBureau.demarrer(dossiers);
      try {
        await application.saisirDansChamp(textesAssistant.pin, PIN);
        await application.cliquerBouton(textesAssistant.creer);
        await application.attendreValeur(titreAccueil, 30_000);
        await application.cliquerBouton(textesTableauDeBord.chargerExemples);
        const nombre = catalogueModules.reduce((n, m) => n + m.exemples.length, 0);
        await application.attendreValeur(
          `return document.body.innerText.includes(${JSON.stringify(textesTableauDeBord.exemplesCharges(nombre))})`,
        );
      } finally {
        await application.fermer();
      }
    });

    /** The window on the prepared profile, unlocked, `avant` run in its page, on the module's list. */
    async function listeDuModule(avant: string): Promise<ApplicationBureau> {
      const application = await ApplicationBureau.demarrer(dossiers);
      try {
        await application.saisirDansChamp(textesVerrou.pin, PIN);
        await application.cliquerBouton(textesVerrou.deverrouiller);
        await application.attendreValeur(titreAccueil, 30_000);
        await application.session.executer(avant);
        await application.session.cliquer(
          await application.session.element(
            'return document.querySelector(`.velkor-menu-lateral button[title="${arguments[0]}"]`)',
            module.nom,
          ),
        );
        await application.attendreValeur(
          `return document.querySelector('main h1')?.textContent === ${JSON.stringify(module.nom)}`,
        );
        // the heading shows before the records are read
        await application.attendreValeur(
          `return [...document.querySelectorAll('tbody tr[data-ligne]')].some((l) => l.innerText.includes(${JSON.stringify(reference)}))`,
        );
        return application;
      } catch (erreur) {
        await application.fermer();
        throw erreur;
      }
    }

    /** Opens the example's sheet, exports it and checks the saved PDF; where it was built. */
    async function exporterLaFiche(application: ApplicationBureau, precedent = '') {
      await application.session.cliquer(
        await application.session.element(
          `const ligne = [...document.querySelectorAll('tbody tr[data-ligne]')].find((l) => l.innerText.includes(arguments[0]));
           return [...(ligne?.querySelectorAll('button') ?? [])].find((b) => b.textContent === arguments[1]) ?? null`,
          reference,
          textesListe.ouvrir,
        ),
      );
      await application.attendreValeur(
        `return document.getElementById('fiche-titre')?.textContent.includes(${JSON.stringify(reference)})`,
      );
      await application.cliquerBouton(textesOutils.exporterPdf);
      const message = await messageModule(application, precedent);
      const chemin = /^Fichier enregistré dans : (.+\.pdf) \(Portrait \(A4 vertical\)\)$/.exec(message)?.[1];
      expect(chemin, message).toMatch(
        new RegExp(`^${echapper(join(dossierApplication(dossiers), `${module.id}-portrait-`))}\\d+\\.pdf$`),
      );
      expect(infosPdf(chemin!)).toEqual({ pages: 1, largeur: A4.petit, hauteur: A4.grand });
      const texte = await texteDuPdf(chemin!);
      expect(texte).toContain(module.objetCentral.toUpperCase());
      expect(texte).toContain(reference);
      for (const ligne of lignesAttendues) expect(texte).toMatch(ligne);
      return application.session.executer<{ travailleurs: SuiviTravailleur[]; dansLaPage: boolean }>(
        `return {
           travailleurs: window.__travailleursPdf.filter((t) => t.nom === 'velkor-pdf'),
           dansLaPage: typeof window[Symbol.for('velkor.documents.pdf.traiterDemande')] === 'function',
         }`,
      );
    }

    it("« Imprimer » de la fiche passe par l'impression de la plateforme et imprime la fiche, pas l'écran", async () => {
      const parametres = {
        pin: PIN,
        libellePin: textesVerrou.pin,
        deverrouiller: textesVerrou.deverrouiller,
        module: module.nom,
        reference,
        ouvrir: textesListe.ouvrir,
        imprimer: textesOutils.imprimer,
      };
      // Runs in the page, without WebDriver: unlock, open the sheet and print it as a user
      // would, by clicking, then save the message line's text.
      const scenario = async (p: typeof parametres) => {
        const fin = Date.now() + 30_000;
        const attendreQue = async <T>(lire: () => T | null | undefined | false, quoi: string): Promise<T> => {
          for (;;) {
            const valeur = lire();
            if (valeur) return valeur;
            if (Date.now() > fin) throw new Error(`délai dépassé : ${quoi}`);
            await new Promise((suite) => setTimeout(suite, 100));
          }
        };
        const bouton = (texte: string, dans: ParentNode = document) =>
          [...dans.querySelectorAll('button')].find((b) => b.textContent?.trim() === texte && !b.disabled);
        let resultat;
        try {
          const champ = await attendreQue(
            () => [...document.querySelectorAll('label')].find((l) => l.textContent === p.libellePin)?.control,
            'écran de verrouillage',
          );
          // React owns the field's value: set it through the native setter, as typing does.
          Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')!.set!.call(champ, p.pin);
          champ.dispatchEvent(new Event('input', { bubbles: true }));
          (await attendreQue(() => bouton(p.deverrouiller), 'déverrouillage')).click();
          (
            await attendreQue(
              () => document.querySelector<HTMLElement>(`.velkor-menu-lateral button[title="${p.module}"]`),
              'menu',
            )
          ).click();
          const ligne = await attendreQue(
            () =>
              [...document.querySelectorAll<HTMLElement>('tbody tr[data-ligne]')].find((l) => l.innerText.includes(p.reference)),
            'ligne de la fiche',
          );
          (await attendreQue(() => bouton(p.ouvrir, ligne), 'ouvrir')).click();
          (await attendreQue(() => document.getElementById('fiche-titre') && bouton(p.imprimer), 'fiche')).click();
          resultat = {
            message: await attendreQue(() => document.querySelector('.velkor-carte-message span')?.textContent, 'message'),
          };
        } catch (e) {
          resultat = { exception: String(e) };
        }
        const d = window.__velkorDocuments!;
        await d.enregistrerFichier('resultat.json', 'application/json', d.texteEnBase64(JSON.stringify(resultat)));
      };
      await sansWebDriver(
        dossiers,
        `${documents}\n(${scenario.toString()})(${JSON.stringify(parametres)});`,
        async (resultat) => {
          expect(resultat).toEqual({ message: "Aperçu d'impression A4 envoyé vers l'imprimante. (Portrait (A4 vertical))" });

          const chemin = join(dossiers.profil, 'Documents', 'impression-1.pdf');
          const texte = await texteDuPdf(chemin);
          expect(texte).toContain(module.objetCentral.toUpperCase());
          expect(texte).toContain(reference);
          for (const ligne of lignesAttendues) expect(texte).toMatch(ligne);
          expect(texte).toContain('A4 Portrait · Page 1 / 1');
          // nothing of the screen behind: its title, the sheet's buttons
          expect(texte).not.toContain(module.nom);
          expect(texte).not.toContain(textesOutils.exporterPdf);
          verifierMiseEnPage(chemin, 'portrait', 12);
        },
      );
    });

    it('« Exporter PDF » et « Fiche vierge » enregistrent leur PDF A4 dans Documents, construit par le travailleur', async () => {
      const application = await listeDuModule(suivreTravailleurs());
      try {
        await application.cliquerBouton(textesOutils.ficheVierge);
        const vierge = join(dossierApplication(dossiers), `fiche-vierge-${module.id}-landscape.pdf`);
        const messageVierge = await messageModule(application);
        expect(messageVierge).toBe(`Fichier enregistré dans : ${vierge} (Paysage (A4 horizontal))`);
        expect(infosPdf(vierge)).toEqual({ pages: 1, largeur: A4.grand, hauteur: A4.petit });
        expect(await texteDuPdf(vierge)).toContain(`Fiche de saisie vierge — ${module.nom}`.toUpperCase());

        // The window's policy and scheme let the module worker start: both PDFs came from it.
        expect(await exporterLaFiche(application, messageVierge)).toEqual({
          travailleurs: [{ nom: 'velkor-pdf', pret: true, erreur: null }],
          dansLaPage: false,
        });
      } finally {
        await application.fermer();
      }
    });

    it('sans travailleur qui démarre, la page construit elle-même le PDF de la fiche', async () => {
      // Every worker's script fails to load, as a refused one would.
      const application = await listeDuModule(suivreTravailleurs("new URL('/introuvable.js', location.href)"));
      try {
        const { travailleurs, dansLaPage } = await exporterLaFiche(application);
        expect(travailleurs).toMatchObject([{ nom: 'velkor-pdf', pret: false }]);
        expect(travailleurs[0]!.erreur).not.toBeNull();
        expect(dansLaPage).toBe(true);
      } finally {
        await application.fermer();
      }
    });
  });
});
