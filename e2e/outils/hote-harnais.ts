// The main device's host played by the command harness (build/velkor-commandes) under a
// real page: the harness runs in a temporary home folder of its own, and a page of a
// browser context gets the same bridge object the desktop window injects,
// `window.__velkorHote`, each call relayed to the harness as one line. So the real
// command table and the real sharing server run behind the page, and a second browser
// context (a collaborator) can reach that server as a phone would.

import { spawn, type ChildProcessWithoutNullStreams } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import type { BrowserContext, Page } from 'playwright-core';

export const executableHarnais = fileURLToPath(new URL('../../build/velkor-commandes', import.meta.url));

/** The page-side name of the relay; the bridge object calls it. */
const NOM_RELAIS = '__velkorRelaisHarnais';

// The harness stops its server at the end of its input within about 2 s; past this it is killed.
const DELAI_ARRET_MS = 5000;

/**
 * Runs in the page before any of its scripts: the bridge object the front end looks for,
 * frozen and not enumerable like the desktop window's, each call handed to the relay.
 * A refused command rejects with the host's own text as its message.
 */
function installerPont(nomRelais: string) {
  if (Object.prototype.hasOwnProperty.call(window, '__velkorHote')) return;
  type Relais = (commande: string, args: unknown) => Promise<{ ok: boolean; valeur?: unknown; erreur?: string }>;
  async function invoquer(commande: string, args: unknown) {
    // looked up at each call: the binding need not exist yet when this script runs
    const relais = (window as unknown as Record<string, Relais | undefined>)[nomRelais];
    if (typeof relais !== 'function') throw new Error('Relais du harnais absent');
    const reponse = await relais(commande, args ?? {});
    if (!reponse.ok) throw new Error(reponse.erreur ?? 'Erreur du harnais');
    return reponse.valeur;
  }
  Object.defineProperty(window, '__velkorHote', {
    value: Object.freeze({ invoquer }),
    writable: false,
    configurable: false,
    enumerable: false,
  });
}

/** One answer line of the harness. */
type Reponse = { ok: true; resultat: unknown } | { ok: false; erreur: string };

/**
 * The arguments as the harness line carries them: a text given as an array of its parts
 * (a snapshot, a file's base64) is joined, as the desktop bridge's transport does.
 */
export function argumentsJoints(args: unknown): unknown {
  if (typeof args !== 'object' || args === null || Array.isArray(args)) return args ?? {};
  return Object.fromEntries(
    Object.entries(args).map(([nom, valeur]) => [
      nom,
      Array.isArray(valeur) && valeur.every((partie) => typeof partie === 'string') ? valeur.join('') : valeur,
    ]),
  );
}

/**
 * The address of the sharing server under another host name, same scheme and port: the
 * server announces the machine's LAN address, while tests reach it on loopback
 * (`127.0.0.1` from Node, or `velkor.lan`, which the test Chromium maps to loopback and
 * which is not a secure context, as a phone's page is not).
 */
export function adresseServeur(urlBase: string, nomHote: string): string {
  const url = new URL(urlBase);
  url.hostname = nomHote;
  return url.origin;
}

export class HoteHarnais {
  private file: Promise<unknown> = Promise.resolve();
  private readonly retards = new Map<string, number>();
  private readonly attentes: { fin: (ligne: string) => void; echec: (e: Error) => void }[] = [];
  private sortie: Error | null = null;
  private readonly fin: Promise<void>;
  private erreurs = '';

  private constructor(
    private readonly processus: ChildProcessWithoutNullStreams,
    /** The harness's home folder; its local data (the sharing state file) lies under `donneesLocales`. */
    readonly dossier: string,
    readonly donneesLocales: string,
  ) {
    createInterface({ input: processus.stdout }).on('line', (ligne) => this.attentes.shift()?.fin(ligne));
    // a write after the harness died fails here; the exit below rejects the waiting calls
    processus.stdin.on('error', () => undefined);
    processus.stderr.on('data', (morceau: Buffer) => (this.erreurs = (this.erreurs + morceau.toString()).slice(-4000)));
    this.fin = new Promise((termine) => {
      const conclure = (raison: string) => {
        this.sortie ??= new Error(`harnais terminé (${raison})${this.erreurs ? ` : ${this.erreurs}` : ''}`);
        for (const attente of this.attentes.splice(0)) attente.echec(this.sortie);
        termine();
      };
      processus.once('exit', (code, signal) => conclure(signal ?? `code ${code}`));
      processus.once('error', (erreur) => conclure(erreur.message));
    });
  }

