// The encrypted backup in the real desktop window: exported by an owner with the
// examples, the host writes it into the application's folder under Documents and the
// screen names that path; the file is then carried to a fresh profile (new folders, a new
// owner, an empty database), chosen there through the settings' file input and restored,
// and the new profile holds every record the first one had.

import { copyFileSync, existsSync, mkdirSync, readFileSync } from 'node:fs';
import { basename, join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { NOM_BASE } from '../../frontend/core/base';
import { lireStoresDansPage, type ContenuBase } from '../outils/base-page';
import { catalogueModules, tablesModules } from '../../frontend/core/catalogue';
import { textesSortieFichier } from '../../frontend/documents/sortie-fichier';
import { textesDialogueSauvegarde as D } from '../../frontend/parametres/DialogueSauvegarde';
import { textesAffichage } from '../../frontend/parametres/textes';
import { textesBarre, textesTableauDeBord } from '../../frontend/shell/textes';
import { ApplicationBureau, nouveauxDossiers } from '../outils/bureau';

const PIN = '135790';
const PHRASE = 'Sauvegarde du bureau 2026';
const NOMBRE_EXEMPLES = catalogueModules.reduce((n, m) => n + m.exemples.length, 0);
const UE = catalogueModules.find((m) => m.table === 'unites_enseignement')!;
// PBKDF2 with 600 000 rounds runs for real, in WebKit, on export and on restore
const DELAI_CHIFFREMENT = 90_000;

const echapper = (texte: string) => texte.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

type Contenu = ContenuBase;

/** Every record of the module stores, read in the window's page. */
const lireModules = (application: ApplicationBureau) =>
  application.session.executerFonction(lireStoresDansPage, { base: NOM_BASE, noms: [...tablesModules] });

/** The settings screen's message line once it reads something other than `precedent`. */
function messageParametres(application: ApplicationBureau, precedent = ''): Promise<string> {
  return application.attendreValeur<string>(
    `const texte = document.querySelector('.velkor-carte-message span')?.textContent ?? '';
     return texte !== ${JSON.stringify(precedent)} ? texte : '';`,
    DELAI_CHIFFREMENT,
  );
}

/** The dashboard's count per module, by module name, once every badge shows a number. */
async function comptesTableauDeBord(application: ApplicationBureau): Promise<Record<string, number>> {
  const comptes = await application.attendreValeur<[string, string][]>(
    `const boutons = [...document.querySelectorAll('.velkor-bouton-module')];
     const paires = boutons.map((b) => [b.querySelector('.velkor-nom-module').textContent, b.querySelector('.velkor-badge-compte').textContent]);
     return paires.length > 0 && paires.every(([, n]) => /^\\d+$/.test(n)) ? paires : null;`,
  );
  return Object.fromEntries(comptes.map(([nom, n]) => [nom, Number(n)]));
}

const comptesAttendus = (nombre: (m: (typeof catalogueModules)[number]) => number) =>
  Object.fromEntries(catalogueModules.map((m) => [m.nom, nombre(m)]));

describe('la sauvegarde chiffrée dans la fenêtre de bureau', () => {
  it(
    'enregistrée dans Documents, puis restaurée sur un profil neuf : toutes les fiches reviennent',
    { timeout: 300_000 },
    async () => {
      // ---- the first profile: an owner, the examples, the export ----
      const premiers = nouveauxDossiers();
      const dossierApplication = join(premiers.profil, 'Documents', 'VELKOR Studelio Pro');
      let chemin: string;
      let sauvegarde: Contenu;
      const premiere = await ApplicationBureau.demarrer(premiers);
      try {
        await premiere.creerProprietaire(PIN);
        // the button shows once the dashboard has counted an empty base
        expect(await comptesTableauDeBord(premiere)).toEqual(comptesAttendus(() => 0));
        await premiere.cliquerBouton(textesTableauDeBord.chargerExemples);
        await premiere.attendreValeur(
          `return document.body.innerText.includes(${JSON.stringify(textesTableauDeBord.exemplesCharges(NOMBRE_EXEMPLES))})`,
        );
        expect(await comptesTableauDeBord(premiere)).toEqual(comptesAttendus((m) => m.exemples.length));

        await premiere.ouvrirParametres();
        await premiere.cliquerBouton(textesAffichage.exporter);
        await premiere.saisirDansChamp(D.phrase, PHRASE);
        const debut = Date.now();
        await premiere.cliquerBouton(D.chiffrer);
        const message = await messageParametres(premiere);
        const dureeExport = Date.now() - debut;
        const prefixe = D.exportCree + textesSortieFichier.enregistre('');
        expect(message.startsWith(prefixe), message).toBe(true);
        chemin = message.slice(prefixe.length);
        expect(chemin).toMatch(new RegExp(`^${echapper(dossierApplication)}/sdx-sauvegarde-\\d+\\.velkor\\.json$`));
        // the dialog is gone once the file is written
        expect(await premiere.session.executer('return document.querySelector("[role=dialog]") === null')).toBe(true);
        sauvegarde = await lireModules(premiere);
        console.info(`export (PBKDF2 600 000 + AES-GCM + écriture par l'hôte) : ${dureeExport} ms`);
      } finally {
        await premiere.fermer();
      }

      // the file as the host wrote it: the envelope, its parameters, the ciphertext as bytes
      expect(existsSync(chemin)).toBe(true);
      const enveloppe = JSON.parse(readFileSync(chemin, 'utf8')) as Record<string, unknown>;
      expect(enveloppe).toMatchObject({ version: 1, algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations: 600_000 });
      const octets = (cle: string) => {
        const valeur = enveloppe[cle] as unknown[];
        expect(
          valeur.every((v) => Number.isInteger(v) && (v as number) >= 0 && (v as number) <= 255),
          cle,
        ).toBe(true);
        return valeur.length;
      };
      expect([octets('sel'), octets('iv')]).toEqual([16, 12]);
      // the content's JSON of fifteen records, and the 16-byte tag, cannot fit in less
      expect(octets('donnees')).toBeGreaterThan(1000);
      // nothing of the records can be read in the file without the passphrase
      expect(readFileSync(chemin, 'utf8')).not.toContain('UE-L2-301');
      expect(Object.values(sauvegarde).reduce((n, l) => n + l.length, 0)).toBe(NOMBRE_EXEMPLES);

      // ---- a fresh profile: the file carried over, restored ----
      const seconds = nouveauxDossiers();
      const apporte = join(seconds.profil, 'Téléchargements', basename(chemin));
      mkdirSync(join(seconds.profil, 'Téléchargements'), { recursive: true });
      copyFileSync(chemin, apporte);
      const seconde = await ApplicationBureau.demarrer(seconds);
      try {
        await seconde.creerProprietaire(PIN);
        expect(await comptesTableauDeBord(seconde)).toEqual(comptesAttendus(() => 0));

        await seconde.ouvrirParametres();
        // the file is chosen as a user would, through the settings' file input (WebDriver
        // fills a file input from a path typed into it)
        const choix = await seconde.session.element(
          'return document.querySelector(`input[type=file][aria-label="${arguments[0]}"]`)',
          textesAffichage.restaurer,
        );
        await seconde.session.appuyer(choix, apporte);
        await seconde.attendreValeur(
          `return [...document.querySelectorAll('[role=dialog] h2')].some((h) => h.textContent === ${JSON.stringify(D.titreImport)})`,
        );
        await seconde.saisirDansChamp(D.phrase, PHRASE);
        const debut = Date.now();
        await seconde.cliquerBouton(D.dechiffrer);
        expect(await messageParametres(seconde)).toBe(D.restauree(tablesModules.length, NOMBRE_EXEMPLES));
        console.info(`restauration (lecture + PBKDF2 600 000 + AES-GCM + écriture) : ${Date.now() - debut} ms`);

        // the same records, byte for byte in their values: ids, versions, flags, instants
        expect(await lireModules(seconde)).toEqual(sauvegarde);

        // and as the owner sees them: the dashboard's counts, a module's list
        await seconde.ouvrirDepuisMenu(textesBarre.accueil, /^Tableau de bord — /);
        expect(await comptesTableauDeBord(seconde)).toEqual(comptesAttendus((m) => m.exemples.length));
        await seconde.ouvrirDepuisMenu(UE.nom, new RegExp(`^${echapper(UE.nom)}$`));
        const lignes = await seconde.attendreValeur<string[]>(
          `const lignes = [...document.querySelectorAll('tbody tr[data-ligne]')].map((l) => l.innerText);
         return lignes.length === ${UE.exemples.length} ? lignes : null;`,
        );
        for (const exemple of UE.exemples) {
          expect(
            lignes.filter((l) => l.includes(String(exemple.code_ue))),
            String(exemple.code_ue),
          ).toHaveLength(1);
        }
      } finally {
        await seconde.fermer();
      }
    },
  );
});
