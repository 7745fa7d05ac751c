// One window at a time: the shipped executable started while it is already open hands its
// start over to the open window and ends at once. Both starts share a session bus of their
// own (a private dbus-daemon), as two starts in one desktop session do, so that the test
// never reaches an application a user has open.

import { execFileSync, spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { afterEach, describe, expect, it } from 'vitest';
import { identiteApplication } from '../../frontend/core/identite';
import { nouveauxDossiers, type DossiersApplication } from '../outils/bureau';

const executableLivre = fileURLToPath(new URL('../../build/velkor-studelio', import.meta.url));
const titre = identiteApplication.nom;

async function attendre<T>(lire: () => T | undefined, delaiMs: number, quoi: string): Promise<T> {
  const fin = Date.now() + delaiMs;
  for (;;) {
    const valeur = lire();
    if (valeur !== undefined) return valeur;
    if (Date.now() > fin) throw new Error(`délai dépassé : ${quoi}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** A session bus of its own; resolves to its address. */
async function busSession(): Promise<{ processus: ChildProcess; adresse: string }> {
  const processus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let sortie = '';
  processus.stdout?.on('data', (morceau: Buffer) => (sortie += morceau.toString()));
  const adresse = await attendre(() => /^(.+)\n/.exec(sortie)?.[1], 10_000, 'adresse du bus de session');
  return { processus, adresse };
}

/** The visible X11 windows of the display that bear the application's title. */
function fenetresVisibles(): string[] {
  return spawnSync('xdotool', ['search', '--onlyvisible', '--name', `^${titre}$`], { encoding: 'utf8' })
    .stdout.split('\n')
    .filter(Boolean);
}

function etatAffichage(fenetre: string): string {
  return /Map State: (\w+)/.exec(execFileSync('xwininfo', ['-id', fenetre], { encoding: 'utf8' }))?.[1] ?? '';
}

/** Processes of the shipped executable working over these data folders (the web view's own
 * helper processes share the environment but not the executable). */
function processusDeLApplication(dossiers: DossiersApplication): number[] {
  const marque = `LOCALAPPDATA=${dossiers.donneesLocales}`;
  return readdirSync('/proc')
    .filter((nom) => /^\d+$/.test(nom))
    .filter((pid) => {
      try {
        return (
          readlinkSync(`/proc/${pid}/exe`) === executableLivre &&
          readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(marque)
        );
      } catch {
        return false; // ended meanwhile, or not ours to read
      }
    })
    .map(Number);
}

describe("une seule instance de l'application", () => {
  const aArreter: ChildProcess[] = [];
  afterEach(async () => {
    for (const processus of aArreter.splice(0).reverse()) {
      if (processus.exitCode !== null || processus.signalCode !== null) continue;
      const fin = new Promise((r) => processus.once('exit', r));
      processus.kill('SIGTERM');
      await fin;
    }
  });

  it('un second démarrage présente la fenêtre ouverte et rend la main aussitôt ; après la fermeture, un démarrage ouvre sa fenêtre', async () => {
    const bus = await busSession();
    aArreter.push(bus.processus);
    const dossiers = nouveauxDossiers();
    const env = {
      ...process.env,
      DBUS_SESSION_BUS_ADDRESS: bus.adresse,
      USERPROFILE: dossiers.profil,
      LOCALAPPDATA: dossiers.donneesLocales,
    };
    const demarrer = () => {
      const processus = spawn(executableLivre, [], { env, stdio: 'ignore' });
      aArreter.push(processus);
      return processus;
    };

    const premier = demarrer();
    const [fenetre] = await attendre(() => (fenetresVisibles().length ? fenetresVisibles() : undefined), 30_000, 'la fenêtre');
    // Hidden from the screen, as behind other windows: the second start must bring it back.
    execFileSync('xdotool', ['windowunmap', '--sync', fenetre!]);
    expect(etatAffichage(fenetre!)).toBe('IsUnMapped');

    const debut = Date.now();
    const second = spawnSync(executableLivre, [], { env, encoding: 'utf8', timeout: 15_000 });
    const duree = Date.now() - debut;
    expect(second.status).toBe(0);
    expect(second.stderr).not.toMatch(/Erreur au démarrage/);
    // Only the hand-over: no sharing server, no web view, no page to load.
    expect(duree).toBeLessThan(5_000);

    await attendre(() => (etatAffichage(fenetre!) === 'IsViewable' ? true : undefined), 10_000, 'la fenêtre présentée');
    expect(fenetresVisibles()).toEqual([fenetre]);
    expect(processusDeLApplication(dossiers)).toEqual([premier.pid]);
    expect(premier.exitCode).toBeNull();

    // Once the open application ends, the identifier is free again: the next start opens
    // a window of its own.
    const finPremier = new Promise((r) => premier.once('exit', r));
    premier.kill('SIGTERM');
    await finPremier;
    await attendre(() => (fenetresVisibles().length === 0 ? true : undefined), 10_000, 'la fermeture');
    const troisieme = demarrer();
    await attendre(() => (fenetresVisibles().length ? true : undefined), 30_000, 'la nouvelle fenêtre');
    expect(fenetresVisibles()).toHaveLength(1);
    expect(processusDeLApplication(dossiers)).toEqual([troisieme.pid]);
    expect(troisieme.exitCode).toBeNull();
  });
});
