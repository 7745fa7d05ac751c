// The encrypted backup of 10 000 records in Chromium, against a baseline measured in the
// same run:
//
//   npx vitest run -c bench/sauvegarde/vitest.config.ts
//
// A page built from the front end's sources (a production build, as the application
// ships) holds 10 000 example-like records over the five modules and settings with a logo
// and a signature. The browser keeps its profile on disk, so the restore's writes reach
// the disk as in the application.
//   - export: exporterSauvegarde (the backup worker, started when the dialog opens as the
//     dialog does, reads the stores, derives the key at 600 000 rounds, encrypts, writes
//     the two-space JSON file and its base64), then the
//     file's hand-over as the desktop window does it (enregistrerFichier through the
//     window's own bridge script, which sends the file to the host in slices);
//   - the same export as the dialog runs it: each part of the file handed to the host as
//     soon as the worker wrote it, as the bytes the worker wrote, posted by the bridge
//     (exporterSauvegardeEnFlux into enregistrerFichier), timed whole from the request to
//     the host's answer; the host's side is a stand-in answering each message and each
//     post in a task of its own, so what the web engine does to carry them (a copy)
//     counts on neither road;
//   - baseline: PBKDF2 at 600 000 rounds + AES-GCM of the same compact content + one
//     JSON.stringify of the ciphertext as an array of numbers with two-space indentation;
//     time ratio export / baseline, round by round, without the hand-over, with it after
//     the export, and with it while the file is written (goal ≤ 1.5); and, since the
//     baseline reads nothing, the ratio to the baseline plus reading the five stores
//     (lireToutesFiches, in the page);
//   - the longest main-thread task during the export, the hand-over and the restore, round
//     by round (goal: none over 100 ms; Long Tasks API, so tasks under 50 ms count as 0)
//     and, as a check, the largest gap of a 20 ms heartbeat; the restore from the chosen
//     file and from its text;
//   - restore baseline: PBKDF2 at 600 000 rounds + AES-GCM decryption of the same content
//     + one transaction emptying the five stores and putting the same records; time ratio
//     restore from the chosen file / baseline, round by round (goal ≤ 1.5);
//   - memory: the page's JS heap at its highest (performance.memory, precise), and the
//     renderer process's resident memory at its highest above its level at rest, phase by
//     phase (page and worker together, sampled from outside every 100 ms);
//   - for comparison, once: the export run in the page instead of the worker, and the
//     browser's download path of the same file.
// Each phase starts after a garbage collection and a short pause, and a long task that
// began before it is not counted in it.
// The goals are reported, not asserted; an export or restore that fails fails the run.
// VELKOR_TOURS sets the number of rounds (3), VELKOR_FICHES the records (10 000).

import { mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { expect, it } from 'vitest';
import { argumentsChromium, cheminChromium } from '../../e2e/outils/chromium';
import { construireEtServir } from '../../e2e/pages/construire-page';
import { resume, resumeDurees, resumeTaches } from '../outils/statistiques';
import type {} from './page/mesures';

const TOURS = Number(process.env.VELKOR_TOURS ?? 3);
const FICHES = Number(process.env.VELKOR_FICHES ?? 10_000);

// ---- the renderer's resident memory, read from /proc --------------------------------

function lireProc(pid: string, fichier: string): string {
  try {
    return readFileSync(`/proc/${pid}/${fichier}`, 'latin1');
  } catch {
    return '';
  }
}

/** Resident memory of the renderer processes launched with this profile. */
function memoireRendus(profil: string): number {
  const pids = readdirSync('/proc').filter((n) => /^\d+$/.test(n));
  const parents = new Map(pids.map((pid) => [pid, lireProc(pid, 'stat').split(') ')[1]?.split(' ')[1] ?? '']));
  const navigateur = pids.find(
    (pid) => lireProc(pid, 'cmdline').includes(`--user-data-dir=${profil}`) && !lireProc(pid, 'cmdline').includes('--type='),
  );
  if (!navigateur) return 0;
  const descend = (pid: string): boolean => pid === navigateur || (parents.has(pid) && pid !== '1' && descend(parents.get(pid)!));
  let octets = 0;
  for (const pid of pids) {
    if (!lireProc(pid, 'cmdline').includes('--type=renderer') || !descend(pid)) continue;
    const rss = /VmRSS:\s+(\d+) kB/.exec(lireProc(pid, 'status'));
    if (rss) octets += Number(rss[1]) * 1024;
  }
  return octets;
}

it('sauvegarde chiffrée de 10 000 fiches (Chromium)', async () => {
  const page = await construireEtServir(fileURLToPath(new URL('./page/', import.meta.url)));
  const profil = mkdtempSync(join(tmpdir(), 'velkor-profil-'));
  const contexte = await chromium.launchPersistentContext(profil, {
    executablePath: cheminChromium,
    headless: true,
    acceptDownloads: true,
    // precise heap sizes; gc() so that each phase starts from a collected heap
    args: [...argumentsChromium, '--enable-precise-memory-info', '--js-flags=--expose-gc'],
  });
  try {
    const onglet = await contexte.newPage();
    await onglet.goto(`${page.adresse}/`);
    await onglet.waitForSelector('body[data-pret="oui"]', { state: 'attached' });

    // the renderer's resident memory at its highest, phase by phase (the page says which)
    let phase = '';
    const cretes = new Map<string, number>();
    await onglet.exposeFunction('phaseMesure', (nom: string) => {
      phase = nom;
    });
    const auRepos = memoireRendus(profil);
    const releve = setInterval(() => {
      if (phase) cretes.set(phase, Math.max(cretes.get(phase) ?? 0, memoireRendus(profil)));
    }, 100);
    let m;
    try {
      m = await onglet.evaluate(([n, t]) => window.mesuresSauvegarde.sauvegarde(n, t), [FICHES, TOURS] as const);
    } finally {
      clearInterval(releve);
    }
    const crete = (nom: string) => `+${(((cretes.get(nom) ?? auRepos) - auRepos) / 2 ** 20).toFixed(0)} Mio`;

    const duree = resumeDurees;
    const ratio = (a: readonly number[]) =>
      resume(
        a.map((x, i) => x / m.reference[i]!.duree),
        2,
      );
    const tache = resumeTaches;
    const mio = (octets: number) => `${(octets / 2 ** 20).toFixed(0)} Mio`;
    const tas = (taches: readonly { tasMax: number }[]) => mio(Math.max(...taches.map((x) => x.tasMax)));
    const exports = m.exportation.map((x) => x.duree);
    const avecRemise = m.exportation.map((x, i) => x.duree + m.remise[i]!.duree);
    const lignes = [
      `tours : ${TOURS} (médianes [min–max]; ratios calculés tour par tour)`,
      `fiches                                : ${m.fiches}; contenu ${mio(m.octetsContenu)}, fichier ${mio(m.octetsFichier)}`,
      `référence (PBKDF2 + AES-GCM + JSON)   : ${duree(m.reference)} ms`,
      `export (fichier prêt, base64)         : ${duree(m.exportation)} ms`,
      `  dont lecture des fiches et dérivation: ${resume(m.exportation.map((x) => x.chiffrementA))} ms (en parallèle)`,
      `  ratio au temps de référence         : ${ratio(exports)} (objectif ≤ 1.5)`,
      `  ratio à référence + lecture seule   : ${resume(
        exports.map((x, i) => x / (m.reference[i]!.duree + m.lecture[i]!.duree)),
        2,
      )} (lecture des 5 stores : ${duree(m.lecture)} ms)`,
      `  plus longue tâche                   : ${tache(m.exportation)}; tas de la page au plus haut ${tas(m.exportation)}`,
      `remise à l'hôte (pont, par morceaux)  : ${duree(m.remise)} ms; plus longue tâche ${tache(m.remise)}`,
      `  export + remise, ratio              : ${ratio(avecRemise)} (remise après l'export)`,
      `export remis au fil de l'écriture     : ${duree(m.exportEnFlux)} ms; plus longue tâche ${tache(m.exportEnFlux)}`,
      `  ratio au temps de référence         : ${ratio(m.exportEnFlux.map((x) => x.duree))} (objectif ≤ 1.5)`,
      `restauration depuis le fichier choisi : ${duree(m.restaurationFichier)} ms; plus longue tâche ${tache(m.restaurationFichier)}; tas ${tas(m.restaurationFichier)}`,
      `restauration depuis son texte         : ${duree(m.restaurationTexte)} ms; plus longue tâche ${tache(m.restaurationTexte)}; tas ${tas(m.restaurationTexte)}`,
      `référence de restauration (PBKDF2 + AES-GCM + une transaction) : ${duree(m.referenceRestauration)} ms`,
      `  restauration du fichier, ratio      : ${resume(
        m.restaurationFichier.map((x, i) => x.duree / m.referenceRestauration[i]!.duree),
        2,
      )} (objectif ≤ 1.5)`,
      `mémoire résidente du rendu (page et travailleur), au plus haut, au-dessus du repos (${mio(auRepos)}) :`,
      `  export ${crete('export')}, remise ${crete('remise')}, export remis au fil ${crete('export-flux')}, restauration fichier ${crete('restauration-fichier')},` +
        ` texte ${crete('restauration-texte')}; référence ${crete('reference')}, export dans la page ${crete('export-page')},` +
        ` téléchargement ${crete('telechargement')}`,
      `pour comparaison, export dans la page : ${m.dansLaPage.duree.toFixed(0)} ms; plus longue tâche ${tache([m.dansLaPage])}`,
      `téléchargement du fichier (navigateur): ${m.telechargement.duree.toFixed(0)} ms; plus longue tâche ${tache([m.telechargement])}`,
    ];
    console.log(lignes.join('\n'));
    expect(m.exportation).toHaveLength(TOURS);
  } finally {
    await contexte.close();
    rmSync(profil, { recursive: true, force: true });
    await page.fermer();
  }
});
