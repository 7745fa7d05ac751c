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
// And an idle collaborator's poll of the same unchanged snapshot served by the real sharing
// server (build/velkor-commandes, behind the page's origin), as today's client polls (no
// tag: the whole answer, recognised by its text's print) against the poll that sends the
// server's tag back (304, headers only): bytes the server sent per poll, counted on its
// socket, and time per poll in the page, round by round.
// VELKOR_TOURS sets the rounds (5), VELKOR_FICHES the records (25 000).

import { request, type IncomingMessage, type ServerResponse } from 'node:http';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import { HoteHarnais } from '../../e2e/outils/hote-harnais';
import { ouvrirPageDeMesure } from '../outils/page-chromium';
import { mediane, ratios, resume, resumeDurees, resumeTaches, TOURS } from '../outils/statistiques';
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

/**
 * The real sharing server behind the page's origin. PUT /api/mesure/serveur starts it
 * with the snapshot text it carries and signs in two sessions (their tokens are the
 * answer). GET /api/wifi/snapshot is relayed to it: for the session that plays today's
 * client, without If-None-Match and without the ETag of the answer. Every answer's
 * bytes, as the server's socket received them, are kept by session.
 */
function serveurPartageReel() {
  const hote = HoteHarnais.demarrer();
  let port = 0;
  const jetons = { aujourdhui: '', etiquette: '' };
  const releves = {
    aujourdhui: [] as { statut: number; octets: number }[],
    etiquette: [] as { statut: number; octets: number }[],
  };

  async function demarrer(texte: string) {
    const brut = await hote.resultat('demarrer_serveur_wifi', { port: 0, snapshotJson: texte });
    port = Number((typeof brut === 'string' ? (JSON.parse(brut) as { port: number }) : (brut as { port: number })).port);
    const connexion = async () => {
      const reponse = await fetch(`http://127.0.0.1:${port}/api/wifi/login`, {
        method: 'POST',
        body: JSON.stringify({ identifiant: 'awa.m', pin_hash_hex: 'aa11' }),
      });
      return ((await reponse.json()) as { token: string }).token;
    };
    jetons.aujourdhui = await connexion();
    jetons.etiquette = await connexion();
  }

  function relayer(requete: IncomingMessage, reponse: ServerResponse) {
    const jeton = /^Bearer (.+)$/.exec(requete.headers.authorization ?? '')?.[1] ?? '';
    const genre = jeton === jetons.aujourdhui ? 'aujourdhui' : 'etiquette';
    const etiquette = requete.headers['if-none-match'];
    const amont = request(
      {
        host: '127.0.0.1',
        port,
        path: '/api/wifi/snapshot',
        agent: false,
        headers: {
          Authorization: requete.headers.authorization ?? '',
          Accept: 'application/json',
          ...(genre === 'etiquette' && etiquette ? { 'If-None-Match': etiquette } : {}),
        },
      },
      (reponseAmont) => {
        const entetes: Record<string, string> = { 'Cache-Control': 'no-store' };
        for (const nom of ['content-type', 'content-length', ...(genre === 'etiquette' ? ['etag'] : [])]) {
          const valeur = reponseAmont.headers[nom];
          if (typeof valeur === 'string') entetes[nom] = valeur;
        }
        reponse.writeHead(reponseAmont.statusCode ?? 502, entetes);
        reponseAmont.pipe(reponse);
        reponseAmont.socket.once('close', () =>
          releves[genre].push({ statut: reponseAmont.statusCode ?? 0, octets: reponseAmont.socket.bytesRead }),
        );
      },
    );
    amont.on('error', () => reponse.destroy());
    amont.end();
  }

  const route = (requete: IncomingMessage, reponse: ServerResponse): boolean => {
    if (requete.url === '/api/mesure/serveur' && requete.method === 'PUT') {
      const morceaux: Buffer[] = [];
      requete.on('data', (m: Buffer) => morceaux.push(m));
      requete.on('end', () => {
        demarrer(Buffer.concat(morceaux).toString('utf8')).then(
          () => reponse.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(jetons)),
          (erreur: unknown) => reponse.writeHead(500).end(String(erreur)),
        );
      });
      return true;
    }
    if (!requete.url?.startsWith('/api/wifi/snapshot')) return false;
    relayer(requete, reponse);
    return true;
  };
  return { route, releves, arreter: () => hote.arreter() };
}

it('sondage d’un collaborateur inactif, instantané inchangé de 25 000 fiches : 304 contre la réponse entière (serveur de partage réel)', async () => {
  const serveur = serveurPartageReel();
  const { onglet, fermer } = await ouvrirPageDeMesure(fileURLToPath(new URL('./page/', import.meta.url)), serveur.route);
  try {
    const m = await onglet.evaluate(([n, t]) => window.mesuresSnapshotCollaborateur.sondageInactif(n, t), [
      FICHES,
      TOURS,
    ] as const);
    // the first read of each session is the copy itself; the polls follow
    const aujourdhui = serveur.releves.aujourdhui.slice(1);
    const etiquette = serveur.releves.etiquette.slice(1);
    const octets = (r: { octets: number }[]) => r.map((x) => x.octets);
    const ko = (n: number) => `${(n / 1024).toFixed(n < 10_240 ? 2 : 0)} Kio`;
    console.log(
      [
        `tours : ${TOURS} (médianes [min–max]; ratios calculés tour par tour)`,
        `fiches                                  : ${m.nombre}; instantané ${(m.caracteres / 2 ** 20).toFixed(1)} Mio`,
        `aujourd’hui (sans étiquette) : octets   : ${ko(mediane(octets(aujourdhui)))} par sondage`,
        `                               durée    : ${resumeDurees(m.aujourdhui)} ms; plus longue tâche ${resumeTaches(m.aujourdhui)}`,
        `avec étiquette (304)         : octets   : ${mediane(octets(etiquette))} o par sondage`,
        `                               durée    : ${resume(
          m.etiquette.map((x) => x.duree),
          1,
        )} ms; plus longue tâche ${resumeTaches(m.etiquette)}`,
        `  octets, aujourd’hui / 304             : ${Math.round(mediane(octets(aujourdhui)) / mediane(octets(etiquette)))} fois`,
        `  ratio de durée 304 / aujourd’hui      : ${ratios(
          m.etiquette.map((x) => x.duree),
          m.aujourdhui.map((x) => x.duree),
        )} (objectif ≤ 0.05)`,
        `  un téléphone inactif, octets par 30 s : ${ko((mediane(octets(aujourdhui)) * 30) / 4)} → ${ko(
          (mediane(octets(etiquette)) * 30) / 4,
        )}`,
      ].join('\n'),
    );
    expect(aujourdhui.map((r) => r.statut)).toEqual(Array(TOURS).fill(200));
    expect(etiquette.map((r) => r.statut)).toEqual(Array(TOURS).fill(304));
  } finally {
    await fermer();
    await serveur.arreter();
  }
});
