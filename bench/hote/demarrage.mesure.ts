// Cold start and memory of the desktop application against a bare WebKitGTK window,
// measured in the same run, alternating the programs:
//
//   scripts/build && xvfb-run -a -s "-screen 0 1400x900x24" npx vitest run -c bench/hote/vitest.config.ts
//   (VELKOR_TOURS=7 by default)
//
// Time: from process start to the first text painted ("texte") and to the first usable
// screen on screen ("application": the wizard on a fresh profile, the lock screen on a
// profile holding an account and 5 × 2 000 records; the bare window's page is usable at
// its first text). Goal: the first usable screen ≤ 1.5 × the bare window's first text.
// Memory: resident (RSS) and proportional (PSS) size of the process and all its web
// processes, once the screen is up and idle (1.5 s later); goal ≤ 1.3 × the bare window.
import { spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import { textesAssistant } from '../../frontend/comptes/textes';
import { catalogueModules } from '../../frontend/core/catalogue';
import { ApplicationBureau, nouveauxDossiers } from '../../e2e/outils/bureau';

const construction = fileURLToPath(new URL('../../build/', import.meta.url));
const TOURS = Number(process.env.VELKOR_TOURS ?? 7);
const FICHES_PAR_MODULE = 2000;

interface Mesure {
  texte: number;
  application?: number;
  memoire: { rss: number; pss: number };
}

function descendants(racine: number): number[] {
  const parents = new Map<number, number>();
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      parents.set(Number(pid), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
    } catch {
      // the process ended meanwhile
    }
  }
  const arbre = [racine];
  for (let i = 0; i < arbre.length; i++) for (const [pid, ppid] of parents) if (ppid === arbre[i]) arbre.push(pid);
  return arbre;
}

function memoireKio(pids: number[]) {
  let rss = 0;
  let pss = 0;
  for (const pid of pids) {
    try {
      const texte = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+)/m.exec(texte)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+)/m.exec(texte)?.[1] ?? 0);
    } catch {
      // the process ended meanwhile
    }
  }
  return { rss, pss };
}

/** Starts the program on a copy of `profil` (or an empty one) and times its first screens. */
function mesurer(executable: string, profil?: string): Promise<Mesure> {
  const donnees = mkdtempSync(join(tmpdir(), 'velkor-bench-'));
  if (profil) cpSync(profil, donnees, { recursive: true });
  const nue = executable.endsWith('bench_fenetre_nue');
  return new Promise((fin, echec) => {
    const debut = performance.now();
    const enfant = spawn(executable, [], {
      env: { ...process.env, LOCALAPPDATA: donnees, XDG_DATA_HOME: donnees, XDG_CACHE_HOME: donnees },
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const temps: { texte?: number; application?: number } = {};
    let tampon = '';
    let memoireLue = false;
    const minuterie = setTimeout(() => echec(new Error(`${executable} : rien affiché en 30 s`)), 30_000);
    enfant.stdout.on('data', (morceau: Buffer) => {
      tampon += morceau.toString();
      for (const etape of ['texte', 'application'] as const)
        if (temps[etape] === undefined && tampon.includes(`${etape}\n`)) temps[etape] = performance.now() - debut;
      const pret = nue ? temps.texte : temps.application;
      if (pret === undefined || memoireLue) return;
      memoireLue = true;
      setTimeout(() => {
        const memoire = memoireKio(descendants(enfant.pid!));
        clearTimeout(minuterie);
        enfant.once('exit', () => {
          rmSync(donnees, { recursive: true, force: true });
          fin({ texte: temps.texte!, application: temps.application, memoire });
        });
        for (const pid of descendants(enfant.pid!).reverse()) {
          try {
            process.kill(pid, 'SIGKILL');
          } catch {
            // already gone
          }
        }
      }, 1500);
    });
  });
}

/**
 * A profile as a student's after a year: the owner created through the wizard in the real
 * window, then 2 000 records in each module stored straight into the database, each made
 * from the module's example records.
 */
async function profilRempli(): Promise<string> {
  const dossiers = nouveauxDossiers();
  const application = await ApplicationBureau.demarrer(dossiers);
  try {
    await application.saisirDansChamp(textesAssistant.pin, '246810');
    await application.cliquerBouton(textesAssistant.creer);
    await application.attendreValeur(`return document.querySelector('[data-face="application"] main h1') !== null`, 30_000);
    const modeles = catalogueModules.map((m) => ({ table: m.table, exemples: m.exemples }));
    const ecrites = await application.session.executerAsync<number>(
      `const [modeles, parModule, fin] = arguments;
       const o = indexedDB.open('velkor_com_velkor_studelio');
       o.onerror = () => fin(-1);
       o.onsuccess = () => {
         const base = o.result;
         const tx = base.transaction(modeles.map((m) => m.table), 'readwrite');
         let n = 0;
         for (const { table, exemples } of modeles)
           for (let i = 0; i < parModule; i++) {
             const instant = new Date(Date.UTC(2026, 0, 1) + i * 60000).toISOString();
             tx.objectStore(table).put({ ...exemples[i % exemples.length], id: table + '-' + i, op_uuid: 'op-' + table + '-' + i,
               version_enregistrement: 1, cree_le: instant, modifie_le: instant, est_exemple: false, est_formation: false });
             n++;
           }
         tx.oncomplete = () => { base.close(); fin(n); };
         tx.onerror = () => fin(-1);
       };`,
      modeles,
      FICHES_PAR_MODULE,
    );
    expect(ecrites).toBe(FICHES_PAR_MODULE * catalogueModules.length);
  } finally {
    await application.fermer();
  }
  return dossiers.donneesLocales;
}

const mediane = (valeurs: number[]) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)]!;
const ms = (v: number) => `${v.toFixed(0)} ms`;

