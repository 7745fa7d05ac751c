// The PDF worker: lays out and writes PDFs away from the page's thread, so that the page
// stays responsive while a long statement is built. The same file serves the page itself
// where no worker can start: construction.ts then imports it as a module and takes its
// handler from a well-known symbol, because the bundler keeps no export of a worker's
// entry file (and a second copy of the engine in the page's own chunks would double the
// largest files of the front end for a road seldom taken).

import { construireBase64, construireBase64Definition } from './moteur';
import { definitionTitre } from './titre';
import { SYMBOLE_TRAITEMENT, texteErreur, type DemandePdf, type ReponsePdf } from './protocole';

/** One request, its progress and its answer, whoever carries the messages. */
export async function traiterDemande(demande: DemandePdf, repondre: (reponse: ReponsePdf) => void): Promise<void> {
  const { id } = demande;
  const progression = (p: Extract<ReponsePdf, { genre: 'progression' }>['progression']) =>
    repondre({ id, genre: 'progression', progression: p });
  try {
    const base64 =
      demande.genre === 'document'
        ? await construireBase64(demande.donnees, progression)
        : await construireBase64Definition(
            demande.genre === 'titre' ? definitionTitre(demande.titre) : demande.definition,
            progression,
          );
    repondre({ id, genre: 'pdf', base64 });
  } catch (erreur) {
    repondre({ id, genre: 'echec', message: texteErreur(erreur) });
  }
}

interface PorteeTravailleur {
  postMessage(reponse: ReponsePdf): void;
  addEventListener(type: 'message', ecouteur: (evenement: MessageEvent<DemandePdf>) => void): void;
}

if ('WorkerGlobalScope' in globalThis) {
  const portee = globalThis as unknown as PorteeTravailleur;
  const repondre = (reponse: ReponsePdf) => portee.postMessage(reponse);
  // Requests are taken one after the other: laying out holds the worker's thread anyway.
  let file = Promise.resolve();
  portee.addEventListener('message', (evenement) => {
    file = file.then(() => traiterDemande(evenement.data, repondre));
  });
  repondre({ id: 0, genre: 'pret' });
} else {
  (globalThis as Record<symbol, unknown>)[SYMBOLE_TRAITEMENT] = traiterDemande;
}
