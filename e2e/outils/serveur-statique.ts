// Serves the built front end (frontend/dist) over HTTP on a free loopback port, the way
// the main device's page runs in an ordinary browser: every in-app address that names no
// file gets index.html.

import { createReadStream, existsSync, statSync } from 'node:fs';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

export const dossierDist = fileURLToPath(new URL('../../frontend/dist', import.meta.url));

const types: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'application/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.json': 'application/json; charset=utf-8',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.ttf': 'font/ttf',
};

export interface ServeurStatique {
  adresse: string;
  fermer(): Promise<void>;
}

/** Answers a request before the files are looked at (a benchmark's stand-in API); false leaves it to them. */
export type RouteSupplementaire = (requete: IncomingMessage, reponse: ServerResponse) => boolean;

export async function servirDist(dossier = dossierDist, route?: RouteSupplementaire): Promise<ServeurStatique> {
  const serveur: Server = createServer((requete, reponse) => {
    if (route?.(requete, reponse)) return;
    const chemin = decodeURIComponent(new URL(requete.url ?? '/', 'http://x').pathname);
    let fichier = normalize(join(dossier, chemin));
    if (!fichier.startsWith(dossier) || !existsSync(fichier) || statSync(fichier).isDirectory()) {
      fichier = join(dossier, 'index.html');
    }
    reponse.writeHead(200, {
      'Content-Type': types[extname(fichier)] ?? 'application/octet-stream',
      'Cache-Control': 'no-store',
    });
    createReadStream(fichier).pipe(reponse);
  });
  await new Promise<void>((fin) => serveur.listen(0, '127.0.0.1', fin));
  const { port } = serveur.address() as AddressInfo;
  return {
    adresse: `http://127.0.0.1:${port}`,
    fermer: () => new Promise((fin) => serveur.close(() => fin())),
  };
}
