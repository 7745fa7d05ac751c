// The window's bridge script, run against a stand-in of the host's message channel.
import { describe, expect, it } from 'vitest';
import scriptPontHote from './pont-hote.js?raw';

interface Pont {
  invoquer(this: void, commande: string, args: object): Promise<unknown>;
}

/**
 * The bridge over a channel that records each message's parsed JSON and answers as the
 * host does; a slice posted as bytes is recorded as {morceau, octets} (its bytes read as
 * text), and refused when `refuserOctets` is given.
 */
function pont(refuserOctets?: string) {
  const messages: Record<string, unknown>[] = [];
  const adresse = 'velkor://localhost/index.html';
  const fetch = async (url: URL, init: { method: string; body: Uint8Array }) => {
    const id = /^velkor:\/\/localhost\/__morceau\/([0-9a-f]{32})$/.exec(String(url))?.[1];
    if (!id || init.method !== 'POST') throw new TypeError('adresse inattendue');
    if (refuserOctets) return new Response(refuserOctets, { status: 400 });
    messages.push({ morceau: id, octets: new TextDecoder().decode(init.body) });
    return new Response(null, { status: 204 });
  };
  const canal = {
    async postMessage(texte: string) {
      const message = JSON.parse(texte) as Record<string, unknown>;
      messages.push(message);
      return 'morceau' in message ? 'null' : JSON.stringify('/chemin/fichier');
    },
  };
  const fenetre: { webkit: unknown; location: unknown; fetch: unknown; __velkorHote?: Pont } = {
    webkit: { messageHandlers: { velkor: canal } },
    location: { href: adresse },
    fetch,
  };
  // eslint-disable-next-line @typescript-eslint/no-implied-eval -- the bridge's own source, run as the window runs it
  (new Function('window', scriptPontHote) as (fenetre: object) => void)(fenetre);
  return { invoquer: fenetre.__velkorHote!.invoquer, messages };
}

async function* parties(textes: (string | Uint8Array)[], echec?: Error) {
  for (const texte of textes) {
    await new Promise((fin) => setTimeout(fin, 0));
    yield texte;
  }
  if (echec) throw echec;
}

describe('le pont de la fenêtre', () => {
  it('envoie un texte encore en cours d’écriture partie par partie, puis la commande qui le nomme', async () => {
    const { invoquer, messages } = pont();
    // base64 as a file's content, and a text that needs escaping in its message
    const textes = ['QUJD', 'REVG', 'a "cité" \\ et\nune ligne'];
    const args = { nomFichier: 'f.json', contenuBase64: parties(textes), ouvrirApres: false };
    await expect(invoquer('enregistrer_fichier_local', args)).resolves.toBe('/chemin/fichier');
    const morceaux = messages.slice(0, -1);
    expect(morceaux.map((m) => m.texte)).toEqual(textes);
    const id = morceaux[0]!.morceau;
    expect(morceaux.every((m) => m.morceau === id)).toBe(true);
    expect(messages.at(-1)).toEqual({
      commande: 'enregistrer_fichier_local',
      args: { nomFichier: 'f.json', ouvrirApres: false },
      morceaux: { contenuBase64: id },
    });
  });

  it('poste à l’adresse de l’application les parties données en octets, dans l’ordre, au même transfert', async () => {
    const { invoquer, messages } = pont();
    const octets = (texte: string) => new TextEncoder().encode(texte);
    const args = { contenuBase64: parties([octets('QUJD'), octets(''), 'REVG', octets('R0hJ')]) };
    await expect(invoquer('enregistrer_fichier_local', args)).resolves.toBe('/chemin/fichier');
    const id = messages[0]!.morceau;
    expect(messages).toEqual([
      { morceau: id, octets: 'QUJD' },
      { morceau: id, texte: 'REVG' },
      { morceau: id, octets: 'R0hJ' },
      { commande: 'enregistrer_fichier_local', args: {}, morceaux: { contenuBase64: id } },
    ]);
  });

  it('n’envoie pas la commande quand l’hôte refuse une partie en octets, et rend son texte', async () => {
    const { invoquer, messages } = pont('Message du pont hôte trop volumineux');
    const args = { contenuBase64: parties([new TextEncoder().encode('QUJD')]) };
    await expect(invoquer('enregistrer_fichier_local', args)).rejects.toThrow('Message du pont hôte trop volumineux');
    expect(messages).toEqual([]);
  });

  it('n’envoie pas la commande quand la source du texte échoue en route', async () => {
    const { invoquer, messages } = pont();
    const args = { nomFichier: 'f.json', contenuBase64: parties(['QUJD'], new Error('Mémoire épuisée')) };
    await expect(invoquer('enregistrer_fichier_local', args)).rejects.toThrow('Mémoire épuisée');
    expect(messages).toEqual([{ morceau: expect.any(String), texte: 'QUJD' }]);
  });
});
