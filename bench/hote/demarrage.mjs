// Cold start and memory of the desktop application against a bare WebKitGTK window,
// measured in the same run, alternating the two programs.
//
//   xvfb-run -a -s "-screen 0 1400x900x24" node bench/hote/demarrage.mjs [tours]
//
// Time: from process start to the first text painted ("texte") and to the mounted
// application ("application"). Memory: resident (RSS) and proportional (PSS) size of the
// process and all its web processes, 1.5 s after the first text.
import { spawn } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const construction = fileURLToPath(new URL('../../build/', import.meta.url));
const tours = Number(process.argv[2] ?? 7);

function descendants(racine) {
  const parents = new Map();
  for (const pid of readdirSync('/proc').filter((n) => /^\d+$/.test(n))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      parents.set(Number(pid), ppid);
    } catch {}
  }
  const arbre = [racine];
  for (let i = 0; i < arbre.length; i++)
    for (const [pid, ppid] of parents) if (ppid === arbre[i]) arbre.push(pid);
  return arbre;
}

function memoireKio(pids) {
  let rss = 0;
  let pss = 0;
  for (const pid of pids) {
    try {
      const texte = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+)/m.exec(texte)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+)/m.exec(texte)?.[1] ?? 0);
    } catch {}
  }
  return { rss, pss };
}

function mesurer(executable) {
  const donnees = mkdtempSync(join(tmpdir(), 'velkor-bench-'));
  return new Promise((fin, echec) => {
    const debut = performance.now();
    const enfant = spawn(executable, [], {
      env: { ...process.env, LOCALAPPDATA: donnees, XDG_DATA_HOME: donnees, XDG_CACHE_HOME: donnees },
      stdio: ['ignore', 'pipe', 'ignore'],
    });
    const mesure = {};
    let tampon = '';
    const minuterie = setTimeout(() => echec(new Error(`${executable} : rien affiché en 30 s`)), 30_000);
    enfant.stdout.on('data', (morceau) => {
      tampon += morceau;
      for (const etape of ['texte', 'application'])
        if (mesure[etape] === undefined && tampon.includes(`${etape}\n`))
          mesure[etape] = performance.now() - debut;
      if (mesure.texte !== undefined && mesure.memoire === undefined) {
        mesure.memoire = null;
        setTimeout(() => {
          mesure.memoire = memoireKio(descendants(enfant.pid));
          clearTimeout(minuterie);
          enfant.once('exit', () => {
            rmSync(donnees, { recursive: true, force: true });
            fin(mesure);
          });
          for (const pid of descendants(enfant.pid).reverse()) {
            try { process.kill(pid, 'SIGKILL'); } catch {}
          }
        }, 1500);
      }
    });
  });
}

const mediane = (valeurs) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];
const resultats = { nue: [], application: [] };
await mesurer(join(construction, 'bench_fenetre_nue')); // warms the file cache for both
for (let i = 0; i < tours; i++) {
  resultats.nue.push(await mesurer(join(construction, 'bench_fenetre_nue')));
  resultats.application.push(await mesurer(join(construction, 'velkor-studelio-mesure')));
}

const m = (liste, cle) => mediane(liste.map(cle));
const nueTexte = m(resultats.nue, (r) => r.texte);
const appTexte = m(resultats.application, (r) => r.texte);
const appMontee = m(resultats.application, (r) => r.application);
const nueRss = m(resultats.nue, (r) => r.memoire.rss);
const appRss = m(resultats.application, (r) => r.memoire.rss);
const nuePss = m(resultats.nue, (r) => r.memoire.pss);
const appPss = m(resultats.application, (r) => r.memoire.pss);
console.log(`tours : ${tours} (médianes)`);
console.log(`fenêtre nue, premier texte       : ${nueTexte.toFixed(0)} ms`);
console.log(`application, premier texte       : ${appTexte.toFixed(0)} ms  ratio ${(appTexte / nueTexte).toFixed(2)}`);
console.log(`application, interface montée    : ${appMontee.toFixed(0)} ms  ratio ${(appMontee / nueTexte).toFixed(2)}`);
console.log(`mémoire RSS nue / application    : ${(nueRss / 1024).toFixed(0)} / ${(appRss / 1024).toFixed(0)} Mio  ratio ${(appRss / nueRss).toFixed(2)}`);
console.log(`mémoire PSS nue / application    : ${(nuePss / 1024).toFixed(0)} / ${(appPss / 1024).toFixed(0)} Mio  ratio ${(appPss / nuePss).toFixed(2)}`);
