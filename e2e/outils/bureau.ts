// The real desktop application, started under the display of the test run (Xvfb) and
// driven through its own web view by WebKitWebDriver. Each start gets the profile and
// local data folders the test names, so that documents and the web view's data (the
// IndexedDB database) land in temporary folders and survive a restart when the test
// reuses them.

import { spawn, type ChildProcess } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { textesAssistant } from '../../frontend/comptes/textes';
import { textesParametres } from '../../frontend/parametres/textes';
import { textesBarre } from '../../frontend/shell/textes';
import { SessionWebDriver } from './webdriver';

export const executableAutomatisation = fileURLToPath(new URL('../../build/velkor-studelio-automatisation', import.meta.url));

export interface DossiersApplication {
  profil: string; // USERPROFILE: documents go to <profil>/Documents
  donneesLocales: string; // LOCALAPPDATA: the web view's data and the sharing state
}

// All folders of one test run live under one root, removed when the run ends.
const racineEssais = join(tmpdir(), `velkor-bureau-${process.pid}`);
process.on('exit', () => rmSync(racineEssais, { recursive: true, force: true }));

export function nouveauxDossiers(): DossiersApplication {
  mkdirSync(racineEssais, { recursive: true });
  const racine = mkdtempSync(join(racineEssais, 'essai-'));
  return { profil: join(racine, 'profil'), donneesLocales: join(racine, 'local') };
}

async function portLibre(): Promise<number> {
  return new Promise((fin, echec) => {
    const s = createServer();
    s.once('error', echec);
    s.listen(0, '127.0.0.1', () => {
      const { port } = s.address() as { port: number };
      s.close(() => fin(port));
    });
  });
}

async function attendre(condition: () => Promise<boolean>, delaiMs: number, quoi: string) {
  const fin = Date.now() + delaiMs;
  while (Date.now() < fin) {
    if (await condition().catch(() => false)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`délai dépassé : ${quoi}`);
}

export class ApplicationBureau {
  private constructor(
    private readonly pilote: ChildProcess,
    readonly session: SessionWebDriver,
    readonly dossiers: DossiersApplication,
  ) {}

  static async demarrer(dossiers = nouveauxDossiers()): Promise<ApplicationBureau> {
    const port = await portLibre();
    const pilote = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: { ...process.env, USERPROFILE: dossiers.profil, LOCALAPPDATA: dossiers.donneesLocales },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    const adresse = `http://127.0.0.1:${port}`;
    try {
      await attendre(async () => (await fetch(`${adresse}/status`)).ok, 15_000, 'WebKitWebDriver');
      const session = await SessionWebDriver.creer(adresse, {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: executableAutomatisation, args: [] },
        },
      });
      const application = new ApplicationBureau(pilote, session, dossiers);
      await attendre(
        async () => (await session.executer<string>('return document.readyState')) === 'complete',
        30_000,
        'chargement de la page',
      );
      return application;
    } catch (erreur) {
      pilote.kill('SIGKILL');
      throw erreur;
    }
  }

  /** Waits until `script` (a function body) returns a truthy value, and returns it. */
  async attendreValeur<T>(script: string, delaiMs = 15_000): Promise<T> {
    let valeur: T | undefined;
    await attendre(
      async () => {
        valeur = await this.session.executer<T>(script);
        return Boolean(valeur);
      },
      delaiMs,
      script,
    );
    return valeur as T;
  }

  /** Types into the field whose label reads `libelle`, once it is on screen. */
  async saisirDansChamp(libelle: string, texte: string): Promise<void> {
    await this.attendreValeur(
      `return [...document.querySelectorAll('label')].some((l) => l.textContent === ${JSON.stringify(libelle)})`,
    );
    const champ = await this.session.element(
      'return [...document.querySelectorAll("label")].find((l) => l.textContent === arguments[0])?.control ?? null',
      libelle,
    );
    await this.session.saisir(champ, texte);
  }

  /** Clicks the button that reads `texte`, once it is on screen (screens show their buttons once their data is read). */
  async cliquerBouton(texte: string): Promise<void> {
    await this.attendreValeur(
      `return [...document.querySelectorAll('button')].some((b) => b.textContent.trim() === ${JSON.stringify(texte)})`,
    );
    const bouton = await this.session.element(
      'return [...document.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]) ?? null',
      texte,
    );
    await this.session.cliquer(bouton);
  }

  /** A new owner through the first-start wizard, on the dashboard. */
  async creerProprietaire(pin: string): Promise<void> {
    await this.saisirDansChamp(textesAssistant.pin, pin);
    await this.cliquerBouton(textesAssistant.creer);
    await this.attendreValeur(
      `return document.querySelector('main h1')?.textContent?.startsWith('Tableau de bord — ') ?? false`,
      30_000,
    );
  }

  /** Opens a screen from the side menu's button titled `libelle`, and waits for its title. */
  async ouvrirDepuisMenu(libelle: string, titre: RegExp): Promise<void> {
    await this.session.cliquer(
      await this.session.element(
        'return document.querySelector(`.velkor-menu-lateral button[title="${arguments[0]}"]`)',
        libelle,
      ),
    );
    await this.attendreValeur(`return ${titre.toString()}.test(document.querySelector('main h1')?.textContent ?? '')`);
  }

  /** Opens the settings from the top bar's button, and waits for their title. */
  async ouvrirParametres(): Promise<void> {
    await this.session.cliquer(
      await this.session.element(
        'return document.querySelector(`header button[aria-label="${arguments[0]}"]`)',
        textesBarre.parametres,
      ),
    );
    await this.attendreValeur(
      `return document.querySelector('main h1')?.textContent === ${JSON.stringify(textesParametres.titre)}`,
    );
  }

  /** Calls a host command through the page's bridge; resolves to {ok, valeur|erreur}. */
  invoquer(commande: string, args: object): Promise<{ ok: boolean; valeur?: unknown; erreur?: string }> {
    return this.session.executerAsync(
      `const [commande, args, fin] = arguments;
       window.__velkorHote.invoquer(commande, args).then(
         (valeur) => fin({ ok: true, valeur }),
         (e) => fin({ ok: false, erreur: e.message }));`,
      commande,
      args,
    );
  }

  async fermer(): Promise<void> {
    await this.session.commande('DELETE', '/window').catch(() => undefined);
    await this.session.fermer();
    this.pilote.kill('SIGTERM');
    await new Promise((fin) => {
      if (this.pilote.exitCode !== null) return fin(undefined);
      this.pilote.once('exit', fin);
      setTimeout(() => this.pilote.kill('SIGKILL'), 5000);
    });
  }
}