  /** Starts the harness in a new temporary home folder (removed by `arreter`). */
  static demarrer(): HoteHarnais {
    const dossier = mkdtempSync(join(tmpdir(), 'velkor-harnais-'));
    const donneesLocales = join(dossier, '.local', 'share');
    const documents = join(dossier, 'Documents');
    mkdirSync(donneesLocales, { recursive: true });
    mkdirSync(documents, { recursive: true });
    // Only what the host reads, all inside the folder: the Windows-named variables of the
    // run's own environment would otherwise win over these.
    const processus = spawn(executableHarnais, [], {
      env: {
        PATH: process.env.PATH ?? '/usr/bin:/bin',
        HOME: dossier,
        XDG_DATA_HOME: donneesLocales,
        XDG_DOCUMENTS_DIR: documents,
      },
      stdio: ['pipe', 'pipe', 'pipe'],
    });
    return new HoteHarnais(processus, dossier, donneesLocales);
  }

  /**
   * Runs one command of the table. Calls from every page and from the test itself wait
   * their turn: the line protocol carries one request at a time.
   */
  invoquer(commande: string, args: unknown = {}): Promise<Reponse> {
    const ligne = `${JSON.stringify({ cmd: commande, args: argumentsJoints(args) })}\n`;
    const resultat = this.file.then(() => this.echanger(ligne));
    this.file = resultat.catch(() => undefined);
    return resultat;
  }

  /** As `invoquer`, for a test's own calls: the result, or a thrown error with the host's text. */
  async resultat(commande: string, args: unknown = {}): Promise<unknown> {
    const reponse = await this.invoquer(commande, args);
    if (!reponse.ok) throw new Error(`${commande} : ${reponse.erreur}`);
    return reponse.resultat;
  }

  private echanger(ligne: string): Promise<Reponse> {
    if (this.sortie) return Promise.reject(this.sortie);
    return new Promise<string>((fin, echec) => {
      this.attentes.push({ fin, echec });
      this.processus.stdin.write(ligne, (erreur) => {
        if (erreur) echec(erreur);
      });
    }).then((texte) => JSON.parse(texte) as Reponse);
  }

  /**
   * Holds every later call of `commande` from the pages for `ms` before it reaches the
   * host (0: no more), as a slow machine would: what a page does meanwhile shows.
   */
  retarder(commande: string, ms: number): void {
    if (ms > 0) this.retards.set(commande, ms);
    else this.retards.delete(commande);
  }

  /**
   * Gives the pages of `cible` (every page of a context, or one page) the host bridge,
   * before any script of theirs runs: to be called before the first navigation.
   */
  async relier(cible: BrowserContext | Page): Promise<void> {
    await cible.exposeBinding(NOM_RELAIS, async (_source, commande: unknown, args: unknown) => {
      const retard = this.retards.get(String(commande));
      if (retard !== undefined) await new Promise((fin) => setTimeout(fin, retard));
      const reponse = await this.invoquer(String(commande), args).catch((erreur: unknown): Reponse => ({
        ok: false,
        erreur: erreur instanceof Error ? erreur.message : String(erreur),
      }));
      return reponse.ok ? { ok: true, valeur: reponse.resultat } : { ok: false, erreur: reponse.erreur };
    });
    await cible.addInitScript(installerPont, NOM_RELAIS);
  }

  /** Ends the input (the harness stops its server and exits), kills it if it lingers, removes its folder. */
  async arreter(): Promise<void> {
    this.processus.stdin.end();
    const delai = setTimeout(() => this.processus.kill('SIGKILL'), DELAI_ARRET_MS);
    await this.fin;
    clearTimeout(delai);
    rmSync(this.dossier, { recursive: true, force: true });
  }
}
