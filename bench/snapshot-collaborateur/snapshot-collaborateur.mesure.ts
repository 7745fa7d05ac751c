// A collaborator page's snapshot refresh with 25 000 records in Chromium, against a
// baseline measured in the same run:
//
//   npx vitest run -c bench/snapshot-collaborateur/vitest.config.ts
//
// A page built from the front end's sources runs the collaborator's exchange
// (`EchangeWifi` over its HTTP transport) against a stand-in server on the page's origin
// that answers with the snapshot text the page handed it (the sharing server's own work
// is in another process).
//   - refresh: one snapshot read in which the main device changed one record, up to the
//     new copy the screens read; baseline: fetching the same snapshot and parsing its
//     JSON; ratio refresh / baseline round by round (goal ≤ 1.5);
//   - the longest main-thread task during a refresh (goal ≤ 100 ms; Long Tasks API, so a
//     task under 50 ms counts as 0) and a 20 ms heartbeat's largest gap;
//   - a poll of an unchanged snapshot: its time, and the copy must keep its identity.
// VELKOR_TOURS sets the rounds (5), VELKOR_FICHES the records (25 000).

import type { IncomingMessage, ServerResponse } from 'node:http';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import { ouvrirPageDeMesure } from '../outils/page-chromium';
import { ratios, resume, resumeDurees, resumeTaches, TOURS } from '../outils/statistiques';
import type {} from './page/mesures';

const FICHES = Number(process.env.VELKOR_FICHES ?? 25_000);

/** The stand-in sharing server: PUT stores the snapshot's text, GET answers with it. */
function serveurInstantane() {
  let texte = '{"ok":true,"tables":{}}';
  return (requete: IncomingMessage, reponse: ServerResponse): boolean => {
    if (!requete.url?.startsWith('/api/wifi/snapshot')) return false;
    if (requete.method === 'PUT') {
      const morceaux: Buffer[] = [];
      requete.on('data', (m: Buffer) => morceaux.push(m));
      requete.on('end', () => {
        texte = Buffer.concat(morceaux).toString('utf8');
        reponse.writeHead(204).end();
      });
      return true;
    }
    reponse.writeHead(200, { 'Content-Type': 'application/json', 'Cache-Control': 'no-store' });
    reponse.end(texte);
    return true;
  };
}

it('rafraîchissement de l’instantané de 25 000 fiches chez un collaborateur (Chromium)', async () => {
  const { onglet, fermer } = await ouvrirPageDeMesure(fileURLToPath(new URL('./page/', import.meta.url)), serveurInstantane());
  try {
    const m = await onglet.evaluate(([n, t]) => window.mesuresSnapshotCollaborateur.rafraichissement(n, t), [
      FICHES,
      TOURS,
    ] as const);
    console.log(
      [
        `tours : ${TOURS} (médianes [min–max]; ratios calculés tour par tour)`,
        `fiches                              : ${m.nombre}; instantané ${(m.caracteres / 2 ** 20).toFixed(1)} Mio`,
        `référence (fetch + JSON.parse)      : ${resumeDurees(m.reference)} ms`,
        `rafraîchissement (une fiche changée): ${resumeDurees(m.rafraichissements)} ms`,
        `  ratio à la référence              : ${ratios(
          m.rafraichissements.map((x) => x.duree),
          m.reference.map((x) => x.duree),
        )} (objectif ≤ 1.5)`,
        `  plus longue tâche                 : ${resumeTaches(m.rafraichissements)} (objectif ≤ 100 ms)`,
        `référence, plus longue tâche        : ${resumeTaches(m.reference)}`,
        `sondage sans changement             : ${resumeDurees(m.sansChangement)} ms; plus longue tâche ${resumeTaches(
          m.sansChangement,
        )}`,
        `  tas de la page au plus haut       : ${resume(m.rafraichissements.map((x) => x.tasMax / 2 ** 20))} Mio`,
      ].join('\n'),
    );
    expect(m.rafraichissements).toHaveLength(TOURS);
  } finally {
    await fermer();
  }
});
