// The port the sharing server last ran on, kept in this device's browser storage. The
// next start asks for it first: the phones keep the server's address (an open page, a
// bookmark, a scanned QR code), and a server that came back on another port would leave
// them all on a dead address. Nothing else is kept: the host has no settings of its own.
import { ecrireStockage, lireStockage } from '../../core/stockage-navigateur';

export const CLE_PORT_WIFI = 'velkor-wifi-port';

const estPort = (valeur: number) => Number.isInteger(valeur) && valeur > 0 && valeur <= 65535;

/** The remembered port; null when none was kept or what is kept is not a port. */
export function lirePortRetenu(): number | null {
  const texte = lireStockage('local', CLE_PORT_WIFI);
  if (texte === null || !/^\d{1,5}$/.test(texte)) return null;
  const port = Number(texte);
  return estPort(port) ? port : null;
}

/** Keeps the port the server runs on (storage refused: the next start asks the usual order). */
export function retenirPort(port: number): void {
  if (estPort(port)) ecrireStockage('local', CLE_PORT_WIFI, String(port));
}
