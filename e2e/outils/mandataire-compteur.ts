// A TCP relay in front of the sharing server that counts what crosses it, connection by
// connection: what a phone's Wi-Fi would carry. The server answers one request per
// connection, so each connection is one exchange: its request line, and every byte of
// the answer.
import { connect, createServer, type Server, type Socket } from 'node:net';

export interface EchangeCompte {
  /** The request's first line ("GET /api/wifi/snapshot HTTP/1.1"). */
  ligne: string;
  octetsRequete: number;
  /** The answer as received, whole. */
  reponse: Buffer;
  /** The server closed the connection: the answer is complete. */
  termine: boolean;
}

export interface Mandataire {
  port: number;
  echanges: EchangeCompte[];
  fermer(): Promise<void>;
}

/** The status code of an exchange's answer, 0 before it has one. */
export const statutEchange = (e: EchangeCompte) => Number(/^HTTP\/1\.1 (\d{3})/.exec(e.reponse.toString('latin1'))?.[1] ?? 0);

/** The answer's body (after the blank line). */
export function corpsEchange(e: EchangeCompte): Buffer {
  const fin = e.reponse.indexOf('\r\n\r\n');
  return fin < 0 ? Buffer.alloc(0) : e.reponse.subarray(fin + 4);
}

export async function mandataireCompteur(portServeur: number): Promise<Mandataire> {
  const echanges: EchangeCompte[] = [];
  const prises = new Set<Socket>();
  const serveur: Server = createServer((client) => {
    const amont = connect(portServeur, '127.0.0.1');
    const echange: EchangeCompte = { ligne: '', octetsRequete: 0, reponse: Buffer.alloc(0), termine: false };
    echanges.push(echange);
    for (const prise of [client, amont]) {
      prises.add(prise);
      prise.on('close', () => prises.delete(prise));
      prise.on('error', () => {
        client.destroy();
        amont.destroy();
      });
    }
    client.on('data', (morceau: Buffer) => {
      if (echange.octetsRequete === 0) echange.ligne = morceau.toString('latin1').split('\r\n')[0] ?? '';
      echange.octetsRequete += morceau.length;
    });
    amont.on('data', (morceau: Buffer) => {
      echange.reponse = Buffer.concat([echange.reponse, morceau]);
    });
    amont.on('close', () => (echange.termine = true));
    client.pipe(amont);
    amont.pipe(client);
  });
  await new Promise<void>((pret) => serveur.listen(0, '127.0.0.1', pret));
  const adresse = serveur.address();
  const port = typeof adresse === 'object' && adresse ? adresse.port : 0;
  return {
    port,
    echanges,
    fermer: () =>
      new Promise<void>((fin) => {
        for (const prise of prises) prise.destroy();
        serveur.close(() => fin());
      }),
  };
}