it('premier écran de l’application contre la fenêtre nue', async () => {
  const rempli = await profilRempli();
  const nue: Mesure[] = [];
  const neuf: Mesure[] = [];
  const avecFiches: Mesure[] = [];
  await mesurer(join(construction, 'bench_fenetre_nue')); // warms the file cache for all
  for (let i = 0; i < TOURS; i++) {
    nue.push(await mesurer(join(construction, 'bench_fenetre_nue')));
    neuf.push(await mesurer(join(construction, 'velkor-studelio-mesure')));
    avecFiches.push(await mesurer(join(construction, 'velkor-studelio-mesure'), rempli));
  }
  rmSync(rempli, { recursive: true, force: true });

  const nueTexte = mediane(nue.map((m) => m.texte));
  const nueRss = mediane(nue.map((m) => m.memoire.rss));
  const nuePss = mediane(nue.map((m) => m.memoire.pss));
  const lignes = [`tours : ${TOURS} (médianes)`, `fenêtre nue, premier texte : ${ms(nueTexte)}`];
  for (const [nom, serie] of [
    ['profil neuf (assistant)', neuf],
    [`profil de 5 × ${FICHES_PAR_MODULE} fiches (verrou)`, avecFiches],
  ] as const) {
    const texte = mediane(serie.map((m) => m.texte));
    const ecran = mediane(serie.map((m) => m.application ?? Number.NaN));
    const rss = mediane(serie.map((m) => m.memoire.rss));
    const pss = mediane(serie.map((m) => m.memoire.pss));
    lignes.push(
      `${nom}`,
      `  premier texte   : ${ms(texte)}  ratio ${(texte / nueTexte).toFixed(2)}`,
      `  premier écran   : ${ms(ecran)}  ratio ${(ecran / nueTexte).toFixed(2)} (objectif <= 1.5)`,
      `  mémoire RSS     : ${(rss / 1024).toFixed(0)} / ${(nueRss / 1024).toFixed(0)} Mio  ratio ${(rss / nueRss).toFixed(2)} (objectif <= 1.3)`,
      `  mémoire PSS     : ${(pss / 1024).toFixed(0)} / ${(nuePss / 1024).toFixed(0)} Mio  ratio ${(pss / nuePss).toFixed(2)}`,
    );
  }
  console.log(lignes.join('\n'));
  for (const serie of [neuf, avecFiches]) expect(serie.every((m) => m.application !== undefined)).toBe(true);
});
